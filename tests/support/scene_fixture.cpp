/*
 * Implements the offscreen GL fixture. Open makes the context and a TextureServer, installs the
 * server as the process-wide g_textureServer, and sets the fixed GL state; Prepare then fills a
 * scene's base fields from that window. Grab copies the frame into `pixels` once. At, Coverage,
 * Count, Extent and SavePng all read that copy, so Open must come first and Grab must run before
 * any readback.
 */
#include "tests/support/scene_fixture.h"

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

#include "platform/gl_state_cache.h"

bool Near(const Rgb& got, const Rgb& want, int tol)
{
    return std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol;
}

std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

void SceneGLTest::TearDown()
{
    // The server goes before the context it was made under, and the global is cleared so that
    // nothing later reaches a freed server through it.
    server.reset();
    g_textureServer = nullptr;
    gl.reset();
}

void SceneGLTest::Open(int width, int height)
{
    // The old context is destroyed before the new one is made, so at most one exists at a time.
    gl.reset();
    gl = std::make_unique<GLTestContext>(width, height);
    // A failed ASSERT returns from Open here, leaving `server` unset for this test.
    ASSERT_TRUE(gl->Ok());
    server = std::make_unique<TextureServer>();
    g_textureServer = server.get();

    // What the player's window sets up before the first frame.
    GLStateCache::Enable(GL_TEXTURE_2D);
    GLStateCache::Enable(GL_DEPTH_TEST);
    GLStateCache::Enable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    GLStateCache::Enable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthFunc(GL_LEQUAL);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The aspect ratio is the window's, e.g. 640 by 480 gives 1.333, with a depth range of 0.1 to
    // 90.
    gluPerspective(45.0, static_cast<double>(width) / height, 0.1, 90.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void SceneGLTest::Prepare(Scene& scene, const char* name, int32_t frameDelta)
{
    CopyName(scene.name, sizeof scene.name, name);
    scene.id = 0;
    scene.visible = true;
    scene.layer = 127;
    scene.timeOffset = 0;
    scene.textures = server.get();
    scene.width = W();
    scene.height = H();
    scene.frameDelta = frameDelta;
}

void SceneGLTest::AddTexture(const char* name, int w, int h, const TexelFn& texel)
{
    // Texels are 4 bytes each, row after row: in an 8-wide image, texel (3, 2) starts at byte
    // (2*8+3)*4 = 76. The size_t cast keeps that product out of int range.
    Image* image = NewImage(w, h, 32);
    ASSERT_NE(image, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            texel(x, y, image->pixels + (static_cast<size_t>(y) * w + x) * 4);
    server->AddTexture(name, image, 0, 0, 1, 1, false);
}

void SceneGLTest::ClearTo(int r, int g, int b)
{
    // Channels given as 0..255 are scaled to 0..1, with alpha 1.
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

Rgb SceneGLTest::At(int x, int y) const
{
    // Three bytes per pixel in the rows ReadPixels returned. With W() 64, (2, 1) starts at byte
    // (64+2)*3 = 198. x must lie in [0, W()) and y in [0, H()).
    size_t i = (static_cast<size_t>(y) * W() + x) * 3;
    return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
}

double SceneGLTest::Coverage(int x0, int y0, int x1, int y1, const Rgb& want, int tol) const
{
    int hit = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all)
            if (Near(At(x, y), want, tol)) ++hit;
    // An empty or inverted box gives 0 rather than dividing by zero; 25 hits in a 10 by 10 box
    // give 0.25.
    return all ? static_cast<double>(hit) / all : 0;
}

int SceneGLTest::Count(const std::function<bool(const Rgb&)>& match) const
{
    int n = 0;
    for (int y = 0; y < H(); ++y)
        for (int x = 0; x < W(); ++x)
            if (match(At(x, y))) ++n;
    return n;
}

void SceneGLTest::Extent(const std::function<bool(const Rgb&)>& match, int& width, int& height) const
{
    // The box starts inverted, so the first match sets all four edges. With no match x1 stays -1
    // and both sizes come out 0. Matches at x 3 and 7 give width 5.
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

void SceneGLTest::SavePng(const std::string& file) const
{
    std::string dir = std::string(QUORVEX_BINARY_DIR) + "/frames";
    // mkdir's result is ignored, so a folder left by an earlier run is simply reused.
    mkdir(dir.c_str(), 0755);
    dir += "/";
    dir += frameFolder;
    mkdir(dir.c_str(), 0755);
    std::string path = dir + "/" + file + ".png";

    // The simplified libpng API needs the struct zeroed, with its version set, before writing.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = W();
    image.height = H();
    image.format = PNG_FORMAT_RGB;
    // GL rows run bottom-up; a negative stride tells libpng so.
    png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), -W() * 3, nullptr);
}
