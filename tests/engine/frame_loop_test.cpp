/*
 * Tests for the engine's frame loop, run through EngineFixture's probe scenes, which record each
 * Render call with its scene id, time, frame delta and picture rectangle. Each test declares
 * scenes, calls Prepare and then sets the fixture's clock with Ticks() before each RunFrame, so
 * every time and delta below follows from those tick values. The tests cover draw order by layer,
 * scene times, the end at the script's duration, init failures, a replayed start time, window
 * overrides, the F12 and Escape keys with their shared debounce state, and drawing the picture
 * between black bars.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "core/scene_registry.h"
#include "engine/engine.h"
#include "engine/key_debounce.h"
#include "platform/gl.h"
#include "platform/keys.h"
#include "scenes/clear.h"
#include "tests/support/engine_fixture.h"

namespace {

// Reads the fixture's render record in call order, so the order of ids is the order the frame drew
// the scenes.
std::vector<int32_t> RenderedIds()
{
    std::vector<int32_t> ids;
    for (const ProbeCall& c : ProbeRenders())
        ids.push_back(c.id);
    return ids;
}

class FrameLoopTest : public EngineFixture {};

TEST_F(FrameLoopTest, DrawsByLayerThenDeclarationAndSkipsLayersOutOfRange)
{
    SetUpEngine();
    DeclareProbe("a", 1);         // id 0
    DeclareProbe("b", 0);         // id 1
    DeclareProbe("c", 1);         // id 2
    DeclareProbe("d", 300);       // id 3: never drawn
    DeclareProbe("e", -1);        // id 4: never drawn
    DeclareProbe("f", 0, false);  // id 5: hidden
    engine->Prepare(0);
    Ticks() = 10;
    ASSERT_TRUE(engine->RunFrame());
    // Layer 0 comes first (b, id 1), then layer 1 in declaration order (a then c); layers 300 and
    // -1 and the hidden f never reach Render.
    EXPECT_EQ(RenderedIds(), (std::vector<int32_t>{1, 0, 2}));
}

TEST_F(FrameLoopTest, SceneHiddenDuringTheFrameIsSkipped)
{
    SetUpEngine();
    ProbeScene* first = DeclareProbe("first", 0);
    ProbeScene* second = DeclareProbe("second", 1);
    // The first scene hides the second while it renders, and layer 1 is drawn afterwards, so
    // visibility is checked as each scene's turn comes, not once when the frame starts.
    first->hideOnRender = second;
    engine->Prepare(0);
    Ticks() = 5;
    engine->RunFrame();
    EXPECT_EQ(RenderedIds(), (std::vector<int32_t>{0}));
}

TEST_F(FrameLoopTest, FirstFrameDeltaIsTheWholeTimeThenTheFrameInterval)
{
    // Script start 60000: at tick 4 the time is 60004, and the first delta is that whole time; at
    // tick 21 the delta is 21 - 4 = 17.
    SetUpEngine(64, 48, 100000, 60000);
    DeclareProbe("p", 5);
    engine->Prepare(0);
    Ticks() = 4;
    engine->RunFrame();
    Ticks() = 21;
    engine->RunFrame();
    ASSERT_EQ(ProbeRenders().size(), 2u);
    EXPECT_EQ(ProbeRenders()[0].time, 60004);
    EXPECT_EQ(ProbeRenders()[0].frameDelta, 60004);
    EXPECT_EQ(ProbeRenders()[1].frameDelta, 17);
    EXPECT_EQ(ProbeRenders()[1].width, 64);
    EXPECT_EQ(ProbeRenders()[1].height, 48);
}

TEST_F(FrameLoopTest, SceneTimeAddsItsOffset)
{
    SetUpEngine();
    ProbeScene* p = DeclareProbe("p", 5);
    // Tick 1000 plus an offset of -250 gives 750.
    p->timeOffset = -250;
    engine->Prepare(0);
    Ticks() = 1000;
    engine->RunFrame();
    ASSERT_EQ(ProbeRenders().size(), 1u);
    EXPECT_EQ(ProbeRenders()[0].time, 750);
}

TEST_F(FrameLoopTest, DurationIsAnAbsoluteScriptTime)
{
    // Start 5000 plus tick 99 is 5099, still before 5100; at tick 100 the time reaches 5100 and
    // the frame ends before drawing, which leaves one render.
    SetUpEngine(64, 48, 5100, 5000);
    DeclareProbe("p", 0);
    engine->Prepare(0);
    Ticks() = 99;
    EXPECT_TRUE(engine->RunFrame());
    Ticks() = 100;
    EXPECT_FALSE(engine->RunFrame());
    EXPECT_EQ(ProbeRenders().size(), 1u);
}

TEST_F(FrameLoopTest, ZeroDurationEndsAtTheFirstTest)
{
    SetUpEngine(64, 48, 0);
    DeclareProbe("p", 0);
    engine->Prepare(0);
    EXPECT_FALSE(engine->RunFrame());
    EXPECT_TRUE(ProbeRenders().empty());
}

TEST_F(FrameLoopTest, FailedInitStopsTheRestAndIsReported)
{
    SetUpEngine();
    ProbeScene* a = DeclareProbe("first", 0);
    ProbeScene* b = DeclareProbe("second", 0);
    ProbeScene* c = DeclareProbe("third", 0);
    // The second scene's failed init stops Prepare before the third; that single failure is what
    // puts up the box.
    b->initResult = 1;
    engine->Prepare(0);
    EXPECT_EQ(a->Inits(), 1);
    EXPECT_EQ(b->Inits(), 1);
    EXPECT_EQ(c->Inits(), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Error: Failed Initializing scene. Scene name: second");
    Ticks() = 1;
    engine->RunFrame();
    EXPECT_EQ(ProbeRenders().size(), 3u);  // the demo still runs
}

// A start time handed to Run replays every millisecond before it, so an
// early command is overtaken by a slide that ends later; the script's own
// "start" fires everything in the first frame, the slide first.
TEST_F(FrameLoopTest, StartTimeReplaysEveryMillisecondBeforeIt)
{
    // The slide starts at 0, the command at 100 and the show at 1500, all well before the start
    // time of 2000.
    const char* lines[] = {"slide 0 p \"x\" 0 1000 1000", "command 100 p \"x\" 7", "show 1500 p 9"};
    struct Case {
        int32_t scriptStart, runStart;
        float lastValue;
        int calls;  // before the first frame
    } cases[] = {
        {0, 2000, 1000.0f, 1002},
        {2000, 0, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runStart);
        // Rebuilding the fixture gives each case a fresh engine, an empty render record and an
        // empty box record.
        TearDown();
        SetUp();
        SetUpEngine(64, 48, 100000, c.scriptStart);
        ProbeScene* p = DeclareProbe("p", 0, false);
        Script& script = engine->CompiledScript();
        // Lines are compiled straight into the engine's script; BuildArrays must follow before
        // Prepare can replay them.
        for (int i = 0; i < 3; ++i)
            script.CompileLine(i + 1, lines[i], nullptr);
        script.BuildArrays();
        engine->Prepare(c.runStart);
        // The start is 2000 in both cases, whether it comes from the script or from Prepare.
        EXPECT_EQ(engine->StartTime(), 2000);
        EXPECT_EQ(p->FloatCommands(), c.calls);
        EXPECT_FLOAT_EQ(p->LastFloatCommand(), c.lastValue);
        // Only the replay has fired the show at 1500 before the first frame.
        EXPECT_EQ(p->visible, c.runStart != 0);
        Ticks() = 5;
        ASSERT_TRUE(engine->RunFrame());
        // In the script-start case every event fires in the first frame with the slide first, so
        // the command's 7 comes last.
        EXPECT_FLOAT_EQ(p->LastFloatCommand(), c.runStart != 0 ? 1000.0f : 7.0f);
        EXPECT_EQ(p->layer, 9);
        // A scene shown by an event in the first frame is drawn only from the next, so the
        // script-start case draws nothing.
        ASSERT_EQ(ProbeRenders().size(), c.runStart != 0 ? 1u : 0u);
        if (c.runStart != 0) {
            // Start 2000 plus tick 5.
            EXPECT_EQ(ProbeRenders()[0].time, 2005);
        }
    }
}

TEST_F(FrameLoopTest, WindowOverridesReplaceTheScriptsSettings)
{
    // Set before SetUpEngine, the override replaces the script's 64 x 48, and its 0 clears the
    // fullscreen flag set on the script.
    engine->OverrideWindow(100, 80, 0);
    engine->CompiledScript().fullscreen = true;
    SetUpEngine(64, 48);
    EXPECT_EQ(engine->CompiledScript().windowWidth, 100);
    EXPECT_EQ(engine->CompiledScript().windowHeight, 80);
    EXPECT_FALSE(engine->CompiledScript().fullscreen);
    EXPECT_EQ(engine->Window()->Width(), 100);
    EXPECT_EQ(engine->Window()->Height(), 80);
    EXPECT_FALSE(engine->Window()->IsFullscreen());
    DeclareProbe("p", 0);
    engine->Prepare(0);
    Ticks() = 5;
    engine->RunFrame();
    ASSERT_EQ(ProbeRenders().size(), 1u);
    EXPECT_EQ(ProbeRenders()[0].width, 100);
}

// Queues one SDL key event for the next RunFrame to read.
void PushKey(Uint32 type, SDL_Keycode key)
{
    SDL_Event e = {};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

TEST_F(FrameLoopTest, HeldF12TogglesTheOverlayEvery300Ms)
{
    SetUpEngine();
    engine->Prepare(0);
    // Flushing drops events queued earlier, such as by window creation, so only the pushed key
    // reaches the frame.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    PushKey(SDL_KEYDOWN, SDLK_F12);
    Ticks() = 1000;
    engine->RunFrame();
    EXPECT_TRUE(engine->Overlay().visible);
    Ticks() = 1299;
    engine->RunFrame();
    EXPECT_TRUE(engine->Overlay().visible);  // held, within 300 ms
    Ticks() = 1300;
    engine->RunFrame();
    // Only one key-down was pushed: the key counts as held, and 1300 is exactly 300 ms after the
    // press at 1000, so it toggles again.
    EXPECT_FALSE(engine->Overlay().visible);  // held on: toggles again
    PushKey(SDL_KEYDOWN, SDLK_SPACE);
    Ticks() = 1310;
    engine->RunFrame();
    EXPECT_TRUE(engine->Overlay().showAll);  // another key always passes
}

TEST_F(FrameLoopTest, EscapeEndsTheLoop)
{
    SetUpEngine();
    engine->Prepare(0);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Ticks() = 10;
    EXPECT_TRUE(engine->RunFrame());
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    EXPECT_FALSE(engine->RunFrame());
}

// Trace: 123 passes at 0; 123 at 299 is blocked; 32 at 299 passes because the key changed; 32 at
// 500 is only 201 ms after 299; 32 at 599 is 300 ms after it and passes; 123 at 600 passes.
TEST(DebounceKeyTest, Table)
{
    struct Case {
        int32_t key, now;
        bool expected;
    } cases[] = {
        {123, 0, true},     // first press ever (next allowed starts at -300)
        {123, 299, false},  // same key within 300 ms
        {32, 299, true},    // another key always passes
        {32, 500, false},  {32, 599, true}, {123, 600, true},
    };
    KeyDebounce keys;
    for (const Case& c : cases)
        EXPECT_EQ(keys.DebounceKey(c.key, c.now), c.expected) << c.key << " at " << c.now;
    // A fresh KeyDebounce lets even time -300 pass, because no key has been seen yet.
    EXPECT_TRUE(KeyDebounce().DebounceKey(123, -300));  // a different key than "none"
}

// F12 and space share the one state of the process, whatever engine asks.
TEST(DebounceKeyTest, TheFrameLoopsKeysShareTheProcessWideState)
{
    // ResetKeyDebounce clears g_keyDebounce, the state the free DebounceKey uses; the rejection of
    // 123 at 100 proves both share it.
    ResetKeyDebounce();
    EXPECT_TRUE(DebounceKey(123, 0));
    EXPECT_FALSE(g_keyDebounce.DebounceKey(123, 100));
    EXPECT_TRUE(DebounceKey(32, 100));
    ResetKeyDebounce();
    EXPECT_TRUE(DebounceKey(32, 100));
}

}  // namespace

namespace {

// Scenes draw into the picture: the window's middle at the script's shape,
// or the whole window with the stretch. Whatever a scene clears, the bars
// stay black.
TEST_F(FrameLoopTest, ScenesDrawInThePictureBetweenBlackBars)
{
    // Worked shapes: a 128 x 48 window centres 64 x 48 at left (128 - 64) / 2 = 32; a 64 x 96
    // window puts the bottom at (96 - 48) / 2 = 24; with the stretch the picture is the whole 128
    // x 48.
    struct Case {
        int32_t width, height;  // the window; 0: the script's 64 x 48
        bool stretch;
        PictureRect picture;
    } cases[] = {
        {0, 0, false, {0, 0, 64, 48}},
        {128, 48, false, {32, 0, 64, 48}},
        {64, 96, false, {0, 24, 64, 48}},
        {128, 48, true, {0, 0, 128, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.stretch ? " stretched" : ""));
        TearDown();
        SetUp();
        // Registered in every case, after SetUp has rebuilt the fixture.
        Register("Clear", CreateClear);
        engine->OverrideWindow(c.width, c.height, 0);
        engine->StretchPicture(c.stretch);
        SetUpEngine(64, 48);
        ASSERT_TRUE(Declare("Clear", "red"));
        // The scene just declared is the last entry of the table.
        Scene* red = g_sceneTable.scenes[g_sceneTable.count - 1].get();
        red->visible = true;
        red->layer = 0;
        DeclareProbe("p", 1);
        engine->Prepare(0);
        red->SetupFloat("colorR", 1);
        const PictureRect& p = c.picture;
        // Before the first frame too.
        EXPECT_EQ(red->width, p.width);
        EXPECT_EQ(red->left, p.left);

        Ticks() = 5;
        int32_t now = 0;
        // The back buffer is read before ShowFrame presents it.
        ASSERT_TRUE(engine->DrawFrame(&now));
        ASSERT_EQ(ProbeRenders().size(), 1u);
        const ProbeCall& call = ProbeRenders()[0];
        EXPECT_EQ(call.left, p.left);
        EXPECT_EQ(call.bottom, p.bottom);
        EXPECT_EQ(call.width, p.width);
        EXPECT_EQ(call.height, p.height);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], p.left);
        EXPECT_EQ(viewport[1], p.bottom);
        EXPECT_EQ(viewport[2], p.width);
        EXPECT_EQ(viewport[3], p.height);

        const int w = engine->Window()->Width(), h = engine->Window()->Height();
        std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
        // Alignment 1 packs rows at w * 3 bytes, which the index below assumes; with the default
        // of 4 a width that is not a multiple of 4 would pad each row.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Row 0 of glReadPixels is the window's bottom, the same origin as the picture's
                // bottom.
                const bool in = x >= p.left && x < p.left + p.width && y >= p.bottom && y < p.bottom + p.height;
                const unsigned char* px = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                // Each pixel must be pure red inside the picture and black outside; counting
                // misses gives one assertion in place of one per pixel.
                wrong += px[0] != (in ? 255 : 0) || px[1] != 0 || px[2] != 0;
            }
        EXPECT_EQ(wrong, 0);
        engine->ShowFrame();
    }
}

}  // namespace
