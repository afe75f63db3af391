/*
 * Turns a map file's JSON into a CityMap, or into an error text and no map. LoadFile reads the
 * file within set limits and hands the tree to FromJson, which lets MapParser walk it and then
 * runs the whole-map checks. Parsing does not stop at the first bad value: the problem is recorded
 * in the shared JsonChecks and reading goes on with a fallback, so one run can report many
 * problems. The map may therefore be half filled while parsing, and the final ok() test in
 * FromJson keeps such a map from the caller.
 */
#include "content/city/CityMap.h"

#include "platform/core/JsonChecks.h"
#include "content/city/CityMapValidator.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"

namespace tv {

namespace {

using json = nlohmann::json;

constexpr float kFar = 1e6f;  // bound of plain numbers whose real range the checks decide

/// Fills a CityMap from JSON, reporting each bad value through the reader.
struct MapParser {
    // Both references point at locals of FromJson, and the parser lives for a single Root call, so
    // the values and the recorded problems outlast it.
    JsonChecks& r;
    CityMap& m;

    // Reads an optional number. Callers usually pass the field's current value as fallback, so an
    // absent key keeps the default from the header: without "chunkSize" the map keeps 250. The
    // limits are applied to a value that is present, not to the fallback.
    float Num(const json& parent, const std::string& path, const char* key, float lo, float hi, float fallback) {
        return r.Optional(parent, path, key, fallback,
                          [&](const json& v, const std::string& p) { return r.Number(v, p, lo, hi, fallback); });
    }
    // An absent key gives 0 without a message here, because callers already list the key as
    // required in their Object check.
    float NumRequired(const json& parent, const std::string& path, const char* key, float lo, float hi) {
        return parent.contains(key) ? r.Number(parent[key], JsonChecks::Join(path, key), lo, hi) : 0.f;
    }
    Vector2 PointRequired(const json& parent, const std::string& path, const char* key) {
        return parent.contains(key) ? r.Point(parent[key], JsonChecks::Join(path, key)) : Vector2(0.f);
    }
    // Goes through a 64-bit integer because the upper limit, 4294967295, does not fit a signed
    // 32-bit one. After the range check the cast back loses nothing.
    std::uint32_t Seed(const json& parent, const std::string& path, std::uint32_t fallback) {
        return static_cast<std::uint32_t>(r.Optional(parent, path, "seed", std::int64_t{fallback},
                                                     [&](const json& v, const std::string& p) {
                                                         return r.Integer(v, p, 0, 0xFFFFFFFFll, fallback);
                                                     }));
    }
    /// An array under `key` (required or not), each entry handed to `each(entry, path)`.
    template <class F> void List(const json& parent, const std::string& path, const char* key, std::size_t minSize,
                                 F&& each) {
        // Silent for both kinds of key: an optional list simply stays empty, and a required one is
        // covered by the parent's Object check.
        if (!parent.contains(key)) return;
        const std::string p = JsonChecks::Join(path, key);
        if (!r.Array(parent[key], p, minSize)) return;
        // The index becomes part of the path, so a message can point at one entry, such as
        // /race/line/12.
        for (std::size_t i = 0; i < parent[key].size(); ++i) each(parent[key][i], JsonChecks::Join(p, i));
    }
    CityMap::Area Area(const json& node, const std::string& path) {
        CityMap::Area a;
        if (!r.Object(node, path, {"min", "max"}, {"min", "max"})) return a;
        a.min = r.Point(node["min"], path + "/min");
        a.max = r.Point(node["max"], path + "/max");
        // Corners are compared only while nothing at all has failed, since a bad point may have
        // left a fallback in min or max. An earlier problem elsewhere in the map also holds this
        // message back. Equal edges are refused too: min (0, 0) with max (100, 0) has no height.
        if (r.ok() && (a.max.x <= a.min.x || a.max.y <= a.min.y)) r.Fail(path + "/max", "must lie north-east of min");
        return a;
    }

    void Root(const json& j) {
        if (!r.Object(j, "",
                      {"name", "extent", "chunkSize", "streets", "sidewalk", "blocks", "park", "canal", "ramps",
                       "props", "boundaryWall", "race", "freeRide"},
                      {"extent", "streets", "race", "freeRide"}))
            return;
        m.name = r.Optional(j, "", "name", std::string("City"),
                            [&](const json& v, const std::string& p) { return r.String(v, p, "City"); });
        m.extent = Area(j["extent"], "/extent");
        m.chunkSize = Num(j, "", "chunkSize", 25.f, 2000.f, m.chunkSize);
        Streets(j["streets"], "/streets");
        if (j.contains("sidewalk")) Sidewalk(j["sidewalk"], "/sidewalk");
        if (j.contains("blocks")) Blocks(j["blocks"], "/blocks");
        if (j.contains("park")) Park(j["park"], "/park");
        if (j.contains("canal")) Canal(j["canal"], "/canal");
        List(j, "", "ramps", 0, [&](const json& v, const std::string& p) { Ramp(v, p); });
        if (j.contains("props")) Props(j["props"], "/props");
        if (j.contains("boundaryWall") && r.Object(j["boundaryWall"], "/boundaryWall", {"height"}))
            m.boundaryWallHeight = Num(j["boundaryWall"], "/boundaryWall", "height", 0.5f, 50.f, m.boundaryWallHeight);
        Race(j["race"], "/race");
        m.freeRide = Spawn(j["freeRide"], "/freeRide");
        // Must come after Blocks, which appends to the palette. It also covers a map with no
        // "blocks" key, so the rule of at least one facade colour holds either way.
        if (m.blocks.palette.empty()) m.blocks.palette.push_back(Color{0.75f, 0.72f, 0.66f, 1.f});
    }

    void Streets(const json& j, const std::string& path) {
        if (!r.Object(j, path, {"northSouth", "eastWest"}, {"northSouth", "eastWest"})) return;
        // One reader serves both directions; only the key of the position differs, "x" for
        // north-south lines and "z" for east-west ones. Positions get just the wide plain bound
        // here, so their order and spacing are left to the whole-map checks.
        const auto lines = [&](const char* key, const char* axis, std::vector<CityMap::Street>& out) {
            List(j, path, key, 1, [&](const json& v, const std::string& p) {
                if (!r.Object(v, p, {axis, "width"}, {axis, "width"})) return;
                CityMap::Street s;
                s.at = r.Number(v[axis], JsonChecks::Join(p, axis), -kFar, kFar);
                s.width = r.Number(v["width"], p + "/width", 4.f, 60.f, 12.f);
                out.push_back(s);
            });
        };
        lines("northSouth", "x", m.northSouth);
        lines("eastWest", "z", m.eastWest);
    }

    void Sidewalk(const json& j, const std::string& path) {
        if (!r.Object(j, path, {"width", "kerbHeight"})) return;
        m.sidewalkWidth = Num(j, path, "width", 0.f, 20.f, m.sidewalkWidth);
        m.kerbHeight = Num(j, path, "kerbHeight", 0.05f, 0.5f, m.kerbHeight);
    }

    void Blocks(const json& j, const std::string& path) {
        if (!r.Object(j, path, {"seed", "frontage", "depth", "gap", "height", "downtown", "palette", "fills"})) return;
        CityMap::BlockStyle& b = m.blocks;
        b.seed = Seed(j, path, b.seed);
        // Reads a min..max pair whose two ends share the limits lo and hi. The current value of
        // `out` doubles as the fallback, so an absent key leaves the default pair in place.
        const auto range = [&](const char* key, float lo, float hi, Vector2& out) {
            out = r.Optional(j, path, key, out,
                             [&](const json& v, const std::string& p) { return r.Range(v, p, lo, hi, out); });
        };
        range("frontage", 4.f, 200.f, b.frontage);
        range("depth", 4.f, 200.f, b.depth);
        range("gap", 0.f, 50.f, b.gap);
        range("height", 3.f, 400.f, b.height);
        // "center" is required once "downtown" is given, while "radius" may be left out. Without
        // "downtown" both keep their defaults, the origin and 600 m.
        if (j.contains("downtown") && r.Object(j["downtown"], path + "/downtown", {"center", "radius"}, {"center"})) {
            b.downtownCenter = r.Point(j["downtown"]["center"], path + "/downtown/center");
            b.downtownRadius = Num(j["downtown"], path + "/downtown", "radius", 1.f, 1e5f, b.downtownRadius);
        }
        List(j, path, "palette", 1, [&](const json& v, const std::string& p) { b.palette.push_back(r.Rgb(v, p)); });
        List(j, path, "fills", 0, [&](const json& v, const std::string& p) {
            if (!r.Object(v, p, {"min", "max", "fill"}, {"min", "max", "fill"})) return;
            CityMap::FillArea f;
            // Area accepts no keys besides "min" and "max", so the entry is repacked without
            // "fill", which would otherwise count as unknown. Passing the entry's own path keeps
            // messages pointing into the file, as in /blocks/fills/2/max.
            f.area = Area(json{{"min", v["min"]}, {"max", v["max"]}}, p);
            const std::string name = r.String(v["fill"], p + "/fill");
            // Names must match exactly. A value that is not a string has already been reported by
            // String, so the last branch speaks up only for strings and avoids a second message
            // for the same value.
            if (name == "buildings") f.fill = CityMap::Fill::Buildings;
            else if (name == "lowrise") f.fill = CityMap::Fill::LowRise;
            else if (name == "plaza") f.fill = CityMap::Fill::Plaza;
            else if (name == "empty") f.fill = CityMap::Fill::Empty;
            else if (v["fill"].is_string())
                r.Fail(p + "/fill", "unknown fill '" + name + "' (expected buildings, lowrise, plaza or empty)");
            // Entries keep the file's order, which matters because a later fill overrides an
            // earlier one.
            b.fills.push_back(f);
        });
    }

    void Park(const json& j, const std::string& path) {
        if (!r.Object(j, path, {"west", "east", "south", "north", "mud", "trees", "seed"},
                      {"west", "east", "south", "north", "mud"}))
            return;
        CityMap::Park& p = m.park;
        // Set only once the object has the right shape; a map without a "park" key keeps false.
        p.present = true;
        p.west = NumRequired(j, path, "west", -kFar, kFar);
        p.east = NumRequired(j, path, "east", -kFar, kFar);
        p.south = NumRequired(j, path, "south", -kFar, kFar);
        p.north = NumRequired(j, path, "north", -kFar, kFar);
        p.mud = Area(j["mud"], path + "/mud");
        // The limit of 1000 is what makes the narrowing from 64 bits to int lossless.
        p.trees = static_cast<int>(r.Optional(j, path, "trees", std::int64_t{0}, [&](const json& v, const std::string& q) {
            return r.Integer(v, q, 0, 1000);
        }));
        p.seed = Seed(j, path, p.seed);
    }

    void Canal(const json& j, const std::string& path) {
        if (!r.Object(j, path,
                      {"z", "west", "east", "width", "depth", "waterLevel", "jumps", "jumpLength", "jumpHeight", "jumpDeck"},
                      {"z", "west", "east"}))
            return;
        CityMap::Canal& c = m.canal;
        c.present = true;
        c.z = NumRequired(j, path, "z", -kFar, kFar);
        c.west = NumRequired(j, path, "west", -kFar, kFar);
        c.east = NumRequired(j, path, "east", -kFar, kFar);
        c.width = Num(j, path, "width", 4.f, 80.f, c.width);
        c.depth = Num(j, path, "depth", 1.f, 30.f, c.depth);
        // This range only spans the deepest bed allowed. With depth 4 a level of -10 passes here
        // although it lies below the bed, so the relation to depth is not tested in this method.
        c.waterLevel = Num(j, path, "waterLevel", -30.f, 0.f, c.waterLevel);
        List(j, path, "jumps", 0,
             [&](const json& v, const std::string& p) { c.jumps.push_back(r.Number(v, p, -kFar, kFar)); });
        c.jumpLength = Num(j, path, "jumpLength", 1.f, 100.f, c.jumpLength);
        c.jumpHeight = Num(j, path, "jumpHeight", 0.1f, 20.f, c.jumpHeight);
        // Limited on its own, not against jumpLength: a deck of 20 on a 12 m ramp passes this
        // line.
        c.jumpDeck = Num(j, path, "jumpDeck", 0.f, 50.f, c.jumpDeck);
    }

    void Ramp(const json& v, const std::string& p) {
        if (!r.Object(v, p, {"at", "heading", "width", "length", "height", "deck"},
                      {"at", "heading", "width", "length", "height"}))
            return;
        CityMap::Ramp ramp;
        ramp.at = r.Point(v["at"], p + "/at");
        ramp.heading = r.Number(v["heading"], p + "/heading", 0.f, 360.f);
        // The last argument replaces a value that failed its check, not an absent one, as these
        // keys are required. It merely lets parsing continue, since a recorded failure rejects the
        // whole map.
        ramp.width = r.Number(v["width"], p + "/width", 0.5f, 60.f, 1.f);
        ramp.length = r.Number(v["length"], p + "/length", 1.f, 100.f, 10.f);
        ramp.height = r.Number(v["height"], p + "/height", 0.1f, 20.f, 1.f);
        // The one optional key of a ramp; 0 makes a plain wedge.
        ramp.deck = Num(v, p, "deck", 0.f, 50.f, 0.f);
        m.ramps.push_back(ramp);
    }

    void Props(const json& j, const std::string& path) {
        if (!r.Object(j, path, {"lamps", "barriers", "cones", "coneStacks"})) return;
        // Each lamp setting falls back by itself, so a map may change the spacing alone and keep
        // the other defaults.
        if (j.contains("lamps") && r.Object(j["lamps"], path + "/lamps", {"spacing", "minStreetWidth", "height"})) {
            const std::string p = path + "/lamps";
            m.lamps.spacing = Num(j["lamps"], p, "spacing", 5.f, 500.f, m.lamps.spacing);
            m.lamps.minStreetWidth = Num(j["lamps"], p, "minStreetWidth", 0.f, 100.f, m.lamps.minStreetWidth);
            m.lamps.height = Num(j["lamps"], p, "height", 2.f, 20.f, m.lamps.height);
        }
        List(j, path, "barriers", 0, [&](const json& v, const std::string& p) {
            if (!r.Object(v, p, {"from", "to"}, {"from", "to"})) return;
            // Braces evaluate left to right, so a problem in "from" is recorded before one in
            // "to".
            m.barriers.push_back({r.Point(v["from"], p + "/from"), r.Point(v["to"], p + "/to")});
        });
        List(j, path, "cones", 0, [&](const json& v, const std::string& p) { m.cones.push_back(r.Point(v, p)); });
        List(j, path, "coneStacks", 0, [&](const json& v, const std::string& p) {
            if (!r.Object(v, p, {"at", "heading"}, {"at"})) return;
            m.coneStacks.push_back({r.Point(v["at"], p + "/at"), Num(v, p, "heading", 0.f, 360.f, 0.f)});
        });
    }

    CityMap::Spawn Spawn(const json& v, const std::string& p) {
        CityMap::Spawn s;
        // A wrong shape returns the default spawn; the recorded failure stops it from being used.
        if (!r.Object(v, p, {"at", "heading"}, {"at", "heading"})) return s;
        s.at = r.Point(v["at"], p + "/at");
        s.heading = r.Number(v["heading"], p + "/heading", 0.f, 360.f);
        return s;
    }

    void Race(const json& j, const std::string& path) {
        if (!r.Object(j, path, {"markerHeight", "spawnHeight", "line", "resetPoints", "grid", "aiLanes"},
                      {"line", "resetPoints", "grid", "aiLanes"}))
            return;
        CityMap::Race& race = m.race;
        race.markerHeight = Num(j, path, "markerHeight", 0.f, 5.f, race.markerHeight);
        race.spawnHeight = Num(j, path, "spawnHeight", 0.f, 5.f, race.spawnHeight);
        // Lap start 7 and lap end 59 are fixed indices of the race line.
        List(j, path, "line", 60, [&](const json& v, const std::string& p) { race.line.push_back(r.Point(v, p)); });
        List(j, path, "resetPoints", 1,
             [&](const json& v, const std::string& p) { race.resetPoints.push_back(r.Point(v, p)); });
        // Indexing a const json object requires the key to exist, so this line depends on the
        // Object check above, which lists "grid" as required and returns early.
        const json& grid = j["grid"];
        const std::string gp = path + "/grid";
        if (r.Object(grid, gp, {"heading", "player", "ai"}, {"heading", "player", "ai"})) {
            race.gridHeading = r.Number(grid["heading"], gp + "/heading", 0.f, 360.f);
            race.player = r.Point(grid["player"], gp + "/player");
            List(grid, gp, "ai", 1, [&](const json& v, const std::string& p) { race.ai.push_back(r.Point(v, p)); });
        }
        List(j, path, "aiLanes", 1, [&](const json& lane, const std::string& lp) {
            // The lane is added before its own check, so lanes keep their position from the file
            // even if one is bad. The reference stays valid because the nested list grows this
            // lane and not aiLanes itself.
            std::vector<CityMap::Waypoint>& out = race.aiLanes.emplace_back();
            if (!r.Object(lane, lp, {"waypoints"}, {"waypoints"})) return;
            List(lane, lp, "waypoints", 3, [&](const json& v, const std::string& p) {
                if (!r.Object(v, p, {"at", "speed", "radius"}, {"at"})) return;
                CityMap::Waypoint w;
                w.at = r.Point(v["at"], p + "/at");
                w.speed = Num(v, p, "speed", 0.f, 1.f, w.speed);
                // The lower limit keeps the radius above zero; a waypoint with radius 0 could
                // hardly ever count as reached.
                w.radius = Num(v, p, "radius", 0.01f, 100.f, w.radius);
                out.push_back(w);
            });
        });
    }
};

// Logs the problems one by one and returns the same lines joined by newlines, with none at the
// end. Both outputs share the cap: 23 errors give 20 lines followed by "... and 3 more problems".
std::string Report(const std::vector<std::string>& errors) {
    constexpr std::size_t kShown = 20;
    std::string text;
    for (std::size_t i = 0; i < errors.size() && i < kShown; ++i) {
        if (i) text += "\n";
        text += errors[i];
        Log::error(errors[i]);
    }
    if (errors.size() > kShown) {
        const std::string more = "... and " + std::to_string(errors.size() - kShown) + " more problems";
        text += "\n" + more;
        Log::error(more);
    }
    return text;
}

} // namespace

std::optional<CityMap> CityMap::FromJson(const nlohmann::json& data, const std::string& source, std::string& error) {
    // Holds the source name for the messages and collects problems from both the parser and the
    // whole-map checks.
    JsonChecks reader(source);
    CityMap map;
    map.source = source;
    MapParser{reader, map}.Root(data);
    // The whole-map checks need sound values; they run once every value has read cleanly.
    if (reader.ok()) CityMapValidator::Check(map, reader);
    // Tested again because the whole-map checks record into the same reader, so this one test
    // covers both stages. `error` is written only on this path; success leaves it as the caller
    // passed it.
    if (!reader.ok()) {
        error = Report(reader.errors());
        return std::nullopt;
    }
    return map;
}

std::optional<CityMap> CityMap::LoadFile(const std::filesystem::path& file, std::string& error) {
    // The map's deepest values (a race line's points) sit seven levels down.
    auto data = JsonReader::ReadFile(file, JsonReader::Limits{12, 16u << 20}, error);
    // A read failure is logged here, while bad values are logged by Report inside FromJson, so a
    // caller need not log `error` again.
    if (!data) {
        Log::error("city map " + error);
        return std::nullopt;
    }
    // The file's path becomes the source name that its messages carry.
    return FromJson(*data, file.string(), error);
}

} // namespace tv
