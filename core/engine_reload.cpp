// Live editing: the demo rebuilt from a script in memory, and a clock that
// can stand still.
#include <cstdio>

#include "core/engine.h"
#include "core/scene.h"
#include "core/scene_registry.h"
#include "data/file_system.h"
#include "platform/gl_state_cache.h"
#include "platform/message_box.h"

int32_t Engine::Now() { return clockHeld ? heldTime : timer->Milliseconds(); }

void Engine::HoldClock(int32_t time)
{
    heldTime = time;
    if (!clockHeld) music->Stop();
    clockHeld = true;
}

void Engine::ReleaseClock()
{
    if (!clockHeld) return;
    clockHeld = false;
    if (musicReady) {
        music->Play();
        music->SetPosition(static_cast<uint32_t>(heldTime < 0 ? 0 : heldTime));
    }
    timer->SetOffset(heldTime);
    timer->Start();
}

bool Engine::Rebuild(const unsigned char* text, uint32_t size, int32_t time, bool reloadMusic)
{
    // The running demo's scenes and textures step aside while the new script
    // compiles, so a script with mistakes can leave them as they were.
    SceneTable running = g_sceneTable;
    ResetSceneTable();
    std::unique_ptr<TextureServer> newTextures(new TextureServer());
    g_textureServer = newTextures.get();
    std::unique_ptr<Script> newScript(new Script());
    const int before = MessageBoxCount();
    newScript->CompileText(text, size, dataFiles);
    if (MessageBoxCount() != before) {
        for (int i = 0; i < g_sceneTable.count; ++i) delete g_sceneTable.scenes[i];
        g_sceneTable = running;
        g_textureServer = textures.get();
        return false;
    }
    // The old demo is gone for good: its scenes are ours to free now.
    for (int i = 0; i < running.count; ++i) delete running.scenes[i];
    textures->DeleteUploaded();
    GLStateCache::Reset();
    textures = std::move(newTextures);
    script = std::move(newScript);
    if (reloadMusic && musicReady) {
        music->Stop();
        musicFiles->reader.Open(script->musicFile);
        music->Load(musicFiles->reader.Data(), script->musicIsModule ? kMusicModule : kMusicStream,
                    musicFiles->reader.Size());
    }
    const bool held = clockHeld;
    clockHeld = false;
    Prepare(time);
    if (held) HoldClock(startTime);
    return true;
}
