// Live editing: the demo rebuilt from a script in memory, and a clock that
// can stand still.
#include <cstdio>

#include "core/scene.h"
#include "core/scene_registry.h"
#include "data/file_system.h"
#include "engine/engine.h"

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

ScriptFindings Engine::Rebuild(const unsigned char* text, uint32_t size, int32_t time, bool reloadMusic)
{
    // The running demo's scenes and textures step aside while the new script
    // compiles, so a script with mistakes can leave them as they were.
    SceneTable running = std::move(g_sceneTable);
    ResetSceneTable();
    auto newTextures = std::make_unique<TextureServer>();
    g_textureServer = newTextures.get();
    auto newScript = std::make_unique<Script>();
    ScriptFindings findings = newScript->CompileText(text, size, dataFiles);
    if (!findings.empty()) {
        g_sceneTable = std::move(running);  // the new scenes go
        g_textureServer = textures.get();
        return findings;
    }
    // The old scenes go with `running`; the old textures leave GL, and GL
    // goes back to the state of a fresh start.
    textures->DeleteUploaded();
    window->ResetGLState();
    textures = std::move(newTextures);
    script = std::move(newScript);
    KeepScriptShape();
    if (reloadMusic && musicReady) {
        music->Stop();
        musicFiles->reader.Open(script->musicFile);
        music->Load(musicFiles->reader.Data(), script->musicIsModule ? kMusicModule : kMusicStream,
                    musicFiles->reader.Size());
    }
    const bool held = clockHeld;
    clockHeld = false;
    Prepare(time, true);
    if (held) HoldClock(startTime);
    return findings;
}
