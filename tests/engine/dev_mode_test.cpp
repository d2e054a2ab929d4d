/*
 * Checks live reloading of a demo script and the developer controls around it, driven by the
 * fixture's test-set clock (Ticks), its log of Probe renders and its list of boxes.
 * Engine::Rebuild compiles a script, puts its scenes in place at a given time and returns findings
 * instead of failing. DevMode wraps it: it reads the script through a callback, watches files, can
 * check each save, and adds seek, pause, loops and key handling. Tests build DevMode, call
 * SetUpEngine, then Start or Rebuild before stepping, and every file written is deleted
 * afterwards.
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

// Copies the characters without a terminating NUL, matching the byte counts passed to Rebuild.
std::vector<unsigned char> Bytes(const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); }

class DevModeTest : public EngineFixture {
protected:
    void TearDown() override
    {
        for (const std::string& name : written)
            unlink((folder + name).c_str());
        EngineFixture::TearDown();
    }
    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream out(folder + name, std::ios::binary);
        out << bytes;
        written.push_back(name);
    }
    // Render times of the scene with this id since the last call.
    std::vector<int32_t> Renders(int32_t id)
    {
        // Drains the fixture's render log, so each call returns only renders since the previous
        // one; a bare call, as after a pause or loop mark, just discards them.
        std::vector<int32_t> times;
        for (const ProbeCall& c : ProbeRenders()) {
            if (c.id == id) times.push_back(c.time);
        }
        ProbeRenders().clear();
        return times;
    }
    // The callback reopens script.txt on every call, returns false when it cannot be opened and
    // otherwise replaces text with the whole file.
    DevMode::ReadScript ReadFromFolder()
    {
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

// In kTwo scene x is declared before b, so b gets id 1 while x is never shown; sizeof - 1 leaves
// out the NUL.
const char kOne[] = "windowsize 64 48\nduration 100000\ndeclare \"Probe\" \"a\"\nshow 0 a 1\n";
const char kTwo[] = "windowsize 64 48\nduration 100000\ndeclare \"Probe\" \"x\"\ndeclare \"Probe\" \"b\"\nshow 0 b 1\n";

TEST_F(DevModeTest, RebuildKeepsTheDemoTimeOrKeepsTheRunningDemo)
{
    SetUpEngine();
    ASSERT_TRUE(engine->Rebuild(Bytes(kOne).data(), sizeof kOne - 1, 0, false).empty());
    Ticks() = 1;
    ASSERT_TRUE(engine->RunFrame());  // the show fires; drawn from the next frame
    Ticks() = 1500;
    ASSERT_TRUE(engine->RunFrame());
    // The render time equals the tick count, 1500.
    EXPECT_EQ(Renders(0), (std::vector<int32_t>{1500}));

    // Mistakes: nothing changes, the old scene still draws on, and the
    // findings come back instead of boxes.
    const std::string broken = "windowsize 64 48\nduration 100000\ndeclare \"Nope\" \"a\"\nshow 0 a 1\n";
    const ScriptFindings found =
        engine->Rebuild(Bytes(broken).data(), static_cast<uint32_t>(broken.size()), engine->Now(), false);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].line, 3);
    EXPECT_EQ(found[0].text, "No valid Scene type \"Nope\" found [inserting scene \"a\"]");
    EXPECT_EQ(found[1].line, 4);
    EXPECT_EQ(found[1].text, "EFFECT a not declared");
    EXPECT_EQ(found[1].causeLine, 3);
    // No boxes open, and the table still holds the one old scene a, which keeps drawing at tick
    // time.
    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(g_sceneTable.count, 1);
    EXPECT_STREQ(g_sceneTable.scenes[0]->name, "a");
    Ticks() = 1510;
    engine->RunFrame();
    EXPECT_EQ(Renders(0), (std::vector<int32_t>{1510}));

    // A good script replaces the scenes and goes on at the same time.
    ASSERT_TRUE(engine->Rebuild(Bytes(kTwo).data(), sizeof kTwo - 1, engine->Now(), false).empty());
    ASSERT_EQ(g_sceneTable.count, 2);
    EXPECT_STREQ(g_sceneTable.scenes[1]->name, "b");
    Ticks() = 1530;
    engine->RunFrame();
    EXPECT_EQ(Renders(1), (std::vector<int32_t>{1530}));
}

TEST_F(DevModeTest, ASavedScriptIsPickedUpAtTheSameTime)
{
    Write("script.txt", kOne);
    // Listening only across SetUpEngine makes script.txt the single watched file.
    DevMode dev(engine.get(), ReadFromFolder(), "");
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
    // Nothing is rewritten yet, so no change is reported until the next Write.
    EXPECT_FALSE(dev.FilesChanged());

    Write("script.txt", kTwo);
    ASSERT_TRUE(dev.FilesChanged());
    dev.Reload();
    Ticks() = 2016;
    ASSERT_TRUE(dev.Step());
    EXPECT_EQ(Renders(1), (std::vector<int32_t>{2016}));
    EXPECT_STREQ(g_sceneTable.scenes[1]->name, "b");
}

TEST_F(DevModeTest, EverySaveIsCheckedAndAScriptWithMistakesKeepsTheDemo)
{
    Write("script.txt", kOne);
    struct Checked {
        std::string text;
        std::vector<int32_t> lines;  // of the compiler's findings
    };
    std::vector<Checked> checked;
    // The check sees each saved text and the compiler's findings; returning their count lets the
    // compiler's verdict stand, so two findings keep the old scene and none lets kTwo in.
    DevMode dev(engine.get(), ReadFromFolder(), "",
                [&](const std::vector<unsigned char>& text, const ScriptFindings& compiled) {
                    Checked c{std::string(text.begin(), text.end()), {}};
                    for (const ScriptFinding& f : compiled)
                        c.lines.push_back(f.line);
                    checked.push_back(c);
                    return compiled.size();
                });
    SetUpEngine();
    dev.Start(0, Bytes(kOne));
    Ticks() = 1;
    ASSERT_TRUE(dev.Step());

    const std::string broken = "windowsize 64 48\nduration 100000\ndeclare \"Nope\" \"a\"\nshow 0 a 1\n";
    Write("script.txt", broken);
    dev.Reload();
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_EQ(checked[0].text, broken);
    EXPECT_EQ(checked[0].lines, (std::vector<int32_t>{3, 4}));
    ASSERT_EQ(g_sceneTable.count, 1);
    EXPECT_STREQ(g_sceneTable.scenes[0]->name, "a");

    // A script the compiler takes is checked all the same.
    Write("script.txt", kTwo);
    dev.Reload();
    ASSERT_EQ(checked.size(), 2u);
    EXPECT_EQ(checked[1].text, kTwo);
    EXPECT_TRUE(checked[1].lines.empty());
    ASSERT_EQ(g_sceneTable.count, 2);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DevModeTest, WithoutACheckTheCompilersFindingsArePrintedAtTheirLines)
{
    Write("script.txt", kOne);
    DevMode dev(engine.get(), ReadFromFolder(), "");
    SetUpEngine();
    dev.Start(0, Bytes(kOne));
    Write("script.txt", "windowsize 64 48\nduration 100000\ndeclare \"Nope\" \"a\"\nshow 0 a 1\nhide x a\n");
    testing::internal::CaptureStderr();
    dev.Reload();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "script.txt:3: No valid Scene type \"Nope\" found [inserting scene \"a\"]\n"
              "script.txt:5: Expected INTEGER parameter 0 (x)\n"
              "dev: the script has mistakes (above); still playing the last good one\n");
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
    EXPECT_TRUE(Renders(0).empty());  // not shown yet

    dev.Seek(3000);
    // 3 s into a 16-bit stereo stream at 44100 Hz.
    EXPECT_EQ(engine->Music().positionBytes, 3u * 44100u * 4u);
    Ticks() += 5;
    dev.Step();
    // The show and the timer fired in the replay: scene time 3005 - 1000.
    EXPECT_EQ(Renders(0), (std::vector<int32_t>{2005}));

    dev.Seek(-400);  // before the start: held at 1 ms
    // 1 ms of 16-bit stereo at 44100 Hz is 44100 * 4 / 1000 = 176.4 bytes, which comes to 176.
    EXPECT_EQ(engine->Music().positionBytes, 176u);
    Ticks() += 10;
    dev.Step();
    // Demo time 11 ms is still before the show at 500, so nothing draws.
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
    Renders(0);
    Ticks() = 1000;
    dev.Step();
    dev.TogglePause();
    Ticks() = 1500;
    // While paused each Step still draws, at the held time 1000.
    dev.Step();
    Ticks() = 1800;
    dev.Step();
    EXPECT_EQ(Renders(0), (std::vector<int32_t>{1000, 1000, 1000}));
    EXPECT_NE(dev.Title().find("1.000 s (paused)"), std::string::npos) << dev.Title();
    dev.TogglePause();
    Ticks() = 1850;
    dev.Step();
    // Resuming at tick 1850 gives 1050: the 850 paused ticks are taken off, an offset of 800.
    EXPECT_EQ(Renders(0), (std::vector<int32_t>{1050}));

    dev.MarkLoopStart();  // at 1050
    // 2850 - 800 puts the demo at 2050 for the loop's end.
    Ticks() = 2850;
    dev.Step();
    dev.MarkLoopEnd();  // at 2050
    ASSERT_TRUE(dev.Looping());
    Renders(0);
    Ticks() = 3900;  // past the end of the loop: back to its start
    dev.Step();
    // 3900 - 800 = 3100 lies past 2050, so the frame draws at the loop start, 1050.
    EXPECT_EQ(Renders(0), (std::vector<int32_t>{1050}));
    EXPECT_NE(dev.Title().find("[loop 1.050-2.050 s]"), std::string::npos) << dev.Title();
}

void Key(GLWindow* window, Uint32 type, SDL_Keycode key)
{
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
    // Flushing first keeps events already queued out of the first Step.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Ticks() = 1000;
    Key(engine->Window(), SDL_KEYDOWN, SDLK_p);
    dev.Step();
    ASSERT_TRUE(engine->ClockHeld());
    Key(engine->Window(), SDL_KEYUP, SDLK_p);
    // Real time, not Ticks: the wait passes the debounce interval by 20 ms so the second press
    // counts.
    std::this_thread::sleep_for(std::chrono::milliseconds(KeyDebounce::kInterval + 20));
    Key(engine->Window(), SDL_KEYDOWN, SDLK_p);
    dev.Step();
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
    // The rebuild is given time 0 and a duration of 3000; tick 5000 then lies past the end.
    ASSERT_TRUE(engine->Rebuild(Bytes(script).data(), static_cast<uint32_t>(script.size()), 0, false).empty());
    Ticks() = 5000;
    EXPECT_TRUE(dev.Step());
    EXPECT_TRUE(engine->ClockHeld());
    // Step keeps returning true, and the clock holds one millisecond short of the duration.
    EXPECT_EQ(engine->Now(), 2999);
}

}  // namespace
