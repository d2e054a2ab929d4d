#include <benchmark/benchmark.h>

#include <string>

#include "bench/sink_scene.h"
#include "core/scene.h"
#include "core/scene_registry.h"
#include "script/script.h"
#include "script/timeline.h"

namespace {

// Empties the registry and the scene table, then declares one sink scene
// "s" in `script`.
void DeclareSink(Script* script)
{
    ResetSceneRegistry();
    ResetSceneTable();
    Register("Sink", CreateSinkScene);
    script->CompileLine(1, "declare \"Sink\" \"s\"", nullptr);
}

// A script of `records` events and as many slides spread over ten minutes,
// then one Advance per 60 Hz frame time.
void BM_TimelineAdvance(benchmark::State& state)
{
    Script script;
    DeclareSink(&script);
    const int records = static_cast<int>(state.range(0));
    for (int i = 0; i < records; ++i) {
        int t = i * 600000 / records;
        script.CompileLine(2, ("command " + std::to_string(t) + " s \"p\" 1").c_str(), nullptr);
        script.CompileLine(3, ("slide " + std::to_string(t) + " s \"q\" 0 1 5000").c_str(), nullptr);
    }
    script.BuildArrays();
    Timeline timeline(&script);
    int32_t now = 0;
    for (auto _ : state) {
        timeline.Advance(now);
        now += 16;
        if (now > 600000) {
            state.PauseTiming();
            for (int i = 0; i < script.eventCount; ++i)
                script.events[i]->done = false;
            for (int i = 0; i < script.slideCount; ++i)
                script.slides[i]->done = false;
            now = 0;
            state.ResumeTiming();
        }
    }
    ResetSceneTable();
    ResetSceneRegistry();
}
BENCHMARK(BM_TimelineAdvance)->Arg(100)->Arg(500);

// Compiling one typical line, tokenizer and grammar walk included.
void BM_CompileLine(benchmark::State& state)
{
    Script script;
    DeclareSink(&script);
    for (auto _ : state) {
        script.CompileLine(2, "windowsize 800, 600", nullptr);
    }
    ResetSceneTable();
    ResetSceneRegistry();
}
BENCHMARK(BM_CompileLine);

}  // namespace

BENCHMARK_MAIN();
