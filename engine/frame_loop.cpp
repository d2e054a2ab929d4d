#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/scene.h"
#include "core/scene_registry.h"
#include "diagnostics/profile_writer.h"
#include "engine/engine.h"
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
    timeline->Advance(-1);
    for (int32_t t = 0; t < requestedStart; ++t)
        timeline->Advance(t);

    if (musicReady) {
        music->Play();
        music->SetPosition(static_cast<uint32_t>(startTime));
    }
    timer->SetOffset(startTime);
    timer->Start();
    window->Show();

    previousFrameTime = 0;
    for (int i = 0; i < g_sceneTable.count; ++i) {
        g_sceneTable.scenes[i]->width = script->windowWidth;
        g_sceneTable.scenes[i]->height = script->windowHeight;
    }
    passClock.Start();
    if (profileWriter) profileWriter->Begin();
}

void Engine::BuildDrawList()
{
    drawCount = 0;
    for (int32_t layer = 0; layer <= 255; ++layer) {
        for (int32_t i = 0; i < g_sceneTable.count && drawCount < kDrawListSize; ++i) {
            Scene* scene = g_sceneTable.scenes[i].get();
            if (scene->visible && scene->layer == layer) drawList[drawCount++] = {scene, i};
        }
    }
    for (int32_t i = 0; i < g_sceneTable.count; ++i) {
        overlay->frameTimes[i] = 0;
        drawn[i] = false;
    }
}

void Engine::DrawScenes(int32_t now)
{
    overlay->passStart = PassClock();
    int32_t mark = overlay->passStart;
    for (int32_t i = 0; i < drawCount; ++i) {
        Scene* scene = drawList[i].scene;
        if (!scene->visible) continue;
        scene->frameDelta = now - previousFrameTime;
        scene->width = window->Width();
        scene->height = window->Height();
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

bool Engine::DrawFrame(int32_t* frameTime)
{
    if (frameListener) frameListener->FrameStarting();
    window->PumpMessage();
    bool ended = window->QuitRequested() || window->KeyDown(kKeyEscape) || (endAtDuration && Now() >= script->duration);
    if (ended) {
        window->Swap();
        return false;
    }
    int32_t now = Now();
    *frameTime = now;

    if (window->KeyDown(kKeyF12) && DebounceKey(kKeyF12, now)) overlay->visible = !overlay->visible;
    if (window->KeyDown(kKeySpace) && DebounceKey(kKeySpace, now)) overlay->showAll = !overlay->showAll;

    BuildDrawList();
    timeline->Advance(now);
    if (frameListener) frameListener->EventsFired(now);
    int32_t frameMs = now - previousFrameTime;
    DrawScenes(now);
    if (profileWriter) {
        profileWriter->Frame(
            now, frameMs,
            static_cast<int32_t>(static_cast<uint32_t>(overlay->passEnd) - static_cast<uint32_t>(overlay->passStart)),
            overlay->frameTimes, drawn, g_sceneTable.count);
    }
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
    return 1;
}
