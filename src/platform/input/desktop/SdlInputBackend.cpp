/*
 * Collects SDL events as they arrive and replays them into an Input once per frame. HandleEvent
 * translates an input event at once, with the window size and mouse buttons known at that moment,
 * and queues a closure holding the result. BeginFrame opens the Input's frame, runs the closures
 * in arrival order, then polls the controllers and the accelerometer, whose current state is read
 * instead of their events. Window size, open controllers, finger ids and held keys live in this
 * object and are updated directly while events are handled, so later events of the same frame
 * already see them.
 */
#include "platform/input/desktop/SdlInputBackend.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/input/ScreenMapping.h"

namespace tv {
namespace {

// Letters, digits 1 to 9 and F1 to F12 are mapped by offset, which needs both SDL's scancodes and
// KeyCode to list them without gaps and in the same order: SDL_SCANCODE_C is 2 past A, and so is
// KeyCode::C. Reordering those enumerators would silently remap keys. A key without a KeyCode
// gives nothing, and the caller then queues no feed.
std::optional<KeyCode> KeyFromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
    // SDL places 0 after 9 while KeyCode places it before 1, so it cannot join the digit range
    // above.
    case SDL_SCANCODE_0: return KeyCode::Digit0;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_DELETE: return KeyCode::Delete;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    default: return std::nullopt;
    }
}

/// SDL numbers buttons 1 left, 2 middle, 3 right; the Input's bits are 0 left, 1 right, 2 middle.
unsigned MouseBit(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return Input::kMouseLeft;
    case SDL_BUTTON_RIGHT: return Input::kMouseRight;
    case SDL_BUTTON_MIDDLE: return Input::kMouseMiddle;
    // An extra mouse button maps to no bit, so pressing it leaves the mask as it was and only
    // reports the position.
    default: return 0;
    }
}

struct ButtonName {
    SDL_GameControllerButton button;
    const char* control;
};
// Pairs each SDL button with the control name that FeedGamepads passes to the Input. The names are
// by position, so SDL's A is the south button.
constexpr ButtonName kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, "buttonSouth"},
    {SDL_CONTROLLER_BUTTON_B, "buttonEast"},
    {SDL_CONTROLLER_BUTTON_X, "buttonWest"},
    {SDL_CONTROLLER_BUTTON_Y, "buttonNorth"},
    {SDL_CONTROLLER_BUTTON_BACK, "select"},
    {SDL_CONTROLLER_BUTTON_START, "start"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "leftShoulder"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "rightShoulder"},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, "leftStickPress"},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "rightStickPress"},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, "dpad/up"},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "dpad/down"},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "dpad/left"},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "dpad/right"},
};

// SDL axes run from -32768 to 32767, so full negative deflection divides to slightly below -1 and
// the clamp brings it back. Triggers use only the positive half and come out as 0 to 1.
float AxisValue(SDL_GameController* c, SDL_GameControllerAxis axis) {
    return std::clamp(static_cast<float>(SDL_GameControllerGetAxis(c, axis)) / 32767.f, -1.f, 1.f);
}

ScreenOrientation Orientation(SDL_Window* window) {
    // SDL returns a negative index when it cannot tell the window's display; that case, like
    // having no window, falls back to display 0.
    const int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
    switch (SDL_GetDisplayOrientation(display)) {
    case SDL_ORIENTATION_LANDSCAPE: return ScreenOrientation::LandscapeLeft;
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return ScreenOrientation::LandscapeRight;
    case SDL_ORIENTATION_PORTRAIT_FLIPPED: return ScreenOrientation::PortraitUpsideDown;
    default: return ScreenOrientation::Portrait;  // natural orientation or unknown
    }
}

} // namespace

SdlInputBackend::SdlInputBackend(SDL_Window* window) : window_(window) {
    // A failure is logged and not fatal: keyboard, mouse and touch events are still handled. The
    // flag records whether the destructor has a subsystem reference to give back.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        Log::error(std::string("SdlInputBackend: no game controllers or sensors: ") + SDL_GetError());
    } else {
        subsystemsOpen_ = true;
    }
    // Without a window the default size from the header stands until a size event arrives.
    if (window_) SDL_GetWindowSize(window_, &width_, &height_);
    // Controllers present now also arrive as "device added" events, which open them.
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        // Only the device's main accelerometer type is opened; gyroscopes and other sensors are
        // passed over, and one that fails to open is left out of the list.
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        if (SDL_Sensor* s = SDL_SensorOpen(i)) accelerometers_.emplace_back(s);
    }
}

SdlInputBackend::~SdlInputBackend() {
    // The handles must be closed while their subsystems are still running. Left to the members'
    // own destructors, they would be closed after SDL_QuitSubSystem. SDL counts subsystem
    // references, so this gives up only the one taken in the constructor.
    controllers_.clear();
    accelerometers_.clear();
    if (subsystemsOpen_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

void SdlInputBackend::OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;  // a joystick without a known mapping
    // The device index is just a position in SDL's current list and can shift as pads come and go,
    // so the instance id identifies the pad from here on. It also stops a pad announced twice from
    // being opened twice.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (const Controller& c : controllers_)
        if (c.instance == instance) return;
    SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
    if (!handle) {
        Log::error(std::string("SdlInputBackend: cannot open game controller ") + std::to_string(deviceIndex) + ": " +
                   SDL_GetError());
        return;
    }
    Log::info(std::string("Gamepad connected: ") + (SDL_GameControllerName(handle) ? SDL_GameControllerName(handle) : "?"));
    controllers_.push_back({instance, std::unique_ptr<SDL_GameController, ControllerClose>(handle)});
}

void SdlInputBackend::CloseController(SDL_JoystickID instance) {
    const auto before = controllers_.size();
    // Erasing the entry closes the SDL handle through its deleter. The size comparison keeps the
    // log quiet when the removed device was never opened here.
    std::erase_if(controllers_, [instance](const Controller& c) { return c.instance == instance; });
    if (controllers_.size() != before) {
        Log::info("Gamepad disconnected");
    }
}

// Maps SDL's touch device and finger pair to a small id that stays the same until ReleaseFinger.
// With ids 1 and 3 in use, a new finger gets 2. Only a finger going down may create an entry;
// motion or lift of an unknown finger returns -1, and the caller drops that event.
int SdlInputBackend::FingerId(SDL_TouchID touch, SDL_FingerID finger, bool create) {
    for (const Finger& f : fingers_)
        if (f.touch == touch && f.finger == finger) return f.id;
    if (!create) return -1;
    // Lowest id not in use; 0 stays the mouse's.
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; })) ++id;
    fingers_.push_back({touch, finger, id});
    return id;
}

void SdlInputBackend::ReleaseFinger(SDL_TouchID touch, SDL_FingerID finger) {
    std::erase_if(fingers_, [&](const Finger& f) { return f.touch == touch && f.finger == finger; });
}

void SdlInputBackend::HandleEvent(const SDL_Event& e) {
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat sends further key-down events for a key already held; letting them through
        // would feed the same press again.
        if (e.key.repeat) break;
        const bool down = e.type == SDL_KEYDOWN;
        const auto sc = static_cast<std::size_t>(e.key.keysym.scancode);
        // Held keys are tracked by scancode so that losing focus can release them. The bounds
        // check protects the fixed array.
        if (sc < heldScancodes_.size()) heldScancodes_[sc] = down;
        if (auto key = KeyFromScancode(e.key.keysym.scancode)) Queue([k = *key, down](Input& in) { in.FeedKey(k, down); });
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger already reported as a touch
        // The position and mask are copied into the closure, so a press and release within one
        // frame replay as two different states. With a height of 720, a pointer at y 100 from the
        // top becomes 620 from the bottom.
        Queue([p = ScreenMapping::FromTopLeftPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), h),
               m = mouseMask_](Input& in) { in.FeedMouse(p, m); });
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const unsigned bit = MouseBit(e.button.button);
        // The mask is updated before it is captured below, so the feed already includes this press
        // or release, and later motion events carry it on.
        mouseMask_ = e.type == SDL_MOUSEBUTTONDOWN ? (mouseMask_ | bit) : (mouseMask_ & ~bit);
        Queue([p = ScreenMapping::FromTopLeftPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y), h),
               m = mouseMask_](Input& in) { in.FeedMouse(p, m); });
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // SDL negates the wheel amount when the system uses flipped scrolling; negating it again
        // gives one direction on every setup.
        const float notches = static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
        Queue([notches](Input& in) { in.FeedMouseWheel(notches); });
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const int id = FingerId(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        const TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Began
                                 : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
        // The id was read above and is copied into the closure, so the entry can go now and free
        // the id for the next finger. On a 1280 by 720 window, a touch at (0.5, 0.25) is queued as
        // (640, 540).
        if (e.type == SDL_FINGERUP) ReleaseFinger(e.tfinger.touchId, e.tfinger.fingerId);
        Queue([id, phase, p = ScreenMapping::FromNormalisedTopLeft(e.tfinger.x, e.tfinger.y, w, h)](Input& in) {
            in.FeedTouch(id, phase, p);
        });
        break;
    }
    // SDL puts different numbers in the same field: a device index when a controller is added, an
    // instance id when one is removed.
    case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: CloseController(e.cdevice.which); break;
    case SDL_WINDOWEVENT:
        // Sizes of zero or less are ignored, which keeps the last usable size for converting
        // positions.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && e.window.data1 > 0 && e.window.data2 > 0) {
            width_ = e.window.data1;
            height_ = e.window.data2;
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Keys released while another window has focus never arrive here: let go of them.
            for (std::size_t sc = 0; sc < heldScancodes_.size(); ++sc) {
                if (!heldScancodes_[sc]) continue;
                // Clearing the flag first means a second focus loss does not release the key
                // again, and it also covers scancodes that have no KeyCode.
                heldScancodes_[sc] = false;
                if (auto key = KeyFromScancode(static_cast<SDL_Scancode>(sc)))
                    Queue([k = *key](Input& in) { in.FeedKey(k, false); });
            }
        }
        break;
    default: break;
    }
}

void SdlInputBackend::BeginFrame(Input& input) {
    // The frame is opened and given its screen size before any feed runs, so the queued input
    // belongs to the new frame.
    input.BeginFrame();
    input.SetScreenSize(width_, height_);
    // The queue is moved out before it is run, so a feed that led to another Queue call would add
    // to the next frame instead of changing the vector being looped over.
    auto feeds = std::move(pending_);
    pending_.clear();
    for (auto& feed : feeds) feed(input);
    FeedGamepads(input);
    FeedAccelerometer(input);
}

void SdlInputBackend::FeedGamepads(Input& input) const {
    if (controllers_.empty()) {
        // The disconnect is reported only while the Input still counts a pad as connected, so it
        // is sent once and not on every frame without pads.
        if (input.gamepadConnected()) input.GamepadConnected(false);
        return;
    }
    // Every pad drives the game: each control takes the most pressed pad's value, each
    // stick the pad pushed furthest.
    for (const ButtonName& b : kButtons) {
        // Starting at 0 means a button that no pad holds is still fed as released, so a press
        // cannot outlive the pad that made it while others remain connected.
        float v = 0.f;
        for (const Controller& c : controllers_)
            v = std::max(v, SDL_GameControllerGetButton(c.handle.get(), b.button) ? 1.f : 0.f);
        input.FeedGamepadButton(b.control, v);
    }
    float lt = 0.f, rt = 0.f;
    for (const Controller& c : controllers_) {
        lt = std::max(lt, AxisValue(c.handle.get(), SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        rt = std::max(rt, AxisValue(c.handle.get(), SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    }
    input.FeedGamepadAxis("leftTrigger", lt);
    input.FeedGamepadAxis("rightTrigger", rt);
    auto stick = [&](SDL_GameControllerAxis ax, SDL_GameControllerAxis ay, const char* xName, const char* yName) {
        // Both axes come from one pad, because taking the larger x and y separately could mix two
        // pads into a direction nobody is pushing. A pad at (0.6, 0.6) has squared length 0.72 and
        // beats one at (0.8, 0) with 0.64. Starting at -1 lets even a centred stick be chosen, and
        // a tie keeps the pad opened earlier.
        float bx = 0.f, by = 0.f, best = -1.f;
        for (const Controller& c : controllers_) {
            // SDL's stick y points down; ours points up.
            const float x = AxisValue(c.handle.get(), ax), y = -AxisValue(c.handle.get(), ay);
            if (x * x + y * y > best) {
                best = x * x + y * y;
                bx = x;
                by = y;
            }
        }
        input.FeedGamepadAxis(xName, bx);
        input.FeedGamepadAxis(yName, by);
    };
    stick(SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY, "leftStick/x", "leftStick/y");
    stick(SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY, "rightStick/x", "rightStick/y");
    input.GamepadConnected(true);
}

void SdlInputBackend::FeedAccelerometer(Input& input) const {
    // Availability is refreshed before the early returns, so the Input learns of a missing
    // accelerometer too. Touch support is asked of SDL each frame.
    input.SetAccelerometerAvailable(!accelerometers_.empty());
    input.SetTouchScreenAvailable(SDL_GetNumTouchDevices() > 0);
    if (accelerometers_.empty()) return;
    float data[3] = {0.f, 0.f, 0.f};
    // Only the first accelerometer is read. If the read fails, nothing is fed this frame, rather
    // than the zeros in the buffer.
    if (SDL_SensorGetData(accelerometers_.front().get(), data, 3) != 0) return;
    // The orientation is looked up on each call, so turning the device takes effect on the next
    // frame. Lying face up, a reading of (0, 0, 9.80665) becomes (0, 0, -1).
    input.FeedAcceleration(ScreenMapping::AccelerationOnScreen({data[0], data[1], data[2]}, Orientation(window_)));
}

} // namespace tv
