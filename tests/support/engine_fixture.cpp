/*
 * Gives each engine test a fresh world and a hand-driven clock: SetUp picks SDL's offscreen video
 * and dummy audio drivers, resets the scene registry, scene table and key debounce, registers
 * Probe, and makes an Engine whose clock and scene timing both read g_ticks through TestCounter
 * with 1000. Tests move time by writing through Ticks(). SetUpEngine fills the compiled script's
 * size and timing and opens three directory file systems over the temp folder before Setup;
 * TearDown destroys any window before dropping the engine.
 */
#include "tests/support/engine_fixture.h"

#include <cstdlib>

#include "core/scene_registry.h"
#include "engine/key_debounce.h"
#include "platform/timer.h"

namespace {
int64_t g_ticks = 0;

int64_t TestCounter() { return g_ticks; }
}  // namespace

int64_t& EngineFixture::Ticks() { return g_ticks; }

void EngineFixture::SetUp()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ResetSceneRegistry();
    ResetSceneTable();
    ResetKeyDebounce();
    Register("Probe", CreateProbeScene);
    ProbeRenders().clear();
    ProbeRenders().reserve(100000);
    g_ticks = 0;
    ASSERT_TRUE(temp.Made());
    folder = temp.Path() + "/";
    engine = std::make_unique<Engine>();
    engine->UseClock(TestCounter, 1000);
    engine->TimeScenesWith(TestCounter, 1000);
}

void EngineFixture::TearDown()
{
    if (engine && engine->HasWindow()) engine->Window()->Destroy();
    engine.reset();
    ResetSceneTable();
    ResetSceneRegistry();
}

void EngineFixture::SetUpEngine(int32_t width, int32_t height, int32_t duration, int32_t start)
{
    Script& s = engine->CompiledScript();
    s.windowWidth = width;
    s.windowHeight = height;
    s.duration = duration;
    s.start = start;
    scriptFiles.Open(FileSystem::kModeDirectory, folder.c_str(), nullptr);
    dataFiles.Open(FileSystem::kModeDirectory, folder.c_str(), nullptr);
    musicFiles.Open(FileSystem::kModeDirectory, folder.c_str(), nullptr);
    engine->Setup(&scriptFiles, "script.txt", &dataFiles, &musicFiles);
    ASSERT_TRUE(engine->HasWindow());
}

std::vector<std::string> EngineFixture::Boxes() const
{
    std::vector<std::string> shown;
    for (const MessageBoxCapture::Box& b : boxes.Boxes())
        shown.push_back(b.caption + ": " + b.text);
    return shown;
}

ProbeScene* EngineFixture::DeclareProbe(const char* name, int32_t layer, bool visible)
{
    EXPECT_TRUE(Declare("Probe", name));
    // The scene just declared is the last entry of g_sceneTable, so it is read right after
    // Declare.
    ProbeScene* scene = static_cast<ProbeScene*>(g_sceneTable.scenes[g_sceneTable.count - 1].get());
    scene->layer = layer;
    scene->visible = visible;
    return scene;
}
