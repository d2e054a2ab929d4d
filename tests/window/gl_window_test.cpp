/*
 * Opens real GLWindow instances on an X server and checks them through SDL and GL directly,
 * reading back the current GL window, its flags and the viewport. SetUp skips the test when
 * DISPLAY is unset or empty, and TearDown destroys the window after each test. MessageBoxCapture
 * records the message boxes the window raises, as caption, text and buttons, and gives them preset
 * answers, so the fullscreen-refusal dialogs run without anyone at the screen. Because boxes is
 * declared before window, the capture exists before any Create call.
 */
#include <gtest/gtest.h>

#include <SDL.h>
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
        // Clearing SDL_VIDEODRIVER means a value inherited from the environment does not decide
        // which driver opens the windows.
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
    ASSERT_TRUE(window.Create("Quorvex test", 320, 240, 32, false));
    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl, nullptr);
    // Create leaves the window hidden until Show is called; the checks read it back through SDL's
    // current GL window.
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
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 400, 300);
    // The resize arrives asynchronously, so up to 200 pumps of about 5 ms each are allowed before
    // the size is checked.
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
    // Width 0 is kept, but height is raised to 1, and the GL viewport follows it.
    window.Resize(0, 0);
    EXPECT_EQ(window.Width(), 0);
    EXPECT_EQ(window.Height(), 1);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[3], 1);
}

TEST_F(GLWindowTest, RefusedFullscreenModeAnsweredNoCloses)
{
    // With No preset, the Yes/No box about the unsupported 333x222 mode is refused, a second box
    // announces closing, and Create fails.
    boxes.Answer(kAnswerNo);
    EXPECT_FALSE(window.Create("fs", 333, 222, 32, true));
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0],
              "ERROR: The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?");
    EXPECT_EQ(boxes.Boxes()[0].buttons, kButtonsYesNo);
    EXPECT_EQ(Boxes()[1], "ERROR: Program Will Now Close.");
    EXPECT_FALSE(window.Exists());
}

TEST_F(GLWindowTest, RefusedFullscreenModeAnsweredYesOpensAWindow)
{
    // Answering Yes falls back to a window, so only the question box appears.
    boxes.Answer(kAnswerYes);
    ASSERT_TRUE(window.Create("fs", 333, 222, 32, true));
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_FALSE(window.IsFullscreen());
    EXPECT_FALSE(SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN);
}

TEST_F(GLWindowTest, FullscreenAtTheDisplaysOwnModeIsFullscreen)
{
    // The video subsystem is started here so the desktop mode can be queried before Create; it is
    // shut down again at the end.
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
    // These synthetic events go straight to HandleEvent without passing through SDL's queue; F12
    // is expected at key index 123 and a at 'A'.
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
    // The quit event goes through SDL's queue, so PumpMessage has to deliver it; up to 100 pumps
    // are allowed.
    SDL_PushEvent(&quit);
    for (int i = 0; i < 100 && !window.QuitRequested(); ++i)
        window.PumpMessage();
    EXPECT_TRUE(window.QuitRequested());
}

}  // namespace
