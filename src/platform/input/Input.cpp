/*
 * Gathers keyboard, mouse, touch, gamepad and accelerometer events into per-frame state and
 * answers the game's queries from it. BeginFrame clears the previous frame's edges and moves
 * touches on to their next phase, so events have to be fed after it, and before Process if the
 * action assets are to see them in the same frame. ReadInput lets the frame source feed events and
 * then calls Process, which advances the smoothed axes and updates the attached assets. Held keys,
 * buttons and gamepad values persist between frames, and mouse presses are also fed as one finger.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputActionAsset.h"

namespace tv {
namespace {

constexpr std::string_view kGamepadPrefix = "<Gamepad>/";

// Makes "<Gamepad>/buttonSouth" and "buttonSouth" name the same control. The result is a view into
// the caller's text, not a copy.
std::string_view StripGamepadPrefix(std::string_view control) {
    if (control.starts_with(kGamepadPrefix)) control.remove_prefix(kGamepadPrefix.size());
    return control;
}

bool Ends(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

} // namespace

Input& Input::Of(Engine& engine) {
    return engine.ModuleOrAdd<Input>();
}

Input::~Input() {
    // Assets hold a plain pointer back to this object, which would dangle in any asset that
    // outlives it.
    for (InputActionAsset* a : assets_) a->input_ = nullptr;
}

void Input::ReadInput(Engine& engine) {
    // Read before the frame source runs, because touches begun there take this value as their
    // pressStartTime.
    clock_ = engine.time().realtimeSinceStartup;
    if (anyTapped_) {
        // Ends taps fed before this call, so a tap does not last into another read even when no
        // BeginFrame came in between.
        for (std::size_t i = 0; i < tapped_.size(); ++i)
            if (tapped_[i]) keyDown_[i] = keyUp_[i] = tapped_[i] = false;
        anyTapped_ = false;
    }
    if (frameSource_) frameSource_(*this);
    Process(engine.time().unscaledDeltaTime);
}

void Input::FeedTap(KeyCode key) {
    const std::size_t i = Index(key);
    if (keys_[i]) return;  // held: a tap cannot go down
    // Both edges are set while keys_ stays false: the key goes down and up within one frame and is
    // never recorded as held.
    keyDown_[i] = keyUp_[i] = tapped_[i] = true;
    anyTapped_ = true;
}

void Input::BeginFrame() {
    // The snapshot has to be taken before new events arrive; GetButtonDown uses it to tell whether
    // another key of the same button was already down.
    keysPrev_ = keys_;
    keyDown_.fill(false);
    keyUp_.fill(false);
    mouseDown_ = mouseUp_ = 0;
    mouseWheel_ = 0.f;

    // Ended touches have been visible for their frame and go first, so that a waiting press of the
    // same finger gets a fresh slot below.
    std::erase_if(touches_, [](const FingerSlot& s) { return Ends(s.touch.phase); });
    for (FingerSlot& s : touches_) {
        s.touch.deltaPosition = {0.f, 0.f};
        // A finger that was pressed and lifted within the last frame showed Began then and shows
        // its end now.
        s.touch.phase = s.endNextFrame ? *s.endNextFrame : TouchPhase::Stationary;
        s.endNextFrame.reset();
    }
    // Moved into a local because FeedTouch can itself append to pendingBegins_. Several entries
    // for one finger merge into one touch at the last position.
    auto begins = std::move(pendingBegins_);
    pendingBegins_.clear();
    for (const PendingBegin& b : begins) FeedTouch(b.fingerId, TouchPhase::Began, b.position);
}

void Input::Process(double realDeltaTime) {
    // A NaN, infinite or negative step counts as no time, so it cannot upset the smoothed axes.
    const double dt = std::isfinite(realDeltaTime) ? std::max(0.0, realDeltaTime) : 0.0;
    legacy_.Advance(dt, [this](const LegacyAxisDef& def) { return KeyDirection(def); });
    // Callbacks may create or drop assets; walk a copy and re-check membership.
    auto assets = assets_;
    for (InputActionAsset* a : assets)
        if (std::find(assets_.begin(), assets_.end(), a) != assets_.end()) a->UpdateActions(*this);
}

// ---- feed ----

void Input::FeedKey(KeyCode key, bool down) {
    if (key == KeyCode::None || key == KeyCode::Count) return;
    const std::size_t i = Index(key);
    if (keys_[i] == down) return;  // key repeat
    // Edges add up over the frame: a press and release between two BeginFrame calls leaves both
    // flags set and the key not held.
    keys_[i] = down;
    (down ? keyDown_ : keyUp_)[i] = true;
}

void Input::FeedMouse(Vector2 position, unsigned buttonsMask) {
    const bool wasHeld = mouseButtons_ != 0;
    const bool held = buttonsMask != 0;
    // Only bits that changed become edges: with button 0 held (binary 01) and a new mask of 11,
    // just bit 1 goes down.
    mouseDown_ |= buttonsMask & ~mouseButtons_;
    mouseUp_ |= mouseButtons_ & ~buttonsMask;
    mouseButtons_ = buttonsMask;
    const bool moved = position != mousePosition_;
    mousePosition_ = position;
    // All buttons share one finger, which begins with the first press and ends with the last
    // release. A second button pressed meanwhile starts nothing, and movement with no button held
    // feeds no touch.
    if (held && !wasHeld) FeedTouch(kMouseFingerId, TouchPhase::Began, position);
    else if (held && moved) FeedTouch(kMouseFingerId, TouchPhase::Moved, position);
    else if (!held && wasHeld) FeedTouch(kMouseFingerId, TouchPhase::Ended, position);
}

// The pointer leads into touches_, so it is valid only until a slot is added or erased.
Input::FingerSlot* Input::Finger(int id) {
    for (FingerSlot& s : touches_)
        if (s.touch.fingerId == id) return &s;
    return nullptr;
}

void Input::BeginFinger(int id, Vector2 position) {
    FingerSlot slot;
    slot.touch.fingerId = id;
    slot.touch.phase = TouchPhase::Began;
    slot.touch.position = position;
    slot.touch.pressStartTime = clock_;
    touches_.push_back(slot);
}

void Input::FeedTouch(int fingerId, TouchPhase phase, Vector2 position) {
    FingerSlot* slot = Finger(fingerId);
    if (slot && Ends(slot->touch.phase)) {
        // Lifted earlier this frame: a new press shows next frame, after this one's end.
        if (phase == TouchPhase::Began || phase == TouchPhase::Moved) pendingBegins_.push_back({fingerId, position});
        return;
    }
    if (!slot) {
        if (Ends(phase)) return;  // never seen down: nothing to end
        // An unknown finger begins with any phase that is not an end, so one first reported as
        // Moved still shows Began.
        BeginFinger(fingerId, position);
        return;
    }
    Touch& t = slot->touch;
    // Adds up all moves of the frame, and must run before the position is overwritten: 10 to 12 to
    // 15 gives a delta of 5.
    t.deltaPosition += position - t.position;
    t.position = position;
    if (Ends(phase)) {
        // The end waits for the next BeginFrame; otherwise a quick tap would skip Began and code
        // watching for it would miss the press.
        if (t.phase == TouchPhase::Began) slot->endNextFrame = phase;
        else t.phase = phase;
    } else if (phase == TouchPhase::Moved || phase == TouchPhase::Began) {
        // Began stays for the whole first frame even if the finger moves, and a report without
        // displacement leaves the phase alone.
        if (t.phase != TouchPhase::Began && t.deltaPosition != Vector2(0.f, 0.f)) t.phase = TouchPhase::Moved;
    }
}

void Input::FeedGamepad(std::string_view control, float value, const char* what) {
    const auto c = GamepadState::ControlFromName(StripGamepadPrefix(control));
    if (!c) {
        Log::error(std::string("Input.") + what + ": unknown gamepad control '" + std::string(control) + "'");
        return;
    }
    // Any recognised control marks the gamepad as connected, so a feeder need not call
    // GamepadConnected first.
    gamepad_.connected = true;
    gamepad_.Set(*c, value);
}

void Input::FeedGamepadButton(std::string_view control, float value) { FeedGamepad(control, value, "FeedGamepadButton"); }
void Input::FeedGamepadAxis(std::string_view control, float value) { FeedGamepad(control, value, "FeedGamepadAxis"); }

void Input::GamepadConnected(bool connected) {
    gamepad_.connected = connected;
    // Without the reset, a stick or button held at the moment of unplugging would stay held.
    if (!connected) gamepad_.Reset();
}

void Input::FeedAcceleration(const Vector3& g) {
    // One bad component drops the whole sample and the last good one stays in use.
    if (std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.z)) deviceAcceleration_ = g;
}

void Input::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::error("Input.SetScreenSize: size must be positive, got " + std::to_string(width) + "x" +
                   std::to_string(height));
        return;
    }
    screenWidth_ = width;
    screenHeight_ = height;
}

// ---- queries ----

const Touch& Input::GetTouch(int index) const {
    // Static because a reference to it is returned.
    static const Touch kNone{};
    if (index < 0 || index >= touchCount()) {
        Log::error("Input.GetTouch: index " + std::to_string(index) + " out of range (touchCount " +
                   std::to_string(touchCount()) + ")");
        return kNone;
    }
    return touches_[static_cast<std::size_t>(index)].touch;
}

const Touch* Input::FindTouch(int fingerId) const {
    for (const FingerSlot& s : touches_)
        if (s.touch.fingerId == fingerId) return &s.touch;
    return nullptr;
}

// Shifting by a negative count or by the full width is undefined, so indexes outside 0..31 read as
// not pressed.
bool Input::GetMouseButton(int button) const { return button >= 0 && button < 32 && (mouseButtons_ >> button) & 1u; }
bool Input::GetMouseButtonDown(int button) const { return button >= 0 && button < 32 && (mouseDown_ >> button) & 1u; }
bool Input::GetMouseButtonUp(int button) const { return button >= 0 && button < 32 && (mouseUp_ >> button) & 1u; }

bool Input::anyKey() const { return std::any_of(keys_.begin(), keys_.end(), [](bool k) { return k; }); }

bool Input::AnyHeld(const std::vector<KeyCode>& keys) const {
    return std::any_of(keys.begin(), keys.end(), [this](KeyCode k) { return GetKey(k); });
}
bool Input::AnyWasHeld(const std::vector<KeyCode>& keys) const {
    return std::any_of(keys.begin(), keys.end(), [this](KeyCode k) { return keysPrev_[Index(k)]; });
}

void Input::ReportUnknownOnce(std::string_view kind, std::string_view name) const {
    std::string key = std::string(kind) + ":" + std::string(name);
    // Queries usually repeat every frame, so only the first insertion logs. The kind is part of
    // the key, so a button and an axis with the same missing name are reported separately.
    if (reported_.insert(key).second)
        Log::error("Input: no " + std::string(kind) + " named '" + std::string(name) + "' is set up");
}

bool Input::GetButton(std::string_view name) const {
    const LegacyButtonDef* b = legacy_.FindButton(name);
    if (!b) return ReportUnknownOnce("button", name), false;
    return AnyHeld(b->keys);
}

bool Input::GetButtonDown(std::string_view name) const {
    const LegacyButtonDef* b = legacy_.FindButton(name);
    if (!b) return ReportUnknownOnce("button", name), false;
    const bool wentDown = std::any_of(b->keys.begin(), b->keys.end(), [this](KeyCode k) { return GetKeyDown(k); });
    // Several keys act as one button: pressing a second key while the first was already held is
    // not a new press.
    return wentDown && !AnyWasHeld(b->keys);
}

bool Input::GetButtonUp(std::string_view name) const {
    const LegacyButtonDef* b = legacy_.FindButton(name);
    if (!b) return ReportUnknownOnce("button", name), false;
    const bool wentUp = std::any_of(b->keys.begin(), b->keys.end(), [this](KeyCode k) { return GetKeyUp(k); });
    // Likewise, releasing one of two held keys is not a release; the button goes up with the last
    // one.
    return wentUp && !AnyHeld(b->keys);
}

float Input::KeyDirection(const LegacyAxisDef& def) const {
    // Opposite keys held together cancel to 0.
    return (AnyHeld(def.positiveKeys) ? 1.f : 0.f) - (AnyHeld(def.negativeKeys) ? 1.f : 0.f);
}

float Input::GetAxis(std::string_view name) const {
    const LegacyAxisDef* a = legacy_.FindAxis(name);
    if (!a) return ReportUnknownOnce("axis", name), 0.f;
    const float keys = legacy_.Smoothed(name);
    const float stick = a->gamepadAxis ? gamepad_.Read(*a->gamepadAxis) : 0.f;
    // The stronger source wins with its sign and the two are never summed: keys 0.4 and stick -0.7
    // give -0.7. On a tie the keys win.
    return std::abs(stick) > std::abs(keys) ? stick : keys;
}

float Input::GetAxisRaw(std::string_view name) const {
    const LegacyAxisDef* a = legacy_.FindAxis(name);
    if (!a) return ReportUnknownOnce("axis", name), 0.f;
    const float keys = KeyDirection(*a);
    const float stick = a->gamepadAxis ? gamepad_.Read(*a->gamepadAxis) : 0.f;
    return std::abs(stick) > std::abs(keys) ? stick : keys;
}

Vector3 Input::acceleration() const {
    if (accelerometerAvailable_) return deviceAcceleration_;
    // Uses the smoothed axis so the simulated tilt eases in: half deflection with a maximum of 0.6
    // g gives 0.3 g. It applies only without a real accelerometer.
    if (keyboardTilt_) return {legacy_.Smoothed("Horizontal") * keyboardTiltG_, 0.f, 0.f};
    return {0.f, 0.f, 0.f};
}

void Input::SetKeyboardTilt(bool enabled, float maxG) {
    keyboardTilt_ = enabled;
    // A non-finite strength keeps the previous one, though the on/off switch above still takes
    // effect.
    if (std::isfinite(maxG)) keyboardTiltG_ = std::clamp(maxG, 0.f, 2.f);
}

float Input::GetGamepadControl(std::string_view control) const {
    const auto c = GamepadState::ControlFromName(StripGamepadPrefix(control));
    if (!c) return ReportUnknownOnce("gamepad control", control), 0.f;
    return gamepad_.Read(*c);
}

Vector2 Input::GetGamepadStick(std::string_view stick) const {
    const auto s = GamepadState::StickFromName(StripGamepadPrefix(stick));
    if (!s) return ReportUnknownOnce("gamepad stick", stick), Vector2(0.f, 0.f);
    return gamepad_.ReadStick(*s);
}

// ---- assets ----

void Input::Attach(InputActionAsset& asset) {
    // Keeps the list free of duplicates, so an asset is updated once per Process.
    if (asset.input_ == this) return;
    // Leaving the old Input first ensures that only one of them updates the asset.
    if (asset.input_) asset.input_->Detach(asset);
    asset.input_ = this;
    assets_.push_back(&asset);
}

void Input::Detach(InputActionAsset& asset) {
    // The list holds plain pointers that Process follows, so an asset has to be detached before it
    // is destroyed.
    std::erase(assets_, &asset);
    if (asset.input_ == this) asset.input_ = nullptr;
}

} // namespace tv
