#pragma once

#include "platform/physics/Joint.h"

namespace tv {

/// Ties the anchor points of two bodies together and lets them turn freely about it: a
/// tow hitch.
class PointJoint : public Joint {
    TV_COMPONENT(PointJoint, Joint)
protected:
    std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                        const btTransform& frameB) override;
};

} // namespace tv
