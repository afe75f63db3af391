#pragma once

#include "platform/physics/Joint.h"

namespace tv {

/// Holds two bodies (or a body and the world) in their relative pose at creation.
class FixedJoint : public Joint {
    TV_COMPONENT(FixedJoint, Joint)
protected:
    std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                        const btTransform& frameB) override;
};

} // namespace tv
