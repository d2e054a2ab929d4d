/*
 * Draws three of the player's scenes with the GL context current at the time and writes each frame
 * into a folder, returning 1 if any write failed. DrawPlayerSceneFrames installs a local
 * TextureServer as g_textureServer and builds and uploads two generated textures. Then, for each
 * scene, it resets the window state, prepares and initialises the scene, clears, renders and
 * writes the frame. Write reads the frame back and flips GL's bottom-up rows into top-down order
 * before passing them to WriteFeatureFrame.
 */
#include "tests/fixed_gl/player_scene_frames.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/image.h"
#include "platform/gl.h"
#include "platform/gl_state_cache.h"
#include "scenes/cilindros.h"
#include "scenes/torus_ring.h"
#include "scenes/tunnel_flight.h"
#include "tests/fixed_gl/feature_frames.h"
#include "textures/texture_server.h"

namespace {

const int kW = kPlayerSceneWidth, kH = kPlayerSceneHeight;

// Fills a new 32-bit image texel by texel. The texel callback writes 4 bytes at the row-major
// offset (y·w + x)·4; for a 6 by 5 image, texel (2,1) starts at byte 32. The image then goes to
// the server with the same clamp value for both directions.
void Add(TextureServer& server, const char* name, int w, int h, bool mipmap, int clamp,
         void (*texel)(int x, int y, int w, int h, uint8_t p[4]))
{
    Image* image = NewImage(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            texel(x, y, w, h, image->pixels + (static_cast<size_t>(y) * w + x) * 4);
    server.AddTexture(name, image, 1, 1, clamp, clamp, mipmap);
}

// Gives every scene the same fixed fields: layer 127, no time offset, a frame delta of 16 and the
// frame size, with textures served from server.
void Prepare(Scene& scene, TextureServer& server, const char* name)
{
    CopyName(scene.name, sizeof scene.name, name);
    scene.id = 0;
    scene.visible = true;
    scene.layer = 127;
    scene.timeOffset = 0;
    scene.textures = &server;
    scene.width = kW;
    scene.height = kH;
    scene.frameDelta = 16;
}

// What the player's window sets before the first frame.
void WindowState()
{
    // The cache is reset first, so every scene starts from the same cached state before the
    // enables below.
    GLStateCache::Reset();
    GLStateCache::Enable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    GLStateCache::Enable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    GLStateCache::Enable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glMateriali(GL_FRONT_AND_BACK, GL_SHININESS, 128);
    // Additive blending weighted by source alpha, switched on for all the scenes.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    GLStateCache::Enable(GL_BLEND);
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Aspect ratio 160/120 ≈ 1.33, with near and far planes at 0.1 and 90.
    gluPerspective(45.0, static_cast<double>(kW) / kH, 0.1, 90.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

bool Write(const std::string& folder, const char* name)
{
    // glFinish completes all drawing before the frame is read.
    glFinish();
    FeatureFrame frame;
    frame.width = kW;
    frame.height = kH;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(kW) * kH * 4);
    // Rows are 160·4 = 640 bytes, a multiple of 4, so this alignment adds no padding and
    // bottomUp's size is exact.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    frame.rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(kW) * 4;
    // GL's row 0 is the bottom of the frame. Output row y takes GL row kH-1-y, so output row 0 is
    // GL row 119.
    for (int y = 0; y < kH; ++y)
        std::copy(bottomUp.begin() + static_cast<long>((kH - 1 - y) * row),
                  bottomUp.begin() + static_cast<long>((kH - y) * row),
                  frame.rgba.begin() + static_cast<long>(y * row));
    // A GL error is printed but does not fail the frame; only the write's result sets the status.
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) fprintf(stderr, "%s: GL error 0x%04x\n", name, error);
    return WriteFeatureFrame(FeatureFramePath(folder, name), frame);
}

void Clear()
{
    // Colour and depth are cleared to the same dark colour before each frame.
    glClearColor(0.05f, 0.05f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace

int DrawPlayerSceneFrames(const std::string& folder)
{
    TextureServer server;
    // The scenes reach their textures through this global. It is set to null again before
    // returning, because server is local.
    g_textureServer = &server;
    WindowState();
    // Red is x·255/(w-1), 0 at the left edge and 255 at x = 63. Blue alternates in 8-texel
    // squares, 220 where x/8 + y/8 is odd and 60 elsewhere.
    Add(server, "grad", 64, 64, true, 0, [](int x, int y, int w, int h, uint8_t p[4]) {
        p[0] = static_cast<uint8_t>(x * 255 / (w - 1));
        p[1] = static_cast<uint8_t>(y * 255 / (h - 1));
        p[2] = static_cast<uint8_t>(((x / 8 + y / 8) % 2) ? 220 : 60);
        p[3] = 255;
    });
    // Not a power of two, repeated: WebGL's rules for it are the layer's to keep.
    Add(server, "bands", 6, 5, false, 0, [](int x, int y, int, int, uint8_t p[4]) {
        const uint8_t c[6][3] = {{220, 40, 40},  {40, 200, 60},  {60, 80, 230},
                                 {230, 210, 40}, {200, 60, 200}, {40, 200, 200}};
        p[0] = c[x][0];
        // Green rises with the row, from a fifth of the column's value in row 0 to all of it in
        // row 4. For column 1 that runs from 200·1/5 = 40 to 200.
        p[1] = static_cast<uint8_t>(c[x][1] * (y + 1) / 5);
        p[2] = c[x][2];
        p[3] = 200;
    });
    // Uploaded only once both textures have been added.
    server.UploadAll();

    int status = 0;
    TorusRing ring;
    Prepare(ring, server, "rings");
    ring.Init(0, nullptr);
    ring.SetupString("texture", "grad");
    ring.SetupFloat("speedstart", 0);
    ring.SetupFloat("speeddiff", 500);
    // Its wireframe is 2 pixels wide here, as Mesa's ES draws it; WebGL's
    // lines are often one pixel whatever is asked.
    Clear();
    ring.Render(0);
    if (!Write(folder, "TorusRing")) status = 1;
    Clear();
    // The frame delta is set to 700 to match the jump from time 0 to time 700 in the render below.
    ring.frameDelta = 700;
    ring.Render(700);
    if (!Write(folder, "TorusRingLater")) status = 1;
    ring.Release();

    WindowState();
    Cilindros cil;
    Prepare(cil, server, "cones");
    cil.Init(0, nullptr);
    cil.SetupString("texture", "bands");
    cil.SetupFloat("cilRadio", 2);
    cil.Render(100);  // its clock starts at the first frame past 0
    // The render at 100 is followed by this clear, so only the frame at 1600 is written.
    Clear();
    cil.Render(1600);
    if (!Write(folder, "Cilindros")) status = 1;
    cil.Release();

    WindowState();
    TunnelFlight tunnel;
    Prepare(tunnel, server, "tunnel");
    tunnel.Init(0, nullptr);
    tunnel.SetupString("outertexture", "grad");
    Clear();
    tunnel.Render(2500);
    if (!Write(folder, "TunnelFlight")) status = 1;
    tunnel.Release();
    // Cleared so that nothing keeps pointing at server once it is destroyed.
    g_textureServer = nullptr;
    return status;
}
