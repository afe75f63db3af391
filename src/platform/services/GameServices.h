#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/services/PlayerProfile.h"

namespace tv {

/// One achievement of the game's configuration.
struct AchievementInfo {
    /// 18 characters of A-Z, a-z, 0-9, "_" and "-".
    std::string id;
    std::string title;
    std::string description;
};

/// What the services are configured with ("services.json"): the push id and the three
/// achievements.
struct ServicesConfig {
    std::string pushId;
    std::vector<AchievementInfo> achievements;

    /// Reads and checks a configuration; none, with "<file>: <JSON path>: <what>" in `error`.
    static std::optional<ServicesConfig> Load(const std::filesystem::path& file, std::string& error);
};

/// An achievement's progress as kept: the highest reported, 0..100, and when it first
/// reached 100 (seconds since 1970, UTC; 0 while locked).
struct AchievementState {
    std::string id;
    double progress = 0.0;
    long long firstUnlock = 0;
};

/// The local game services: the push service, sign-in of the local profile and achievements,
/// kept in "achievements.json" in the data folder (readable by its owner only). Callbacks
/// are delivered at the start of a later frame, on the main thread, never inside the call.
class GameServices : public EngineModule {
public:
    GameServices(ServicesConfig config, std::filesystem::path dataDir, PlayerProfile profile, bool failSignIn);

    const ServicesConfig& config() const { return config_; }

    void InitializePush(const std::string& pushId);
    /// Initialises the platform; a second call keeps its state.
    void Initialize();
    void EnableDebugLog();
    void ActivateSocialPlatform();

    /// The local user's id and name: empty until signed in during this run.
    std::string LocalUserId() const { return signedIn_ ? profile_.Id() : std::string(); }
    std::string LocalUserName() const { return signedIn_ ? DisplayName() : std::string(); }
    bool signedIn() const { return signedIn_; }
    const PlayerProfile& profile() const { return profile_; }
    /// The profile's name, or "Player" and the id's last four characters when it has none.
    std::string DisplayName() const;

    /// Signs the local profile in; the callback gets the outcome a frame later.
    void Authenticate(std::function<void(bool success)> callback);
    /// What the services depend on, checked by CheckDependencies: "available" or the reason
    /// (none set: available).
    std::function<std::string()> dependencyCheck;
    /// Runs dependencyCheck; `done` gets the status a frame later.
    void CheckDependencies(std::function<void(const std::string& status)> done);
    /// The analytics login event, recorded locally; how many so far.
    void LogLoginEvent();
    int loginEvents() const { return loginEvents_; }

    /// Reports progress 0..100 for an achievement; the highest is kept, and the first time it
    /// reaches 100 `onFirstUnlock` runs (a frame later, with the callback).
    void ReportProgress(const std::string& id, double progress, std::function<void(bool success)> callback);
    const std::vector<AchievementState>& achievements() const { return states_; }
    std::function<void(const AchievementInfo&)> onFirstUnlock;

    void BeginFrameUpdate(Engine& engine) override;

private:
    void Load();
    bool Save() const;

    ServicesConfig config_;
    std::filesystem::path file_;
    PlayerProfile profile_;
    bool failSignIn_ = false;
    bool initialized_ = false;
    bool signedIn_ = false;
    int loginEvents_ = 0;
    std::vector<AchievementState> states_;
    std::vector<std::function<void()>> pending_;
};

} // namespace tv
