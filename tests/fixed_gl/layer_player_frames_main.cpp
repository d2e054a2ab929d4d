#include <cstdio>

#include "platform/fixed_gl_web.h"
#include "platform/gl.h"
#include "platform/gl_state_cache.h"
#include "tests/fixed_gl/egl_gles.h"
#include "tests/fixed_gl/player_scene_frames.h"

// The player's scenes, compiled as for the desktop, linked to the
// fixed-function layer over Mesa's OpenGL ES 2 instead of Mesa's OpenGL.
int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // With WebGL's one-pixel lines: the rings' wireframe is widened by the layer.
    EglGles es(kPlayerSceneWidth, kPlayerSceneHeight, true);
    if (!es.Ok()) {
        fprintf(stderr, "OpenGL ES 2: %s\n", es.Error().c_str());
        return 1;
    }
    if (!FixedGlStart(es.Api(), kPlayerSceneWidth, kPlayerSceneHeight)) {
        fprintf(stderr, "FixedGlStart: %s\n", FixedGlError());
        return 1;
    }
    // As the browser's window does: the layer's own entry, never the system's.
    GLStateCache::SetActiveTextureEntry(glActiveTextureARB);
    int status = DrawPlayerSceneFrames(argv[1]);
    FixedGlStop();
    return status;
}
