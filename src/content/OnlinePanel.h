#pragma once

namespace tv {

class Button;
class Engine;
class GameObject;
class MultiplayerManager;

/// The menu's online pieces: the room manager, the online count beside the ONLINE control,
/// the PRIVATE ROOM control and its panel (status line, code field with digit keys, CREATE,
/// JOIN, LEAVE), the waiting screen with its close control, and the advert gate that ONLINE
/// goes through to a random room.
class OnlinePanel {
public:
    /// `online`: the main page's ONLINE control (the advert, then a random room); `page`: the main page.
    static MultiplayerManager& Build(Engine& e, GameObject& canvas, GameObject& page, Button& online);
};

} // namespace tv
