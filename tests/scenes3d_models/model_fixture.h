#ifndef QUORVEX_TESTS_SCENES3D_MODELS_MODEL_FIXTURE_H
#define QUORVEX_TESTS_SCENES3D_MODELS_MODEL_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/scene.h"
#include "data/file_system.h"
#include "geometry/model.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/model_shapes.h"
#include "textures/texture_server.h"

struct Rgb {
    int r, g, b;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c);

struct WindowPoint {
    double x, y, z;
};

// A real offscreen GL context in the state the player's window leaves
// before the first frame, a texture server made the process-wide one, and a
// folder of model files the scenes read through a FileSystem.
class ModelSceneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void Open(int width, int height);
    // Writes the model as `file` through the chunk writer, into this test's folder.
    void WriteModel(const char* file, const Model& model);
    // A FileSystem over this test's folder (empty until WriteModel).
    FileSystem* Files();
    void Prepare(Scene& scene, int32_t frameDelta = 16);
    // An RGBA texture; texel(x, y, rgba).
    void AddTexture(const char* name, int w, int h, const std::function<void(int, int, uint8_t*)>& texel);
    void Upload() { server->UploadAll(); }
    void ClearTo(int r, int g, int b);

    void Grab() { pixels = gl->ReadPixels(); }
    Rgb At(int x, int y) const;
    // Pixels of the grabbed frame for which `match` holds.
    int Count(const std::function<bool(const Rgb&)>& match) const;
    // Width and height of the box holding every matching pixel (0 when none).
    void Extent(const std::function<bool(const Rgb&)>& match, int& width, int& height) const;
    // Saves the grabbed frame as build/frames/scenes3d_models/<file>.png.
    void SavePng(const std::string& file) const;
    // Where a GL point lands with the matrices GL holds now.
    WindowPoint Project(const Vec3& p) const;

    int W() const { return gl->Width(); }
    int H() const { return gl->Height(); }

    std::unique_ptr<GLTestContext> gl;
    std::unique_ptr<TextureServer> server;
    std::unique_ptr<FileSystem> files;
    std::string folder;
    std::vector<uint8_t> pixels;
};

#endif
