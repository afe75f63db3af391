#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/MathTypes.h"
#include "platform/input/GamepadState.h"
#include "platform/input/KeyCode.h"
#include "platform/input/LegacyAxes.h"
#include "platform/input/Touch.h"

namespace tv {

class Engine;
class InputActionAsset;

/// This frame's state of every input device: fingers, mouse, keyboard, the legacy named
/// axes and buttons, the accelerometer and the gamepad, plus the action assets that read
/// them. A device back-end (or a test) opens a frame with BeginFrame() and then feeds what
/// happened; queries answer for the frame until the next BeginFrame(). Positions are pixels
/// from the bottom-left corner, y up.
///
/// As an engine module it runs at frame step 1: it lets the frame source (the desktop
/// back-end) feed the frame, then eases the legacy axes and updates the enabled actions,
/// whose callbacks therefore run before any Update.
class Input : public EngineModule {
public:
    /// Mouse button bits of FeedMouse: bit i is button i (0 left, 1 right, 2 middle).
    static constexpr unsigned kMouseLeft = 1u << 0;
    static constexpr unsigned kMouseRight = 1u << 1;
    static constexpr unsigned kMouseMiddle = 1u << 2;
    /// Finger id the mouse takes while a button is held.
    static constexpr int kMouseFingerId = 0;

    /// The engine's input module, added on first use.
    static Input& Of(Engine& engine);

    Input() = default;
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // ---- frame ----
    void ReadInput(Engine& engine) override;
    /// Called at the start of ReadInput to open and feed the frame (the device back-end).
    void SetFrameSource(std::function<void(Input&)> source) { frameSource_ = std::move(source); }
    /// Opens a new frame: clears key and button edges, drops fingers that ended and marks
    /// the others Stationary with no movement.
    void BeginFrame();
    /// Eases the legacy axes over `realDeltaTime` seconds and updates every enabled action
    /// (firing its callbacks). ReadInput does this; tests without an engine call it.
    void Process(double realDeltaTime);
    /// Real time (seconds since start-up) stamped on new fingers and action callbacks.
    void SetClock(double realtimeSinceStartup) { clock_ = realtimeSinceStartup; }
    double clock() const { return clock_; }

    // ---- feed (device back-end and tests) ----
    void FeedKey(KeyCode key, bool down);
    /// A key pressed and released within the current frame, fed from inside the frame (a
    /// scripted button press): this frame's Update and LateUpdate see it go down and up, and
    /// the next frame's ReadInput clears it, with or without a device back-end.
    void FeedTap(KeyCode key);
    /// Mouse position (bottom-left pixels) and the held buttons (kMouse* bits). While any
    /// button is held the mouse is finger 0; hovering is not a touch.
    void FeedMouse(Vector2 position, unsigned buttonsMask);
    /// Mouse wheel notches this frame (positive away from the user); they add up within a
    /// frame and BeginFrame clears them.
    void FeedMouseWheel(float notches) { mouseWheel_ += notches; }
    /// The machine has a touch screen (the device back-end knows; false headless).
    void SetTouchScreenAvailable(bool available) { touchScreenAvailable_ = available; }
    /// A finger event (bottom-left pixels). Moved for an unknown finger begins it; an end
    /// in the frame a finger began is reported in the next frame, so Began is never lost.
    void FeedTouch(int fingerId, TouchPhase phase, Vector2 position);
    /// A gamepad button or axis by control name ("buttonSouth", "<Gamepad>/leftTrigger",
    /// "leftStick/x"; stick y points up). Buttons take 0..1, stick axes -1..1.
    void FeedGamepadButton(std::string_view control, float value);
    void FeedGamepadAxis(std::string_view control, float value);
    /// No gamepad left: every control returns to rest.
    void GamepadConnected(bool connected);
    /// The device accelerometer's reading in g along the screen axes (see ScreenMapping).
    void FeedAcceleration(const Vector3& g);
    void SetAccelerometerAvailable(bool available) { accelerometerAvailable_ = available; }
    /// Window size in pixels (> 0 each).
    void SetScreenSize(int width, int height);

    // ---- fingers and mouse ----
    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// The i-th finger this frame (0 <= i < touchCount), in the order they went down.
    const Touch& GetTouch(int index) const;
    /// The finger with that id, or null.
    const Touch* FindTouch(int fingerId) const;
    Vector2 mousePosition() const { return mousePosition_; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    /// Wheel notches turned this frame, positive away from the user.
    float mouseWheel() const { return mouseWheel_; }
    bool touchScreenAvailable() const { return touchScreenAvailable_; }

    // ---- keyboard ----
    bool GetKey(KeyCode key) const { return keys_[Index(key)]; }
    /// Went down / up during this frame (both can be true for a tap within one frame).
    bool GetKeyDown(KeyCode key) const { return keyDown_[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return keyUp_[Index(key)]; }
    bool anyKey() const;

    // ---- legacy named buttons and axes ----
    /// Unknown names log an error once and read as released / 0.
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    /// Eased keys (-1..1) or the bound stick axis, whichever is further from 0.
    float GetAxis(std::string_view name) const;
    /// -1, 0 or +1 from the keys, or the stick axis, whichever is further from 0.
    float GetAxisRaw(std::string_view name) const;
    LegacyAxes& legacy() { return legacy_; }

    // ---- tilt ----
    /// Device acceleration in g along the screen axes. Without a device accelerometer this
    /// is zero, or the keyboard tilt when that is switched on.
    Vector3 acceleration() const;
    bool accelerometerAvailable() const { return accelerometerAvailable_; }
    /// Desktop stand-in for tilting a phone: the "Horizontal" keys lean x by up to
    /// `keyboardTiltG` g. Only used when no device accelerometer is present.
    void SetKeyboardTilt(bool enabled, float maxG = 0.5f);
    bool keyboardTilt() const { return keyboardTilt_; }

    // ---- gamepad ----
    const GamepadState& gamepad() const { return gamepad_; }
    bool gamepadConnected() const { return gamepad_.connected; }
    /// A control's value by name (0 and a logged error for an unknown name).
    float GetGamepadControl(std::string_view control) const;
    Vector2 GetGamepadStick(std::string_view stick) const;

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    // ---- action assets reading this input ----
    void Attach(InputActionAsset& asset);
    void Detach(InputActionAsset& asset);

private:
    struct FingerSlot {
        Touch touch;
        std::optional<TouchPhase> endNextFrame;
    };
    struct PendingBegin {
        int fingerId;
        Vector2 position;
    };
    static std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key) % kKeyCodeCount; }
    FingerSlot* Finger(int id);
    void BeginFinger(int id, Vector2 position);
    void FeedGamepad(std::string_view control, float value, const char* what);
    float KeyDirection(const LegacyAxisDef& def) const;
    bool AnyHeld(const std::vector<KeyCode>& keys) const;
    bool AnyWasHeld(const std::vector<KeyCode>& keys) const;
    void ReportUnknownOnce(std::string_view kind, std::string_view name) const;

    std::array<bool, kKeyCodeCount> keys_{}, keysPrev_{}, keyDown_{}, keyUp_{};
    std::array<bool, kKeyCodeCount> tapped_{};
    bool anyTapped_ = false;
    std::vector<FingerSlot> touches_;
    std::vector<PendingBegin> pendingBegins_;
    Vector2 mousePosition_{0.f, 0.f};
    unsigned mouseButtons_ = 0, mouseDown_ = 0, mouseUp_ = 0;
    float mouseWheel_ = 0.f;
    bool touchScreenAvailable_ = false;
    LegacyAxes legacy_;
    GamepadState gamepad_;
    Vector3 deviceAcceleration_{0.f, 0.f, 0.f};
    bool accelerometerAvailable_ = false;
    bool keyboardTilt_ = false;
    float keyboardTiltG_ = 0.5f;
    int screenWidth_ = 1280, screenHeight_ = 720;
    double clock_ = 0.0;
    std::function<void(Input&)> frameSource_;
    std::vector<InputActionAsset*> assets_;  // not owned; each detaches itself
    mutable std::unordered_set<std::string> reported_;
};

} // namespace tv
