/*
 * Opens a hidden SDL window with a compatibility-profile GL context for rendering tests, and reads
 * pixels from its back buffer. The constructor stops quietly at any failed step and leaves Ok()
 * false. On success it makes the context current and resets the GL state cache. Reads come from
 * the back buffer, so read before Swap.
 */
#include "tests/support/gl_test_context.h"

#include <SDL.h>

#include "platform/display.h"
#include "platform/gl_state_cache.h"

GLTestContext::GLTestContext(int w, int h) : window(nullptr), context(nullptr), width(w), height(h)
{
    DrawWithoutDisplay();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window* win = SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!win) return;
    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    if (!ctx) {
        SDL_DestroyWindow(win);
        return;
    }
    SDL_GL_MakeCurrent(win, ctx);
    window = win;
    context = ctx;
    // The cache is reset only once this context is current, so it starts over for this context.
    GLStateCache::Reset();
    GLStateCache::SetActiveTextureEntry(reinterpret_cast<ActiveTextureFn>(SDL_GL_GetProcAddress("glActiveTextureARB")));
    glViewport(0, 0, w, h);
}

GLTestContext::~GLTestContext()
{
    // The entry is cleared before the context goes, so the cache keeps no pointer into a deleted
    // context.
    GLStateCache::SetActiveTextureEntry(nullptr);
    if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    if (window) SDL_DestroyWindow(static_cast<SDL_Window*>(window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::vector<uint8_t> GLTestContext::ReadPixels() const
{
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    // Alignment 1 keeps rows unpadded. At width 65 a row is 195 bytes, and the default alignment
    // of 4 would pad it to 196 and write past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

void GLTestContext::Pixel(int x, int y, uint8_t rgb[3]) const
{
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
}

void GLTestContext::Swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window)); }
