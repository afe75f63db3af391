/*
 * Builds the two scenes shown ahead of the menus, the splash and the loading screen, entirely in
 * code. Each makes a camera, a canvas with a backdrop, its texts and a progress bar, then hands
 * the bar to the component that runs the scene. In the splash, SplashScreen and SplashLook are
 * given the same three animators: they are the link between the flow and what is drawn, so both
 * must point at the same objects.
 */
#include "content/FrontDoorScenes.h"

#include "content/MenuUiKit.h"
#include "content/SplashLook.h"
#include "menus/KeyButton.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "race/RaceUiKit.h"
#include "startup/SceneLoader.h"
#include "startup/SplashScreen.h"

namespace tv {

namespace {

using Kit = RaceUiKit;

// The states carry no motion of their own; SplashLook asks for "Run" and "Hide" by name, so a
// rename here must be made there too. With zero length and looping on, a state holds until a
// trigger moves it on: "run" leads from Idle to Run, "hide" to Hide.
Animator& IntroAnimator(GameObject& go) {
    return go.AddComponent<Animator>([](Animator& a) {
        a.states = {{"Idle", 0.f, true, ""}, {"Run", 0.f, true, ""}, {"Hide", 0.f, true, ""}};
        a.transitions = {{"Idle", "Run", "run"}, {"", "Hide", "hide"}};
    });
}

// The single state is a placeholder: SplashLook looks only at whether this animator is enabled,
// and times the line's fade from that.
Animator& TextAnimator(GameObject& go) {
    return go.AddComponent<Animator>([](Animator& a) { a.states = {{"Show", 0.f, true, ""}}; });
}

} // namespace

void FrontDoorScenes::BuildStartup(Engine& e) {
    e.CreateGameObject("Main Camera").AddComponent<Camera>().clearColor = Color{0.02f, 0.02f, 0.04f, 1.f};
    GameObject& canvas = MenuUiKit::Screen(e, "Canvas");
    MenuUiKit::Backdrop(e, canvas, Color{0.03f, 0.04f, 0.07f, 1.f});

    // The tap target covers the screen; everything drawn over it lets pointers through.
    Button& tap = MenuUiKit::TextButton(e, canvas, "TapTarget", "", Vector2(0.5f), Vector2(1920.f, 1080.f),
                                        Vector2(0.f), Color{0.f, 0.f, 0.f, 0.f});
    // The 1920 x 1080 given above is just a starting size; stretching keeps the whole canvas
    // tappable at other aspect ratios.
    tap.GetComponent<RectTransform>()->StretchToParent();

    GameObject& intro = Kit::Node(e, canvas, "Intro", Vector2(0.5f), Vector2(1920.f, 1080.f), Vector2(0.f));
    Animator& introAnimator = IntroAnimator(intro);
    Text& title = Kit::Words(e, intro, "Title", "TORVANE", Vector2(0.5f), {1400.f, 260.f}, {0.f, 140.f}, 200);
    title.color = MenuUiKit::kAccent;
    Text& prompt = Kit::Words(e, intro, "Prompt", "TAP TO START", Vector2(0.5f), {900.f, 90.f}, {0.f, -200.f}, 56);
    // A speed line under the title.
    GameObject& streak = Kit::Node(e, intro, "Streak", Vector2(0.5f), {520.f, 10.f}, {-1100.f, 40.f});
    // The node's starting x of -1100 matches the left end of SplashLook's sweep, so the streak
    // does not jump when it first moves.
    streak.AddComponent<Image>([](Image& i) {
        i.color = Color{0.95f, 0.95f, 1.f, 0.8f};
        i.raycastTarget = false;
    });
    Text& line1 = Kit::Words(e, canvas, "Line1", "CITY STREETS. TWO LAPS.", Vector2(0.5f), {1600.f, 110.f},
                             {0.f, 80.f}, 80);
    Animator& text1 = TextAnimator(line1.gameObject());
    Text& line8 = Kit::Words(e, canvas, "Line8", "RACE THE CITY.", Vector2(0.5f), {1600.f, 110.f}, {0.f, -60.f}, 80);
    line8.color = MenuUiKit::kAccent;
    Animator& text8 = TextAnimator(line8.gameObject());
    // Both lines start invisible, and SplashLook raises their alpha from its clocks.
    line1.color.a = line8.color.a = 0.f;
    // While this animator is off, the clock for line1 stands still and the line stays hidden;
    // enabling it starts the fade.
    text1.SetEnabled(false);

    Slider& bar = MenuUiKit::ProgressBar(e, canvas, "LoadingBar", {0.5f, 0.f}, {900.f, 24.f}, {0.f, 120.f});

    GameObject& splash = e.CreateGameObject("Splash");
    // The source makes no sound by itself when the scene starts.
    splash.AddComponent<AudioSource>().playOnAwake = false;
    SplashScreen& screen = splash.AddComponent<SplashScreen>([&](SplashScreen& s) {
        s.kurwa = ClipSynth::kBeepCountdown;
        s.speech = ClipSynth::kBeepGo;
        s.animator = &introAnimator;
        s.textAnimator = &text1;
        s.textAnimator8 = &text8;
        s.slider = &bar;
    });
    // Bound by method name, so the string has to match the method exactly, odd spelling included.
    tap.onClick.AddBinding(screen, "oKurwa");
    splash.AddComponent<SplashLook>([&](SplashLook& l) {
        l.animator = &introAnimator;
        l.textAnimator = &text1;
        l.textAnimator8 = &text8;
        l.title = &title;
        l.prompt = &prompt;
        l.car = &streak;
        l.line1 = &line1;
        l.line8 = &line8;
    });
    // Space and enter are tied to the same button as the pointer, so keyboard and touch share one
    // onClick and one path into the splash.
    splash.AddComponent<KeyButton>([&](KeyButton& k) {
        k.keys = {"space", "enter"};
        k.buttons = {&tap};
    });
}

// Needs no tap target or animators: the scene only shows a title and a bar, and the SceneLoader
// created last is given that bar.
void FrontDoorScenes::BuildLoading(Engine& e) {
    e.CreateGameObject("Main Camera").AddComponent<Camera>().clearColor = Color{0.02f, 0.02f, 0.04f, 1.f};
    GameObject& canvas = MenuUiKit::Screen(e, "loading_screen_canvas");
    MenuUiKit::Backdrop(e, canvas, Color{0.03f, 0.04f, 0.07f, 1.f});
    Kit::Words(e, canvas, "Title", "LOADING", Vector2(0.5f), {900.f, 160.f}, {0.f, 60.f}, 110);
    Slider& bar = MenuUiKit::ProgressBar(e, canvas, "Progress", Vector2(0.5f), {900.f, 28.f}, {0.f, -70.f});
    e.CreateGameObject("SceneLoader").AddComponent<SceneLoader>().slider = &bar;
}

} // namespace tv
