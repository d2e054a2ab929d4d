// Drawing time of the model scenes at 800 x 600 on the offscreen driver
// (llvmpipe here): one Render plus glFinish per iteration, the scene time
// moving on 16 ms a frame. The models are built in code, about the size of
// a demo's: a field of textured boxes and a lathed spinning top.
//
// BM_FlareOcclusion isolates the flares' visibility test: each iteration
// draws the model (so the test has drawing to wait for) and asks about all
// 60 flares; ModelOnly is the same without the test.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <cmath>
#include <cstdlib>

#include "bench/offscreen_gl.h"
#include "geometry/draw_model.h"
#include "geometry/perspective.h"
#include "platform/gl.h"
#include "platform/gl_state_cache.h"
#include "scenes/cube_scene.h"
#include "scenes/flare_occlusion.h"
#include "scenes/helix_scene.h"
#include "tests/support/model_shapes.h"
#include "textures/texture_server.h"

namespace {

const int kWidth = 800, kHeight = 600;

// Boxes sit on a grid of 19 x values (-360 to 0), 5 z values and 3 y values, 285 boxes in all,
// each drawn with the one material.
Model BoxField()
{
    ModelShapes shapes;
    int mat = shapes.Material("cubos", 255, 255, 255);
    shapes.Object("boxes", true, mat);
    for (int x = -360; x <= 0; x += 20)
        for (int z = -40; z <= 40; z += 20)
            for (int y = 0; y <= 60; y += 30)
                shapes.Box(Vec3(x, y, z), Vec3(4, 4, 4), mat);
    return shapes.model;
}

Model Top()
{
    ModelShapes shapes;
    int mat = shapes.Material("chrome", 255, 255, 255);
    shapes.Object("top", true, mat);
    SpinningTop(shapes, mat);
    return shapes.model;
}

struct Context {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    TextureServer server;

    Context()
    {
        // If the offscreen window or context cannot be made, the constructor stops early and gl
        // stays null, which Ok reports to every benchmark.
        if (!OpenOffscreenGL(kWidth, kHeight, &window, &gl)) return;
        // With GL_COLOR_MATERIAL on for ambient and diffuse, the current glColor sets those two
        // material colours whenever lighting is on.
        GLStateCache::Enable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        g_textureServer = &server;
        // The pattern names are the same as the material names in BoxField and Top; "cubos" is a
        // checkerboard of 32-pixel squares in the greys 230 and 90.
        AddPattern("cubos", 256, [](int x, int y) { return ((x / 32 + y / 32) % 2) ? 230 : 90; });
        AddPattern("chrome", 256, [](int x, int y) { return (x * 3 + y) % 256; });
        AddPattern("flare_sun", 64, [](int x, int y) {
            // d is the distance from the centre, scaled so that the edge is 1; brightness falls
            // with the square of 1 - d, giving 255 at the centre, 63 at d = 0.5 and 0 from d = 1
            // outward.
            double d = std::hypot(x - 31.5, y - 31.5) / 32;
            return d >= 1 ? 0 : static_cast<int>(255 * (1 - d) * (1 - d));
        });
        // The upload follows all three AddPattern calls, so every pattern is included.
        server.UploadAll();
    }
    template <typename F>
    void AddPattern(const char* name, int size, F value)
    {
        // The images are 32-bit, four bytes per pixel: the grey value goes into the first three
        // bytes and the fourth is set to 255.
        Image* image = NewImage(size, size, 32);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                unsigned char* p = image->pixels + (static_cast<size_t>(y) * size + x) * 4;
                p[0] = p[1] = p[2] = static_cast<unsigned char>(value(x, y));
                p[3] = 255;
            }
        server.AddTexture(name, image, 1, 1, 0, 0, true);
    }
    bool Ok() const { return gl != nullptr; }
};

Context& Shared()
{
    // Made on first use and never deleted, so the GL context and textures last for the whole run.
    static Context* context = new Context();
    return *context;
}

void Prepare(Scene& s) { PrepareBenchScene(s, &Shared().server, kWidth, kHeight); }

void RenderLoop(benchmark::State& state, Scene& scene, int32_t start, int32_t end)
{
    int32_t t = start;
    for (auto _ : state) {
        // Colour and depth are cleared before each frame, so every Render starts from empty
        // buffers.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene.Render(t);
        glFinish();
        // The time steps 16 ms per frame and wraps to start when the next step would reach end:
        // with 0 and 32000, 31984 is followed by 0.
        t = t + 16 < end ? t + 16 : start;
    }
}

void BM_CubeScene(benchmark::State& state)
{
    if (!Shared().Ok()) return state.SkipWithError("no GL context");
    CubeScene scene;
    Prepare(scene);
    scene.model = BoxField();
    // The lines argument sets linesAlpha to 0.5 when it is nonzero and to 0 otherwise.
    scene.linesAlpha = state.range(0) ? 0.5f : 0;
    RenderLoop(state, scene, 0, 32000);
}

void BM_HelixScene(benchmark::State& state)
{
    if (!Shared().Ok()) return state.SkipWithError("no GL context");
    HelixScene scene;
    Prepare(scene);
    scene.model = Top();
    // markers 1 selects kMarkerReadBack and markers 0 selects kDepthRead.
    scene.occlusionMethod = state.range(0) ? FlareOcclusion::kMarkerReadBack : FlareOcclusion::kDepthRead;
    RenderLoop(state, scene, 0, 34000);
}

// The camera of HelixScene at 12 s: the rings around the top, about half the
// flares behind it.
void BM_FlareOcclusion(benchmark::State& state)
{
    if (!Shared().Ok()) return state.SkipWithError("no GL context");
    HelixScene scene;
    Prepare(scene);
    const Model top = Top();
    const int32_t time = 12000;
    Vec3 eye = scene.EyeAt(time);
    Vec3 flares[HelixScene::kFlares];
    // The eye and flare positions are fixed at 12 s (12000 ms times 0.001), so every iteration
    // draws and tests the same view.
    for (int i = 0; i < HelixScene::kFlares; ++i)
        flares[i] = HelixScene::FlareAt(i, time * 0.001f);
    GLStateCache::Disable(GL_BLEND);
    GLStateCache::Disable(GL_TEXTURE_2D);
    GLStateCache::Enable(GL_LIGHTING);
    GLStateCache::Enable(GL_LIGHT0);
    GLStateCache::Enable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    FlareOcclusion occlusion;
    int visible = 0;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SetPerspectiveFar(45);
        glLoadIdentity();
        gluLookAt(eye.x, eye.y, eye.z, 0.2597, -30, 0, 0, 1, 0.001);
        DrawModel(top, &Shared().server, GL_TRIANGLES, 1, 1, 1, true);
        // With test 0 the loop only draws the model, and the visible counter stays at 0.
        if (state.range(0) > 0) {
            GLdouble modelview[16], projection[16];
            GLint viewport[4];
            glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
            glGetDoublev(GL_PROJECTION_MATRIX, projection);
            glGetIntegerv(GL_VIEWPORT, viewport);
            // test 2 selects kMarkerReadBack and test 1 selects kDepthRead; Begin receives the
            // matrices and viewport read back just after the model was drawn.
            occlusion.Begin(state.range(0) == 2 ? FlareOcclusion::kMarkerReadBack : FlareOcclusion::kDepthRead, flares,
                            HelixScene::kFlares, modelview, projection, viewport);
            visible = 0;
            for (int i = 0; i < HelixScene::kFlares; ++i) {
                glColor4f(0, 1, 0, 0);
                GLStateCache::Disable(GL_LIGHTING);
                GLStateCache::Enable(GL_DEPTH_TEST);
                // The colour and state calls before each Visible call are timed with it; visible
                // is reset each iteration, so only the count from the last one is reported.
                visible += occlusion.Visible(i);
            }
            GLStateCache::Enable(GL_LIGHTING);
        }
        glFinish();
    }
    state.counters["visible"] = visible;
}

}  // namespace

BENCHMARK(BM_CubeScene)->Arg(0)->Arg(1)->ArgName("lines")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HelixScene)->Arg(0)->Arg(1)->ArgName("markers")->Unit(benchmark::kMicrosecond);
// 0: model only, 1: one depth read, 2: two read-backs per flare.
BENCHMARK(BM_FlareOcclusion)->Arg(0)->Arg(1)->Arg(2)->ArgName("test")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
