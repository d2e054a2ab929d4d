/*
 * Builds the Engine's parts and loads a demo. Setup records the file systems, compiles the script,
 * makes the window from the script's title, size and fullscreen flag, and loads the script's
 * music. InitScenes then initializes each registered scene. The constructor publishes its
 * TextureServer as g_textureServer, and the destructor clears that global only while it still
 * points at this engine's server.
 */
#include "core/engine.h"

#include <cstdio>

#include "core/capture.h"
#include "core/scene.h"
#include "core/scene_registry.h"
#include "data/file_system.h"
#include "platform/message_box.h"

Engine::Engine()
    : dataFiles(nullptr), musicFiles(nullptr), musicReady(false), drawn(), drawList(),
      drawCount(0), startTime(0), previousFrameTime(0), capture(nullptr),
      profileWriter(nullptr), overlayFromStart(false), overlayShowAll(false)
{
    overlay = std::make_unique<DebugOverlay>();
    textures = std::make_unique<TextureServer>();
    timer = std::make_unique<Timer>();
    window = std::make_unique<GLWindow>();
    music = std::make_unique<MusicPlayer>();
    script = std::make_unique<Script>();
    g_textureServer = textures.get();
}

Engine::~Engine()
{
    // The check keeps the global pointing at another engine's server if that one was published
    // later.
    if (g_textureServer == textures.get()) g_textureServer = nullptr;
}

void Engine::CompileScript(FileSystem* scriptFiles, const char* scriptName, FileSystem* data)
{
    dataFiles = data;
    // A script that cannot be opened compiles as an empty one.
    scriptFiles->reader.Open(scriptName);
    script->Compile(&scriptFiles->reader, dataFiles);
}

void Engine::Setup(FileSystem* scriptFiles, const char* scriptName, FileSystem* data,
                   FileSystem* musicSource)
{
    // Music falls back to the data file system when no separate source is given.
    musicFiles = musicSource ? musicSource : data;
    CompileScript(scriptFiles, scriptName, data);

    if (!window->Create(script->title, script->windowWidth, script->windowHeight, 32,
                        script->fullscreen)) {
        // A failed Create leaves `window` null.
        window.reset();
    }

    musicReady = false;
    music->InitAudio();
    musicFiles->reader.Open(script->musicFile);
    // The reader keeps the bytes for the whole run, as the player needs.
    music->Load(musicFiles->reader.Data(),
                script->musicIsModule ? kMusicModule : kMusicStream,
                musicFiles->reader.Size());
    musicReady = true;
}

int Engine::InitScenes()
{
    for (int i = 0; i < g_sceneTable.count; ++i) {
        Scene* scene = g_sceneTable.scenes[i].get();
        // The first scene whose Init returns nonzero shows a message box and ends the loop. The
        // scenes after it are not initialized, and 0 is returned.
        if (scene->Init(0, dataFiles) != 0) {
            char text[300];
            snprintf(text, sizeof text, "Failed Initializing scene. Scene name: %s", scene->name);
            ShowMessageBox("Error", text, kButtonsOk);
            return 0;
        }
    }
    return 1;
}
