#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/demo_source.h"
#include "app/player_options.h"
#include "app/player_sync.h"
#include "app/register_scene_types.h"
#include "app/script_lint.h"
#include "capture/capture.h"
#include "capture/video_pipe.h"
#include "core/scene_registry.h"
#include "data/file_system.h"
#include "diagnostics/profile_writer.h"
#include "engine/dev_mode.h"
#include "engine/engine.h"
#include "platform/message_box.h"

namespace {

const char kScriptName[] = "script.txt";

bool HasDisplay()
{
    const char* x = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// Messages of the compiler, kept for --check to print beside the findings.
std::vector<std::string> g_compilerMessages;

MessageAnswer KeepMessage(const char*, const char* text, MessageButtons buttons, MessageIcon)
{
    g_compilerMessages.push_back(text);
    return buttons == kButtonsYesNo ? kAnswerNo : kAnswerOk;
}

void PrintFinding(const std::string& file, const ScriptFinding& f)
{
    if (f.line > 0) {
        fprintf(stderr, "%s:%d: %s\n", file.c_str(), f.line, f.text.c_str());
    } else {
        fprintf(stderr, "%s: %s\n", file.c_str(), f.text.c_str());
    }
}

// A sync file as messages name it: in the demo's folder, or in its pack.
std::string SyncFileName(const DemoSource& source, const std::string& file)
{
    return source.UsesPack() ? source.PackName() + "/" + file : source.Prefix() + file;
}

void PrintSyncFindings(const DemoSource& source, const std::vector<SyncFileFinding>& findings)
{
    for (const SyncFileFinding& f : findings)
        fprintf(stderr, "%s: %s\n", SyncFileName(source, f.file).c_str(), f.message.c_str());
}

// Compiles the script as a run would and prints every message of the
// compiler and every finding of the lint, in line order, then what is wrong
// with the demo's sync files. 1 when there was any.
int CheckScript(Engine* engine, DemoSource* source, FileSystem* scriptFiles, FileSystem* dataFiles)
{
    SetMessageBoxRecorder(KeepMessage);
    engine->CompileScript(scriptFiles, kScriptName, dataFiles);
    SetMessageBoxRecorder(nullptr);
    std::vector<ScriptFinding> all;
    for (const std::string& m : g_compilerMessages) {
        int line = 0;
        if (sscanf(m.c_str(), "Error, line %d:", &line) != 1) line = 0;
        all.push_back({line, m});
    }
    FileSystem lintFiles;
    source->Open(&lintFiles);
    // The compile has dropped nothing from the script's reader.
    const FileReader& script = scriptFiles->reader;
    std::vector<ScriptFinding> found = LintScript(script.Data(), script.Size(), &lintFiles, source->SourceName());
    all.insert(all.end(), found.begin(), found.end());
    std::stable_sort(all.begin(), all.end(),
                     [](const ScriptFinding& a, const ScriptFinding& b) { return a.line < b.line; });
    for (const ScriptFinding& f : all)
        PrintFinding(source->ScriptPath(), f);
    const std::vector<unsigned char> text(script.Data(), script.Data() + (script.Data() ? script.Size() : 0));
    const std::vector<SyncFileFinding> sync = PlayerSync::Check(text, &lintFiles);
    PrintSyncFindings(*source, sync);
    return all.empty() && sync.empty() ? 0 : 1;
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

    const bool render = !options.render.empty();
    if (render && !VideoPipe::FfmpegAvailable()) {
        fprintf(stderr,
                "quorvex: --render needs ffmpeg, which was not found (install it, for example with "
                "apt-get install ffmpeg, or name it in QUORVEX_FFMPEG)\n");
        return 1;
    }

    // Runs that nobody watches never block on a box, and need no display.
    bool headless = options.check || options.capture || render || !HasDisplay();
    if (headless) {
        SetMessageBoxMode(kMessageBoxNonInteractive);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }

    std::unique_ptr<FrameCapture> capture;
    if (options.capture) capture = std::make_unique<FrameCapture>(options.captureOptions);
    if (render) {
        CaptureOptions video = options.captureOptions;
        video.video = options.render;
        capture = std::make_unique<FrameCapture>(video);
    }

    Engine engine;
    FileSystem scriptFiles;
    FileSystem dataFiles;
    FileSystem musicFiles;
    RegisterSceneTypes();
    bool problems = source.ProbePack();
    source.Open(&scriptFiles);
    source.Open(&dataFiles);
    source.Open(&musicFiles);
    if (!scriptFiles.reader.Open(kScriptName)) {
        problems = true;
        if (source.UsesPack()) {
            fprintf(stderr, "%s: not found in %s; nothing to play\n", source.ScriptPath().c_str(),
                    source.PackName().c_str());
        } else {
            fprintf(stderr, "%s: not found; nothing to play\n", source.ScriptPath().c_str());
        }
    }

    if (options.check) {
        int found = CheckScript(&engine, &source, &scriptFiles, &dataFiles);
        return problems ? 1 : found;
    }
    // A run tells what the compiler lets pass; the files are looked at by --check.
    for (const ScriptFinding& f : LintScript(scriptFiles.reader.Data(), scriptFiles.reader.Size(), nullptr, ""))
        PrintFinding(source.ScriptPath(), f);

    ProfileWriter profile;
    if (!options.profile.empty()) {
        if (!profile.Open(options.profile.c_str())) {
            fprintf(stderr, "quorvex: cannot write %s\n", options.profile.c_str());
            return 1;
        }
        engine.SetProfileWriter(&profile);
    }
    if (options.overlay) engine.ShowOverlayFromStart(options.overlayAll);
    engine.ReportFirstFrame(options.firstFrameTime);

    if (capture) engine.Music().SetOffline(true);
    engine.OverrideWindow(options.width, options.height, options.fullscreen);
    std::unique_ptr<DevMode> dev;
    if (options.dev) {
        // Messages of every reload go to standard error, never into boxes.
        SetMessageBoxMode(kMessageBoxNonInteractive);
        auto readScript = [&](std::vector<unsigned char>* text) {
            // A changed pack is read anew; the music player keeps its bytes
            // until the music is loaded again.
            source.Open(&scriptFiles);
            source.Open(&dataFiles);
            source.Open(&musicFiles);
            if (!scriptFiles.reader.Open(kScriptName)) return false;
            text->assign(scriptFiles.reader.Data(), scriptFiles.reader.Data() + scriptFiles.reader.Size());
            return true;
        };
        dev = std::make_unique<DevMode>(&engine, readScript, source.UsesPack() ? source.PackName() : "");
        dev->Listen(true);
    }
    engine.Setup(&scriptFiles, kScriptName, &dataFiles, &musicFiles);
    if (dev) dev->Listen(false);
    if (!engine.HasWindow()) return 1;
    // Run(0) starts at the script's own start time; --start 0 means 0.
    if (options.hasStart && options.start == 0) engine.CompiledScript().start = 0;
    std::vector<unsigned char> text;
    if (scriptFiles.reader.Data())
        text.assign(scriptFiles.reader.Data(), scriptFiles.reader.Data() + scriptFiles.reader.Size());
    PlayerSync sync;
    if (options.sync) {
        if (!sync.Start(options, &engine, text, dev.get(), capture != nullptr, source.Prefix() + kSyncFilePrefix,
                        &error)) {
            fprintf(stderr, "quorvex: %s\n", error.c_str());
            return 1;
        }
    } else {
        PrintSyncFindings(source, sync.StartFromFiles(&engine, text, &dataFiles));
    }
    if (dev) {
        int status = dev->Run(options.hasStart ? options.start : 0, text);
        if (!options.profile.empty() && !profile.Close()) {
            fprintf(stderr, "quorvex: writing %s failed\n", options.profile.c_str());
            return 1;
        }
        return status;
    }
    const int32_t start = options.hasStart ? options.start : 0;
    if (capture) {
        capture->Run(&engine, start);
    } else {
        engine.Run(start);
    }
    if (!options.profile.empty() && !profile.Close()) {
        fprintf(stderr, "quorvex: writing %s failed\n", options.profile.c_str());
        return 1;
    }

    if (capture && render) {
        int status = capture->ExitStatus();
        if (status == 0) {
            fprintf(stderr, "render: %d frame(s) with their music written to %s\n", capture->FramesWritten(),
                    options.render.c_str());
        }
        return status;
    }
    if (capture) {
        int status = capture->ExitStatus();
        fprintf(stderr, "capture: %d frame(s) and audio.wav written to %s\n", capture->FramesWritten(),
                options.captureOptions.dir.c_str());
        return status;
    }
    return 0;
}
