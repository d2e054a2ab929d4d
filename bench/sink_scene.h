/*
 * Declares a Scene whose every override returns a constant at once, and a factory for registering
 * it, so that script benchmarks time the calls into a scene rather than any scene's work.
 */
#ifndef QUORVEX_BENCH_SINK_SCENE_H
#define QUORVEX_BENCH_SINK_SCENE_H

#include <benchmark/benchmark.h>

#include "core/scene.h"

// A scene whose parameter calls cost nothing, so that what calls them is
// measured.
class SinkScene : public Scene {
public:
    int32_t Init(int32_t, FileSystem*) override { return 0; }
    int32_t Render(int32_t) override { return 1; }
    int32_t SetupFloat(const char*, float) override { return 0; }
    int32_t SetupString(const char*, const char*) override { return 0; }
    int32_t CommandFloat(const char*, float v) override
    {
        // Keeps the float argument observable, so the caller's computation of it cannot be
        // optimised away.
        benchmark::DoNotOptimize(v);
        return 0;
    }
    int32_t CommandString(const char*, const char*) override { return 0; }
    void Release() override {}
};

inline Scene* CreateSinkScene() { return new SinkScene(); }

#endif
