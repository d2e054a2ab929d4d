/*
 * Sets up the QuadricTest fixture and measures its frames. Start opens the window and uploads five
 * small generated textures. The other methods read the packed RGB bytes of the last grabbed frame
 * in pixels. Each measure scans the whole frame, so it reflects whatever the last Grab stored.
 */
#include "tests/scenes/quadric_fixture.h"

#include <algorithm>
#include <cstdlib>

void QuadricTest::Start(int w, int h)
{
    frameFolder = "scenes3d_quadric";
    Open(w, h);
    AddTexture("grey40", 4, 4, [](int, int, uint8_t p[4]) {
        p[0] = p[1] = p[2] = 40;
        p[3] = 255;
    });
    AddTexture("grey20", 4, 4, [](int, int, uint8_t p[4]) {
        p[0] = p[1] = p[2] = 20;
        p[3] = 255;
    });
    AddTexture("flat", 4, 4, [](int, int, uint8_t p[4]) {
        p[0] = 100;
        p[1] = 150;
        p[2] = 200;
        p[3] = 255;
    });
    AddTexture("bands", 4, 4, [](int x, int, uint8_t p[4]) {
        static const uint8_t colours[4][3] = {{60, 0, 0}, {0, 60, 0}, {0, 0, 60}, {60, 60, 0}};
        // The colour depends on the column alone. x runs from 0 to 3 on this texture, which is 4
        // texels wide, so each column gets one of the four colours.
        p[0] = colours[x][0];
        p[1] = colours[x][1];
        p[2] = colours[x][2];
        p[3] = 255;
    });
    AddTexture("grad", 64, 64, [](int x, int y, uint8_t p[4]) {
        // x * 4 peaks at 63 x 4 = 252, so the cast never wraps.
        p[0] = static_cast<uint8_t>(x * 4);
        p[1] = static_cast<uint8_t>(y * 4);
        p[2] = 200;
        p[3] = 255;
    });
    Upload();
}

int QuadricTest::LitCount(int level) const
{
    int lit = 0;
    // Steps three bytes per pixel, and i + 2 < size stops before a trailing partial pixel.
    for (size_t i = 0; i + 2 < pixels.size(); i += 3)
        if (pixels[i] > level || pixels[i + 1] > level || pixels[i + 2] > level) ++lit;
    return lit;
}

int64_t QuadricTest::Brightness() const
{
    int64_t sum = 0;
    for (uint8_t v : pixels)
        sum += v;
    return sum;
}

bool QuadricTest::Centroid(double& x, double& y, int level) const
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int py = 0; py < H(); ++py)
        for (int px = 0; px < W(); ++px) {
            // Reads through At, so px and py use the same orientation as the tests' probes.
            Rgb c = At(px, py);
            if (c.r > level || c.g > level || c.b > level) {
                sx += px;
                sy += py;
                ++n;
            }
        }
    // When no pixel is lit, x and y keep their earlier values.
    if (n == 0) return false;
    x = sx / n;
    y = sy / n;
    return true;
}

int QuadricTest::MaxDifference(const std::vector<uint8_t>& other) const
{
    int worst = 0;
    // Compares bytes only up to the length of the shorter of the two buffers.
    for (size_t i = 0; i < pixels.size() && i < other.size(); ++i)
        worst = std::max(worst, std::abs(pixels[i] - other[i]));
    return worst;
}

int QuadricTest::DifferentPixels(const std::vector<uint8_t>& other, int tol) const
{
    int n = 0;
    // Counts whole pixels, not channels: a pixel counts once if any of its three channels differs
    // by more than tol.
    for (size_t i = 0; i + 2 < pixels.size() && i + 2 < other.size(); i += 3)
        if (std::abs(pixels[i] - other[i]) > tol || std::abs(pixels[i + 1] - other[i + 1]) > tol ||
            std::abs(pixels[i + 2] - other[i + 2]) > tol)
            ++n;
    return n;
}
