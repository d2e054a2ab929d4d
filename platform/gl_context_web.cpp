// The page's GL: a WebGL 1 context, the player's GL 1.1 calls served by the
// fixed-function layer over it, and a frame loop that hands the browser its
// turn after every swap.
#include <SDL.h>
#include <emscripten.h>

#include "platform/display_web.h"
#include "platform/fixed_gl_web.h"
#include "platform/gl_context.h"

namespace {

// A run drawn for files hands the browser its turn this often, so the page
// stays alive without waiting for a screen refresh every frame.
const double kFilesYieldMs = 100.0;
double g_lastYield = 0.0;
bool g_started = false;

}  // namespace

EM_ASYNC_JS(void, WaitForAnimationFrame, (),
            { await new Promise(function(resolve) { requestAnimationFrame(resolve); }); });

void RequestGLContext()
{
    // WebGL 1 is OpenGL ES 2.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // WebGL copies the frame into an RGBA texture only from a drawing buffer
    // with alpha; the layer makes every frame opaque before the page shows it.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // SDL would sleep inside its own swap and delay; the frame loop yields
    // in FrameSwapped instead, on a path the unwinding knows.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
}

bool StartGLContext(int32_t width, int32_t height, const char** reason)
{
    if (!FixedGlStart(BrowserGlesApi(), width, height)) {
        *reason = FixedGlError();
        return false;
    }
    g_started = true;
    return true;
}

void StopGLContext()
{
    if (g_started) FixedGlStop();
    g_started = false;
}

const char* GLExtensions() { return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)); }

ActiveTextureFn ActiveTextureEntry() { return glActiveTextureARB; }

void FrameSwapped()
{
    if (!DrawingWithoutDisplay()) {
        WaitForAnimationFrame();
        return;
    }
    const double now = emscripten_get_now();
    if (now - g_lastYield < kFilesYieldMs) return;
    emscripten_sleep(0);
    g_lastYield = emscripten_get_now();
}
