#ifndef QUORVEX_TESTS_FIXED_GL_EGL_GLES_H
#define QUORVEX_TESTS_FIXED_GL_EGL_GLES_H

#include <string>

#include "platform/gles_api.h"

// Mesa's OpenGL ES 2 on a pbuffer of EGL's surfaceless platform (no display
// needed), current on this thread, with the GlesApi filled through
// eglGetProcAddress: the program links no libGLESv2, so the only gl* it has
// by name are the fixed-function layer's.
class EglGles {
public:
    // With webglLimits, the table reports lines one pixel wide at most, as
    // WebGL most often does, so the layer widens lines itself.
    EglGles(int width, int height, bool webglLimits = false);
    ~EglGles();
    EglGles(const EglGles&) = delete;
    EglGles& operator=(const EglGles&) = delete;

    bool Ok() const { return ok; }
    const std::string& Error() const { return error; }
    const GlesApi& Api() const { return api; }

private:
    bool Open(int width, int height, bool webglLimits);

    void* display = nullptr;
    void* surface = nullptr;
    void* context = nullptr;
    GlesApi api;
    bool ok = false;
    std::string error;
};

#endif
