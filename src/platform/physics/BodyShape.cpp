/*
 * Keeps a compound's local bounds current by asking again just for the children that moved.
 * MoveChild writes a pose and sets that child's bit, RefitMoved renews the flagged bounds and
 * clears the bits, and Union folds the kept bounds into the compound's box. The box is stale
 * between the two calls, so a batch of moves has to end with a refit.
 */
#include "platform/physics/BodyShape.h"

#include <bit>

namespace tv::physics {

void BodyShape::MoveChild(int index, const btTransform& pose) {
    // False holds back Bullet's own refit, which would otherwise visit all children on each move.
    updateChildTransform(index, pose, false);
    const auto i = static_cast<std::size_t>(index);
    // Child 70 is bit 6 of word 1. An index past the bits means the child count has grown since
    // the last full refit, so RefitMoved visits all children anyway.
    if (i / 64 < moved_.size()) moved_[i / 64] |= std::uint64_t{1} << (i % 64);
}

void BodyShape::RefitMoved() {
    const auto n = static_cast<std::size_t>(getNumChildShapes());
    // Removing a child swaps the last one into its slot, which would leave kept bounds under the
    // wrong index.
    if (keptRevision_ != getUpdateRevision() || childMin_.size() != n) return recalculateLocalAabb();
    for (std::size_t word = 0; word < moved_.size(); ++word) {
        // Clearing the lowest set bit each round visits just the marked children: 0b1010 gives 1,
        // then 3.
        for (std::uint64_t bits = moved_[word]; bits != 0; bits &= bits - 1) {
            const std::size_t i = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            m_children[static_cast<int>(i)].m_childShape->getAabb(m_children[static_cast<int>(i)].m_transform,
                                                                  childMin_[i], childMax_[i]);
        }
        moved_[word] = 0;
    }
    Union();
}

void BodyShape::recalculateLocalAabb() {
    const auto n = static_cast<std::size_t>(getNumChildShapes());
    childMin_.resize(n);
    childMax_.resize(n);
    moved_.assign((n + 63) / 64, 0);
    for (std::size_t i = 0; i < n; ++i)
        m_children[static_cast<int>(i)].m_childShape->getAabb(m_children[static_cast<int>(i)].m_transform, childMin_[i],
                                                              childMax_[i]);
    keptRevision_ = getUpdateRevision();
    Union();
}

void BodyShape::Union() {
    // Bullet's own loop, child by child, so ties and signed zeros come out the same.
    m_localAabbMin = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    // The box starts inside out so the first child replaces both corners; without children it
    // stays that way.
    m_localAabbMax = btVector3(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    for (std::size_t j = 0; j < childMin_.size(); ++j) {
        for (int i = 0; i < 3; ++i) {
            if (m_localAabbMin[i] > childMin_[j][i]) m_localAabbMin[i] = childMin_[j][i];
            if (m_localAabbMax[i] < childMax_[j][i]) m_localAabbMax[i] = childMax_[j][i];
        }
    }
}

} // namespace tv::physics
