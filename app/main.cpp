#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/player_options.h"
#include "app/register_scene_types.h"
#include "core/capture.h"
#include "core/engine.h"
#include "core/scene_registry.h"
#include "data/file_system.h"
#include "diagnostics/profile_writer.h"
#include "platform/message_box.h"

namespace {

const char kPackName[] = "data.pak";
const char kScriptName[] = "script.txt";

// A player built with a pack inside reads that one; any other reads data.pak.
const char* PackSource()
{
#ifdef QUORVEX_EMBEDDED_RESOURCE
    return reinterpret_cast<const char*>(static_cast<intptr_t>(QUORVEX_EMBEDDED_RESOURCE));
#else
    return kPackName;
#endif
}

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

    // Runs that nobody watches never block on a box, and need no display.
    bool headless = options.check || options.capture || !HasDisplay();
    if (headless) {
        SetMessageBoxMode(kMessageBoxNonInteractive);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }

    std::unique_ptr<FrameCapture> capture;
    if (options.capture) capture = std::make_unique<FrameCapture>(options.captureOptions);

    Engine engine;
    FileSystem scriptFiles;
    FileSystem dataFiles;
    FileSystem musicFiles;
    RegisterSceneTypes();
    // A pack that cannot be opened leaves each source reading loose files.
    scriptFiles.Open(FileSystem::kModePack, PackSource(), QUORVEX_PACK_PASSWORD);
    dataFiles.Open(FileSystem::kModePack, PackSource(), QUORVEX_PACK_PASSWORD);
    musicFiles.Open(FileSystem::kModePack, PackSource(), QUORVEX_PACK_PASSWORD);

    if (options.check) {
        engine.CompileScript(&scriptFiles, kScriptName, &dataFiles);
        return MessageBoxCount() > 0 ? 1 : 0;
    }

    ProfileWriter profile;
    if (!options.profile.empty()) {
        if (!profile.Open(options.profile.c_str())) {
            fprintf(stderr, "quorvex: cannot write %s\n", options.profile.c_str());
            return 1;
        }
        engine.SetProfileWriter(&profile);
    }
    if (options.overlay) engine.ShowOverlayFromStart(options.overlayAll);

    if (capture) engine.Music().SetOffline(true);
    engine.SetCapture(capture.get());
    engine.Setup(&scriptFiles, kScriptName, &dataFiles, &musicFiles);
    if (!engine.HasWindow()) return 1;
    engine.Run(0);
    if (!options.profile.empty() && !profile.Close()) {
        fprintf(stderr, "quorvex: writing %s failed\n", options.profile.c_str());
        return 1;
    }

    if (capture) {
        int status = capture->ExitStatus();
        fprintf(stderr, "capture: %d frame(s) and audio.wav written to %s\n",
                capture->FramesWritten(), options.captureOptions.dir.c_str());
        return status;
    }
    return 0;
}
