/*
 * Drives the engine's dev mode through the engine fixture: rebuilding the script in place,
 * reloading a saved script file, seeking, pausing, looping and holding the clock at the demo's
 * end. Each check goes by the render times that a probe scene logs. A test moves time by setting
 * the fixture's Ticks(), then renders one frame with Step or RunFrame, and Renders drains the log
 * for one scene id so that each check sees only the frames since the last call. Files written into
 * the fixture's folder are removed in TearDown, and each DevMode is started with Start before it
 * is stepped.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/scene_registry.h"
#include "engine/dev_mode.h"
#include "engine/engine.h"
#include "engine/key_debounce.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/wav_builder.h"

namespace {

// Copies the string's characters into the byte vector that Rebuild and Start take.
std::vector<unsigned char> Bytes(const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); }

class DevModeTest : public EngineFixture {
protected:
    void TearDown() override
    {
        // The written files are removed before the base fixture tears the engine down.
        for (const std::string& name : written)
            unlink((folder + name).c_str());
        EngineFixture::TearDown();
    }
    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream out(folder + name, std::ios::binary);
        out << bytes;
        // The name is recorded so TearDown can remove the file.
        written.push_back(name);
    }
    // Render times of the scene with this id since the last call.
    std::vector<int32_t> Renders(int32_t id)
    {
        std::vector<int32_t> times;
        for (const ProbeCall& c : ProbeRenders()) {
            if (c.id == id) times.push_back(c.time);
        }
        // The whole log is cleared, including the entries of other ids, so a call discards the
        // renders of every other scene.
        ProbeRenders().clear();
        return times;
    }
    DevMode::ReadScript ReadFromFolder()
    {
        // Reads the folder's script.txt in binary; if it cannot be opened it returns false and
        // leaves the text as it was.
        return [this](std::vector<unsigned char>* text) {
            std::ifstream in(folder + "script.txt", std::ios::binary);
            if (!in) return false;
            std::stringstream ss;
            ss << in.rdbuf();
            *text = Bytes(ss.str());
            return true;
        };
    }
    std::vector<std::string> written;
};

// Scene "a" is id 0 and shown at time 0; the long duration keeps the demo from ending during the
// tests.
const char kOne[] = "windowsize 64 48\nduration 100000\ndeclare \"Probe\" \"a\"\nshow 0 a 1\n";
// "x" takes id 0 and "b" id 1, so only b, the shown scene, draws under id 1.
const char kTwo[] = "windowsize 64 48\nduration 100000\ndeclare \"Probe\" \"x\"\ndeclare \"Probe\" \"b\"\nshow 0 b 1\n";

TEST_F(DevModeTest, RebuildKeepsTheDemoTimeOrKeepsTheRunningDemo)
{
    SetUpEngine();
    ASSERT_TRUE(engine->Rebuild(Bytes(kOne).data(), sizeof kOne - 1, 0, false));
    Ticks() = 1;
    ASSERT_TRUE(engine->RunFrame());  // the show fires; drawn from the next frame
    Ticks() = 1500;
    ASSERT_TRUE(engine->RunFrame());
    // The scene draws at the tick time, 1500.
    EXPECT_EQ(Renders(0), (std::vector<int32_t>{1500}));

    // Mistakes: nothing changes, the old scene still draws on.
    const std::string broken = "windowsize 64 48\nduration 100000\ndeclare \"Nope\" \"a\"\nshow 0 a 1\n";
    // An unknown type makes the rebuild fail; the scene table and its one scene "a" stay as they
    // were.
    EXPECT_FALSE(engine->Rebuild(Bytes(broken).data(), static_cast<uint32_t>(broken.size()), engine->Now(), false));
    ASSERT_EQ(messages.size(), 2u);
    ASSERT_EQ(g_sceneTable.count, 1);
    EXPECT_STREQ(g_sceneTable.scenes[0]->name, "a");
    Ticks() = 1510;
    engine->RunFrame();
    EXPECT_EQ(Renders(0), (std::vector<int32_t>{1510}));

    // A good script replaces the scenes and goes on at the same time.
    ASSERT_TRUE(engine->Rebuild(Bytes(kTwo).data(), sizeof kTwo - 1, engine->Now(), false));
    ASSERT_EQ(g_sceneTable.count, 2);
    EXPECT_STREQ(g_sceneTable.scenes[1]->name, "b");
    Ticks() = 1530;
    engine->RunFrame();
    // Scene b, id 1, draws at 1530, the tick time.
    EXPECT_EQ(Renders(1), (std::vector<int32_t>{1530}));
}

TEST_F(DevModeTest, ASavedScriptIsPickedUpAtTheSameTime)
{
    Write("script.txt", kOne);
    DevMode dev(engine.get(), ReadFromFolder(), "");
    // Listening spans SetUpEngine, after which the script is the one watched file.
    dev.Listen(true);
    SetUpEngine();
    dev.Listen(false);
    EXPECT_EQ(dev.WatchedFiles(), (std::vector<std::string>{folder + "script.txt"}));
    dev.Start(0, Bytes(kOne));
    Ticks() = 1;
    ASSERT_TRUE(dev.Step());
    Ticks() = 2000;
    ASSERT_TRUE(dev.Step());
    EXPECT_EQ(Renders(0), (std::vector<int32_t>{2000}));
    // Nothing is reported until the script file is rewritten.
    EXPECT_FALSE(dev.FilesChanged());

    Write("script.txt", kTwo);
    ASSERT_TRUE(dev.FilesChanged());
    // The reloaded script keeps the running time: scene b draws at 2016.
    dev.Reload();
    Ticks() = 2016;
    ASSERT_TRUE(dev.Step());
    EXPECT_EQ(Renders(1), (std::vector<int32_t>{2016}));
    EXPECT_STREQ(g_sceneTable.scenes[1]->name, "b");
}

TEST_F(DevModeTest, SeekMovesSceneTimeAndTheMusic)
{
    std::vector<unsigned char> tone = ToneWav(44100, 10, 1000.0);
    Write("tone.wav", std::string(tone.begin(), tone.end()));
    const std::string script =
        "windowsize 64 48\nduration 100000\nmusic \"tone.wav\" no\n"
        "declare \"Probe\" \"a\"\nshow 500 a 1\ntimer 1000 a 0\n";
    Write("script.txt", script);
    DevMode dev(engine.get(), ReadFromFolder(), "");
    SetUpEngine();
    dev.Start(0, Bytes(script));
    Ticks() = 100;
    dev.Step();
    // The show is at 500 and the clock at 100, so nothing draws.
    EXPECT_TRUE(Renders(0).empty());  // not shown yet

    dev.Seek(3000);
    // 3 s into a 16-bit stereo stream at 44100 Hz.
    EXPECT_EQ(engine->Music().positionBytes, 3u * 44100u * 4u);
    Ticks() += 5;
    dev.Step();
    // The show and the timer fired in the replay: scene time 3005 - 1000.
    EXPECT_EQ(Renders(0), (std::vector<int32_t>{2005}));

    dev.Seek(-400);  // before the start: held at 1 ms
    // A 1 ms position at 44100 Hz and 4 bytes a sample is 176.4 bytes, kept as 176.
    EXPECT_EQ(engine->Music().positionBytes, 176u);
    Ticks() += 10;
    dev.Step();
    // At 11 ms the show at 500 has not fired in the replay.
    EXPECT_TRUE(Renders(0).empty());
}

TEST_F(DevModeTest, PauseHoldsTheClockAndALoopPlaysOver)
{
    Write("script.txt", kOne);
    DevMode dev(engine.get(), ReadFromFolder(), "");
    SetUpEngine();
    dev.Start(0, Bytes(kOne));
    Ticks() = 1;
    dev.Step();
    // This drops the first frame's render from the log.
    Renders(0);
    Ticks() = 1000;
    dev.Step();
    dev.TogglePause();
    Ticks() = 1500;
    dev.Step();
    Ticks() = 1800;
    dev.Step();
    // While paused, frames still draw, each at the held time 1000.
    EXPECT_EQ(Renders(0), (std::vector<int32_t>{1000, 1000, 1000}));
    EXPECT_NE(dev.Title().find("1.000 s (paused)"), std::string::npos) << dev.Title();
    dev.TogglePause();
    Ticks() = 1850;
    dev.Step();
    // The 800 paused milliseconds (ticks 1000 to 1800) are skipped: tick 1850 is demo time 1050.
    EXPECT_EQ(Renders(0), (std::vector<int32_t>{1050}));

    dev.MarkLoopStart();  // at 1050
    // Tick 2850 is demo time 2050.
    Ticks() = 2850;
    dev.Step();
    dev.MarkLoopEnd();  // at 2050
    ASSERT_TRUE(dev.Looping());
    Renders(0);
    // Tick 3900 would be demo time 3100, past the loop's end at 2050.
    Ticks() = 3900;  // past the end of the loop: back to its start
    dev.Step();
    EXPECT_EQ(Renders(0), (std::vector<int32_t>{1050}));
    EXPECT_NE(dev.Title().find("[loop 1.050-2.050 s]"), std::string::npos) << dev.Title();
}

void Key(GLWindow* window, Uint32 type, SDL_Keycode key)
{
    // Zeroed so that every field but the type and key is empty.
    SDL_Event e = {};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
    // The window takes one message at a time, and it may have some of its
    // own waiting.
    for (int i = 0; i < 8; ++i)
        window->PumpMessage();
}

// The keys are debounced on the wall clock: the demo clock stands still
// while paused, and a second P must still go on.
TEST_F(DevModeTest, PAgainWhilePausedGoesOn)
{
    DevMode dev(engine.get(), ReadFromFolder(), "");
    SetUpEngine();
    dev.Start(0, Bytes(kOne));
    // Flushing drops older events so that only the keys pushed here reach the window.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Ticks() = 1000;
    Key(engine->Window(), SDL_KEYDOWN, SDLK_p);
    dev.Step();
    // The first P pauses the clock.
    ASSERT_TRUE(engine->ClockHeld());
    Key(engine->Window(), SDL_KEYUP, SDLK_p);
    // The wait passes on the wall clock while Ticks() stays at 1000, so only real time can clear
    // the debounce.
    std::this_thread::sleep_for(std::chrono::milliseconds(KeyDebounce::kInterval + 20));
    Key(engine->Window(), SDL_KEYDOWN, SDLK_p);
    dev.Step();
    // The second P resumes.
    EXPECT_FALSE(engine->ClockHeld());
}

TEST_F(DevModeTest, TheEndOfTheDemoHoldsTheClock)
{
    const std::string script = "windowsize 64 48\nduration 3000\ndeclare \"Probe\" \"a\"\nshow 0 a 1\n";
    DevMode dev(engine.get(), ReadFromFolder(), "");
    SetUpEngine();
    dev.Start(0, Bytes(script));
    Ticks() = 10;
    dev.Step();
    ASSERT_TRUE(engine->Rebuild(Bytes(script).data(), static_cast<uint32_t>(script.size()), 0, false));
    Ticks() = 5000;
    // Stepping past the 3000 ms duration still succeeds, and the clock is held at 2999, one
    // millisecond before the end.
    EXPECT_TRUE(dev.Step());
    EXPECT_TRUE(engine->ClockHeld());
    EXPECT_EQ(engine->Now(), 2999);
}

}  // namespace
