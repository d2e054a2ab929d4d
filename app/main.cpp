#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/demo_source.h"
#include "app/player_options.h"
#include "core/capture.h"
#include "core/engine.h"
#include "core/scene_registry.h"
#include "data/file_system.h"
#include "platform/message_box.h"

namespace {

const char kScriptName[] = "script.txt";

bool HasDisplay()
{
    const char* x = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv)
{
    PlayerOptions options;
    std::string error;
    if (!ParsePlayerOptions(argc, argv, &options, &error)) {
        fprintf(stderr, "quorvex: %s\n%s", error.c_str(), kPlayerUsage);
        return 2;
    }
    if (options.help) {
        fputs(kPlayerUsage, stdout);
        return 0;
    }
    if (options.version) {
        printf("quorvex %s\n", QUORVEX_VERSION);
        return 0;
    }
    DemoSource source;
    if (!source.Resolve(options, &error)) {
        fprintf(stderr, "quorvex: %s\n", error.c_str());
        return 2;
    }

    // Runs that nobody watches never block on a box, and need no display.
    bool headless = options.check || options.capture || !HasDisplay();
    if (headless) {
        SetMessageBoxMode(kMessageBoxNonInteractive);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }

    std::unique_ptr<FrameCapture> capture;
    if (options.capture) capture.reset(new FrameCapture(options.captureOptions));

    Engine engine;
    FileSystem scriptFiles;
    FileSystem dataFiles;
    FileSystem musicFiles;
    RegisterSceneTypes();
    source.ProbePack();
    source.Open(&scriptFiles);
    source.Open(&dataFiles);
    source.Open(&musicFiles);
    if (!scriptFiles.reader.Open(kScriptName)) {
        if (source.UsesPack()) {
            fprintf(stderr, "%s: not found in %s; nothing to play\n", source.ScriptPath().c_str(),
                    source.PackName().c_str());
        } else {
            fprintf(stderr, "%s: not found; nothing to play\n", source.ScriptPath().c_str());
        }
    }

    if (options.check) {
        engine.CompileScript(&scriptFiles, kScriptName, &dataFiles);
        return MessageBoxCount() > 0 ? 1 : 0;
    }

    if (capture) engine.Music().SetOffline(true);
    engine.SetCapture(capture.get());
    engine.OverrideWindow(options.width, options.height, options.fullscreen);
    engine.Setup(&scriptFiles, kScriptName, &dataFiles, &musicFiles);
    if (!engine.HasWindow()) return 1;
    // Run(0) starts at the script's own start time; --start 0 means 0.
    if (options.hasStart && options.start == 0) engine.CompiledScript().start = 0;
    engine.Run(options.hasStart ? options.start : 0);

    if (capture) {
        int status = capture->ExitStatus();
        fprintf(stderr, "capture: %d frame(s) and audio.wav written to %s\n",
                capture->FramesWritten(), options.captureOptions.dir.c_str());
        return status;
    }
    return 0;
}
