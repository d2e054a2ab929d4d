#ifndef QUORVEX_TESTS_PLATFORM_DISC_DEMO_H
#define QUORVEX_TESTS_PLATFORM_DISC_DEMO_H

#include <ostream>
#include <string>

#include "tests/support/player_run.h"

// A demo of 800 x 600 that shows a white disc, 400 pixels across at its own
// size, on a blue-grey background: a Quad in the fixed square space of the 2D
// scenes, squeezed by the window's 4:3 so that it is round. Written into
// `folder`; false when a file could not be written.
bool WriteDiscDemo(const std::string& folder, int durationMs);

// The background colour of the disc demo.
extern const int kDiscBackground[3];

// Where the disc and the picture lie in a frame, in pixels from the top-left.
struct Box {
    int left = 0, top = 0, width = 0, height = 0;
};
std::ostream& operator<<(std::ostream& os, const Box& b);
// The box around the pixels brighter than half way from the background to
// white.
Box DiscIn(const RgbImage& frame);
// The box around the pixels that are not black (within tol).
Box PictureIn(const RgbImage& frame, int tol);
// Pixels outside `picture` that are not black (within tol).
int LitOutside(const RgbImage& frame, const Box& picture, int tol);

#endif
