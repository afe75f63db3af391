#pragma once

namespace tv {

class TypeRegistry;

/// Registers the physics component types by name (Rigidbody, the colliders, the joints)
/// so templates and scene data can create them.
void RegisterPhysicsTypes(TypeRegistry& types);

} // namespace tv
