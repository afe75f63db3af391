#pragma once

namespace tv {

class TypeRegistry;

/// Registers the online components (room manager, sync components) and the networked view.
void RegisterOnlineTypes(TypeRegistry& registry);

} // namespace tv
