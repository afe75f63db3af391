#pragma once

namespace tv {

class Button;
class Engine;
class GameObject;
class MultiplayerManager;

/// The menu's online pieces: the room manager, the online count under the ONLINE control,
/// the private-room panel (status line, code field with digit keys, CREATE, JOIN, LEAVE) and
/// the waiting screen with its close control.
class OnlinePanel {
public:
    /// `online`: the main page's ONLINE control, which opens the panel; `page`: the main page.
    static MultiplayerManager& Build(Engine& e, GameObject& canvas, GameObject& page, Button& online);
};

} // namespace tv
