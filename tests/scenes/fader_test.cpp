/*
 * Tests the Fader scene through the shared GL fixture: each test opens a small window, initialises
 * a Fader, sets its colour and "value" by setup or command calls, renders over a cleared picture
 * and checks the grabbed pixels or the GL state left behind. With no colour set the Fader covers
 * the picture in opaque black, and the stored alpha is 1 minus "value". One test swaps the state
 * cache's enable, disable and bind entries for a log to show that value 1 makes no GL calls at
 * all.
 */
#include <vector>

#include "platform/gl.h"
#include "platform/gl_state_cache.h"
#include "scenes/fader.h"
#include "tests/support/scene_fixture.h"

namespace {

class FaderTest : public SceneGLTest {
protected:
    // Start must run before any Fader call in a test, since the window and its GL context come
    // from Open.
    void Start(int w = 48, int h = 32)
    {
        Open(w, h);
        Prepare(fader, "fade");
        ASSERT_EQ(fader.Init(0, nullptr), 0);
    }
    Fader fader;
};

TEST_F(FaderTest, DefaultIsOpaqueBlackOverEverything)
{
    Start();
    ClearTo(255, 255, 255);
    EXPECT_EQ(fader.Render(0), 1);
    Grab();
    EXPECT_DOUBLE_EQ(Coverage(0, 0, W(), H(), Rgb{0, 0, 0}, 0), 1.0);
}

TEST_F(FaderTest, ValueGivesTheCoveringOpacity)
{
    struct Case {
        const char* what;
        float value;
        Rgb want;  // red Fader over white
    };
    const Case cases[] = {
        {"value 0: opaque colour", 0.0f, {255, 0, 0}},
        {"value 0.25: 75 % of the colour", 0.25f, {255, 64, 64}},
        {"value 0.75: 25 % of the colour", 0.75f, {255, 191, 191}},
        {"value 1.5: alpha clamped to 0", 1.5f, {255, 255, 255}},
    };
    Start();
    fader.SetupFloat("colorR", 1);
    for (const Case& c : cases) {
        ClearTo(255, 255, 255);
        fader.CommandFloat("value", c.value);
        fader.Render(0);
        Grab();
        // Alpha is 1 minus value, so value 0.25 gives alpha 0.75 and green 255 × 0.25 = 63.75,
        // which the tolerance of 2 lets match the 64 in the table.
        EXPECT_GT(Coverage(0, 0, W(), H(), c.want, 2), 0.999) << c.what << " " << At(5, 5);
    }
    EXPECT_FLOAT_EQ(fader.alpha, -0.5f);  // stored unclamped
}

TEST_F(FaderTest, ColourNamesIgnoreLetterCaseAndUnknownNamesDoNothing)
{
    Start();
    fader.SetupFloat("COLORG", 1);
    fader.CommandFloat("colorb", 0.5f);
    fader.CommandFloat("colour", 1);
    fader.SetupString("value", "0.5");
    ClearTo(0, 0, 0);
    fader.Render(0);
    Grab();
    // Only the case-insensitive colour names take effect; "colour" and the string "value" are
    // ignored, so value stays 0 and the colour stays opaque, with blue 0.5 giving 127.5, read as
    // 128 within 1.
    EXPECT_TRUE(Near(At(W() / 2, H() / 2), Rgb{0, 255, 128}, 1)) << At(W() / 2, H() / 2);
}

// The entries share one vector, so any enable, disable or bind during Render leaves it non-empty.
struct CallLog {
    static std::vector<GLenum> calls;
    static void Enable(GLenum c) { calls.push_back(c); }
    static void Disable(GLenum c) { calls.push_back(c); }
    static void Bind(GLenum, GLuint t) { calls.push_back(t); }
};
std::vector<GLenum> CallLog::calls;

TEST_F(FaderTest, ValueOneTouchesNothing)
{
    Start();
    fader.CommandFloat("value", 1);
    ClearTo(10, 200, 30);
    glMatrixMode(GL_PROJECTION);  // a mode the Fader would have changed

    GLStateCache::Calls saved = GLStateCache::Entries();
    GLStateCache::Entries().enable = CallLog::Enable;
    GLStateCache::Entries().disable = CallLog::Disable;
    GLStateCache::Entries().bindTexture = CallLog::Bind;
    CallLog::calls.clear();
    int capsBefore = GLStateCache::CapabilityCount();
    fader.Render(0);
    // The real entries go back before the GL queries below and before later tests run.
    GLStateCache::Entries() = saved;

    EXPECT_TRUE(CallLog::calls.empty());
    EXPECT_EQ(GLStateCache::CapabilityCount(), capsBefore);
    GLint mode = 0, dst = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(mode, GL_PROJECTION);
    EXPECT_EQ(dst, GL_ONE);  // the window's blend function survives
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    Grab();
    EXPECT_DOUBLE_EQ(Coverage(0, 0, W(), H(), Rgb{10, 200, 30}, 0), 1.0);
}

TEST_F(FaderTest, LeavesItsStateAndRestoresTheMatrices)
{
    // A window wider than it is tall shows that the cover does not depend on the aspect ratio.
    Start(80, 40);
    GLfloat projBefore[16], proj[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projBefore);
    fader.CommandFloat("value", 0.5f);
    ClearTo(0, 0, 0);
    fader.Render(0);
    glGetFloatv(GL_PROJECTION_MATRIX, proj);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(proj[i], projBefore[i]);
    GLint mode = 0, dst = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // A wide window is covered to its corners all the same.
    Grab();
    EXPECT_DOUBLE_EQ(Coverage(0, 0, W(), H(), Rgb{0, 0, 0}, 0), 1.0);
}

// A slide of "value" from 0 to 1 fades from the colour to the picture.
TEST_F(FaderTest, SlideFadesFromColourToPicture)
{
    Start();
    fader.SetupFloat("colorB", 1);
    // -1 marks that no earlier step exists; each later step must be strictly darker, e.g. step 3
    // expects 255 × 0.7 = 178.5.
    int previous = -1;
    for (int step = 0; step <= 10; ++step) {
        ClearTo(0, 0, 0);
        fader.CommandFloat("value", step / 10.0f);
        fader.Render(0);
        Grab();
        int blue = At(3, 3).b;
        EXPECT_NEAR(blue, 255 * (1 - step / 10.0), 2) << step;
        if (previous >= 0) {
            EXPECT_LT(blue, previous);
        }
        previous = blue;
        if (step == 3) SavePng("fader_value_0.3_blue_over_black");
    }
}

}  // namespace
