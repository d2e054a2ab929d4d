/*
 * Draws the player's scenes into the folder named on the command line through a GLTestContext of
 * the scene size. The exit status is 2 on bad usage, 1 when no context can be made, and otherwise
 * whatever DrawPlayerSceneFrames returns.
 */
#include <cstdio>

#include "tests/fixed_gl/player_scene_frames.h"
#include "tests/support/gl_test_context.h"

// The player's scenes through Mesa's own OpenGL.
int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    GLTestContext gl(kPlayerSceneWidth, kPlayerSceneHeight);
    if (!gl.Ok()) {
        fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    return DrawPlayerSceneFrames(argv[1]);
}
