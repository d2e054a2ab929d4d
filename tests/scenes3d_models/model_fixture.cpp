/*
 * Provides the model-scene test fixture. SetUp makes a fresh temporary folder, and Open builds an
 * offscreen GL context and a texture server, installs the server as g_textureServer and puts GL
 * into the player's start state. Open must run before Prepare, AddTexture, Upload, W and H, since
 * they all go through the server or the context. Tests write model files into the folder, read
 * them back through the file system from Files, render, grab the frame and inspect it with At,
 * Count and Extent. TearDown releases the file system, the server and then the context, clearing
 * the global pointer, before it deletes the folder.
 */
#include "tests/scenes3d_models/model_fixture.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "geometry/model_writer.h"
#include "platform/gl_state_cache.h"

// Prints a colour as (r, g, b), so a failed pixel expectation shows the value in its message.
std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

void ModelSceneTest::SetUp()
{
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable array; a
    // null result stops the test before folder is set.
    char pattern[] = "/tmp/quorvex-models-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
}

void ModelSceneTest::TearDown()
{
    // The file system goes first, then the server; g_textureServer is cleared once the server it
    // points at is deleted, so the global does not keep a deleted address.
    files.reset();
    server.reset();
    g_textureServer = nullptr;
    gl.reset();
    // The folder is quoted for the shell. An empty folder skips the system call entirely, and a
    // nonzero exit records a failure without stopping teardown.
    std::string command = "rm -rf '" + folder + "'";
    if (!folder.empty() && system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << folder;
}

void ModelSceneTest::Open(int width, int height)
{
    // The old context is destroyed before the new one is made, so two never exist at once; a
    // second Open replaces both the context and the server.
    gl.reset();
    gl.reset(new GLTestContext(width, height));
    ASSERT_TRUE(gl->Ok());
    server.reset(new TextureServer());
    g_textureServer = server.get();

    // What the player's window sets up before the first frame.
    GLStateCache::Enable(GL_TEXTURE_2D);
    GLStateCache::Enable(GL_DEPTH_TEST);
    GLStateCache::Enable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    GLStateCache::Enable(GL_BLEND);
    // Additive blending weighted by source alpha; LEQUAL lets a second pass drawn at the same
    // depth still land.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthFunc(GL_LEQUAL);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Example: Open(800, 600) gives aspect 1.333 with near plane 0.1 and far plane 90, so geometry
    // beyond 90 units is clipped.
    gluPerspective(45.0, static_cast<double>(width) / height, 0.1, 90.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void ModelSceneTest::WriteModel(const char* file, const Model& model)
{
    std::vector<uint8_t> bytes;
    std::string error;
    // This calls the global writer, not this member; on failure its error text goes into the
    // message and the test returns before any file is created.
    ASSERT_TRUE(::WriteModel(model, &bytes, &error)) << error;
    std::string path = folder + "/" + file;
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // A short write is recorded as a failure, but the file is still closed.
    EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    fclose(f);
}

FileSystem* ModelSceneTest::Files()
{
    // Opened on first use and kept until TearDown; the trailing slash in the prefix makes names
    // resolve inside the folder.
    if (!files) {
        files.reset(new FileSystem());
        std::string prefix = folder + "/";
        EXPECT_TRUE(files->Open(FileSystem::kModeDirectory, prefix.c_str(), nullptr));
    }
    return files.get();
}

void ModelSceneTest::Prepare(Scene& scene, int32_t frameDelta)
{
    // Fills in what a declared scene would get, but visible, tied to this fixture's server and
    // sized to the window, so it must follow Open.
    CopyName(scene.name, sizeof scene.name, "model");
    scene.id = 0;
    scene.visible = true;
    scene.layer = 127;
    scene.timeOffset = 0;
    scene.textures = server.get();
    scene.width = W();
    scene.height = H();
    scene.frameDelta = frameDelta;
}

void ModelSceneTest::AddTexture(const char* name, int w, int h, const std::function<void(int, int, uint8_t*)>& texel)
{
    // The image has 32 bits per pixel, so texel (x, y) starts at byte (y * w + x) * 4; for
    // example, with w 4, texel (1, 2) starts at byte 36, and the callback writes those four bytes.
    Image* image = NewImage(w, h, 32);
    ASSERT_NE(image, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            texel(x, y, image->pixels + (static_cast<size_t>(y) * w + x) * 4);
    server->AddTexture(name, image, 0, 0, 1, 1, false);
}

void ModelSceneTest::ClearTo(int r, int g, int b)
{
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

Rgb ModelSceneTest::At(int x, int y) const
{
    // The grabbed frame holds 3 bytes per pixel in rows W wide, with row 0 at the bottom. There is
    // no bounds check, so Grab must have run and x and y must lie inside the frame.
    size_t i = (static_cast<size_t>(y) * W() + x) * 3;
    return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
}

int ModelSceneTest::Count(const std::function<bool(const Rgb&)>& match) const
{
    int n = 0;
    for (int y = 0; y < H(); ++y)
        for (int x = 0; x < W(); ++x)
            if (match(At(x, y))) ++n;
    return n;
}

void ModelSceneTest::Extent(const std::function<bool(const Rgb&)>& match, int& width, int& height) const
{
    // The box starts inverted, so the first match sets all four edges, and x1 stays -1 when
    // nothing matches, giving 0 by 0. Example: matches only at (3, 5) and (6, 5) give width 4 and
    // height 1.
    int x0 = W(), y0 = H(), x1 = -1, y1 = -1;
    for (int y = 0; y < H(); ++y)
        for (int x = 0; x < W(); ++x)
            if (match(At(x, y))) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    width = x1 < 0 ? 0 : x1 - x0 + 1;
    height = y1 < 0 ? 0 : y1 - y0 + 1;
}

void ModelSceneTest::SavePng(const std::string& file) const
{
    std::string dir = std::string(QUORVEX_BINARY_DIR) + "/frames";
    // mkdir results are not checked, so directories left over from an earlier run do not stop the
    // save.
    mkdir(dir.c_str(), 0755);
    dir += "/scenes3d_models";
    mkdir(dir.c_str(), 0755);
    std::string path = dir + "/" + file + ".png";

    // Zeroed first, as the simplified libpng writer expects; only the fields set below are filled
    // in.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = W();
    image.height = H();
    image.format = PNG_FORMAT_RGB;
    // GL rows run bottom-up; a negative stride tells libpng so.
    png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), -W() * 3, nullptr);
}

WindowPoint ModelSceneTest::Project(const Vec3& p) const
{
    // Reads the matrices and viewport current at the time of the call, so it must run while GL
    // still holds the state the scene drew with.
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    WindowPoint w{0, 0, 0};
    gluProject(p.x, p.y, p.z, modelview, projection, viewport, &w.x, &w.y, &w.z);
    return w;
}
