#ifndef QUORVEX_PLATFORM_GL_WINDOW_H
#define QUORVEX_PLATFORM_GL_WINDOW_H

#include <cstdint>

#include "platform/picture_rect.h"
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
    // Full screen takes the desktop as it is (no change of display mode), so
    // the window is then the size of the screen.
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

    // The demo's picture keeps the shape width x height, centred in the
    // window between black bars; 0 x 0 fills the window whatever its shape.
    // Takes effect at the next Resize (Show makes one).
    void KeepPictureShape(int32_t width, int32_t height);
    // Where the picture is drawn: the viewport Resize sets.
    const PictureRect& Picture() const { return picture; }
    // Black over the bars beside the picture, whatever was drawn there.
    void ClearBars();
    // Returns once the GL has drawn every command given so far. A driver
    // draws later than the calls return (a software rasterizer most of all),
    // so a clock read after this includes the drawing itself.
    void WaitForDrawing();
    // Behave as a display that offers no full screen at all (for tests: the
    // displays the tests run on always offer one).
    void RefuseFullscreen(bool refuse) { fullscreenRefused = refuse; }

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
    bool FullscreenPossible(int32_t* x, int32_t* y, int32_t* w, int32_t* h) const;
    bool AcceptWindowed();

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
    int32_t shapeWidth;
    int32_t shapeHeight;
    PictureRect picture;
    bool fullscreenRefused;
    bool videoStarted;

    static GLWindow* instance;
};

#endif
