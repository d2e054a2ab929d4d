/*
 * Opens Mesa's surfaceless EGL platform, chooses an OpenGL ES 2 pbuffer configuration with 8-bit
 * RGBA and a 16-bit depth buffer, then creates the surface and context and makes them current. It
 * fills the GlesApi table through eglGetProcAddress. Each step that fails stores its reason in
 * error and returns false, which the constructor keeps in ok. Each handle is stored as soon as it
 * is made, so the destructor can release whatever exists when a later step fails.
 */
#include "tests/fixed_gl/egl_gles.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>

namespace {

// Holds the table's own getFloatv while WebGL limits are on. It is a single global shared by every
// instance.
void (*g_esGetFloatv)(GLenum, GLfloat*) = nullptr;

void WebGlGetFloatv(GLenum pname, GLfloat* values)
{
    g_esGetFloatv(pname, values);
    // Only the line-width query is changed: a driver range such as 1 to 255 becomes 1 to 1.
    if (pname == GL_ALIASED_LINE_WIDTH_RANGE) values[0] = values[1] = 1;
}

}  // namespace

EglGles::EglGles(int width, int height, bool webglLimits) { ok = Open(width, height, webglLimits); }

bool EglGles::Open(int width, int height, bool webglLimits)
{
    // llvmpipe, as the desktop tests draw with, whatever the machine has.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // The extension entry point may be missing, which leaves no display.
    EGLDisplay d = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                                      : EGL_NO_DISPLAY;
    if (d == EGL_NO_DISPLAY) {
        error = "no surfaceless EGL display";
        return false;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(d, &major, &minor)) {
        error = "eglInitialize failed";
        return false;
    }
    display = d;
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES2_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_DEPTH_SIZE,
                                 16,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(d, attributes, &config, 1, &count) || count < 1) {
        error = "no EGL configuration for OpenGL ES 2 on a pbuffer";
        return false;
    }
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface s = eglCreatePbufferSurface(d, config, size);
    if (s == EGL_NO_SURFACE) {
        error = "eglCreatePbufferSurface failed";
        return false;
    }
    surface = s;
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext c = eglCreateContext(d, config, EGL_NO_CONTEXT, version);
    if (c == EGL_NO_CONTEXT) {
        error = "eglCreateContext failed";
        return false;
    }
    context = c;
    if (!eglMakeCurrent(d, s, s, c)) {
        error = "eglMakeCurrent failed";
        return false;
    }
// Expands to one lookup per entry in QUORVEX_GLES_CALLS, prefixing "gl" to the stringized name and
// casting to that entry's signature.
#define QUORVEX_GLES_EGL(member, Name, Ret, Params) \
    api.member = reinterpret_cast<Ret(*) Params>(eglGetProcAddress("gl" #Name));
    QUORVEX_GLES_CALLS(QUORVEX_GLES_EGL)
#undef QUORVEX_GLES_EGL
    if (const char* missing = MissingGlesCall(api)) {
        error = std::string("EGL gives no ") + missing;
        return false;
    }
    if (webglLimits) {
        // This runs after MissingGlesCall has passed, so the saved pointer the wrapper calls is
        // never null.
        g_esGetFloatv = api.getFloatv;
        api.getFloatv = WebGlGetFloatv;
    }
    return true;
}

EglGles::~EglGles()
{
    // A null display means eglInitialize never succeeded, so there is nothing to release.
    if (!display) return;
    // Releases the context from this thread before it is destroyed.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context) eglDestroyContext(display, context);
    if (surface) eglDestroySurface(display, surface);
    eglTerminate(display);
}
