#ifndef QUORVEX_ENGINE_ENGINE_H
#define QUORVEX_ENGINE_ENGINE_H

#include <cstdint>
#include <memory>

#include "core/frame_statistics.h"
#include "diagnostics/debug_overlay.h"
#include "engine/key_debounce.h"
#include "platform/gl_window.h"
#include "platform/music_player.h"
#include "platform/timer.h"
#include "script/script.h"
#include "script/script_finding.h"
#include "script/timeline.h"
#include "textures/texture_server.h"

class FileSystem;
class ProfileWriter;
class Scene;

// Told of each frame the engine draws, whatever drives it (the frame loop,
// live editing or a capture).
class FrameListener {
public:
    virtual ~FrameListener() = default;
    // Before the frame reads the clock: the listener may seek (Rebuild) or
    // hold and release the clock.
    virtual void FrameStarting() = 0;
    // The frame's slides and events have fired for `now`; its scenes are
    // drawn next.
    virtual void EventsFired(int32_t now) = 0;
};

// Owns the window, the demo clock, the music, the compiled script and the
// textures, and fixes the order in which the system comes up and goes down.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Compiles the script (see CompileScript), opens the window and loads
    // the music; returns the compiler's findings.
    ScriptFindings Setup(FileSystem* scriptFiles, const char* scriptName, FileSystem* dataFiles,
                         FileSystem* musicFiles);
    int InitScenes();
    int Run(int32_t startTime);

    // Compiles the script and declares its scenes, without a window: the
    // first half of Setup, and all that a script check needs. Returns the
    // compiler's findings; each is also shown in its box the moment it is
    // made, unless boxes are off.
    ScriptFindings CompileScript(FileSystem* scriptFiles, const char* scriptName, FileSystem* dataFiles);
    // Off: the compiler's findings are only returned (a check or live
    // editing prints them instead).
    void ShowFindingsInBoxes(bool on) { findingBoxes = on; }

    // The frame loop in its stages, so a caller can step it. With
    // `replayFrames` (live editing) a later start is reached as a capture from
    // the script's start reaches it, not by the timeline alone: the random
    // generator starts afresh, and every frame such a capture draws before
    // the start is stepped without drawing (ReplayFramesBefore).
    void Prepare(int32_t startTime, bool replayFrames = false);
    bool RunFrame();  // false once the loop has ended (that frame swapped)
    // RunFrame in two halves, for a driver that reads the frame back before
    // it is shown: DrawFrame is false once the loop has ended (that frame
    // swapped), else `now` is the frame's demo time and ShowFrame swaps it.
    bool DrawFrame(int32_t* now);
    void ShowFrame();
    void Finish();

    // The demo clock and the frame rate read `counter` instead of the
    // system clock (a capture steps its own); call before Prepare. Scenes
    // stay timed on the system clock, which is what the profile measures.
    void UseClock(const Timer::Counter& counter, int64_t frequency);
    // The scenes are timed on `counter` instead (tests that give a scene a
    // known cost); call before Prepare.
    void TimeScenesWith(const Timer::Counter& counter, int64_t frequency) { passClock.SetCounter(counter, frequency); }

    // The overlay shown from the first frame (with hidden scenes listed too
    // when `all`), for runs that capture the profile to frames.
    void ShowOverlayFromStart(bool all)
    {
        overlayFromStart = true;
        overlayShowAll = all;
    }
    // Each scene's time (in the profile and the overlay) runs until the GL
    // has drawn it, instead of until its calls return. Costs the overlap of
    // the program with the driver, so frames take longer.
    void TimeScenesUntilDrawn(bool on) { timeUntilDrawn = on; }
    // Every frame's measurements go to `writer` (opened by the caller, which
    // keeps it until Run returns).
    void SetProfileWriter(ProfileWriter* writer) { profileWriter = writer; }

    // Live editing (engine/engine_reload.cpp). Rebuild compiles `text` into
    // fresh scenes, textures and records and returns the compiler's findings
    // (never shown in boxes). With none, the old demo goes and the new one
    // starts at `time` (0: the script's start), its events and slides before
    // then replayed without drawing; with any, the running demo is left as
    // it was.
    ScriptFindings Rebuild(const unsigned char* text, uint32_t size, int32_t time, bool reloadMusic);
    // The demo time of the frames: the clock, or the time it is held at.
    int32_t Now();
    // Held, the clock stands still at `time` and the music is stopped;
    // released, both go on from there.
    void HoldClock(int32_t time);
    void ReleaseClock();
    bool ClockHeld() const { return clockHeld; }
    // One listener at a time; null for none. The caller keeps it.
    void SetFrameListener(FrameListener* listener) { frameListener = listener; }

    // Off: reaching the duration no longer ends the frame loop.
    void SetEndAtDuration(bool on) { endAtDuration = on; }
    FileSystem* DataFiles() { return dataFiles; }

    // Window settings that replace the script's once it is compiled: a size
    // of 0 and a full-screen flag of -1 keep what the script says.
    void OverrideWindow(int32_t width, int32_t height, int fullscreen);
    // On: the picture fills the window whatever its shape. Off (the
    // default): it keeps the shape of the script's window size, between
    // black bars where the window's shape differs. Call before Setup.
    void StretchPicture(bool on) { stretchPicture = on; }

    // On: the wall-clock time of the first frame's swap goes to standard
    // error, for timing the start-up from outside.
    void ReportFirstFrame(bool on) { reportFirstFrame = on; }

    bool HasWindow() const { return window != nullptr; }
    GLWindow* Window() { return window.get(); }
    Script& CompiledScript() { return *script; }
    MusicPlayer& Music() { return *music; }
    Timer& DemoClock() { return *timer; }
    const DebugOverlay& Overlay() const { return *overlay; }
    const FrameStatistics& Statistics() const { return statistics; }
    int32_t StartTime() const { return startTime; }

private:
    struct DrawEntry {
        Scene* scene;
        int32_t index;
    };
    enum { kDrawListSize = 512 };

    void NoteScriptTextureNames();
    void ListScenes();
    void BuildDrawList();
    void DrawScenes(int32_t now);
    void ReplayFramesBefore(int32_t time);
    void KeepScriptShape();
    void GivePicture(Scene* scene);
    int32_t PassClock() { return passClock.Elapsed(1000000); }

    std::unique_ptr<GLWindow> window;
    std::unique_ptr<Timer> timer;
    Timer passClock;  // times the scenes, whatever clock the demo runs on
    std::unique_ptr<MusicPlayer> music;
    std::unique_ptr<Script> script;
    FileSystem* dataFiles;
    FileSystem* musicFiles;
    bool musicReady;
    std::unique_ptr<TextureServer> textures;

    std::unique_ptr<Timeline> timeline;
    std::unique_ptr<DebugOverlay> overlay;
    FrameStatistics statistics;  // of the last frame drawn
    DrawEntry drawList[kDrawListSize];
    int32_t drawCount;
    int32_t startTime;
    int32_t previousFrameTime;
    ProfileWriter* profileWriter;
    bool overlayFromStart;
    bool overlayShowAll;
    int32_t overrideWidth;
    int32_t overrideHeight;
    int overrideFullscreen;
    bool clockHeld = false;
    int32_t heldTime = 0;
    bool endAtDuration = true;
    bool reportFirstFrame = false;
    bool stretchPicture = false;
    bool findingBoxes = true;
    bool timeUntilDrawn = false;
    FrameListener* frameListener = nullptr;
};

#endif
