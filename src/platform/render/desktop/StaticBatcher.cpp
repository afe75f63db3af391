/*
 * Watches the renderers offered in each pass and replaces groups of unchanging ones with a single
 * merged mesh. Offer compares a renderer with its last known signature, then either counts it
 * towards its batch or queues it once it has settled. EndPass first dissolves outdated batches,
 * then forms new ones from the queue and lists those to draw. Calls must run BeginPass, Offer,
 * EndPass, and only then Covers and drawn(), because the offered counts are complete only at that
 * point.
 */
#include "platform/render/desktop/StaticBatcher.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/desktop/GlMesh.h"

namespace tv {

namespace {

/// What members of one batch must share.
auto GroupKey(const Material* material, int layer, bool cast, bool receive, const Bounds& bounds) {
    const Vector3 c = bounds.center();
    // Floor, not truncation, keeps cells equal in size across zero: x = -10 falls in cell -1 and x
    // = 100 in cell 1, while truncation would put -10 and 10 together.
    const auto cellX = static_cast<long>(std::floor(c.x / StaticBatcher::kCellSize));
    const auto cellZ = static_cast<long>(std::floor(c.z / StaticBatcher::kCellSize));
    return std::make_tuple(material, layer, cast, receive, cellX, cellZ);
}

} // namespace

// Defined here because destroying a Batch needs the complete GlMesh type, which the header only
// declares.
StaticBatcher::StaticBatcher() = default;
StaticBatcher::~StaticBatcher() = default;

std::size_t StaticBatcher::batchCount() const {
    return static_cast<std::size_t>(std::count_if(batches_.begin(), batches_.end(), [](const auto& b) { return b != nullptr; }));
}

bool StaticBatcher::Eligible(const Candidate& c) {
    // Surfaces are drawn in scene order (see DesktopRenderer), which a batch would change.
    if (!c.solid || !c.mesh || !*c.mesh || !c.materials) return false;
    const Mesh& mesh = **c.mesh;
    if (mesh.dynamic || !mesh.subMeshes.empty() || mesh.indices.empty() || mesh.triangleCount() > kMaxMemberTriangles)
        return false;
    if (c.materials->size() > 1) return false;
    const Material* m = c.materials->empty() ? nullptr : c.materials->front().get();
    return !(m && m->transparent);
}

void StaticBatcher::BeginPass(std::int64_t frame) {
    frame_ = frame;
    // Counted apart from the frame, since several cameras may share one: pass_ catches repeated
    // offers, frame_ measures how long a renderer has been stable.
    ++pass_;
    for (const auto& b : batches_)
        if (b) b->offered = 0;
    pending_.clear();
    drawn_.clear();
}

void StaticBatcher::Offer(const Candidate& c) {
    if (!c.id || !c.mesh || !*c.mesh || !c.materials) return;
    Signature s;
    s.mesh = c.mesh->get();
    s.version = (*c.mesh)->version();
    s.material = c.materials->empty() ? nullptr : c.materials->front().get();
    s.model = c.model;
    s.layer = c.layer;
    s.castShadows = c.castShadows;
    s.receiveShadows = c.receiveShadows;
    s.solid = c.solid;
    s.eligible = Eligible(c);

    Entry& e = entries_[c.id];
    if (e.lastPass == pass_) return;  // the same renderer twice in one pass: keep the first
    e.lastPass = pass_;
    // A new entry has a null mesh in its signature, so the first offer lands here as well and
    // starts the count at zero.
    if (!(e.signature == s)) {
        e.signature = s;
        e.stableFrames = 0;
        // Only marked here; EndPass dissolves the batch before it fills drawn_, so the outdated
        // mesh is not drawn in this pass.
        if (e.batch >= 0) batches_[static_cast<std::size_t>(e.batch)]->broken = true;
    } else if (e.lastFrame != frame_) {
        // Counts once per frame however many passes it has: first seen in frame 100 and offered
        // unchanged in each frame, a renderer is ready in frame 130.
        e.stableFrames = std::min(e.stableFrames + 1, kStableFrames);
    }
    e.lastFrame = frame_;
    if (e.batch >= 0) {
        Batch& b = *batches_[static_cast<std::size_t>(e.batch)];
        ++b.offered;
        b.lastOffered = frame_;
        return;
    }
    if (e.stableFrames < kStableFrames || !s.eligible) return;
    const std::shared_ptr<Material> material = c.materials->empty() ? nullptr : c.materials->front();
    pending_.push_back(Pending{c.id, *c.mesh, material, c.model, c.bounds, c.layer, c.castShadows, c.receiveShadows});
}

void StaticBatcher::Dissolve(int index) {
    Batch& b = *batches_[static_cast<std::size_t>(index)];
    for (const void* id : b.members) {
        auto it = entries_.find(id);
        if (it != entries_.end() && it->second.batch == index) it->second.batch = -1;
    }
    // The slot is emptied, not erased, because the other entries refer to their batches by index.
    batches_[static_cast<std::size_t>(index)].reset();
}

void StaticBatcher::Form(std::vector<Pending>& group) {
    auto batch = std::make_unique<Batch>();
    Mesh merged("static batch");
    for (const Pending& p : group) {
        merged.Append(*p.mesh, p.model);
        batch->members.push_back(p.id);
        batch->meshes.push_back(p.mesh);
        batch->bounds.Encapsulate(p.bounds.min);
        batch->bounds.Encapsulate(p.bounds.max);
    }
    // The whole group has the same key, so its first member speaks for all of them.
    const Pending& first = group.front();
    if (first.material) batch->materials.push_back(first.material);
    batch->layer = first.layer;
    batch->castShadows = first.castShadows;
    batch->receiveShadows = first.receiveShadows;
    batch->triangles = merged.triangleCount();
    batch->gpu = std::make_unique<GlMesh>();
    // On failure no entry has been given a slot yet, so the members are drawn singly and queue
    // again when next offered.
    if (!batch->gpu->Upload(merged, kClusterTriangles)) return;  // members stay on their own
    // Solids stay closed once merged, even where two of them touch and the merged edges no
    // longer pair up.
    batch->gpu->closed = true;
    // Every member was offered in this pass, so the new batch can already be drawn at the end of
    // it.
    batch->offered = batch->members.size();
    batch->lastOffered = frame_;

    std::size_t slot = 0;
    while (slot < batches_.size() && batches_[slot]) ++slot;
    if (slot == batches_.size()) batches_.emplace_back();
    batches_[slot] = std::move(batch);
    for (const Pending& p : group) entries_[p.id].batch = static_cast<int>(slot);
}

void StaticBatcher::EndPass() {
    for (std::size_t i = 0; i < batches_.size(); ++i) {
        const Batch* b = batches_[i].get();
        // A batch with no offers at all is kept, as this camera may simply not draw its layer.
        if (!b) continue;
        // Some members offered but not all: one is gone (destroyed, disabled, inactive).
        if (b->broken || (b->offered > 0 && b->offered < b->members.size())) Dissolve(static_cast<int>(i));
    }

    // Sorting puts equal keys side by side, so the loop below finds each group as one run.
    std::sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
        return GroupKey(a.material.get(), a.layer, a.castShadows, a.receiveShadows, a.bounds) <
               GroupKey(b.material.get(), b.layer, b.castShadows, b.receiveShadows, b.bounds);
    });
    std::vector<Pending> group;
    for (std::size_t i = 0; i < pending_.size();) {
        const Pending& p = pending_[i];
        const auto key = GroupKey(p.material.get(), p.layer, p.castShadows, p.receiveShadows, p.bounds);
        std::size_t j = i;
        while (j < pending_.size() && GroupKey(pending_[j].material.get(), pending_[j].layer, pending_[j].castShadows,
                                               pending_[j].receiveShadows, pending_[j].bounds) == key)
            ++j;
        // Merging a lone renderer would save no draw call.
        if (j - i >= 2) {
            group.assign(pending_.begin() + static_cast<std::ptrdiff_t>(i), pending_.begin() + static_cast<std::ptrdiff_t>(j));
            Form(group);
        }
        i = j;
    }
    pending_.clear();

    for (const auto& b : batches_)
        if (b && b->offered == b->members.size()) drawn_.push_back(b.get());

    // This cannot free a batch listed in drawn_: its members were offered in this pass, so its
    // lastOffered equals frame_.
    if (frame_ - lastSweep_ >= kIdleFrames) {
        lastSweep_ = frame_;
        for (std::size_t i = 0; i < batches_.size(); ++i)
            if (batches_[i] && frame_ - batches_[i]->lastOffered > kIdleFrames) Dissolve(static_cast<int>(i));
        std::erase_if(entries_, [&](const auto& kv) { return kv.second.batch < 0 && frame_ - kv.second.lastFrame > kIdleFrames; });
    }
}

bool StaticBatcher::Covers(const void* id) const {
    auto it = entries_.find(id);
    if (it == entries_.end() || it->second.batch < 0) return false;
    const Batch* b = batches_[static_cast<std::size_t>(it->second.batch)].get();
    return b && b->offered == b->members.size();
}

} // namespace tv
