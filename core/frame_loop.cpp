#include <cstring>

#include "core/capture.h"
#include "core/engine.h"
#include "core/scene.h"
#include "core/scene_registry.h"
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
    profile.visible = false;
    profile.showAll = false;
    startTime = requestedStart != 0 ? requestedStart : script->start;
    InitScenes();
    profile.visible = false;
    textures->UploadAll();

    timeline = std::make_unique<Timeline>(script.get());
    timeline->Advance(-1);
    for (int32_t t = 0; t < requestedStart; ++t) timeline->Advance(t);

    if (musicReady) {
        music->Play();
        music->SetPosition(static_cast<uint32_t>(startTime));
    }
    if (capture) capture->Begin(this);
    timer->SetOffset(startTime);
    timer->Start();
    window->Show();

    previousFrameTime = 0;
    for (int i = 0; i < g_sceneTable.count; ++i) {
        g_sceneTable.scenes[i]->width = script->windowWidth;
        g_sceneTable.scenes[i]->height = script->windowHeight;
    }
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
    for (int32_t i = 0; i < g_sceneTable.count; ++i) profile.frameTimes[i] = 0;
}

void Engine::DrawScenes(int32_t now)
{
    profile.passStart = timer->Elapsed(1000000);
    int32_t mark = profile.passStart;
    for (int32_t i = 0; i < drawCount; ++i) {
        Scene* scene = drawList[i].scene;
        if (!scene->visible) continue;
        scene->frameDelta = now - previousFrameTime;
        scene->width = window->Width();
        scene->height = window->Height();
        scene->Render(scene->timeOffset + now);
        int32_t after = timer->Elapsed(1000000);
        profile.frameTimes[drawList[i].index] = after - mark;
        mark = after;
    }
    previousFrameTime = now;
    profile.passEnd = timer->Elapsed(1000000);
}

bool Engine::RunFrame()
{
    window->PumpMessage();
    bool ended = window->QuitRequested() || window->KeyDown(kKeyEscape) ||
                 timer->Milliseconds() >= script->duration ||
                 (capture && capture->Finished());
    if (ended) {
        window->Swap();
        return false;
    }
    int32_t now = timer->Milliseconds();

    if (window->KeyDown(kKeyF12) && DebounceKey(kKeyF12, now)) profile.visible = !profile.visible;
    if (window->KeyDown(kKeySpace) && DebounceKey(kKeySpace, now)) profile.showAll = !profile.showAll;

    BuildDrawList();
    timeline->Advance(now);
    DrawScenes(now);
    if (capture) capture->FrameDrawn(now);
    window->Swap();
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
    while (RunFrame()) {
    }
    Finish();
    return 1;
}
