/*
 * Opens an SDL window with an OpenGL 3.3 core context, then pumps its events and presents its
 * frames. Open fills the object step by step, so an early return on failure leaves the destructor
 * to release just what exists by then. The drawable size is cached: opening, size events and
 * fullscreen switches refresh it, and the accessors read the cache.
 */
#include "platform/render/desktop/DesktopWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "platform/core/Log.h"

namespace tv {

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const WindowConfig& config) {
    std::unique_ptr<DesktopWindow> w(new DesktopWindow());
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error(std::string("window: SDL could not start its video system: ") + SDL_GetError());
        return nullptr;
    }
    w->sdlStarted_ = true;
    // SDL applies these attributes to windows and contexts created afterwards, so they must be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // Small, zero or negative sizes are raised to 64 per side: a request for 10 x 720 opens as 64
    // x 720.
    const int width = std::max(config.width, 64), height = std::max(config.height, 64);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  flags);
    if (!w->window_) {
        Log::error(std::string("window: could not open a ") + std::to_string(width) + "x" + std::to_string(height) +
                   " OpenGL window: " + SDL_GetError());
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        Log::error(std::string("window: no OpenGL 3.3 core context: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // epoxy gives the version as major * 10 + minor, so 3.3 is 33 and 4.6 is 46. The query needs a
    // current context and must stay after SDL_GL_MakeCurrent.
    if (epoxy_gl_version() < 33) {
        Log::error("window: OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." +
                   std::to_string(epoxy_gl_version() % 10) + " found, 3.3 needed");
        return nullptr;
    }
    w->SetVsync(config.vsync);
    w->RefreshSize();
    Log::debug(std::string("window: ") + std::to_string(w->drawableWidth_) + "x" + std::to_string(w->drawableHeight_) +
              " on " + w->videoDriver() + ", " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", GL " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return w;
}

// Releases in reverse order of creation: the context, its window, then SDL's subsystems. Each step
// is guarded because Open may have stopped before reaching it.
DesktopWindow::~DesktopWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// A close request does not end the loop: the queue is still drained and listeners get the close
// event too. The size is refreshed before they run, so a listener reading it during a resize sees
// the new one.
bool DesktopWindow::PollEvents() {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                RefreshSize();
        }
        for (auto& l : listeners_) l(e);
    }
    return open;
}

void DesktopWindow::Swap() { SDL_GL_SwapWindow(window_); }

// vsync_ keeps the requested value even when the driver refuses it; only the return value tells
// the difference.
bool DesktopWindow::SetVsync(bool on) {
    vsync_ = on;
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) == 0) return true;
    Log::warning(std::string("window: the driver refused swap interval ") + (on ? "1" : "0") + ": " + SDL_GetError());
    return false;
}

void DesktopWindow::SetFullscreen(bool on) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Updates the cached size at once instead of waiting for the size event in the next
    // PollEvents.
    RefreshSize();
}

int DesktopWindow::displayRefreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

std::string DesktopWindow::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "unknown";
}

void DesktopWindow::RefreshSize() {
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    if (drawableWidth_ <= 0 || drawableHeight_ <= 0) SDL_GetWindowSize(window_, &drawableWidth_, &drawableHeight_);
}

} // namespace tv
