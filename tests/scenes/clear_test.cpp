/*
 * Checks the Clear scene in a small GL context. Prefill puts known colour and depth into the
 * buffers, a Clear is rendered, and corner pixels and depth are read back to see what was cleared.
 * Colour parameters are matched in any letter case, and the colorbuffer and zbuffer switches act
 * only as commands. The last test compiles a script and steps a Timeline, so a slide on colorR
 * reaches each frame's Render.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/scene_registry.h"
#include "platform/gl.h"
#include "scenes/clear.h"
#include "script/timeline.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/script_fixture.h"

namespace {

// Fills colour and depth with known values, so a later clear shows.
void Prefill(float r, float g, float b, double depth)
{
    glClearColor(r, g, b, 1.0f);
    glClearDepth(depth);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The depth clear value goes back to 1.0, so the prefill's 0.25 or 0.5 is not left as the
    // clear value the scene meets.
    glClearDepth(1.0);
}

float DepthAt(int x, int y)
{
    // -1 lies outside the depth range 0..1, so a read that leaves d untouched fails the
    // comparison.
    float d = -1.0f;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
    return d;
}

void ExpectPixel(const GLTestContext& gl, int r, int g, int b, const std::string& why)
{
    for (int p = 0; p < 2; ++p) {
        uint8_t rgb[3];
        // p = 0 reads (0, 0) and p = 1 reads (Width-1, Height-1), so a clear that misses either
        // corner fails.
        gl.Pixel(p * (gl.Width() - 1), p * (gl.Height() - 1), rgb);  // two corners
        EXPECT_NEAR(rgb[0], r, 1) << why;
        EXPECT_NEAR(rgb[1], g, 1) << why;
        EXPECT_NEAR(rgb[2], b, 1) << why;
    }
}

std::unique_ptr<Clear> NewClear()
{
    // The factory result is cast to Clear so the tests can read its fields. Init(0) sets the
    // defaults every test starts from.
    std::unique_ptr<Clear> c(static_cast<Clear*>(CreateClear()));
    EXPECT_EQ(c->Init(0, nullptr), 0);
    return c;
}

class ClearTest : public ::testing::Test {
protected:
    GLTestContext gl{32, 32};
};

TEST_F(ClearTest, FreshSceneClearsColourAndDepthToBlack)
{
    ASSERT_TRUE(gl.Ok());
    auto c = NewClear();
    Prefill(1, 1, 1, 0.25);
    EXPECT_EQ(c->Render(0), 1);
    ExpectPixel(gl, 0, 0, 0, "fresh");
    EXPECT_FLOAT_EQ(DepthAt(5, 5), 1.0f);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // Prefill used alpha 1, so a 0 here means Render set all four channels of the clear colour.
    EXPECT_FLOAT_EQ(clear[3], 0.0f);
}

TEST_F(ClearTest, ColourParametersInAnyLetterCase)
{
    ASSERT_TRUE(gl.Ok());
    auto c = NewClear();
    c->SetupFloat("colorR", 1.0f);
    c->SetupFloat("COLORg", 0.5f);
    c->CommandFloat("colorb", 0.25f);
    c->CommandFloat("colour", 1.0f);  // unknown: ignored
    Prefill(0, 0, 0, 0.5);
    c->Render(123);
    // The channels 1, 0.5 and 0.25 come out as 255, 127.5 and 63.75, which read as 255, 128 and 64
    // within a tolerance of 1.
    ExpectPixel(gl, 255, 128, 64, "set colour");
}

TEST_F(ClearTest, ColorbufferCommandKeepsTheColourButDepthIsStillCleared)
{
    ASSERT_TRUE(gl.Ok());
    auto c = NewClear();
    c->CommandFloat("colorR", 1.0f);
    c->CommandFloat("colorbuffer", 0.0f);
    Prefill(0, 0, 1, 0.25);
    c->Render(0);
    ExpectPixel(gl, 0, 0, 255, "colour kept");
    EXPECT_FLOAT_EQ(DepthAt(3, 3), 1.0f);

    // Each pass first turns colour clearing off, so only the tested value turns it back on. Any
    // nonzero value, including 0.5 and -1, counts as on.
    for (float on : {0.5f, -1.0f, 1.0f}) {
        c->CommandFloat("colorbuffer", 0.0f);
        c->CommandFloat("COLORBUFFER", on);
        Prefill(0, 0, 1, 0.25);
        c->Render(0);
        ExpectPixel(gl, 255, 0, 0, "switched back on by " + std::to_string(on));
    }
}

TEST_F(ClearTest, BufferSwitchesAreCommandsNotSetups)
{
    ASSERT_TRUE(gl.Ok());
    auto c = NewClear();
    // Through Setup the switches leave both buffers cleared. Only the CommandFloat calls below
    // turn one off.
    c->SetupFloat("zbuffer", 0.0f);
    c->SetupFloat("colorbuffer", 0.0f);
    Prefill(0, 1, 0, 0.25);
    c->Render(0);
    ExpectPixel(gl, 0, 0, 0, "setup switches ignored");
    EXPECT_FLOAT_EQ(DepthAt(1, 1), 1.0f);

    c->CommandFloat("zbuffer", 0.0f);
    Prefill(0, 1, 0, 0.25);
    c->Render(0);
    ExpectPixel(gl, 0, 0, 0, "colour still cleared");
    EXPECT_NEAR(DepthAt(1, 1), 0.25f, 1e-3);  // 16 depth bits
}

TEST_F(ClearTest, BothSwitchesOffStillSetTheClearColour)
{
    ASSERT_TRUE(gl.Ok());
    auto c = NewClear();
    c->CommandFloat("colorbuffer", 0.0f);
    c->CommandFloat("zbuffer", 0.0f);
    c->CommandFloat("colorG", 0.75f);
    Prefill(0, 0, 1, 0.25);
    c->Render(0);
    ExpectPixel(gl, 0, 0, 255, "nothing cleared");
    EXPECT_NEAR(DepthAt(1, 1), 0.25f, 1e-3);  // 16 depth bits
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // colorR stays 0 and colorG is 0.75: Render sets the clear colour even when it clears neither
    // buffer.
    EXPECT_FLOAT_EQ(clear[0], 0.0f);
    EXPECT_FLOAT_EQ(clear[1], 0.75f);
    EXPECT_FLOAT_EQ(clear[3], 0.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ClearTest, InitWithNonzeroFirstChangesNothing)
{
    auto c = NewClear();
    c->CommandFloat("colorR", 0.3f);
    c->CommandFloat("zbuffer", 0.0f);
    // Init with a nonzero first leaves colorR and zbuffer as the commands set them. Only Init(0)
    // puts back the defaults.
    EXPECT_EQ(c->Init(1, nullptr), 0);
    EXPECT_FLOAT_EQ(c->colorR, 0.3f);
    EXPECT_EQ(c->zbuffer, 0);
    EXPECT_EQ(c->Init(0, nullptr), 0);
    EXPECT_FLOAT_EQ(c->colorR, 0.0f);
    EXPECT_EQ(c->zbuffer, 1);
    EXPECT_EQ(c->colorbuffer, 1);
    // String parameters return 0 but leave colorR at 0.
    EXPECT_EQ(c->SetupString("colorR", "1"), 0);
    EXPECT_EQ(c->CommandString("colorR", "1"), 0);
    EXPECT_FLOAT_EQ(c->colorR, 0.0f);
}

// The script drives a Clear through the timeline: colorR slides from 0 to 1
// over a second, and each frame's clear shows the red level of its time.
class ClearScriptTest : public ScriptTest {
protected:
    GLTestContext gl{16, 16};
};

TEST_F(ClearScriptTest, SlidingRedReachesTheFrame)
{
    ASSERT_TRUE(gl.Ok());
    CompileText(
        "windowsize 16 16\r\n"
        "duration 2000\r\n"
        "declare \"Clear\" \"bg\"\r\n"
        "setup bg \"colorB\" 0.5\r\n"
        "show 0 bg 0\r\n"
        "slide 0 bg \"colorR\" 0 1 1000\r\n");
    ASSERT_TRUE(Texts().empty());
    Scene* bg = FindScene("bg");
    ASSERT_NE(bg, nullptr);
    bg->Init(0, &dataFiles);
    Timeline timeline(&script);
    timeline.Advance(-1);
    const struct {
        int time;
        int red;
    } frames[] = {{0, 0}, {250, 64}, {500, 128}, {750, 191}, {1500, 255}};
    for (const auto& f : frames) {
        timeline.Advance(f.time);
        ASSERT_TRUE(bg->visible);
        Prefill(0, 1, 0, 1);
        // timeOffset is added the way the frame loop adds it, so Render gets the scene's own time.
        bg->Render(f.time + bg->timeOffset);
        ExpectPixel(gl, f.red, 0, 128, "time " + std::to_string(f.time));
    }
}

}  // namespace
