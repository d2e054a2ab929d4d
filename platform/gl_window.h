#ifndef QUORVEX_PLATFORM_GL_WINDOW_H
#define QUORVEX_PLATFORM_GL_WINDOW_H

#include <cstdint>

#include "platform/timer.h"

union SDL_Event;

// The one window of the program with its GL context, the keyboard state the
// frame loop polls, and the frame-rate measure of the overlay.
class GLWindow {
public:
    GLWindow();
    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    // Leaves the window hidden and its GL context current.
    bool Create(const char* title, int32_t width, int32_t height, int32_t bits, bool fullscreen);
    bool Show();
    void PumpMessage();
    bool QuitRequested() const { return quit; }
    bool KeyDown(int32_t key) const;
    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    float Fps();
    int32_t Swap();
    void Destroy();
    void Resize(int32_t width, int32_t height);
    void SetTitle(const char* title);
    // Back to the state the context had when it was created: every attribute
    // group, the matrices and the state cache's record. For a demo started
    // again in the same window; Show then sets it up as for a first frame.
    void ResetGLState();

    bool IsFullscreen() const { return fullscreen; }
    bool Exists() const { return window != nullptr; }

    // True when one of the space-separated words of `list` equals `name`.
    static bool HasExtension(const char* list, const char* name);

    // What the window does with one event (the window procedure).
    void HandleEvent(const SDL_Event& event);

    static GLWindow* Instance() { return instance; }
    // The clock the frame rate is measured on (a capture steps its own).
    Timer& FpsClock() { return fpsClock; }

private:
    bool InitGL();
    bool CheckExtensions();
    bool ChooseFullscreenMode(int32_t width, int32_t height, bool* windowed);

    void* window;   // SDL_Window
    void* context;  // SDL_GLContext
    bool fullscreen;
    unsigned char keys[256];
    bool quit;
    Timer fpsClock;
    int32_t fpsWindowStart;
    int32_t frames;
    int32_t width;
    int32_t height;
    bool videoStarted;

    static GLWindow* instance;
};

#endif
