#ifndef QUORVEX_PLATFORM_GL_H
#define QUORVEX_PLATFORM_GL_H

// The one place that pulls in OpenGL 1.1, GLU and the ARB names the engine uses.
#include <GL/gl.h>
#include <GL/glu.h>

#ifndef GL_TEXTURE0_ARB
#define GL_TEXTURE0_ARB 0x84C0
#define GL_TEXTURE1_ARB 0x84C1
#define GL_TEXTURE2_ARB 0x84C2
#define GL_TEXTURE3_ARB 0x84C3
#endif

typedef void (*ActiveTextureFn)(GLenum unit);

#endif
