/*
 * Measures how long Script::Compile takes to read a generated script through the FileSystem
 * reader. The script text is built in memory, written to a scratch folder and opened in directory
 * mode, after the Sink scene type is registered so that its declare lines resolve. Each iteration
 * pauses the timer to clear the scene table, reopen the file and allocate a fresh Script, so that
 * only Compile is timed. The last iteration's event and slide totals are reported as a counter,
 * and the folder is removed afterwards.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/sink_scene.h"
#include "core/scene.h"
#include "core/scene_registry.h"
#include "data/file_system.h"
#include "script/script.h"

namespace {

// A script of `lines` lines: a few declarations, then show, command, slide
// and hide lines over ten minutes, with a comment every tenth line.
std::string LongScript(int lines)
{
    // Two header lines plus the eight declare lines make the first ten lines, which is why the
    // loop below starts at i = 10 and the script ends up exactly `lines` lines long.
    std::string text = "windowsize 800 600\r\nduration 600000\r\n";
    for (int i = 0; i < 8; ++i)
        text += "declare \"Sink\" \"s" + std::to_string(i) + "\"\r\n";
    for (int i = 10; i < lines; ++i) {
        // The product is computed in 64 bits because 20000 * 600000 overflows int32. For lines =
        // 20000, i = 10000 maps to 300000 ms.
        std::string t = std::to_string(static_cast<int64_t>(i) * 600000 / lines);
        // Cycles through the eight declared scenes, s0 to s7.
        std::string s = "s" + std::to_string(i % 8);
        switch (i % 5) {
            case 0:
                text += "# scene change\r\n";
                break;
            case 1:
                text += "show " + t + " " + s + " " + std::to_string(i % 200) + "\r\n";
                break;
            case 2:
                text += "command " + t + " " + s + " \"alpha\" 0.5\r\n";
                break;
            case 3:
                text += "slide " + t + " " + s + " \"rotateZ\" 0 360 4000\r\n";
                break;
            default:
                text += "hide " + t + " " + s + "\r\n";
                break;
        }
    }
    return text;
}

void DeleteScenes() { ResetSceneTable(); }

// Compiling a whole 20,000-line script from memory, as the player does at start.
void BM_CompileLongScript(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array.
    char folder[] = "/tmp/quorvex-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    std::string path = std::string(folder) + "/script.txt";
    FILE* f = fopen(path.c_str(), "wb");
    std::string text = LongScript(lines);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);

    ResetSceneRegistry();
    ResetSceneTable();
    // Script lines declare "Sink", so the type must be registered before any compile.
    Register("Sink", CreateSinkScene);
    FileSystem files;
    files.Open(FileSystem::kModeDirectory, (std::string(folder) + "/").c_str(), nullptr);
    int32_t events = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The scenes declared by the previous compile are cleared, so each compile declares its
        // scenes into an empty table.
        DeleteScenes();
        files.reader.Open("script.txt");
        auto script = std::make_unique<Script>();
        state.ResumeTiming();
        script->Compile(&files.reader, nullptr);
        state.PauseTiming();
        events = script->eventCount + script->slideCount;
        script.reset();
        state.ResumeTiming();
    }
    // Taken from the last iteration's Script, since each Script is freed untimed at the end of its
    // iteration.
    state.counters["records"] = events;
    // Counts lines per iteration, so the rate reads as script lines per second.
    state.SetItemsProcessed(state.iterations() * lines);
    DeleteScenes();
    ResetSceneRegistry();
    // The file goes first because rmdir only removes an empty folder.
    unlink(path.c_str());
    rmdir(folder);
}
BENCHMARK(BM_CompileLongScript)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
