#ifndef QUORVEX_PLATFORM_FIXED_GL_WEB_H
#define QUORVEX_PLATFORM_FIXED_GL_WEB_H

#include "platform/gles_api.h"

// OpenGL 1.1's fixed function over OpenGL ES 2 / WebGL 1: the layer defines
// the gl* entry points the scenes, the engine, the overlay and GLU call, and
// draws them with shaders it makes from the state.
//
// Start after the ES context is current: it builds what it draws with, sets
// OpenGL 1.1's initial state and the viewport 0, 0, width, height. False, with
// the reason in FixedGlError(), when it cannot (a call missing from api, a
// shader the context refuses).
bool FixedGlStart(const GlesApi& api, int width, int height);
const char* FixedGlError();
// Frees what Start made, while the context is still current.
void FixedGlStop();
//
// Primitives drawn under the same state reach ES as one draw, when the
// state changes or at glFlush, glFinish or a read-back: the window calls
// glFlush before the browser takes the frame (before SDL_GL_SwapWindow).

// The browser's table of WebGL calls (gles_api_web.cpp).
GlesApi BrowserGlesApi();

#endif
