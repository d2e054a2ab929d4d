#ifndef QUORVEX_TESTS_SCENES_QUADRIC_FIXTURE_H
#define QUORVEX_TESTS_SCENES_QUADRIC_FIXTURE_H

#include <cstdint>
#include <vector>

#include "tests/support/scene_fixture.h"

// The scene fixture at 800 x 600 with a few generated textures, plus the
// frame measures the 3D scene tests share.
class QuadricTest : public SceneGLTest {
protected:
    // Opens the context and uploads "grey40" (uniform 40, 40, 40), "grey20",
    // "flat" (uniform 100, 150, 200), "bands" (four colours across s) and
    // "grad" (a colour gradient).
    void Start(int w = 800, int h = 600);

    // Pixels of the grabbed frame with any channel above `level`.
    int LitCount(int level = 8) const;
    // Sum of every channel of every pixel.
    int64_t Brightness() const;
    // Mean position of the lit pixels; false when none is lit.
    bool Centroid(double& x, double& y, int level = 8) const;
    // Largest channel difference between the grabbed frame and `other`.
    int MaxDifference(const std::vector<uint8_t>& other) const;
    // Pixels whose channels differ from `other` by more than `tol`.
    int DifferentPixels(const std::vector<uint8_t>& other, int tol = 2) const;
};

#endif
