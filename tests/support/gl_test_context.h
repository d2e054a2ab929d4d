#ifndef QUORVEX_TESTS_SUPPORT_GL_TEST_CONTEXT_H
#define QUORVEX_TESTS_SUPPORT_GL_TEST_CONTEXT_H

#include <cstdint>
#include <vector>

#include "platform/gl.h"

// A real GL context for rendering tests: an SDL window on the offscreen
// driver (EGL + llvmpipe), no display server needed. The state cache is reset
// and given the multitexture entry, as the player's window does.
class GLTestContext {
public:
    GLTestContext(int width = 64, int height = 64);
    ~GLTestContext();
    GLTestContext(const GLTestContext&) = delete;
    GLTestContext& operator=(const GLTestContext&) = delete;

    bool Ok() const { return window != nullptr && context != nullptr; }
    int Width() const { return width; }
    int Height() const { return height; }

    // The back buffer as RGB bytes, bottom row first (GL's order).
    std::vector<uint8_t> ReadPixels() const;
    // One pixel's RGB, x and y from the bottom-left corner.
    void Pixel(int x, int y, uint8_t rgb[3]) const;
    void Swap();

private:
    void* window;
    void* context;
    int width;
    int height;
};

#endif
