#ifndef QUORVEX_BENCH_OFFSCREEN_GL_H
#define QUORVEX_BENCH_OFFSCREEN_GL_H

#include <SDL.h>
#include <cstdlib>

#include "core/scene.h"
#include "platform/gl.h"
#include "platform/gl_state_cache.h"
#include "textures/texture_server.h"

// A hidden window with the player's GL context and state cache, on SDL's
// offscreen driver, so scene benchmarks run without a display.
inline bool OpenOffscreenGL(int width, int height, SDL_Window** window, SDL_GLContext* gl)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    *window = SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!*window) return false;
    *gl = SDL_GL_CreateContext(*window);
    if (!*gl) return false;
    GLStateCache::Reset();
    GLStateCache::SetActiveTextureEntry(reinterpret_cast<ActiveTextureFn>(SDL_GL_GetProcAddress("glActiveTextureARB")));
    glViewport(0, 0, width, height);
    return true;
}

// The base fields as Declare and the frame loop set them, then Init.
inline void PrepareBenchScene(Scene& s, TextureServer* server, int width, int height)
{
    s.name[0] = 0;
    s.visible = true;
    s.layer = 127;
    s.timeOffset = 0;
    s.textures = server;
    s.width = width;
    s.height = height;
    s.frameDelta = 16;
    s.Init(0, nullptr);
}

#endif
