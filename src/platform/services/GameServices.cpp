/*
 * Reads the achievement configuration, keeps the player's progress in achievements.json and
 * answers sign-in, dependency and progress requests. ServicesConfig::Load checks the configuration
 * field by field and stops at the first error; the GameServices constructor turns its achievements
 * into zeroed states and lays the saved file over them. Requests that take a callback are queued
 * in pending_ and run by BeginFrameUpdate, so no callback fires inside the call that asked for it.
 * A queued progress report updates its state, saves all states, then notifies.
 */
#include "platform/services/GameServices.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <utility>

#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"

namespace tv {

namespace {

constexpr std::size_t kIdLength = 18;
constexpr std::size_t kAchievements = 3;
// The same bound, 65536 bytes, is handed to JsonReader for the configuration and for the saved
// progress.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

// Literal ranges keep the answer independent of the locale, and every byte of a multi-byte UTF-8
// character is refused.
bool IdCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// `path` is the JSON path of `object`, empty for the root: the messages then start "/pushId" or,
// for the second achievement, "/achievements/1/title".
std::optional<std::string> Member(const nlohmann::json& object, const char* name, const std::string& path,
                                  std::string& error) {
    // The order matters: the lookup needs the key to exist, and get<std::string>() throws on a
    // value that is not a string.
    if (!object.contains(name) || !object[name].is_string() || object[name].get<std::string>().empty()) {
        error = path + "/" + name + ": a text is required";
        return std::nullopt;
    }
    return object[name].get<std::string>();
}

} // namespace

std::optional<ServicesConfig> ServicesConfig::Load(const std::filesystem::path& file, std::string& error) {
    std::string why;
    const auto json = JsonReader::ReadFile(file, JsonReader::Limits{64, kMaxFileBytes}, why);
    if (!json) {
        error = why;
        return std::nullopt;
    }
    const std::string source = file.string() + ": ";
    // Puts the file name in front of the message. Member therefore writes into `inner` rather than
    // `error`, and its text passes through here.
    const auto fail = [&](const std::string& what) {
        error = source + what;
        return std::nullopt;
    };
    if (!json->is_object()) return fail("/: an object is required");
    // A misspelt key is reported under its own name, before the missing field it causes.
    for (const auto& [key, value] : json->items())
        if (key != "pushId" && key != "achievements") return fail("/" + key + ": not a field of the services");
    ServicesConfig config;
    std::string inner;
    const auto push = Member(*json, "pushId", "", inner);
    if (!push) return fail(inner);
    config.pushId = *push;
    if (!json->contains("achievements") || !(*json)["achievements"].is_array())
        return fail("/achievements: an array of three is required");
    const auto& list = (*json)["achievements"];
    if (list.size() != kAchievements)
        return fail("/achievements: " + std::to_string(list.size()) + " achievements; the game has three");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string path = "/achievements/" + std::to_string(i);
        if (!list[i].is_object()) return fail(path + ": an object is required");
        for (const auto& [key, value] : list[i].items())
            if (key != "id" && key != "title" && key != "description")
                return fail(path + "/" + key + ": not a field of an achievement");
        AchievementInfo a;
        const auto id = Member(list[i], "id", path, inner);
        if (!id) return fail(inner);
        // The length is counted in bytes and must match exactly; the loop then needs every
        // character to pass.
        bool good = id->size() == kIdLength;
        for (char c : *id) good = good && IdCharacter(c);
        if (!good) return fail(path + "/id: 18 characters of A-Z, a-z, 0-9, _ and - are required");
        const auto title = Member(list[i], "title", path, inner);
        if (!title) return fail(inner);
        const auto description = Member(list[i], "description", path, inner);
        if (!description) return fail(inner);
        a.id = *id;
        a.title = *title;
        a.description = *description;
        config.achievements.push_back(std::move(a));
    }
    return config;
}

GameServices::GameServices(ServicesConfig config, std::filesystem::path dataDir, PlayerProfile profile,
                           bool failSignIn)
    : config_(std::move(config)),
      file_(std::move(dataDir) / "achievements.json"),
      profile_(std::move(profile)),
      failSignIn_(failSignIn) {
    // Reads config_ because the parameter has been moved from. states_ gets the same order and
    // size as config_.achievements, which ReportProgress relies on, and must be filled before
    // Load, which only updates existing states.
    for (const AchievementInfo& a : config_.achievements) states_.push_back({a.id, 0.0, 0});
    Load();
}

// Without a profile name, the last four characters of the id are used: "ab12cd34" gives
// "Playercd34", and a shorter id is used whole.
std::string GameServices::DisplayName() const {
    if (!profile_.Name().empty()) return profile_.Name();
    const std::string& id = profile_.Id();
    return "Player" + (id.size() >= 4 ? id.substr(id.size() - 4) : id);
}

void GameServices::InitializePush(const std::string& pushId) { Log::info("push: initialised with app id " + pushId); }

void GameServices::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    Log::info("game services: initialised");
}

void GameServices::EnableDebugLog() { Log::debug("game services: debug log on"); }

void GameServices::ActivateSocialPlatform() { Log::debug("game services: the active social platform"); }

void GameServices::Authenticate(std::function<void(bool)> callback) {
    pending_.push_back([this, callback = std::move(callback)] {
        const bool ok = !failSignIn_;
        // Set before the callback runs, so the callback already finds the player signed in.
        if (ok) signedIn_ = true;
        if (callback) callback(ok);
    });
}

void GameServices::CheckDependencies(std::function<void(const std::string&)> done) {
    pending_.push_back([this, done = std::move(done)] {
        // The hook is read when the queued work runs, not when the check is requested; with no
        // hook the status is "available".
        const std::string status = dependencyCheck ? dependencyCheck() : std::string("available");
        if (done) done(status);
    });
}

void GameServices::LogLoginEvent() {
    ++loginEvents_;
    Log::info("analytics: login event " + std::to_string(loginEvents_));
}

void GameServices::ReportProgress(const std::string& id, double progress, std::function<void(bool)> callback) {
    pending_.push_back([this, id, progress, callback = std::move(callback)] {
        AchievementState* state = nullptr;
        const AchievementInfo* info = nullptr;
        for (std::size_t i = 0; i < states_.size(); ++i)
            if (states_[i].id == id) state = &states_[i], info = &config_.achievements[i];
        // An unknown id or a NaN or infinite progress changes nothing and is answered with false.
        if (!state || !std::isfinite(progress)) {
            if (callback) callback(false);
            return;
        }
        // Decided before the state changes. A stored time of 0 means not yet unlocked, so later
        // reports of 100 keep the first time and do not notify again.
        const bool firstUnlock = progress >= 100.0 && state->firstUnlock == 0;
        // Progress only rises and stops at 100: with 40 stored, a report of 25 leaves 40 and one
        // of 150 gives 100.
        if (progress > state->progress) state->progress = std::min(progress, 100.0);
        if (firstUnlock) {
            state->firstUnlock = std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
        }
        // Saves even when nothing rose. If saving fails, the new progress stays in memory for the
        // next Save, and onFirstUnlock still runs; only the callback learns of the failure.
        const bool saved = Save();
        if (firstUnlock && onFirstUnlock) onFirstUnlock(*info);
        if (callback) callback(saved);
    });
}

void GameServices::BeginFrameUpdate(Engine&) {
    // A callback may ask for more: those wait for the next frame.
    std::vector<std::function<void()>> due;
    // Swapping first also keeps the loop valid, since a push_back into the vector being iterated
    // could invalidate its iterators.
    due.swap(pending_);
    for (auto& f : due) f();
}

// A missing file leaves every state at zero. Ids that are not in the configuration are skipped,
// and the next Save drops them because it writes states_ alone.
void GameServices::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::string why;
    const auto json = JsonReader::ReadFile(file_, JsonReader::Limits{64, kMaxFileBytes}, why);
    // Renaming keeps the unreadable contents out of the way of the next Save, which would replace
    // them.
    const auto setAside = [&](const std::string& reason) {
        Log::error("achievements: " + reason + "; set aside as " + file_.string() + ".corrupt");
        std::filesystem::rename(file_, file_.string() + ".corrupt", ec);
    };
    if (!json || !json->is_array()) {
        setAside(json ? file_.string() + ": /: an array is required" : why);
        return;
    }
    for (const auto& entry : *json) {
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string() || !entry.contains("progress") ||
            !entry["progress"].is_number() || !entry.contains("first_unlock") || !entry["first_unlock"].is_number_integer()) {
            setAside(file_.string() + ": an entry is not {id, progress, first_unlock}");
            // Entries before the bad one may already have been applied; clearing all states avoids
            // keeping half a file.
            for (AchievementState& s : states_) s.progress = 0.0, s.firstUnlock = 0;
            return;
        }
        for (AchievementState& s : states_) {
            if (s.id != entry["id"].get<std::string>()) continue;
            const double p = entry["progress"].get<double>();
            // Saved values are brought into range: 130 becomes 100 and -5 becomes 0. A negative
            // unlock time below becomes 0, which counts as not unlocked.
            s.progress = std::isfinite(p) ? std::clamp(p, 0.0, 100.0) : 0.0;
            s.firstUnlock = std::max<long long>(0, entry["first_unlock"].get<long long>());
        }
    }
}

// Writes a temporary file beside the real one and renames it into place, so a failed write leaves
// the previous achievements.json untouched.
bool GameServices::Save() const {
    nlohmann::json out = nlohmann::json::array();
    for (const AchievementState& s : states_)
        out.push_back({{"id", s.id}, {"progress", s.progress}, {"first_unlock", s.firstUnlock}});
    const std::filesystem::path temp = file_.string() + ".tmp";
    {
        std::ofstream f(temp, std::ios::trunc);
        if (!f) {
            Log::error("achievements: " + temp.string() + " cannot be written");
            return false;
        }
        ::chmod(temp.c_str(), 0600);
        f << out.dump(2) << '\n';
        // Flushing brings out errors of buffered writes, such as a full disk, before the rename;
        // the end of this block closes the stream.
        if (!f.flush()) {
            Log::error("achievements: " + temp.string() + " could not be written whole");
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file_, ec);
    if (ec) {
        Log::error("achievements: " + file_.string() + ": " + ec.message());
        return false;
    }
    return true;
}

} // namespace tv
