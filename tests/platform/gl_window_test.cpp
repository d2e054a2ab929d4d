/*
 * Exercises GLWindow against a real X server: hidden creation then showing, resizes and the
 * viewport that follows them, full-screen requests with and without a matching display mode,
 * letterboxing, and key and quit events. Each test gets a fresh window and a MessageBoxCapture,
 * which takes every box the window shows and answers its question, so tests check the boxes' text
 * instead of blocking. SetUp skips the test when DISPLAY is empty and removes SDL_VIDEODRIVER, so
 * the environment cannot pick another video driver. TearDown destroys the window.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gl.h"
#include "platform/gl_window.h"
#include "platform/message_box.h"

// These tests open real windows on an X server (the test command starts Xvfb).
namespace {

class GLWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X server (run the tests through scripts/test)";
        unsetenv("SDL_VIDEODRIVER");
    }
    void TearDown() override { window.Destroy(); }

    // The boxes shown, as "CAPTION: text".
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> shown;
        for (const MessageBoxCapture::Box& b : boxes.Boxes())
            shown.push_back(b.caption + ": " + b.text);
        return shown;
    }

    // Lets the X server deliver what it has queued.
    void PumpFor(int frames)
    {
        // Each round pumps the pending events once and then waits 5 ms, which gives the server
        // time to deliver the next ones.
        for (int i = 0; i < frames; ++i) {
            window.PumpMessage();
            SDL_Delay(5);
        }
    }

    MessageBoxCapture boxes;
    GLWindow window;
};

TEST_F(GLWindowTest, CreatesAHiddenWindowThenShowsIt)
{
    // Create leaves the window hidden; after Show the viewport covers the whole 320 x 240 area,
    // and blending and depth testing are on.
    ASSERT_TRUE(window.Create("Quorvex test", 320, 240, 32, false));
    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN);
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "Quorvex test");
    ASSERT_TRUE(window.Show());
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);
    EXPECT_EQ(window.Width(), 320);
    EXPECT_EQ(window.Height(), 240);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 320);
    EXPECT_EQ(viewport[3], 240);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(GLWindowTest, FollowsARealResize)
{
    ASSERT_TRUE(window.Create("resize", 320, 240, 32, false));
    ASSERT_TRUE(window.Show());
    // The size is changed through SDL, bypassing GLWindow. The loop pumps until the resize event
    // reaches the window, giving up after 200 rounds of about 5 ms each.
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 400, 300);
    for (int i = 0; i < 200 && window.Width() != 400; ++i)
        PumpFor(1);
    EXPECT_EQ(window.Width(), 400);
    EXPECT_EQ(window.Height(), 300);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 400);
}

TEST_F(GLWindowTest, ZeroHeightBecomesOne)
{
    ASSERT_TRUE(window.Create("min", 64, 64, 32, false));
    // Resize(0, 0) keeps the width at 0 but raises the height to 1, and the GL viewport gets that
    // height too.
    window.Resize(0, 0);
    EXPECT_EQ(window.Width(), 0);
    EXPECT_EQ(window.Height(), 1);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[3], 1);
}

// The question is kept for a display that offers no full screen at all.
TEST_F(GLWindowTest, NoFullscreenAtAllAnsweredNoCloses)
{
    // RefuseFullscreen(true) makes every full-screen attempt fail, so Create asks whether to use a
    // window instead. Answering No adds a second box, Create fails and no window is left.
    boxes.Answer(kAnswerNo);
    window.RefuseFullscreen(true);
    EXPECT_FALSE(window.Create("fs", 333, 222, 32, true));
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0],
              "ERROR: The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?");
    EXPECT_EQ(boxes.Boxes()[0].buttons, kButtonsYesNo);
    EXPECT_EQ(Boxes()[1], "ERROR: Program Will Now Close.");
    EXPECT_FALSE(window.Exists());
}

TEST_F(GLWindowTest, NoFullscreenAtAllAnsweredYesOpensAWindow)
{
    // With Yes the same question is asked only once, and Create falls back to a 333 x 222 window
    // that is not full screen.
    boxes.Answer(kAnswerYes);
    window.RefuseFullscreen(true);
    ASSERT_TRUE(window.Create("fs", 333, 222, 32, true));
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_FALSE(window.IsFullscreen());
    EXPECT_FALSE(SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(window.Width(), 333);
    EXPECT_EQ(window.Height(), 222);
}

// A script size the display has no mode for (the screen of the tests is
// 1280 x 1024) still gets the whole screen, without a question: the picture
// keeps the script's shape in its middle and the bars beside it are black.
TEST_F(GLWindowTest, FullscreenAtAnySizeTakesTheDesktopAndCentresThePicture)
{
    // Video is started here only to ask SDL for the desktop mode. The check that follows makes
    // sure the screen's shape differs from 333:222, so the bars really appear.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    const int shapeW = 333, shapeH = 222;
    ASSERT_NE(desktop.w * shapeH, desktop.h * shapeW) << "the screen must differ from the script's shape";
    window.KeepPictureShape(shapeW, shapeH);
    ASSERT_TRUE(window.Create("fs", shapeW, shapeH, 32, true));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(window.IsFullscreen());
    // The window takes the desktop's own size instead of switching mode, which is why no question
    // is asked.
    EXPECT_EQ(SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP,
              Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP));
    ASSERT_TRUE(window.Show());
    PumpFor(20);
    ASSERT_EQ(window.Width(), desktop.w);
    ASSERT_EQ(window.Height(), desktop.h);

    const PictureRect p = window.Picture();
    // As large as fits: one side fills the screen, the other keeps the shape.
    EXPECT_TRUE(p.width == desktop.w || p.height == desktop.h);
    EXPECT_NEAR(static_cast<double>(p.width) / p.height, static_cast<double>(shapeW) / shapeH, 0.005);
    // Worked case on a 1280 x 1024 screen: 333:222 is 1.5, wider than 1.25, so the width fills and
    // the picture is 1280 x 853. The spare 171 rows split into 85 and 86, and 2*85+853-1024 = -1,
    // which the tolerance of 1 allows.
    EXPECT_LE(std::abs(2 * p.left + p.width - desktop.w), 1);
    EXPECT_LE(std::abs(2 * p.bottom + p.height - desktop.h), 1);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], p.left);
    EXPECT_EQ(viewport[1], p.bottom);
    EXPECT_EQ(viewport[2], p.width);
    EXPECT_EQ(viewport[3], p.height);

    // A scene clears everything to red; the frame ends with black bars.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The loop below checks that every pixel inside the picture is still pure red and that every
    // pixel outside it is pure black.
    window.ClearBars();
    std::vector<unsigned char> rgb(static_cast<size_t>(desktop.w) * desktop.h * 3);
    // An alignment of 1 packs rows of 3-byte pixels with no padding, which matches the index
    // arithmetic in the loop.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, desktop.w, desktop.h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    size_t redInside = 0, blackOutside = 0, inside = 0;
    for (int y = 0; y < desktop.h; ++y)
        for (int x = 0; x < desktop.w; ++x) {
            const unsigned char* c = &rgb[(static_cast<size_t>(y) * desktop.w + x) * 3];
            // GL rows count from the bottom, so y is compared with p.bottom directly and needs no
            // flip.
            const bool in = x >= p.left && x < p.left + p.width && y >= p.bottom && y < p.bottom + p.height;
            inside += in;
            if (in) redInside += c[0] == 255 && c[1] == 0 && c[2] == 0;
            else blackOutside += c[0] == 0 && c[1] == 0 && c[2] == 0;
        }
    EXPECT_EQ(redInside, inside);
    EXPECT_EQ(blackOutside, rgb.size() / 3 - inside);
    // The clear colour and the scissor test are as the scene left them.
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0], 1.0f);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(GLWindowTest, FullscreenAtTheDisplaysOwnModeIsFullscreen)
{
    // Asking for exactly the desktop's size gives a full-screen window without any question.
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    ASSERT_TRUE(window.Create("fs", mode.w, mode.h, 32, true));
    EXPECT_TRUE(window.IsFullscreen());
    EXPECT_TRUE(SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN);
    EXPECT_TRUE(Boxes().empty());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(GLWindowTest, CloseRequestSetsQuitAndKeysFollowPresses)
{
    ASSERT_TRUE(window.Create("keys", 64, 64, 32, false));
    ASSERT_TRUE(window.Show());
    PumpFor(20);
    // Key events go straight to HandleEvent. KeyDown is then asked with codes where F12 is 123,
    // the a key is 'A' and Escape is 27.
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F12;
    window.HandleEvent(e);
    e.key.keysym.sym = SDLK_a;
    window.HandleEvent(e);
    EXPECT_TRUE(window.KeyDown(123));
    EXPECT_TRUE(window.KeyDown('A'));
    e.type = SDL_KEYUP;
    e.key.keysym.sym = SDLK_F12;
    window.HandleEvent(e);
    EXPECT_FALSE(window.KeyDown(123));
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.mod = KMOD_LALT;  // system keys never reach the state
    window.HandleEvent(e);
    EXPECT_FALSE(window.KeyDown(27));

    EXPECT_FALSE(window.QuitRequested());
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    // The quit event goes through SDL's queue and is seen only when PumpMessage drains it; the
    // loop gives up after 100 pumps.
    SDL_PushEvent(&quit);
    for (int i = 0; i < 100 && !window.QuitRequested(); ++i)
        window.PumpMessage();
    EXPECT_TRUE(window.QuitRequested());
}

}  // namespace
