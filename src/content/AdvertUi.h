#pragma once

namespace tv {

class AdsInitializer;
class Engine;
class GameObject;
class MultiplayerManager;

/// The menu's rewarded-advert gate: AdsInitializer (with the game's advert identifiers), whose
/// waiting screen is the room manager's, and the advert's own picture over the whole canvas
/// (title, seconds left, a close control).
class AdvertUi {
public:
    static AdsInitializer& Build(Engine& e, GameObject& canvas, MultiplayerManager& rooms, GameObject& waiting);
};

} // namespace tv
