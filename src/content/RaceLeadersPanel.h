#pragma once

namespace tv {

class Engine;
class GameObject;
class RaceLeadersScrollList;
class Text;

/// The finish screen's leaderboard: a panel beside the results with a row template (rank,
/// name, time text) and the RaceLeadersScrollList that fills it when the screen shows.
class RaceLeadersPanel {
public:
    static RaceLeadersScrollList& Build(Engine& e, GameObject& finishScreen, Text& finishPlace);
};

} // namespace tv
