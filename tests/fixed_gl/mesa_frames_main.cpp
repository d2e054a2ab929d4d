#include <cstdio>

#include "tests/fixed_gl/draw_feature_frames.h"
#include "tests/fixed_gl/feature_scene_list.h"
#include "tests/support/gl_test_context.h"

// The feature scenes through Mesa's own OpenGL (fixed function): the frames
// the layer's are compared with.
int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    GLTestContext gl(kFeatureSceneSize, kFeatureSceneSize);
    if (!gl.Ok()) {
        fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    return DrawFeatureFrames(argv[1]);
}
