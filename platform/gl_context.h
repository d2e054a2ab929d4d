#ifndef QUORVEX_PLATFORM_GL_CONTEXT_H
#define QUORVEX_PLATFORM_GL_CONTEXT_H

#include <cstdint>

#include "platform/gl.h"

// What the window's GL context needs that differs between a desktop's OpenGL
// and a page's WebGL, where the player's GL 1.1 calls go through a layer of
// our own.

// Before the window is made: the kind of context to ask SDL for.
void RequestGLContext();

// Right after the context is made current, at the window's size: false, with
// a reason for the user in `reason`, when the player's GL cannot run on it.
bool StartGLContext(int32_t width, int32_t height, const char** reason);
// Before the context goes.
void StopGLContext();

// The extensions the context offers, as glGetString(GL_EXTENSIONS) gives them.
const char* GLExtensions();
// Where the multitexture extension's glActiveTextureARB is.
ActiveTextureFn ActiveTextureEntry();

// After each swap: a page hands the browser its turn to show the frame.
void FrameSwapped();

#endif
