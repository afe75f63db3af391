#pragma once

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/db/DbResults.h"
#include "records/ListRows.h"
#include "records/UserRaceData.h"

#include <string>
#include <vector>

namespace tv {

class Database;
class DataSnapshot;
class RaceLeadersItemDetails;
class GameObject;
class RectTransform;
class Text;

/// The leaderboard of a race. On the finish screen it works out the race time, uploads it
/// when it is the player's first or a better one on the race, and 1.5 s later shows the
/// race's board, fastest first. The menu's copy (`isMenuLeaders`) does nothing at start.
class RaceLeadersScrollList : public Component {
    TV_COMPONENT(RaceLeadersScrollList, Component)
public:
    static void Reflect(TypeBuilder<RaceLeadersScrollList>& b);

    /// Parent of the rows.
    Ref<GameObject> SpawnPoint;
    /// Row template with RaceLeadersItemDetails; stays inactive.
    Ref<GameObject> item;
    /// Scroll content; its height follows the rows.
    Ref<RectTransform> content;
    /// Number of rows: 3 at construction, then the number of records read.
    int numberOfItems = 3;
    /// Index of the row being built.
    int ps = 0;
    /// Records of the last board read, fastest first.
    std::vector<UserRaceData> userRaceDataList;
    /// Parts of the finish time: minutes x 60000, seconds x 1000, hundredths.
    int minutes = 0;
    int seconds = 0;
    int miliseconds = 0;
    /// The finish time T (minutes + seconds + miliseconds), ms-like units, 1 = 1/100 s.
    int myTime = 0;
    /// The finish screen's place text; uploaded as the record's Place.
    Ref<Text> place;
    /// True for the menu's leaderboard: nothing happens at start.
    bool isMenuLeaders = false;

    /// What became of the upload: "" until decided, then "sent", "not_faster", "queued",
    /// "no_player_id" or "refused".
    std::string uploadStatus;
    /// The board read 1.5 s after the finish has ended (read, or failed).
    bool boardDone = false;

    void Start() override;

    /// The finish time's parts for a scene clock of `secondsSinceLoad` at the finish (the
    /// start countdown of 5 s taken off): {minutes, seconds, miliseconds, myTime}.
    struct FinishTime {
        int minutes, seconds, miliseconds, myTime;
    };
    static FinishTime FinishTimeAt(double secondsSinceLoad);
    /// The parts of a race time T.
    static FinishTime PartsOf(int raceTime);

    /// Finish screen: reads the board, decides the upload, and shows the board 1.5 s later.
    void getUserTime(const std::string& raceID = {});
    /// Reads the race's board and shows it.
    void getRaceLeaders(const std::string& raceID = {});
    /// The menu's board of the race in "CurrentRaceID": the list is hidden until the board
    /// was read and stays hidden when the race has no records.
    void showLeaders();
    /// Builds the rows from userRaceDataList, replacing those of an earlier build.
    void setSkin(int position = 0);

private:
    Sequence ShowLeadersLater();
    Database* FindDatabase();
    std::string CurrentRace();
    void Decide(const DbReadResult& board);
    void Upload();
    void ReadBoard(const DbReadResult& board);
    void ReadMenuBoard(const DbReadResult& board);
    // Appends the record of `child` to userRaceDataList unless it has no name or no valid time.
    void AddRecord(const DataSnapshot& child);
    void ShowContent(bool shown);

    ListRows rows_;
    bool decided_ = false;

public:
    /// The rows built, in order (for the board export and tests).
    std::vector<RaceLeadersItemDetails*> Rows() const;
};

} // namespace tv
