// Drawing time of the 2D scene types at 800 x 600 on the offscreen driver
// (llvmpipe here): one Render plus glFinish per iteration.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <cstdlib>
#include <memory>

#include "bench/offscreen_gl.h"
#include "platform/gl.h"
#include "platform/gl_state_cache.h"
#include "scenes/dust.h"
#include "scenes/fader.h"
#include "scenes/fx_render_texture.h"
#include "scenes/greets_quad.h"
#include "scenes/quad.h"
#include "textures/texture_server.h"

namespace {

const int kWidth = 800, kHeight = 600;

void Prepare(Scene& s, TextureServer* server) { PrepareBenchScene(s, server, kWidth, kHeight); }

struct Context {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    TextureServer server;
    FxRenderTexture fx;  // registers its render targets before the upload

    Context()
    {
        if (!OpenOffscreenGL(kWidth, kHeight, &window, &gl)) return;
        g_textureServer = &server;
        Image* image = NewImage(256, 256, 32);
        for (int i = 0; i < 256 * 256 * 4; ++i)
            image->pixels[i] = static_cast<unsigned char>(i * 7);
        server.AddTexture("pic", image, 1, 1, 1, 1, false);
        Prepare(fx, &server);
        server.UploadAll();
    }
    bool Ok() const { return gl != nullptr; }
};

Context& Shared()
{
    static Context* context = new Context();
    return *context;
}

void Prepare(Scene& s) { Prepare(s, &Shared().server); }

template <typename T>
void RenderLoop(benchmark::State& state, T& scene, Scene* before = nullptr)
{
    for (auto _ : state) {
        if (before) before->Render(0);
        scene.Render(0);
        glFinish();
    }
}

void BM_Fader(benchmark::State& state)
{
    if (!Shared().Ok()) return state.SkipWithError("no GL context");
    Fader f;
    Prepare(f);
    f.CommandFloat("value", 0.5f);
    RenderLoop(state, f);
}

void BM_Quad(benchmark::State& state)
{
    if (!Shared().Ok()) return state.SkipWithError("no GL context");
    Quad q;
    Prepare(q);
    q.SetupString("texture", "pic");
    RenderLoop(state, q);
}

void BM_GreetsQuad(benchmark::State& state)
{
    if (!Shared().Ok()) return state.SkipWithError("no GL context");
    GreetsQuad g;
    Prepare(g);
    g.SetupString("texture", "pic");
    g.CommandFloat("topband", 0.2f);
    g.CommandFloat("bottomband", 0.2f);
    RenderLoop(state, g);
}

void BM_Dust(benchmark::State& state)
{
    if (!Shared().Ok()) return state.SkipWithError("no GL context");
    Dust d;
    Prepare(d);
    d.SetupString("flareTexture", "pic");
    RenderLoop(state, d);
}

// Helper plus cut or motion blur, the way scripts pair them. Mode 0 is the
// cut, 1 the motion blur, 2 the motion blur of a script that also shows the
// captured square by name, so that it must still be filled.
void BM_FxRenderTexture(benchmark::State& state)
{
    if (!Shared().Ok()) return state.SkipWithError("no GL context");
    FxRenderTexture& fx = Shared().fx;
    FxRenderTexture helper;
    helper.textures = nullptr;  // a helper needs no textures: Init registers none
    helper.captureMode = FxRenderTexture::kHelper;
    helper.textureSize = 512;
    fx.CommandString("type", state.range(0) ? "motionblur" : "cut");
    // The shared server keeps the name: mode 2 runs last.
    if (state.range(0) == 2) Shared().server.NoteReferencedName("MBHelper1");
    const uint32_t leftOutBefore = fx.currentFrameDrawsLeftOut;
    const uint32_t copiesBefore = fx.captureCopiesLeftOut;
    RenderLoop(state, fx, &helper);
    // Frames whose self-draw of the current frame, and whose copy of it, were left out.
    state.counters["self_draw_left_out"] = static_cast<double>(fx.currentFrameDrawsLeftOut - leftOutBefore);
    state.counters["capture_copy_left_out"] = static_cast<double>(fx.captureCopiesLeftOut - copiesBefore);
}

}  // namespace

BENCHMARK(BM_FxRenderTexture)->Arg(0)->Arg(1)->Arg(2)->ArgName("mode")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fader)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Quad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GreetsQuad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Dust)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
