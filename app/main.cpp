#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/demo_source.h"
#include "app/pack_log_files.h"
#include "app/player_options.h"
#include "app/player_sync.h"
#include "app/register_scene_types.h"
#include "capture/capture.h"
#include "capture/video_pipe.h"
#include "core/scene_registry.h"
#include "data/file_system.h"
#include "diagnostics/profile_writer.h"
#include "engine/dev_mode.h"
#include "engine/engine.h"
#include "platform/child_process.h"
#include "platform/display.h"
#include "platform/interrupt.h"
#include "platform/library_messages.h"
#include "platform/message_box.h"
#include "platform/music_player.h"
#include "script/script_check.h"
#include "script/script_lint.h"

namespace {

const char kScriptName[] = "script.txt";

bool MusicPlays(const unsigned char* data, uint32_t size, bool module)
{
    MusicPlayer player;
    player.SetOffline(true);
    return player.Load(data, module ? kMusicModule : kMusicStream, size) != 0;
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

// The whole check of a script: the compiler's findings with those of the
// lint, which looks for the files where the demo reads them. Prints each as
// FILE:LINE: message, in line order, and returns how many there were.
size_t CheckScript(const DemoSource& source, const unsigned char* data, uint32_t size, const ScriptFindings& compiled)
{
    FileSystem lintFiles;
    source.Open(&lintFiles);
    const ScriptFindings all =
        CheckFindings(compiled, LintScript(data, size, &lintFiles, source.SourceName(), MusicPlays));
    for (const ScriptFinding& f : all)
        fprintf(stderr, "%s\n", FindingLine(source.ScriptPath(), f).c_str());
    const std::vector<unsigned char> text(data, data + (data ? size : 0));
    const std::vector<SyncFileFinding> sync = PlayerSync::Check(text, &lintFiles);
    PrintSyncFindings(source, sync);
    return all.size() + sync.size();
}

// Live editing of loose files goes unseen while a pack is played instead.
void TellWhenThePackHidesTheScript(const DemoSource& source)
{
    if (!source.HidesLooseScript()) return;
    fprintf(stderr,
            "dev: editing %s does nothing while %s is here: the demo is read from the pack (saving the pack "
            "reloads; move it away to work on the loose files)\n",
            kScriptName, source.PackName().c_str());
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
    SetLibraryMessages(options.verbose);
    UsePackLogFiles();
    DemoSource source;
    if (!source.Resolve(options, &error)) {
        fprintf(stderr, "quorvex: %s\n", error.c_str());
        return 2;
    }

    const bool render = !options.render.empty();
    // Runs that nobody watches never block on a box, and need no display.
    const bool headless = options.check || options.capture || render;
    if (!headless && !DisplayAvailable()) {
        // A window nobody can see would play out in silence, unstoppable
        // but by the clock: say what can be done instead.
        fprintf(stderr, "quorvex: %s; to make a video use --render OUT.mp4, to write the frames use --capture DIR\n",
                NoDisplayReason());
        return 1;
    }
    CatchInterrupts();
    if (render && !VideoPipe::FfmpegAvailable()) {
        fprintf(stderr,
                "quorvex: --render needs ffmpeg, which was not found (install it, for example %s, or name it in "
                "QUORVEX_FFMPEG)\n",
                FfmpegInstallHint());
        return 1;
    }

    if (headless) {
        SetMessageBoxMode(kMessageBoxNonInteractive);
        DrawWithoutDisplay();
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
    const bool scriptFound = scriptFiles.reader.Open(kScriptName);
    if (!scriptFound) {
        problems = true;
        if (source.UsesPack()) {
            fprintf(stderr, "%s: not found in %s; nothing to play\n", source.ScriptPath().c_str(),
                    source.PackName().c_str());
        } else {
            fprintf(stderr, "%s: not found; nothing to play\n", source.ScriptPath().c_str());
        }
    }

    if (options.check) {
        engine.ShowFindingsInBoxes(false);
        const ScriptFindings compiled = engine.CompileScript(&scriptFiles, kScriptName, &dataFiles);
        // The compile has dropped nothing from the script's reader.
        const FileReader& script = scriptFiles.reader;
        const size_t found = scriptFound ? CheckScript(source, script.Data(), script.Size(), compiled) : 0;
        if (Interrupted()) return InterruptExitStatus();
        return problems || found > 0 ? 1 : 0;
    }
    // A run tells what the compiler lets pass; the files are looked at by
    // --check, and --dev runs the whole check once the script is compiled.
    if (scriptFound && !options.dev) {
        for (const ScriptFinding& f : LintScript(scriptFiles.reader.Data(), scriptFiles.reader.Size(), nullptr, ""))
            fprintf(stderr, "%s\n", FindingLine(source.ScriptPath(), f).c_str());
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
    engine.TimeScenesUntilDrawn(options.timeUntilDrawn);
    engine.ReportFirstFrame(options.firstFrameTime);

    if (capture) engine.Music().SetOffline(true);
    // A capture draws at the script's size or --size: it has no screen to fill.
    engine.OverrideWindow(options.width, options.height, capture ? 0 : options.fullscreen);
    engine.StretchPicture(options.stretch);
    std::unique_ptr<DevMode> dev;
    if (options.dev) {
        // Messages of every reload go to standard error, never into boxes;
        // the compiler's are printed with the check's.
        SetMessageBoxMode(kMessageBoxNonInteractive);
        engine.ShowFindingsInBoxes(false);
        TellWhenThePackHidesTheScript(source);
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
        auto check = [&](const std::vector<unsigned char>& text, const ScriptFindings& compiled) {
            return CheckScript(source, text.data(), static_cast<uint32_t>(text.size()), compiled);
        };
        dev = std::make_unique<DevMode>(&engine, readScript, source.UsesPack() ? source.PackName() : "", check);
        dev->Listen(true);
    }
    const ScriptFindings compiled = engine.Setup(&scriptFiles, kScriptName, &dataFiles, &musicFiles);
    if (dev) {
        dev->Listen(false);
        const FileReader& script = scriptFiles.reader;
        if (scriptFound) CheckScript(source, script.Data(), script.Size(), compiled);
    }
    if (!engine.HasWindow()) return 1;
    if (Interrupted()) {
        // Stopped while loading: nothing was written yet, and no frame drawn.
        engine.Finish();
        return InterruptExitStatus();
    }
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
            status = 1;
        }
        return Interrupted() ? InterruptExitStatus() : status;
    }
    const int32_t start = options.hasStart ? options.start : 0;
    int status = 0;
    if (capture) {
        status = capture->Run(&engine, start);
    } else {
        engine.Run(start);
    }
    if (!options.profile.empty() && !profile.Close()) {
        fprintf(stderr, "quorvex: writing %s failed\n", options.profile.c_str());
        if (status == 0) status = 1;
    }
    return Interrupted() ? InterruptExitStatus() : status;
}
