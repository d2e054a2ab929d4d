#ifndef QUORVEX_TESTS_SUPPORT_SCENE_FIXTURE_H
#define QUORVEX_TESTS_SUPPORT_SCENE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/scene.h"
#include "tests/support/gl_test_context.h"
#include "textures/texture_server.h"

struct Rgb {
    int r, g, b;
};

// True when every channel is within tol of the expected one.
bool Near(const Rgb& got, const Rgb& want, int tol = 3);
std::ostream& operator<<(std::ostream& os, const Rgb& c);

// RGBA of one texel; x right, y the row number in the image's own order.
typedef std::function<void(int x, int y, uint8_t rgba[4])> TexelFn;

// A real offscreen GL context in the state the player's window leaves
// before the first frame, with a texture server of its own made the
// process-wide one. Scenes are driven through their slots directly.
// The 2D, quadric and model scene tests all build on it.
class SceneGLTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Opens the context (and the server) of the given window size.
    void Open(int width, int height);
    // The base fields as Declare and the frame loop set them.
    void Prepare(Scene& scene, const char* name, int32_t frameDelta = 16);
    // Registers a generated RGBA texture with nearest filtering.
    void AddTexture(const char* name, int w, int h, const TexelFn& texel);
    void Upload() { server->UploadAll(); }
    // Clears colour and depth to an opaque colour (0..255).
    void ClearTo(int r, int g, int b);

    // The frame as it stands, read back once; x, y from the bottom-left.
    void Grab() { pixels = gl->ReadPixels(); }
    Rgb At(int x, int y) const;
    // Fraction of the pixels in [x0, x1) x [y0, y1) within tol of want.
    double Coverage(int x0, int y0, int x1, int y1, const Rgb& want, int tol = 3) const;
    // Pixels of the grabbed frame for which `match` holds.
    int Count(const std::function<bool(const Rgb&)>& match) const;
    // Width and height of the box holding every matching pixel (0 when none).
    void Extent(const std::function<bool(const Rgb&)>& match, int& width, int& height) const;
    // Saves the grabbed frame as build/frames/<frameFolder>/<file>.png.
    void SavePng(const std::string& file) const;

    int W() const { return gl->Width(); }
    int H() const { return gl->Height(); }

    std::unique_ptr<GLTestContext> gl;
    std::unique_ptr<TextureServer> server;
    std::vector<uint8_t> pixels;
    const char* frameFolder = "scenes2d";
};

#endif
