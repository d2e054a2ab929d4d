/*
 * Brings the engine up in order. The constructor creates the owned subsystems and publishes the
 * texture server through g_textureServer. Setup compiles the script, applies window overrides,
 * opens the window and loads the music. InitScenes then initialises each declared scene, and
 * NoteScriptTextureNames records the texture names the script may bind.
 */
#include "engine/engine.h"

#include <cstdio>

#include "core/scene.h"
#include "core/scene_registry.h"
#include "data/file_system.h"
#include "platform/message_box.h"
#include "platform/stream_source.h"
#include "textures/texture_server.h"

Engine::Engine()
    : dataFiles(nullptr),
      musicFiles(nullptr),
      musicReady(false),
      drawList(),
      drawCount(0),
      startTime(0),
      previousFrameTime(0),
      profileWriter(nullptr),
      overlayFromStart(false),
      overlayShowAll(false),
      overrideWidth(0),
      overrideHeight(0),
      overrideFullscreen(-1)
{
    overlay = std::make_unique<DebugOverlay>();
    // statistics is a member, so the overlay's pointer stays valid as long as the engine exists.
    overlay->statistics = &statistics;
    textures = std::make_unique<TextureServer>();
    timer = std::make_unique<Timer>();
    window = std::make_unique<GLWindow>();
    music = std::make_unique<MusicPlayer>();
    script = std::make_unique<Script>();
    g_textureServer = textures.get();
}

Engine::~Engine()
{
    // Cleared only while it still names this engine's server, so a server published later is left
    // alone.
    if (g_textureServer == textures.get()) g_textureServer = nullptr;
}

namespace {

void ShowFindingBox(const ScriptFinding& finding)
{
    ShowMessageBox(kParseErrorCaption, ParseErrorText(finding).c_str(), kButtonsOk);
}

}  // namespace

ScriptFindings Engine::CompileScript(FileSystem* scriptFiles, const char* scriptName, FileSystem* data)
{
    // Kept for InitScenes, which passes it to each scene's Init.
    dataFiles = data;
    // A script that cannot be opened compiles as an empty one.
    scriptFiles->reader.Open(scriptName);
    // With boxes on, each finding shows a message box as it is made; otherwise an empty listener
    // is passed and the findings are only returned.
    return script->Compile(&scriptFiles->reader, dataFiles, findingBoxes ? ShowFindingBox : FindingListener());
}

void Engine::UseClock(const Timer::Counter& counter, int64_t frequency)
{
    timer->SetCounter(counter, frequency);
    if (window) window->FpsClock().SetCounter(counter, frequency);
}

void Engine::OverrideWindow(int32_t width, int32_t height, int fullscreen)
{
    overrideWidth = width;
    overrideHeight = height;
    overrideFullscreen = fullscreen;
}

ScriptFindings Engine::Setup(FileSystem* scriptFiles, const char* scriptName, FileSystem* data, FileSystem* musicSource)
{
    // Music is read from the data files unless a separate source is given.
    musicFiles = musicSource ? musicSource : data;
    ScriptFindings findings = CompileScript(scriptFiles, scriptName, data);
    KeepScriptShape();
    // Overrides are applied after compiling so that they replace the script's values; the size
    // needs both sides positive, and full screen any value from 0 up.
    if (overrideWidth > 0 && overrideHeight > 0) {
        script->windowWidth = overrideWidth;
        script->windowHeight = overrideHeight;
    }
    if (overrideFullscreen >= 0) script->fullscreen = overrideFullscreen != 0;

    // A window that cannot be created leaves the engine without one, as HasWindow reports, and
    // Setup goes on.
    if (!window->Create(script->title, script->windowWidth, script->windowHeight, 32, script->fullscreen)) {
        window.reset();
    }

    musicReady = false;
    music->InitAudio();
    // Silence has a reason the demo maker should hear about (a capture
    // renders its sound without a device).
    if (!music->Offline() && !music->DeviceOpen()) {
        const char* why = music->Output().OpenError();
        fprintf(stderr, "quorvex: no audio device could be opened%s%s%s; the demo plays without sound\n",
                *why ? " (" : "", why, *why ? ")" : "");
    }
    // The music is loaded even when the file was not found. The messages below are checked in
    // order: a missing file, a refused sample rate, then a load that returned handle 0.
    bool found = musicFiles->reader.Open(script->musicFile);
    // The reader keeps the bytes for the whole run, as the player needs.
    uint32_t handle = music->Load(musicFiles->reader.Data(), script->musicIsModule ? kMusicModule : kMusicStream,
                                  musicFiles->reader.Size());
    if (script->musicFile[0] && !found) {
        fprintf(stderr, "quorvex: music file \"%s\" not found; the demo plays without sound\n", script->musicFile);
    } else if (music->RefusedSampleRate() != 0) {
        fprintf(stderr, "quorvex: music %s: a sample rate of %d Hz is outside %d to %d Hz; playing on without sound\n",
                script->musicFile, music->RefusedSampleRate(), StreamSource::kMinSampleRate,
                StreamSource::kMaxSampleRate);
    } else if (script->musicFile[0] && handle == 0) {
        fprintf(stderr,
                "quorvex: music file \"%s\" cannot be played as a %s (the music line says %s); "
                "the demo plays without sound\n",
                script->musicFile, script->musicIsModule ? "tracker module" : "sampled stream",
                script->musicIsModule ? "yes: a module" : "no: a stream");
    }
    // Set even when loading failed.
    musicReady = true;
    return findings;
}

// The picture keeps the shape the script asked for, whatever size the
// window has.
void Engine::KeepScriptShape()
{
    if (stretchPicture) {
        window->KeepPictureShape(0, 0);
    } else {
        window->KeepPictureShape(script->windowWidth, script->windowHeight);
    }
}

int Engine::InitScenes()
{
    for (int i = 0; i < g_sceneTable.count; ++i) {
        Scene* scene = g_sceneTable.scenes[i].get();
        // The first scene whose Init returns nonzero stops the loop with a box naming it, and 0 is
        // returned; later scenes stay uninitialised.
        if (scene->Init(0, dataFiles) != 0) {
            char text[300];
            snprintf(text, sizeof text, "Failed Initializing scene. Scene name: %s", scene->name);
            ShowMessageBox("Error", text, kButtonsOk);
            return 0;
        }
    }
    return 1;
}

// Scenes take texture names only from text values of the script's lines (and
// from their own files), so the whole script says in advance which textures
// any scene may bind.
void Engine::NoteScriptTextureNames()
{
    for (const Event* e = script->eventList.head; e; e = e->next) {
        // Only text setup and command events carry names, and the whole list is walked.
        if (e->kind == SetupText || e->kind == CommandText) textures->NoteReferencedName(e->text);
    }
}
