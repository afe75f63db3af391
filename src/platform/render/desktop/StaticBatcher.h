#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/Bounds.h"

namespace tv {

class GlMesh;
class Material;
class Mesh;

/// Merges solid meshes that stay put into a few big ones, so a city of hundreds of small
/// boxes costs tens of draw calls instead of hundreds. Only solids (closed meshes, see
/// GlMesh::closed, that are not flat) with one opaque material are merged: surfaces such
/// as grounds and the patches and markings laid on them keep their own draws in scene
/// order. Nothing has to be marked static: a renderer that has looked the same (pose, mesh
/// and its version, material, layer, shadow flags) for kStableFrames frames joins a batch
/// with the other settled renderers of its material, layer, shadow flags and cell of the
/// world. A batch is drawn in a pass only when every member was offered in that pass
/// unchanged; when one moves, changes, or is gone, the batch breaks up at once and its
/// members are drawn on their own again (the others are batched anew from the next frame).
///
/// Each pass (a camera), the renderer offers every renderer it would draw, then calls
/// EndPass, then skips the covered ones and draws drawn() instead.
class StaticBatcher {
public:
    /// Frames a renderer must look the same before it is batched.
    static constexpr int kStableFrames = 30;
    /// Edge of the square cells of the world (x, z) that batches are kept within, metres.
    static constexpr float kCellSize = 96.f;
    /// Meshes with more triangles are drawn on their own (and culled in clusters).
    static constexpr std::size_t kMaxMemberTriangles = 4096;
    /// Batches of at least this many triangles are stored in clusters culled one by one.
    static constexpr std::size_t kClusterTriangles = 1024;
    /// Frames a batch may go unoffered (its layer not drawn by any camera) before it is
    /// released, and renderers not seen for this long are forgotten.
    static constexpr std::int64_t kIdleFrames = 300;

    /// A renderer as the pass would draw it.
    struct Candidate {
        /// The renderer's identity across frames.
        const void* id = nullptr;
        /// Its mesh (must be non-null with triangles).
        const std::shared_ptr<Mesh>* mesh = nullptr;
        /// Its materials; only renderers with one opaque material (or none) are batched.
        const std::vector<std::shared_ptr<Material>>* materials = nullptr;
        /// Local to world.
        Matrix4 model{1.f};
        /// The mesh's box in world space.
        Bounds bounds;
        int layer = 0;
        bool castShadows = true;
        bool receiveShadows = true;
        /// A closed mesh (see GlMesh::closed) that is not flat; only solids are batched.
        bool solid = false;
    };

    /// One merged mesh, in world space.
    struct Batch {
        std::unique_ptr<GlMesh> gpu;
        /// The members' one material (empty for the default material).
        std::vector<std::shared_ptr<Material>> materials;
        /// World box of all members, metres.
        Bounds bounds;
        /// The members' layer and shadow flags.
        int layer = 0;
        bool castShadows = true;
        bool receiveShadows = true;
        /// Triangles of all members.
        std::size_t triangles = 0;

        /// Ids of the renderers merged in.
        std::vector<const void*> members;
        /// Keeps the members' meshes alive, so a new mesh never shows up at a baked one's address.
        std::vector<std::shared_ptr<Mesh>> meshes;
        /// Members offered unchanged in the current pass; the batch is drawn when all were.
        std::size_t offered = 0;
        /// A member was offered changed in this pass: the batch breaks up at EndPass.
        bool broken = false;
        /// Last frame a member was offered.
        std::int64_t lastOffered = 0;
    };

    StaticBatcher();
    ~StaticBatcher();
    StaticBatcher(const StaticBatcher&) = delete;
    StaticBatcher& operator=(const StaticBatcher&) = delete;

    /// Starts a pass of frame `frame` (frames only count up; several passes may share one).
    void BeginPass(std::int64_t frame);
    void Offer(const Candidate& candidate);
    /// Breaks up batches that are no longer true and forms new ones from settled renderers.
    void EndPass();
    /// The renderer is drawn as part of one of drawn() in this pass.
    bool Covers(const void* id) const;
    /// Batches whose members were all offered unchanged in this pass.
    const std::vector<const Batch*>& drawn() const { return drawn_; }
    /// Batches alive, drawn or not.
    std::size_t batchCount() const;

private:
    struct Signature {
        const Mesh* mesh = nullptr;
        std::uint64_t version = 0;
        const Material* material = nullptr;
        Matrix4 model{1.f};
        int layer = 0;
        bool castShadows = true;
        bool receiveShadows = true;
        bool solid = false;
        /// Could join a batch (one opaque material, a small static mesh).
        bool eligible = false;
        bool operator==(const Signature&) const = default;
    };
    struct Entry {
        Signature signature;
        std::int64_t lastFrame = -1;
        std::int64_t lastPass = -1;
        int stableFrames = 0;
        /// Index into batches_, or -1.
        int batch = -1;
    };
    struct Pending {
        const void* id;
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
        Matrix4 model;
        Bounds bounds;
        int layer;
        bool castShadows, receiveShadows;
    };

    static bool Eligible(const Candidate& c);
    void Dissolve(int index);
    void Form(std::vector<Pending>& group);

    std::unordered_map<const void*, Entry> entries_;
    std::vector<std::unique_ptr<Batch>> batches_;
    std::vector<Pending> pending_;
    std::vector<const Batch*> drawn_;
    std::int64_t frame_ = 0;
    std::int64_t pass_ = 0;
    std::int64_t lastSweep_ = 0;
};

} // namespace tv
