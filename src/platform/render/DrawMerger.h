#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/Bounds.h"

namespace tv {

class Material;
class Mesh;

/// Gathers many small meshes of one look into one world-space mesh per look, so they cost
/// one upload and one draw call together instead of one each: for renderers that set
/// MeshRenderer::mergeDraws (tyre-mark strips), whose order among each other does not
/// matter. A look is the one material, the layer and the shadow flags. The members'
/// vertices are carried into world space on the CPU, through their pose of this pass, so a
/// member lying on a moving object moves with it; a look's mesh is rebuilt only in a pass
/// where its members, their meshes' versions or their poses differ from the last build.
/// Once the arrays have grown to their working size nothing is allocated.
///
/// Each pass, the renderer offers every mergeable renderer it would draw (Offer says
/// whether it was taken; the others it draws on its own), then calls EndPass and draws
/// drawn() instead of the members.
class DrawMerger {
public:
    /// Meshes with more vertices are drawn on their own.
    static constexpr std::size_t kMaxMemberVertices = 1024;
    /// Passes a look may go without members before its mesh is released.
    static constexpr std::int64_t kIdlePasses = 600;

    /// A renderer as the pass would draw it.
    struct Candidate {
        /// The renderer's identity across passes.
        const void* id = nullptr;
        /// Its mesh (non-null).
        const std::shared_ptr<Mesh>* mesh = nullptr;
        /// Its materials; only renderers with at most one are merged.
        const std::vector<std::shared_ptr<Material>>* materials = nullptr;
        /// Local to world.
        Matrix4 model{1.f};
        int layer = 0;
        bool castShadows = true;
        bool receiveShadows = true;
    };

    /// The merged draw of one look.
    struct Look {
        /// World-space vertices of all members, in the order offered.
        std::shared_ptr<Mesh> mesh;
        /// The look's one material (empty for the default material).
        std::vector<std::shared_ptr<Material>> materials;
        int layer = 0;
        bool castShadows = true;
        bool receiveShadows = true;
        /// World box of all members, metres.
        Bounds bounds;
        /// Renderers merged in this pass.
        std::size_t memberCount = 0;
    };

    DrawMerger() = default;
    DrawMerger(const DrawMerger&) = delete;
    DrawMerger& operator=(const DrawMerger&) = delete;

    void BeginPass();
    /// True when the renderer is drawn as part of its look from now on in this pass;
    /// false for one that cannot be merged (more than one material or sub-mesh, too many
    /// vertices, no triangles, arrays that do not fit together).
    bool Offer(const Candidate& candidate);
    /// Rebuilds the looks whose members changed.
    void EndPass();
    /// The looks with members in this pass.
    const std::vector<const Look*>& drawn() const { return drawn_; }
    /// Times a look's mesh was rebuilt since creation (for tests and benchmarks).
    std::int64_t rebuilds() const { return rebuilds_; }

private:
    struct Member {
        const void* id = nullptr;
        std::shared_ptr<Mesh> mesh;
        std::uint64_t version = 0;
        Matrix4 model{1.f};
        bool operator==(const Member& o) const {
            return id == o.id && mesh == o.mesh && version == o.version && model == o.model;
        }
    };
    struct Slot {
        Look look;
        /// Offered in this pass, and at the last build.
        std::vector<Member> offered, built;
        std::int64_t lastPass = 0;
    };

    static bool Mergeable(const Candidate& c);
    Slot& SlotFor(const Candidate& c);
    void Build(Slot& slot);

    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<const Look*> drawn_;
    std::int64_t pass_ = 0;
    std::int64_t rebuilds_ = 0;
};

} // namespace tv
