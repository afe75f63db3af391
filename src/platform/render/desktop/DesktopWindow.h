#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace tv {

/// What the window opens with.
struct WindowConfig {
    /// Client size in screen pixels, >= 64.
    int width = 1280;
    int height = 720;
    /// Desktop-sized fullscreen instead of a window.
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Torvane";
};

/// The SDL window with its OpenGL 3.3 core context. It must outlive everything that holds
/// GL objects, so the program creates it before the engine. Events are read here and handed
/// to listeners (the renderer's keys, later the input devices).
class DesktopWindow {
public:
    using EventListener = std::function<void(const SDL_Event&)>;

    /// Opens the window and makes its context current; null (with the reason in the log)
    /// when SDL or GL cannot be started.
    static std::unique_ptr<DesktopWindow> Open(const WindowConfig& config);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    /// Reads every pending event, passing each to the listeners. Returns false once the
    /// window was asked to close.
    bool PollEvents();
    void AddEventListener(EventListener listener) { listeners_.push_back(std::move(listener)); }

    /// Shows the frame drawn into the back buffer.
    void Swap();
    /// Sets the swap interval; returns false when the driver refuses.
    bool SetVsync(bool on);
    bool vsync() const { return vsync_; }
    void SetFullscreen(bool on);

    /// Size of the GL drawable, pixels (may differ from the window size on high-DPI screens).
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    /// Refresh rate of the display the window is on, Hz (60 when unknown).
    int displayRefreshRate() const;
    /// Name of the SDL video driver in use ("x11", "offscreen", ...).
    std::string videoDriver() const;
    SDL_Window* handle() const { return window_; }

private:
    DesktopWindow() = default;
    void RefreshSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool sdlStarted_ = false;
    bool vsync_ = true;
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
    std::vector<EventListener> listeners_;
};

} // namespace tv
