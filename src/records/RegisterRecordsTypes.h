#pragma once

namespace tv {

class TypeRegistry;

/// Registers the leaderboard components.
void RegisterRecordsTypes(TypeRegistry& registry);

} // namespace tv
