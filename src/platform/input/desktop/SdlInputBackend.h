#pragma once

#include <SDL.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace tv {

class Input;

/// Turns SDL's devices into the Input feed: keyboard (by key position), the mouse as
/// finger 0 while a button is held, screen fingers (ids from 1), game controllers through
/// SDL's game-controller mapping with hot-plug, and the device's own accelerometer (a
/// gamepad's motion sensor is never enabled, so it cannot tilt the game).
///
/// The window's event loop passes every event to HandleEvent, then calls BeginFrame(input)
/// once before the engine runs the frame (or installs it as the Input's frame source).
/// Events are kept in arrival order, so a press and release within one frame both show.
class SdlInputBackend {
public:
    /// Opens SDL's controller and sensor subsystems (SDL itself may already be running)
    /// and the accelerometers present. `window` gives the size for position conversion;
    /// without one the size comes from window events.
    explicit SdlInputBackend(SDL_Window* window = nullptr);
    ~SdlInputBackend();
    SdlInputBackend(const SdlInputBackend&) = delete;
    SdlInputBackend& operator=(const SdlInputBackend&) = delete;

    void HandleEvent(const SDL_Event& event);
    /// Opens the Input's frame and feeds everything since the last call, then the current
    /// gamepad and accelerometer state.
    void BeginFrame(Input& input);

    int openControllerCount() const { return static_cast<int>(controllers_.size()); }
    bool hasAccelerometer() const { return !accelerometers_.empty(); }

private:
    struct ControllerClose {
        void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
    };
    struct SensorClose {
        void operator()(SDL_Sensor* s) const { SDL_SensorClose(s); }
    };
    struct Controller {
        SDL_JoystickID instance = -1;
        std::unique_ptr<SDL_GameController, ControllerClose> handle;
    };
    struct Finger {
        SDL_TouchID touch = 0;
        SDL_FingerID finger = 0;
        int id = 0;
    };

    void OpenController(int deviceIndex);
    void CloseController(SDL_JoystickID instance);
    int FingerId(SDL_TouchID touch, SDL_FingerID finger, bool create);
    void ReleaseFinger(SDL_TouchID touch, SDL_FingerID finger);
    void FeedGamepads(Input& input) const;
    void FeedAccelerometer(Input& input) const;
    void Queue(std::function<void(Input&)> feed) { pending_.push_back(std::move(feed)); }

    SDL_Window* window_ = nullptr;
    int width_ = 1280, height_ = 720;
    unsigned mouseMask_ = 0;
    std::array<bool, 512> heldScancodes_{};
    std::vector<Controller> controllers_;
    std::vector<std::unique_ptr<SDL_Sensor, SensorClose>> accelerometers_;
    std::vector<Finger> fingers_;
    std::vector<std::function<void(Input&)>> pending_;
    bool subsystemsOpen_ = false;
};

} // namespace tv
