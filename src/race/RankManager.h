#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Tags.h"
#include "race/Player.h"
#include "race/RaceResult.h"

namespace tv {

class Text;
class TrackPoint;

/// Ranks the racing cars from their trackers' reports, shows the player's place and lap,
/// and, once the player's car has done its two laps, swaps the race UI for the finish
/// screen with place, time, jumps, drifts and score.
class RankManager : public Component {
    TV_COMPONENT(RankManager, Component)
public:
    static void Reflect(TypeBuilder<RankManager>& b);

    /// Tag of the player's car; only its laps move the race on.
    static constexpr const char* kPlayerTag = tags::kPlayer;
    /// `lap` value of a finish that is still to be shown.
    static constexpr int kLapFinishPending = 100000;
    /// `lap` value once the finish screen is up.
    static constexpr int kLapFinishShown = 200;
    /// Highest `lap` shown as a lap number.
    static constexpr int kLastShownLap = 99;
    /// Game time scale behind the finish screen.
    static constexpr double kFinishTimeScale = 0.75;

    /// The race state of one engine; back to no manager, lap 1, not finished when a scene
    /// loads.
    struct Shared {
        /// The scene's rank manager, null when there is none (free ride): trackers stay idle.
        Ref<RankManager> instance;
        /// The player's lap number, 1 or 2 while racing; kLapFinishPending once the player's
        /// car completes its second lap, kLapFinishShown after the finish screen went up.
        int lap = 1;
        /// The player has finished; read to hand the player's car to its AI driver.
        bool isFinished = false;
    };
    static Shared& shared(Engine& engine);
    static Ref<RankManager>& instance(Engine& e) { return shared(e).instance; }
    static int& lap(Engine& e) { return shared(e).lap; }
    static bool& isFinished(Engine& e) { return shared(e).isFinished; }

    /// Shows the player's current place, 1 = leading.
    Ref<Text> ranks;
    /// Shows the player's lap number.
    Ref<Text> lapCounter;
    /// Latest record of every reported car, keyed by name, in first-report order (a
    /// replaced record keeps its place).
    std::vector<Player> players;
    /// The finish screen, shown at the finish.
    Ref<GameObject> afterFinishScreen;
    /// The race UI, hidden at the finish.
    Ref<GameObject> RaceUI;
    /// Race UI place text; its content becomes the finish screen's place.
    Ref<Text> userPos;
    /// The race clock's minutes, seconds and hundredths, as the clock writes them.
    Ref<Text> userTimeMin;
    Ref<Text> userTimeSec;
    Ref<Text> userTimeMil;
    /// Finish-screen fields: place, time, jump total, drift total, score (drift + jump).
    Ref<Text> placeText;
    Ref<Text> placeTime;
    Ref<Text> placeJumps;
    Ref<Text> placeDrifts;
    Ref<Text> placeScore;
    /// The finish time as shown: minutes, seconds and hundredths joined by ":"; empty
    /// until the finish.
    std::string allTime;

    /// Stores the record (replacing the car's earlier one) and refreshes the player's place.
    void SetRank(Player player);
    /// Every reported car, best first, as of the last SetRank: more progress first, then
    /// nearer to the segment end, then the earlier first report.
    const std::vector<Player>& standings() const { return standings_; }

    /// The race's result, made at the finish frame; null until the player has finished.
    const RaceResult* result() const { return result_.finished ? &result_ : nullptr; }
    /// The race as it stands now into `into` (not finished; its vectors are reused, so a
    /// result refilled every frame allocates nothing once it has its cars).
    void FillResult(RaceResult& into);

    void Awake() override;
    /// Lets go of `instance` if it is this one, so it never outlives its engine.
    void OnDestroy() override;
    void Start() override;
    void Update() override;

private:
    std::vector<Player> standings_;
    /// The racing cars' trackers, found the first time a result is made, and their rows.
    std::vector<Ref<TrackPoint>> trackers_;
    std::vector<RaceResult::Car> carRows_;
    bool trackersFound_ = false;
    RaceResult result_;
    /// The player's place as the race screen shows it, 0 before the first report.
    int PlayerPlace() const;
    /// Fields already reported as unset, so each is logged once.
    std::vector<std::string> missingLogged_;

    void Finish();
    void Write(const Ref<Text>& widget, const char* field, const std::string& value);
    std::string Read(const Ref<Text>& widget, const char* field);
    void Show(const Ref<GameObject>& object, const char* field, bool shown);
    void ReportMissing(const char* field);
};

} // namespace tv
