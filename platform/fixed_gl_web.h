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

// Before the browser takes the frame (before SDL_GL_SwapWindow): hands ES
// what is still batched (primitives drawn under the same state reach ES as
// one draw, when the state changes, at glFlush, glFinish or a read-back) and
// makes the frame opaque, as a desktop window shows it whatever alpha the
// scenes left (the canvas keeps an alpha channel so that copies into RGBA
// textures work, and would let the page show through).
void FixedGlPresent();

// The browser's table of WebGL calls (gles_api_web.cpp).
GlesApi BrowserGlesApi();

#endif
