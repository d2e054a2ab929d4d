#ifndef QUORVEX_TESTS_FIXED_GL_FEATURE_SCENES_H
#define QUORVEX_TESTS_FIXED_GL_FEATURE_SCENES_H

#include "tests/fixed_gl/feature_scene_list.h"

// The feature scenes as functions: plain GL and GLU calls, no test
// framework, so any program with a current GL (Mesa's, the layer's natively
// or in a browser) can draw them.
struct FeatureScene {
    const char* name;
    void (*draw)();
    int levels;  // the comparison's tolerance, as the list gives it
    int share;
};

extern const FeatureScene kFeatureScenes[];
extern const int kFeatureSceneCount;

// Scene index into the kFeatureSceneSize square at the bottom left, on a
// cleared frame, from OpenGL's initial state; the state is as before after.
void DrawFeatureScene(int index);

#endif
