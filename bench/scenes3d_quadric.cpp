// Per-frame cost of the quadric and ring scenes at 800 x 600 on the
// offscreen driver (llvmpipe here): one clear, one Render and glFinish per
// iteration.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <cstdlib>

#include "bench/offscreen_gl.h"
#include "platform/gl.h"
#include "platform/gl_state_cache.h"
#include "scenes/cilindros.h"
#include "scenes/torus_ring.h"
#include "scenes/tunnel_flight.h"
#include "textures/texture_server.h"

namespace {

// Also passed to PrepareBenchScene, so every scene is laid out for the same 800 x 600 viewport the
// offscreen context was opened with.
const int kWidth = 800, kHeight = 600;

// Holds the one GL context and texture server that every benchmark here shares. All setup happens
// in the constructor.
struct Context {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    TextureServer server;

    Context()
    {
        // If no offscreen context can be had, the constructor stops here and gl stays null. Ok()
        // then reports false, and each benchmark skips with an error instead of drawing.
        if (!OpenOffscreenGL(kWidth, kHeight, &window, &gl)) return;
        GLStateCache::Enable(GL_TEXTURE_2D);
        GLStateCache::Enable(GL_DEPTH_TEST);
        GLStateCache::Enable(GL_COLOR_MATERIAL);
        GLStateCache::Enable(GL_BLEND);
        // Scenes find textures through this global. It points into a Context that Shared never
        // deletes, so it stays valid for the whole run.
        g_textureServer = &server;
        Image* image = NewImage(256, 256, 32);
        // Fills a 256 x 256 RGBA image with i * 7 truncated to a byte, which gives a varied
        // pattern. For example, i = 37 gives 259, which is stored as 3.
        for (int i = 0; i < 256 * 256 * 4; ++i)
            image->pixels[i] = static_cast<unsigned char>(i * 7);
        server.AddTexture("pic", image, 1, 1, 0, 0, true);
        server.UploadAll();
    }
    bool Ok() const { return gl != nullptr; }
};

Context& Shared()
{
    // Built on first use and never deleted, so the GL context and server live until the process
    // exits.
    static Context* context = new Context();
    return *context;
}

void Prepare(Scene& s) { PrepareBenchScene(s, &Shared().server, kWidth, kHeight); }

// glFinish makes each timed iteration include the GPU's work, not just the queuing of commands.
// Time advances by step ms; start 1000 and step 16 render at 1000, 1016, 1032 and so on.
void RenderLoop(benchmark::State& state, Scene& scene, int32_t start, int32_t step)
{
    int32_t time = start;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene.Render(time);
        glFinish();
        time += step;
    }
}

void BM_TorusRing(benchmark::State& state)
{
    if (!Shared().Ok()) return state.SkipWithError("no GL context");
    TorusRing t{};
    Prepare(t);
    t.SetupString("texture", "pic");
    t.SetupFloat("speedstart", 1000);
    t.SetupFloat("speeddiff", 500);
    RenderLoop(state, t, 1000, 16);
}

void BM_TunnelFlight(benchmark::State& state)
{
    if (!Shared().Ok()) return state.SkipWithError("no GL context");
    TunnelFlight t{};
    Prepare(t);
    t.SetupString("outertexture", "pic");
    RenderLoop(state, t, 0, 16);
}

// Held at one elapsed time, so the number of cones stays put: all 72 are
// in from 17750 ms on, 8 at 2000 ms.
void BM_Cilindros(benchmark::State& state)
{
    if (!Shared().Ok()) return state.SkipWithError("no GL context");
    Cilindros c{};
    Prepare(c);
    c.SetupString("texture", "pic");
    c.Render(1000);  // the clock starts
    // A step of 0 holds the time fixed at 1000 plus the argument. The argument 2000 renders at
    // 3000 ms, which is 2000 ms after the clock started at 1000.
    RenderLoop(state, c, 1000 + static_cast<int32_t>(state.range(0)), 0);
}

}  // namespace

BENCHMARK(BM_TorusRing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TunnelFlight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cilindros)->Arg(2000)->Arg(20000)->ArgName("elapsed")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
