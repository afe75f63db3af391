#pragma once

#include "platform/core/Component.h"
#include "platform/db/DbResults.h"
#include "records/ListRows.h"

#include <string>
#include <vector>

namespace tv {

class GameObject;
class ItemDetails;
class RaceLeadersScrollList;
class RectTransform;

/// The menu's race list: one row per race with the player's best time and place on it,
/// read from the records store and cached in the preferences for when it cannot be reached.
/// Only the first row reacts to its button; the selected row's leaders button opens the
/// race's board.
class RaceScrollList : public Component {
    TV_COMPONENT(RaceScrollList, Component)
public:
    static void Reflect(TypeBuilder<RaceScrollList>& b);

    /// Parent of the rows.
    Ref<GameObject> SpawnPoint;
    /// Row template with ItemDetails; stays inactive.
    Ref<GameObject> item;
    /// Scroll content; its width follows the rows.
    Ref<RectTransform> content;
    /// Number of races: 10 at construction.
    int numberOfItems = 10;
    /// Race names and pictures (sprite names), one per row.
    std::vector<std::string> itemNames;
    std::vector<std::string> itemImages;
    /// Index of the row being built.
    int ps = 0;
    /// The menu's leaderboard panel, shown by a row's leaders button.
    Ref<GameObject> afterFinish;
    /// The menu's leaderboard.
    Ref<RaceLeadersScrollList> raceLeadersScrollList;

    void Start() override;

    /// Builds the list with row `position` selected.
    void setSkin(int position);
    /// Selects race `position` + 1 (rows are not rebuilt).
    void deleteAll(int position);
    /// Reads and shows the player's own record of race `raceID` ("1"-"10").
    void getUserTime(const std::string& raceID);
    /// Opens the selected race's board (the leaders buttons).
    void openLeaders();
    /// Hides the leaderboard panel again.
    void closeLeaders();

    /// The rows built, in order (for the board export and tests).
    std::vector<ItemDetails*> Rows() const;

private:
    void Select(ItemDetails& row, bool selected);
    void ShowOwn(int row, const DbReadResult& own);

    ListRows rows_;
};

} // namespace tv
