/*
 * Drives the Quad scene in a 128 x 128 GL window through the SceneGLTest fixture. Start uploads
 * three generated textures, prepares the scene and binds "quadrants". Draw clears to black,
 * renders once and grabs the frame so At, Coverage and Near can inspect it. The tests check size,
 * position and rotation settings, alpha, texture commands, the GL state left after rendering, the
 * bounds of the texture name field and what Init keeps. Start must run before any Draw, because
 * the context and the textures exist only after it.
 */
#include <string>
#include <vector>

#include "platform/gl.h"
#include "scenes/quad.h"
#include "tests/support/scene_fixture.h"

namespace {

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

// Rows 0-1 (the top, as the quad shows it) red | green, rows 2-3 blue | white.
void Quadrants(int x, int y, uint8_t p[4])
{
    static const uint8_t kColours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    // Picks the colour by quadrant as (y >= 2) * 2 + (x >= 2), so x 3, y 0 gives index 1 (green)
    // and x 0, y 3 gives index 2 (blue).
    const uint8_t* c = kColours[(y >= 2) * 2 + (x >= 2)];
    p[0] = c[0];
    p[1] = c[1];
    p[2] = c[2];
    // Every texel is opaque, so in the alpha 0.5 case the blue of 128 over black comes from the
    // scene's alpha alone.
    p[3] = 255;
}

class QuadTest : public SceneGLTest {
protected:
    void Start()
    {
        Open(128, 128);  // one view unit is a quarter pixel
        AddTexture("quadrants", 4, 4, Quadrants);
        AddTexture("yellow", 2, 2, [](int, int, uint8_t p[4]) {
            p[0] = p[1] = p[3] = 255;
            p[2] = 0;
        });
        AddTexture("halfalpha", 2, 2, [](int, int, uint8_t p[4]) {
            p[0] = p[1] = p[2] = 255;
            // Alpha 128 of 255: over a blue clear this blends to about 128, 128, 255 in
            // BlendsByTheTexturesOwnAlpha.
            p[3] = 128;
        });
        Upload();
        Prepare(quad, "logo");
        ASSERT_EQ(quad.Init(0, nullptr), 0);
        quad.SetupString("texture", "quadrants");
    }
    void Draw()
    {
        ClearTo(0, 0, 0);
        // Render is expected to return 1 in every case, including the ones that leave the frame
        // black.
        EXPECT_EQ(quad.Render(0), 1);
        Grab();
    }
    Quad quad;
};

// A pixel position in the grabbed frame and the colour expected there, matched within 2 per
// channel.
struct Probe {
    int x, y;
    Rgb want;
};

struct Case {
    const char* what;
    // Float settings applied with SetupFloat, in order, after Init.
    std::vector<std::pair<const char*, float>> params;
    double covered;  // fraction of the window not left black
    std::vector<Probe> probes;
};

TEST_F(QuadTest, ShapesPositionsAndTurns)
{
    const Case cases[] = {
        {"defaults fill the view, row 0 on top",
         {},
         1.0,
         {{32, 96, kRed}, {96, 96, kGreen}, {32, 32, kBlue}, {96, 32, kWhite}, {0, 127, kRed}, {127, 0, kWhite}}},
        {"aspectRatioX 2: half as wide, full height, centred",
         {{"aspectRatioX", 2}},
         0.5,
         {{16, 64, kBlack}, {112, 64, kBlack}, {40, 100, kRed}, {88, 100, kGreen}, {40, 20, kBlue}, {88, 20, kWhite}}},
        {"offsetX 256: centre on the right edge",
         {{"aspectRatioX", 2}, {"offsetX", 256}},
         0.25,
         {{90, 64, kBlack}, {100, 100, kRed}, {124, 20, kBlue}}},
        {"offsetY -128 with aspectRatioY 2: lower half",
         {{"aspectRatioY", 2}, {"offsetY", -128}},
         0.5,
         {{64, 100, kBlack}, {32, 48, kRed}, {96, 16, kWhite}}},
        {"rotateZ 90 with offsetX 128: turned about the view's centre",
         {{"aspectRatioX", 4}, {"aspectRatioY", 4}, {"offsetX", 128}, {"rotateZ", 90}},
         1.0 / 16,
         {{64, 32, kBlack}, {56, 104, kGreen}, {72, 104, kWhite}, {56, 88, kRed}, {72, 88, kBlue}}},
        {"alpha 0: no visible effect", {{"alpha", 0}}, 0.0, {{64, 64, kBlack}}},
        {"alpha 0.5: half the texture", {{"alpha", 0.5f}}, 1.0, {{32, 32, {0, 0, 128}}}},
        {"aspectRatioX 0: nothing to draw", {{"aspectRatioX", 0}}, 0.0, {{64, 64, kBlack}}},
        {"aspectRatioY 0: nothing to draw", {{"aspectRatioY", 0}}, 0.0, {{64, 64, kBlack}}},
    };
    Start();
    for (const Case& c : cases) {
        // Each case starts from Init(0, ...), so the settings of the previous case are not carried
        // into it, while the texture name stays "quadrants".
        quad.Init(0, nullptr);
        for (const auto& p : c.params)
            quad.SetupFloat(p.first, p.second);
        Draw();
        // Coverage with tolerance 0 gives the share of exactly black pixels, and one minus that is
        // the drawn share. For example, aspectRatioX 2 halves the width, giving 0.5.
        EXPECT_NEAR(1.0 - Coverage(0, 0, W(), H(), kBlack, 0), c.covered, 0.01) << c.what;
        for (const Probe& p : c.probes)
            EXPECT_TRUE(Near(At(p.x, p.y), p.want, 2)) << c.what << " at " << p.x << "," << p.y << " " << At(p.x, p.y);
        // find(...) == 0 means the description starts with "rotateZ", so only that case is saved.
        if (std::string(c.what).find("rotateZ") == 0) SavePng("quad_rotate90_offset128");
        if (c.params.empty()) SavePng("quad_defaults");
    }
    // Checked once after all nine cases, so a GL error left by any of them fails here.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(QuadTest, BlendsByTheTexturesOwnAlpha)
{
    Start();
    // The command name is upper case. The blue clear below stands in for Draw's black, so the half
    // alpha has a colour to mix with: red and green come to 255 x 128/255, about 128, and blue
    // stays 255.
    quad.CommandString("TEXTURE", "halfalpha");
    ClearTo(0, 0, 255);
    quad.Render(0);
    Grab();
    EXPECT_TRUE(Near(At(64, 64), Rgb{128, 128, 255}, 2)) << At(64, 64);
}

TEST_F(QuadTest, CommandTextureSwitchesAndUnknownNamesKeepTheBinding)
{
    Start();
    Draw();
    EXPECT_TRUE(Near(At(32, 96), kRed));
    quad.CommandString("texture", "yellow");
    Draw();
    EXPECT_DOUBLE_EQ(Coverage(0, 0, W(), H(), Rgb{255, 255, 0}, 0), 1.0);
    // An unknown texture name leaves yellow bound, so the whole frame is still yellow.
    quad.CommandString("texture", "nosuchtexture");
    Draw();
    EXPECT_DOUBLE_EQ(Coverage(0, 0, W(), H(), Rgb{255, 255, 0}, 0), 1.0);
    quad.CommandString("picture", "quadrants");  // not a name Quad knows
    Draw();
    EXPECT_DOUBLE_EQ(Coverage(0, 0, W(), H(), Rgb{255, 255, 0}, 0), 1.0);
}

TEST_F(QuadTest, SetsItsStateAndRestoresTheMatrices)
{
    Start();
    GLfloat before[16], after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, before);
    Draw();
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    // Render must hand back the projection matrix unchanged.
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(after[i], before[i]);
    GLint dst = 0, mode = 0;
    glGetIntegerv(GL_BLEND_DST, &dst);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // After rendering, blending stays on with a destination factor of one minus source alpha, and
    // the matrix mode is modelview.
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(QuadTest, LongTextureNameIsCutAtTheField)
{
    Start();
    std::string longName(400, 'q');
    // A marker in the field after the name: a copy that ran past the name would change it.
    quad.aspectRatioX = 7;
    quad.SetupString("texture", longName.c_str());
    // Keeps sizeof - 1 characters, which leaves room for the terminator.
    EXPECT_EQ(std::string(quad.textureName), longName.substr(0, sizeof quad.textureName - 1));
    EXPECT_FLOAT_EQ(quad.aspectRatioX, 7);  // the next field is untouched
}

TEST_F(QuadTest, InitKeepsTheTextureName)
{
    Start();
    quad.Init(0, nullptr);
    EXPECT_STREQ(quad.textureName, "quadrants");
    quad.SetupFloat("alpha", 0.3f);
    quad.Init(1, nullptr);  // a nonzero first changes nothing
    EXPECT_FLOAT_EQ(quad.alpha, 0.3f);
}

}  // namespace
