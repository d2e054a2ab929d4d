/*
 * Draws the feature scenes through the fixed-function layer: it opens a kFeatureSceneSize-square
 * OpenGL ES 2 context, starts the layer on it, writes frames into the one folder argument and
 * stops the layer; it exits with 2 on bad usage and 1 on setup failure.
 */
#include <cstdio>

#include "platform/fixed_gl_web.h"
#include "tests/fixed_gl/draw_feature_frames.h"
#include "tests/fixed_gl/egl_gles.h"
#include "tests/fixed_gl/feature_scene_list.h"

// The feature scenes through the fixed-function layer over Mesa's OpenGL ES 2.
int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    EglGles es(kFeatureSceneSize, kFeatureSceneSize);
    if (!es.Ok()) {
        fprintf(stderr, "OpenGL ES 2: %s\n", es.Error().c_str());
        return 1;
    }
    if (!FixedGlStart(es.Api(), kFeatureSceneSize, kFeatureSceneSize)) {
        fprintf(stderr, "FixedGlStart: %s\n", FixedGlError());
        return 1;
    }
    int status = DrawFeatureFrames(argv[1]);
    FixedGlStop();
    return status;
}
