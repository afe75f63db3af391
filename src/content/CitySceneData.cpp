/*
 * Reads the city's scene data from JSON and writes it onto components by field name. Load reads
 * the text and Parse checks the outer shape, keeping the document and the camera start. The field
 * names and values inside "stunts" and "follow" are not checked until ApplyStunts or ApplyFollow
 * passes them to the component's reflected type. Failures come back as text in `error`, starting
 * with the source once the document is parsed.
 */
#include "content/CitySceneData.h"

#include "platform/core/Assert.h"
#include "platform/core/Component.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Reflection.h"
#include "platform/core/TextExcerpt.h"

namespace tv {

namespace {

using json = nlohmann::json;

constexpr JsonReader::Limits kLimits{16, 1u << 20};

// The fields hold numbers, names and lists only, never references to objects.
class NoRefs : public RefReader {
public:
    // SetField needs a reader for object references; this one resolves every reference to null.
    GameObject* FindObject(std::string_view) const override { return nullptr; }
    Object* External(std::size_t) const override { return nullptr; }
};

} // namespace

std::optional<CitySceneData> CitySceneData::Load(const std::filesystem::path& file, std::string& error) {
    std::string text;
    if (!JsonReader::ReadText(file, kLimits.maxBytes, text, error)) return std::nullopt;
    return Parse(text, file.string(), error);
}

std::optional<CitySceneData> CitySceneData::Parse(std::string_view text, const std::string& source,
                                                  std::string& error) {
    auto doc = JsonReader::Parse(text, source, kLimits, error);
    if (!doc) return std::nullopt;
    // Sets `error` and returns nullopt, so each check can report and leave in one statement.
    auto fail = [&](const std::string& where, const std::string& what) {
        error = source + ": " + where + ": " + what;
        return std::nullopt;
    };
    if (!doc->is_object()) return fail("/", "expected an object with \"stunts\" and \"camera\"");
    // Unknown keys are looked for before missing ones, so a misspelt "stunt" is reported at
    // "/stunt" rather than as a missing "/stunts".
    for (const auto& [key, value] : doc->items())
        if (key != "stunts" && key != "camera")
            return fail("/" + ShortenText(key), "unknown key (the file has \"stunts\" and \"camera\")");
    if (!doc->contains("stunts") || !(*doc)["stunts"].is_object()) return fail("/stunts", "expected an object of StuntManager fields");
    if (!doc->contains("camera") || !(*doc)["camera"].is_object()) return fail("/camera", "expected an object with \"start\" and \"follow\"");
    const json& camera = (*doc)["camera"];
    for (const auto& [key, value] : camera.items())
        if (key != "start" && key != "follow")
            return fail("/camera/" + ShortenText(key), "unknown key (the camera has \"start\" and \"follow\")");
    if (!camera.contains("follow") || !camera["follow"].is_object())
        return fail("/camera/follow", "expected an object of SmoothFollow fields");
    CitySceneData data;
    // `camera` is const, and nlohmann's const operator[] must not be given a missing key, hence
    // the contains test first. A missing "start" becomes null and fails with the same message as a
    // wrong shape.
    const json* start = camera.contains("start") ? &camera["start"] : nullptr;
    if (!start || !start->is_array() || start->size() != 3) return fail("/camera/start", "expected [x, y, z] in metres");
    for (std::size_t i = 0; i < 3; ++i) {
        if (!(*start)[i].is_number()) return fail("/camera/start/" + std::to_string(i), "expected a number");
        data.cameraStart_[static_cast<int>(i)] = (*start)[i].get<float>();
    }
    // The move comes last because `camera` and `start` point into the document.
    data.data_ = std::move(*doc);
    data.source_ = source;
    return data;
}

// Sets the fields one by one and stops at the first that is refused. Fields set before it keep
// their new values, so a false result can leave the component partly changed.
bool CitySceneData::Apply(Component& c, const char* pointer, std::string& error) const {
    const NoRefs refs;
    TV_ASSERT(data_.contains(json::json_pointer(pointer)), "the place was checked when the file was read");
    const json& fields = data_.at(json::json_pointer(pointer));
    for (const auto& [field, value] : fields.items()) {
        std::string e = c.GetType().SetField(c, field, value, refs);
        if (!e.empty()) {
            // The path names the exact field: a refused "foo" under "/stunts" is reported at
            // "/stunts/foo".
            error = source_ + ": " + JsonReader::At(std::string(pointer) + "/" + JsonReader::PointerToken(ShortenText(field)), e);
            return false;
        }
    }
    return true;
}

bool CitySceneData::ApplyStunts(Component& manager, std::string& error) const { return Apply(manager, "/stunts", error); }

bool CitySceneData::ApplyFollow(Component& follow, std::string& error) const {
    return Apply(follow, "/camera/follow", error);
}

} // namespace tv
