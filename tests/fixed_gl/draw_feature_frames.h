#ifndef QUORVEX_TESTS_FIXED_GL_DRAW_FEATURE_FRAMES_H
#define QUORVEX_TESTS_FIXED_GL_DRAW_FEATURE_FRAMES_H

#include <string>

// Draws every feature scene with the GL current now and writes each frame
// into folder; a failure's reason on stderr. The exit status of the two
// frame programs.
int DrawFeatureFrames(const std::string& folder);

#endif
