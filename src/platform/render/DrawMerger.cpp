/*
 * Combines meshes that share a material, layer and shadow settings into larger ones that can be
 * drawn together. A pass is BeginPass, then Offer for each candidate, then EndPass, which fills
 * drawn_ with the looks to draw. Slots outlive the pass, and a combined mesh is rebuilt only when
 * its offered members differ from those last built.
 */
#include "platform/render/DrawMerger.h"

#include <algorithm>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace tv {

bool DrawMerger::Mergeable(const Candidate& c) {
    if (!c.mesh || !*c.mesh || !c.materials || c.materials->size() > 1) return false;
    const Mesh& m = **c.mesh;
    const std::size_t n = m.positions.size();
    if (m.indices.empty() || m.indices.size() % 3 != 0 || n == 0 || n > kMaxMemberVertices) return false;
    if (m.subMeshes.size() > 1) return false;
    // A sub-mesh that leaves out part of the list would draw less than the whole list does.
    if (m.subMeshes.size() == 1 && (m.subMeshes[0].firstIndex != 0 || m.subMeshes[0].indexCount != m.indices.size()))
        return false;
    for (const std::size_t size : {m.normals.size(), m.colors.size(), m.uvs.size()})
        if (size != 0 && size != n) return false;
    // Once meshes are joined, an index past its own vertices could reach those of another member.
    return std::all_of(m.indices.begin(), m.indices.end(), [n](std::uint32_t i) { return i < n; });
}

DrawMerger::Slot& DrawMerger::SlotFor(const Candidate& c) {
    const Material* material = c.materials->empty() ? nullptr : c.materials->front().get();
    // Materials are compared by pointer, so two separate objects with equal settings get separate
    // slots.
    for (const auto& s : slots_) {
        const Look& l = s->look;
        const Material* own = l.materials.empty() ? nullptr : l.materials.front().get();
        if (own == material && l.layer == c.layer && l.castShadows == c.castShadows &&
            l.receiveShadows == c.receiveShadows)
            return *s;
    }
    auto slot = std::make_unique<Slot>();
    Look& l = slot->look;
    l.mesh = std::make_shared<Mesh>("merged draws");
    l.mesh->dynamic = true;
    l.materials = *c.materials;
    l.layer = c.layer;
    l.castShadows = c.castShadows;
    l.receiveShadows = c.receiveShadows;
    // Slots are held by pointer, so the returned reference and the look pointers in drawn_ survive
    // growth of slots_.
    slots_.push_back(std::move(slot));
    return *slots_.back();
}

void DrawMerger::BeginPass() {
    ++pass_;
    drawn_.clear();
    for (const auto& s : slots_) s->offered.clear();
}

bool DrawMerger::Offer(const Candidate& c) {
    if (!Mergeable(c)) return false;
    Slot& s = SlotFor(c);
    s.lastPass = pass_;
    s.offered.push_back(Member{c.id, *c.mesh, (*c.mesh)->version(), c.model});
    return true;
}

void DrawMerger::Build(Slot& slot) {
    Mesh& m = *slot.look.mesh;
    m.Clear();
    for (const Member& member : slot.offered) m.Append(*member.mesh, member.model);
    m.MarkChanged();
    slot.look.bounds = m.bounds();
    slot.built = slot.offered;  // keeps its storage once it has grown to the working size
    ++rebuilds_;
}

void DrawMerger::EndPass() {
    // An idle slot stays for up to kIdlePasses passes, undrawn but with its mesh, so members that
    // return unchanged need no rebuild.
    std::erase_if(slots_, [&](const std::unique_ptr<Slot>& s) { return pass_ - s->lastPass > kIdlePasses; });
    for (const auto& s : slots_) {
        s->look.memberCount = s->offered.size();
        if (s->offered.empty()) continue;
        // The comparison depends on order, so the same members offered in a different order also
        // cause a rebuild.
        if (s->offered != s->built) Build(*s);
        drawn_.push_back(&s->look);
    }
}

} // namespace tv
