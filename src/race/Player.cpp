/*
 * Registers the fields of a car's progress record for reflection and formats the record as one
 * string from its key and name.
 */
#include "race/Player.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

void Player::Reflect(TypeBuilder<Player>& b) {
    b.Field("name", &Player::name)
        .Field("tag", &Player::tag)
        .Field("activeWaypointIndex", &Player::activeWaypointIndex)
        .Field("distanceToWaypoint", &Player::distanceToWaypoint);
}

std::string Player::ToString() const { return std::to_string(activeWaypointIndex) + "__" + name; }

} // namespace tv
