/*
 * Serves the context hooks on a desktop: asks SDL for a compatibility profile so GL 1.1 calls
 * work, and takes extensions and glActiveTextureARB straight from the driver.
 */
#include <SDL.h>

#include "platform/gl_context.h"

void RequestGLContext() { SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY); }

bool StartGLContext(int32_t, int32_t, const char**) { return true; }

void StopGLContext() {}

const char* GLExtensions() { return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)); }

ActiveTextureFn ActiveTextureEntry()
{
    return reinterpret_cast<ActiveTextureFn>(SDL_GL_GetProcAddress("glActiveTextureARB"));
}

void FrameSwapped() {}
