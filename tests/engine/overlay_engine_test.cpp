// The overlay and the profile in the frame loop, and the player's options.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/scene_registry.h"
#include "diagnostics/profile_writer.h"
#include "engine/engine.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/player_run.h"
#include "tests/support/temp_folder.h"

namespace {

// Points at the fixture's tick counter, set in SetUp, so CostlyScene and the timing lambda share
// one clock.
int64_t* g_clock = nullptr;

// Takes `cost` milliseconds of the fixture's clock in every Render.
class CostlyScene : public ProbeScene {
public:
    // Moves the shared clock on by cost after the probe's record, so time measured around this
    // Render grows by exactly cost.
    int32_t Render(int32_t time) override
    {
        ProbeScene::Render(time);
        *g_clock += cost;
        return 1;
    }
    int cost = 0;
};
Scene* CreateCostlyScene() { return new CostlyScene(); }

// Splits on every comma and ignores quotes, so a quoted header cell containing a comma is split in
// two; the tests read headers like that separately.
std::vector<std::vector<std::string>> ReadCsv(const std::string& path)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ','))
            cells.push_back(cell);
        // getline gives no cell after a final comma, so the trailing empty cell is added by hand.
        if (!line.empty() && line.back() == ',') cells.push_back("");
        rows.push_back(cells);
    }
    return rows;
}

class OverlayEngineTest : public EngineFixture {
protected:
    // Declares a Costly scene and sets up the table entry just added, which is that scene.
    CostlyScene* Costly(const char* name, int32_t layer, int cost, bool visible = true)
    {
        EXPECT_TRUE(Declare("Costly", name));
        CostlyScene* s = static_cast<CostlyScene*>(g_sceneTable.scenes[g_sceneTable.count - 1].get());
        s->layer = layer;
        s->visible = visible;
        s->cost = cost;
        return s;
    }
    void SetUp() override
    {
        EngineFixture::SetUp();
        Register("Costly", CreateCostlyScene);
        g_clock = &Ticks();
        // With the factor 1000, a scene costing 3 clock ms is recorded as 3000.
        engine->TimeScenesWith([] { return *g_clock; }, 1000);
    }
};

TEST_F(OverlayEngineTest, HiddenUntilAskedToShowFromTheStart)
{
    SetUpEngine();
    engine->Prepare(0);
    EXPECT_FALSE(engine->Overlay().visible);
    EXPECT_EQ(engine->Overlay().showAll, 0);
}

TEST_F(OverlayEngineTest, FrameTimesAndPassOfTheDrawnScenes)
{
    SetUpEngine();
    Costly("slow", 2, 3);
    Costly("fast", 1, 1);
    Costly("off", 0, 5, false);
    engine->ShowOverlayFromStart(true);
    engine->Prepare(0);
    EXPECT_TRUE(engine->Overlay().visible);
    EXPECT_EQ(engine->Overlay().showAll, 1);
    Ticks() = 100;
    ASSERT_TRUE(engine->RunFrame());
    const FrameStatistics& f = engine->Statistics();
    EXPECT_EQ(f.count, 3);
    // Times are indexed by declaration order: slow 3 ms as 3000, fast 1 ms as 1000, and the hidden
    // scene 0.
    EXPECT_EQ(f.frameTimes[0], 3000);
    EXPECT_EQ(f.frameTimes[1], 1000);
    EXPECT_EQ(f.frameTimes[2], 0);
    EXPECT_TRUE(f.drawn[0] && f.drawn[1]);
    EXPECT_FALSE(f.drawn[2]);
    EXPECT_EQ(f.passEnd - f.passStart, 4000);
    EXPECT_EQ(f.PassTime(), 4000);
    // 3000 of the 4000 pass is 75 %.
    EXPECT_EQ(OverlayShare(f.frameTimes[0], f.passStart, f.passEnd), 75);
    // The overlay was drawn from the engine's record: its spinner counted
    // the frame.
    const DebugOverlay& o = engine->Overlay();
    // The overlay reads the engine's own record, not a copy.
    EXPECT_EQ(o.statistics, &f);
    EXPECT_EQ(o.spinnerTick, 1);
}

TEST_F(OverlayEngineTest, F12ShowsAndHidesTheDrawnOverlay)
{
    SetUpEngine();
    Costly("a", 0, 0);
    engine->Prepare(0);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Ticks() = 10;
    engine->RunFrame();
    // The overlay starts hidden, so it is not drawn and its spinner has not moved.
    EXPECT_EQ(engine->Overlay().spinnerTick, 0);  // hidden: not drawn

    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F12;
    SDL_PushEvent(&e);
    Ticks() = 1000;
    engine->RunFrame();
    Ticks() = 1100;
    engine->RunFrame();
    EXPECT_TRUE(engine->Overlay().visible);
    EXPECT_EQ(engine->Overlay().spinnerTick, 2);  // drawn in both frames

    // The window takes one message a frame: give each key event frames of
    // its own.
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    Ticks() = 1200;
    for (int i = 0; i < 3; ++i)
        engine->RunFrame();
    e.type = SDL_KEYDOWN;
    SDL_PushEvent(&e);
    Ticks() = 1400;
    for (int i = 0; i < 3; ++i)
        engine->RunFrame();
    // The second press comes at 1400, 400 ms after the first, so the debounce lets it toggle the
    // overlay off.
    EXPECT_FALSE(engine->Overlay().visible);
    int32_t tick = engine->Overlay().spinnerTick;
    Ticks() = 1500;
    engine->RunFrame();
    EXPECT_EQ(engine->Overlay().spinnerTick, tick);  // not drawn once hidden
}

TEST_F(OverlayEngineTest, ProfileHasARowPerFrameWithTheDrawnScenes)
{
    std::string path = folder + "profile.csv";
    ProfileWriter writer;
    ASSERT_TRUE(writer.Open(path.c_str()));
    SetUpEngine();
    // Draw order is fast (layer 1) then slow (layer 2); columns follow declaration order.
    Costly("slow", 2, 3);
    Costly("hidden, with a comma", 1, 1, false);
    Costly("fast", 1, 2);
    engine->SetProfileWriter(&writer);
    engine->Prepare(0);
    for (int64_t t : {10, 30, 55}) {
        Ticks() = t;
        ASSERT_TRUE(engine->RunFrame());
    }
    ASSERT_TRUE(writer.Close());
    // Rows counts frame rows only, not the header.
    EXPECT_EQ(writer.Rows(), 3);

    std::ifstream in(path);
    std::string header;
    std::getline(in, header);
    // A name containing a comma is quoted in the header.
    EXPECT_EQ(header, "time_ms,frame_ms,pass_us,slow,\"hidden, with a comma\",fast");
    std::vector<std::vector<std::string>> rows = ReadCsv(path);
    // The header plus three frames; the header's split from ReadCsv is never checked.
    ASSERT_EQ(rows.size(), 4u);
    // Each frame: the clock set before it, the interval since the last
    // frame, then 5 ms of scenes (the clock moved while they drew).
    const int32_t times[] = {10, 30, 55};
    // Intervals: 10 from the start, then 30 - 10 and 55 - 30.
    const int32_t frames[] = {10, 20, 25};
    for (int f = 0; f < 3; ++f) {
        const std::vector<std::string>& row = rows[f + 1];
        ASSERT_EQ(row.size(), 6u) << f;
        EXPECT_EQ(row[0], std::to_string(times[f]));
        EXPECT_EQ(row[1], std::to_string(frames[f]));
        EXPECT_EQ(row[2], "5000");
        EXPECT_EQ(row[3], "3000");
        // The hidden scene's cell is empty, not 0.
        EXPECT_EQ(row[4], "");
        EXPECT_EQ(row[5], "2000");
    }
    remove(path.c_str());
}

// --- the player ---

TempFolder DemoFolder()
{
    TempFolder demo;
    const std::string& dir = demo.Path();
    // The sky clears to white and is shown at 0; "unused" is never shown, so its column stays
    // empty.
    WriteTextFile(dir + "/script.txt",
                  "windowsize 800, 600\r\n"
                  "duration 1000\r\n"
                  "declare \"Clear\" \"sky\"\r\n"
                  "declare \"Clear\" \"unused\"\r\n"
                  "setup sky \"colorR\" 1\r\n"
                  "setup sky \"colorG\" 1\r\n"
                  "setup sky \"colorB\" 1\r\n"
                  "show 0 sky 0\r\n");
    return demo;
}

TEST(OverlayPlayerTest, ProfileOfACaptureHasOneRowPerFrame)
{
    const TempFolder demo = DemoFolder();
    const std::string& dir = demo.Path();
    // Capturing to 100 ms at 60 fps writes the frames at 0 through 83 ms.
    PlayerResult r = RunPlayer(dir, {"--capture", "out", "--to", "100", "--profile", "p.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::vector<std::string>> rows = ReadCsv(dir + "/p.csv");
    // 0, 16, 33, 50, 66 and 83 ms at 60 frames a second.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"time_ms", "frame_ms", "pass_us", "sky", "unused"}));
    EXPECT_EQ(rows[1][0], "0");
    EXPECT_EQ(rows[1][3], "");  // shown by the first frame's event: drawn from the next
    for (size_t f = 2; f < rows.size(); ++f) {
        ASSERT_EQ(rows[f].size(), 5u);
        int32_t frame = atoi(rows[f][1].c_str());
        EXPECT_TRUE(frame == 16 || frame == 17) << rows[f][1];
        int32_t pass = atoi(rows[f][2].c_str());
        int32_t sky = atoi(rows[f][3].c_str());
        // From the second frame on, sky is drawn in every frame and its time fits within the pass.
        EXPECT_NE(rows[f][3], "");
        EXPECT_GE(sky, 0);
        EXPECT_LE(sky, pass);
        EXPECT_LT(pass, 2000000);  // a clear takes far less than 2 s
        EXPECT_EQ(rows[f][4], "");
    }
}

TEST(OverlayPlayerTest, OverlayOptionShowsThePanelInCapturedFrames)
{
    const TempFolder demo = DemoFolder();
    const std::string& dir = demo.Path();
    // Frame 500 from runs with and without the overlay is compared at fixed pixels.
    PlayerResult r = RunPlayer(dir, {"--capture", "out", "--frames", "500", "--overlay"});
    ASSERT_EQ(r.status, 0) << r.err;
    PlayerResult plain = RunPlayer(dir, {"--capture", "plain", "--frames", "500"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    RgbImage with, without;
    ASSERT_TRUE(ReadPng(dir + "/out/frame-500.png", &with));
    ASSERT_TRUE(ReadPng(dir + "/plain/frame-500.png", &without));
    ASSERT_EQ(with.width, 800);
    // The panel darkens the white sky to 30 %; below it the sky is untouched.
    EXPECT_NEAR(with.At(600, 300)[0], 77, 3);
    EXPECT_EQ(without.At(600, 300)[0], 255);
    EXPECT_EQ(with.At(400, 500)[0], 255);
}

TEST(OverlayPlayerTest, OptionErrors)
{
    const TempFolder demo = DemoFolder();
    const std::string& dir = demo.Path();
    // --profile without its path is a usage error, status 2.
    EXPECT_EQ(RunPlayer(dir, {"--profile"}).status, 2);
    PlayerResult r = RunPlayer(dir, {"--capture", "out", "--profile", "no/such/dir/p.csv"});
    // A profile that cannot be opened fails the run with status 1 and names the path.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no/such/dir/p.csv"), std::string::npos) << r.err;
    // "all" is taken as the overlay's argument, anything else is an option.
    EXPECT_EQ(RunPlayer(dir, {"--capture", "out", "--to", "20", "--overlay", "all"}).status, 0);
    EXPECT_EQ(RunPlayer(dir, {"--capture", "out", "--overlay", "--to", "20"}).status, 0);
}

}  // namespace
