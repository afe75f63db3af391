/*
 * Builds compact JSON with ordered_json, which keeps the members in the order they are added;
 * nlohmann's default type would sort them by key.
 */
#include "platform/db/RaceRecord.h"

#include <nlohmann/json.hpp>

namespace tv {

std::string RaceRecord::ToJson() const {
    nlohmann::ordered_json json;
    json["ID"] = id;
    json["Name"] = name;
    json["Time"] = time;
    json["Place"] = place;
    return json.dump();
}

std::string UserRecord::ToJson() const {
    nlohmann::ordered_json json;
    json["ID"] = id;
    json["Name"] = name;
    json["Coins"] = coins;
    return json.dump();
}

} // namespace tv
