#ifndef QUORVEX_PLATFORM_GL_H
#define QUORVEX_PLATFORM_GL_H

// The one place that pulls in OpenGL 1.1, GLU and the ARB names the engine uses.

#ifdef _WIN32
// Windows' gl.h and glu.h take the names they need from windows.h unless
// they are there; windows.h would bring its macros (DrawText, near, far,
// min, ...) into every file that draws.
#if !defined(APIENTRY) && !defined(WINGDIAPI) && !defined(CALLBACK)
#define APIENTRY __stdcall
#define WINGDIAPI __declspec(dllimport)
#define CALLBACK __stdcall
#define QUORVEX_GL_NAMES_OF_OUR_OWN
#endif
#endif

#include <GL/gl.h>
#include <GL/glu.h>

#ifdef QUORVEX_GL_NAMES_OF_OUR_OWN
#undef APIENTRY
#undef WINGDIAPI
#undef CALLBACK
#undef QUORVEX_GL_NAMES_OF_OUR_OWN
#endif

// Beyond OpenGL 1.1, which is all Windows' gl.h declares.
#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

#ifndef GL_TEXTURE0_ARB
#define GL_TEXTURE0_ARB 0x84C0
#define GL_TEXTURE1_ARB 0x84C1
#define GL_TEXTURE2_ARB 0x84C2
#define GL_TEXTURE3_ARB 0x84C3
#endif
#ifndef GL_ACTIVE_TEXTURE_ARB
#define GL_ACTIVE_TEXTURE_ARB 0x84E0
#endif

typedef void (*ActiveTextureFn)(GLenum unit);

#endif
