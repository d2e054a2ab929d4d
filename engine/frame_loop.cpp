/*
 * Runs the demo from start to end. Prepare sets the start time, the scenes, the overlay and the
 * textures, and brings the timeline to that time, either by replaying capture frames or by
 * stepping it; it then starts the music, the timer and the window. Each frame, DrawFrame reads
 * input, builds the draw list by layer, advances the timeline and renders the listed scenes,
 * timing each one, and ShowFrame swaps. The statistics member is filled by ListScenes and
 * DrawScenes and is read by the profile writer. Run repeats frames until DrawFrame reports the
 * end.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/demo_rand.h"
#include "base/int32_range.h"
#include "core/scene.h"
#include "core/scene_registry.h"
#include "diagnostics/profile_writer.h"
#include "engine/engine.h"
#include "platform/interrupt.h"
#include "platform/keys.h"

// A requestedStart of 0 means the script's own start.
void Engine::Prepare(int32_t requestedStart, bool replayFrames)
{
    // The overlay exists from the Engine's construction (it needs no GL
    // until its Init), so Overlay() is always safe to call.
    startTime = requestedStart != 0 ? requestedStart : script->start;
    // The scenes' generator is never seeded: a demo started again in the
    // same process gets the numbers a new process would.
    if (replayFrames) SeedDemoRand(1);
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
    timeline->Advance(-1);
    previousFrameTime = 0;
    if (replayFrames) {
        ReplayFramesBefore(startTime);
    } else {
        // This loop stops at requestedStart, not startTime, so a start taken from the script
        // (requestedStart 0) steps nothing here.
        for (int32_t t = 0; t < requestedStart; ++t)
            timeline->Advance(t);
    }

    if (musicReady) {
        music->Play();
        music->SetPosition(static_cast<uint32_t>(startTime));
    }
    timer->SetOffset(startTime);
    timer->Start();
    window->Show();

    // Every scene gets the window's picture rectangle before the first frame.
    for (int i = 0; i < g_sceneTable.count; ++i)
        GivePicture(g_sceneTable.scenes[i].get());
    passClock.Start();
    ListScenes();
    if (profileWriter) profileWriter->Begin(statistics);
}

// Every declared scene starts the frame as not drawn, in 0 time.
void Engine::ListScenes()
{
    statistics.count = g_sceneTable.count;
    for (int32_t i = 0; i < g_sceneTable.count; ++i) {
        statistics.scenes[i] = g_sceneTable.scenes[i].get();
        statistics.frameTimes[i] = 0;
        statistics.drawn[i] = false;
    }
}

void Engine::BuildDrawList()
{
    drawCount = 0;
    // Scenes go in layer order from 0 to 255, and in table order within a layer. For example, A on
    // layer 2, B on 0 and C on 2 give B, A, C. A scene on a layer outside 0 to 255 is never
    // listed, and scenes past kDrawListSize are left out.
    for (int32_t layer = 0; layer <= 255; ++layer) {
        for (int32_t i = 0; i < g_sceneTable.count && drawCount < kDrawListSize; ++i) {
            Scene* scene = g_sceneTable.scenes[i].get();
            if (scene->visible && scene->layer == layer) drawList[drawCount++] = {scene, i};
        }
    }
    // Resetting statistics here means a scene skipped in this pass reads as not drawn, in 0 time.
    ListScenes();
}

void Engine::GivePicture(Scene* scene)
{
    const PictureRect& picture = window->Picture();
    scene->width = picture.width;
    scene->height = picture.height;
    scene->left = picture.left;
    scene->bottom = picture.bottom;
}

void Engine::DrawScenes(int32_t now)
{
    // Work still in the driver from before the pass is no scene's.
    if (timeUntilDrawn) window->WaitForDrawing();
    statistics.passStart = PassClock();
    int32_t mark = statistics.passStart;
    for (int32_t i = 0; i < drawCount; ++i) {
        Scene* scene = drawList[i].scene;
        if (!scene->visible) continue;
        // previousFrameTime is 0 after Prepare, or the last replayed time, so the first delta
        // counts from there.
        scene->frameDelta = now - previousFrameTime;
        GivePicture(scene);
        scene->Render(scene->timeOffset + now);
        if (timeUntilDrawn) window->WaitForDrawing();
        int32_t after = PassClock();
        // Each scene is timed from the previous mark, so its entry holds only its own work; with
        // timeUntilDrawn it also includes the driver's work.
        statistics.frameTimes[drawList[i].index] = WrappingDifference(after, mark);
        statistics.drawn[drawList[i].index] = true;
        mark = after;
    }
    previousFrameTime = now;
    statistics.passEnd = PassClock();
    window->ClearBars();
    if (overlay->visible) {
        overlay->CommandFloat("fps", window->Fps());
        overlay->Render(now);
    }
}

bool Engine::DrawFrame(int32_t* frameTime)
{
    if (frameListener) frameListener->FrameStarting();
    window->PumpMessage();
    // Ctrl-C or a request to terminate ends the loop as the window's close does.
    bool ended = window->QuitRequested() || window->KeyDown(kKeyEscape) || Interrupted() ||
                 (endAtDuration && Now() >= script->duration);
    // The last frame is swapped but not drawn, and false stops Run's loop.
    if (ended) {
        window->Swap();
        return false;
    }
    int32_t now = Now();
    *frameTime = now;

    // DebounceKey is only consulted while the key is down, so holding F12 toggles the overlay
    // again every 300 ms.
    if (window->KeyDown(kKeyF12) && DebounceKey(kKeyF12, now)) overlay->visible = !overlay->visible;
    if (window->KeyDown(kKeySpace) && DebounceKey(kKeySpace, now)) overlay->showAll = !overlay->showAll;

    BuildDrawList();
    timeline->Advance(now);
    if (frameListener) frameListener->EventsFired(now);
    // This must be read before DrawScenes sets previousFrameTime to now, or it would always be 0.
    int32_t frameMs = now - previousFrameTime;
    DrawScenes(now);
    if (profileWriter) profileWriter->Frame(now, frameMs, statistics);
    return true;
}

void Engine::ShowFrame()
{
    window->Swap();
    if (reportFirstFrame) {
        reportFirstFrame = false;
        const long long ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        // Prints the wall-clock time once, on the first shown frame, as seconds with nine digits
        // of nanoseconds.
        fprintf(stderr, "first frame: %lld.%09lld s\n", ns / 1000000000, ns % 1000000000);
    }
}

bool Engine::RunFrame()
{
    int32_t now = 0;
    if (!DrawFrame(&now)) return false;
    ShowFrame();
    return true;
}

void Engine::Finish()
{
    window->Destroy();
    music->Stop();
}

int Engine::Run(int32_t requestedStart)
{
    Prepare(requestedStart);
    while (RunFrame()) {}
    Finish();
    // Returns 1 whatever ended the loop.
    return 1;
}
