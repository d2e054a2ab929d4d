/*
 * Runs a demo. Prepare initializes the scenes, overlay and textures, makes a Timeline and steps it
 * up to the start, and starts the music, capture, timer and profiler. RunFrame then draws one
 * frame a call until a quit request, Escape, the script's end or a finished capture, and Finish
 * ends the capture and closes the window and music. Each frame builds a draw list by layer,
 * advances the timeline, renders the visible scenes while timing each for the overlay and
 * profiler, and reports to the capture around the buffer swap.
 */
#include <time.h>

#include <cstdio>
#include <cstring>

#include "core/capture.h"
#include "core/engine.h"
#include "core/scene.h"
#include "core/scene_registry.h"
#include "diagnostics/profile_writer.h"
#include "platform/keys.h"

namespace {

struct KeyDebounce {
    int32_t lastKey;
    int32_t nextAllowed;
};
KeyDebounce g_debounce = {-1, -300};
const int32_t kDebounceInterval = 300;

}  // namespace

bool DebounceKey(int32_t key, int32_t now)
{
    // The same key is refused until `nextAllowed`. The difference is taken unsigned and read back
    // as signed, so the test holds across the clock's wraparound: after a press at 900
    // (nextAllowed 1200), a press at 1000 gives -200 and is refused. A different key always passes
    // and starts a new interval.
    if (key == g_debounce.lastKey &&
        static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(g_debounce.nextAllowed)) < 0)
        return false;
    g_debounce.lastKey = key;
    g_debounce.nextAllowed = static_cast<int32_t>(static_cast<uint32_t>(now) + kDebounceInterval);
    return true;
}

void ResetKeyDebounce() { g_debounce = {-1, -300}; }

void Engine::Prepare(int32_t requestedStart)
{
    // The overlay exists from the Engine's construction (it needs no GL
    // until its Init), so Overlay() is always safe to call.
    startTime = requestedStart != 0 ? requestedStart : script->start;
    InitScenes();
    NoteScriptTextureNames();
    overlay->textures = g_textureServer;
    overlay->Init(0, dataFiles);
    overlay->visible = false;
    if (overlayFromStart) {
        overlay->visible = true;
        overlay->showAll = overlayShowAll ? 1 : 0;
    }
    textures->UploadAll();

    timeline = std::make_unique<Timeline>(script.get());
    // The timeline is stepped through every millisecond from -1 to requestedStart - 1 before any
    // frame is drawn. With a requested start of 0, only the -1 step runs.
    timeline->Advance(-1);
    for (int32_t t = 0; t < requestedStart; ++t)
        timeline->Advance(t);

    if (musicReady) {
        music->Play();
        music->SetPosition(static_cast<uint32_t>(startTime));
    }
    if (capture) capture->Begin(this);
    timer->SetOffset(startTime);
    timer->Start();
    window->Show();

    // The first frame's delta is measured from 0.
    previousFrameTime = 0;
    for (int i = 0; i < g_sceneTable.count; ++i) {
        g_sceneTable.scenes[i]->width = script->windowWidth;
        g_sceneTable.scenes[i]->height = script->windowHeight;
    }
    if (profileWriter) profileWriter->Begin();
}

void Engine::BuildDrawList()
{
    drawCount = 0;
    // Scenes are gathered layer by layer from 0 to 255, so lower layers draw first and table order
    // holds within a layer. A scene with a layer outside that range is never drawn, and at most
    // kDrawListSize scenes are taken.
    for (int32_t layer = 0; layer <= 255; ++layer) {
        for (int32_t i = 0; i < g_sceneTable.count && drawCount < kDrawListSize; ++i) {
            Scene* scene = g_sceneTable.scenes[i].get();
            if (scene->visible && scene->layer == layer) drawList[drawCount++] = {scene, i};
        }
    }
    // Every scene's time and drawn flag is cleared, so a scene not drawn this frame reports 0.
    for (int32_t i = 0; i < g_sceneTable.count; ++i) {
        overlay->frameTimes[i] = 0;
        drawn[i] = false;
    }
}

// A capture's clock steps once per frame and stands still within it, so
// there the scenes are timed on the monotonic clock instead.
int32_t Engine::PassClock()
{
    if (!capture) return timer->Elapsed(1000000);
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    int64_t us = static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
    // Microseconds are cut to 32 bits and wrap. The callers only subtract two readings in unsigned
    // arithmetic, so the wrap does not spoil a difference.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(us)));
}

void Engine::DrawScenes(int32_t now)
{
    overlay->passStart = PassClock();
    int32_t mark = overlay->passStart;
    for (int32_t i = 0; i < drawCount; ++i) {
        Scene* scene = drawList[i].scene;
        if (!scene->visible) continue;
        // On the first frame `previousFrameTime` is 0, so the delta is the whole of `now`.
        scene->frameDelta = now - previousFrameTime;
        scene->width = window->Width();
        scene->height = window->Height();
        // A scene's `timeOffset` shifts only the time it renders at. Its delta and the overlay
        // still use `now`.
        scene->Render(scene->timeOffset + now);
        int32_t after = PassClock();
        overlay->frameTimes[drawList[i].index] =
            static_cast<int32_t>(static_cast<uint32_t>(after) - static_cast<uint32_t>(mark));
        drawn[drawList[i].index] = true;
        mark = after;
    }
    previousFrameTime = now;
    overlay->passEnd = PassClock();
    if (overlay->visible) {
        overlay->CommandFloat("fps", window->Fps());
        overlay->Render(now);
    }
}

bool Engine::RunFrame()
{
    window->PumpMessage();
    bool ended = window->QuitRequested() || window->KeyDown(kKeyEscape) ||
                 (endAtDuration && Now() >= script->duration) || (capture && capture->Finished());
    if (ended) {
        window->Swap();
        return false;
    }
    int32_t now = Now();

    if (window->KeyDown(kKeyF12) && DebounceKey(kKeyF12, now)) overlay->visible = !overlay->visible;
    if (window->KeyDown(kKeySpace) && DebounceKey(kKeySpace, now)) overlay->showAll = !overlay->showAll;

    BuildDrawList();
    timeline->Advance(now);
    // Taken before DrawScenes moves `previousFrameTime` to `now`.
    int32_t frameMs = now - previousFrameTime;
    DrawScenes(now);
    if (profileWriter) {
        profileWriter->Frame(
            now, frameMs,
            static_cast<int32_t>(static_cast<uint32_t>(overlay->passEnd) - static_cast<uint32_t>(overlay->passStart)),
            overlay->frameTimes, drawn, g_sceneTable.count);
    }
    // The capture is told of the frame before Swap and moves to its next frame after it.
    if (capture) capture->FrameDrawn(now);
    window->Swap();
    if (reportFirstFrame) {
        reportFirstFrame = false;
        timespec wall;
        clock_gettime(CLOCK_REALTIME, &wall);
        // The wall-clock time of the first swapped frame is printed once, as seconds and
        // nanoseconds.
        fprintf(stderr, "first frame: %lld.%09ld s\n", static_cast<long long>(wall.tv_sec), wall.tv_nsec);
    }
    if (capture) capture->NextFrame();
    return true;
}

void Engine::Finish()
{
    if (capture) capture->End();
    window->Destroy();
    music->Stop();
}

int Engine::Run(int32_t requestedStart)
{
    Prepare(requestedStart);
    while (RunFrame()) {}
    Finish();
    // Always returns 1, however the loop ended.
    return 1;
}
