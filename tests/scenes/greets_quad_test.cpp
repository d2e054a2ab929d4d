/*
 * Checks how GreetsQuad draws a texture over a 128 x 128 black window, depending on its float
 * parameters: the goin and goout cuts, the top and bottom fade bands, offsetY, rotateZ and the
 * aspect ratios. Start registers a four-stripe texture and a plain white one, uploads them, and
 * inits the scene on the stripes. Draw clears to black, renders and grabs the pixels. Each test
 * then reads stripe colours or per-row brightness, counting rows from the top.
 */
#include <string>
#include <vector>

#include "platform/gl.h"
#include "scenes/greets_quad.h"
#include "tests/support/scene_fixture.h"

namespace {

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

// Four stripes, row 0 first: red, green, blue, white.
void Stripes(int, int y, uint8_t p[4])
{
    static const uint8_t kColours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    p[0] = kColours[y][0];
    p[1] = kColours[y][1];
    p[2] = kColours[y][2];
    p[3] = 255;
}

class GreetsQuadTest : public SceneGLTest {
protected:
    void Start()
    {
        Open(128, 128);  // four view units to a pixel
        // Two texels wide and four tall, so each texture row is one stripe, and each stripe covers
        // 32 window rows when the picture fills the window.
        AddTexture("greets", 2, 4, Stripes);
        // On black, a white texture gives a red channel of 255 times the drawn alpha, which is
        // what the band tests measure.
        AddTexture("white", 2, 2, [](int, int, uint8_t p[4]) { p[0] = p[1] = p[2] = p[3] = 255; });
        Upload();
        Prepare(greets, "greets");
        ASSERT_EQ(greets.Init(0, nullptr), 0);
        greets.SetupString("texture", "greets");
    }
    void Draw()
    {
        ClearTo(0, 0, 0);
        // Render returning 1 is expected on every draw, including the cases that draw nothing.
        EXPECT_EQ(greets.Render(0), 1);
        Grab();
    }
    // The colour of a pixel row counted from the top, at the centre column.
    Rgb Row(int fromTop) const { return At(W() / 2, H() - 1 - fromTop); }
    GreetsQuad greets;
};

struct Param {
    bool command;  // command slot, else setup
    const char* name;
    float value;
};

struct Case {
    const char* what;
    std::vector<Param> params;
    Rgb quarters[4];  // the four 32-pixel stripes of the window, top first
};

TEST_F(GreetsQuadTest, WindowBetweenTheCuts)
{
    const Case cases[] = {
        {"defaults: whole picture from the top-left", {}, {kRed, kGreen, kBlue, kWhite}},
        {"command goin 0: nothing has come in", {{true, "goin", 0}}, {kBlack, kBlack, kBlack, kBlack}},
        {"command goin 1: all of it", {{true, "goin", 1}}, {kRed, kGreen, kBlue, kWhite}},
        {"command goin 0.5: the top half", {{true, "goin", 0.5f}}, {kRed, kGreen, kBlack, kBlack}},
        {"setup goin 0.25: bottom quarter hidden", {{false, "goin", 0.25f}}, {kRed, kGreen, kBlue, kBlack}},
        {"command goout 0.25: top quarter hidden, rest in place",
         {{true, "goout", 0.25f}},
         {kBlack, kGreen, kBlue, kWhite}},
        {"setup goout is not accepted", {{false, "goout", 0.5f}}, {kRed, kGreen, kBlue, kWhite}},
        {"setup topband is not accepted", {{false, "topband", 1}}, {kRed, kGreen, kBlue, kWhite}},
        {"offsetY 128 moves the picture down", {{true, "offsetY", 128}}, {kBlack, kRed, kGreen, kBlue}},
        {"offsetY 128 and goout 0.25",
         {{true, "offsetY", 128}, {true, "goout", 0.25f}},
         {kBlack, kBlack, kGreen, kBlue}},
        {"rotateZ 90 turns it out of view", {{true, "rotateZ", 90}}, {kBlack, kBlack, kBlack, kBlack}},
        {"command alpha 0.5 changes nothing", {{true, "alpha", 0.5f}}, {kRed, kGreen, kBlue, kWhite}},
        {"aspectRatioX 0: nothing to draw", {{true, "aspectRatioX", 0}}, {kBlack, kBlack, kBlack, kBlack}},
        {"aspectRatioY 0: nothing to draw", {{false, "aspectRatioY", 0}}, {kBlack, kBlack, kBlack, kBlack}},
        {"names ignore letter case", {{true, "GOIN", 0.75f}}, {kRed, kGreen, kBlue, kBlack}},
    };
    Start();
    for (const Case& c : cases) {
        // Init runs again before each case, so the expectations start from Init's values rather
        // than from the previous case's parameters.
        greets.Init(0, nullptr);
        for (const Param& p : c.params)
            (p.command ? greets.CommandFloat(p.name, p.value) : greets.SetupFloat(p.name, p.value));
        Draw();
        for (int q = 0; q < 4; ++q) {
            // Away from the stripe edges, across the middle columns.
            int top = q * 32 + 4, bottom = q * 32 + 28;
            double cover = Coverage(8, H() - bottom, W() / 2, H() - top, c.quarters[q], 2);
            EXPECT_DOUBLE_EQ(cover, 1.0) << c.what << ", stripe " << q << ": " << Row(q * 32 + 16);
        }
        // Only the "setup goin 0.25" case is saved as an image.
        if (std::string(c.what).find("setup goin") == 0) SavePng("greets_setup_goin_0.25");
    }
    // aspectRatioY 2 halves the height: 16-pixel stripes, lower half empty.
    greets.Init(0, nullptr);
    greets.SetupFloat("aspectRatioY", 2);
    Draw();
    const Rgb halves[4] = {kRed, kGreen, kBlue, kWhite};
    for (int q = 0; q < 4; ++q)
        EXPECT_TRUE(Near(Row(q * 16 + 8), halves[q], 2)) << q;
    // Zero tolerance: the whole bottom half, window rows 0 to 63, must be exactly black.
    EXPECT_DOUBLE_EQ(Coverage(0, 0, W(), 64, kBlack, 0), 1.0);
    // aspectRatioX 2 narrows the picture to the left half.
    greets.Init(0, nullptr);
    greets.SetupFloat("aspectRatioX", 2);
    Draw();
    // None of the stripe colours is black, so a black share of 0.0 means the left half is covered
    // everywhere.
    EXPECT_DOUBLE_EQ(Coverage(0, 0, 64, 128, kBlack, 0), 0.0);
    EXPECT_DOUBLE_EQ(Coverage(64, 0, 128, 128, kBlack, 0), 1.0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GreetsQuadTest, TopBandRampsFromTransparentToOpaque)
{
    Start();
    greets.SetupString("texture", "white");
    greets.CommandFloat("topband", 0.1f);  // 51.2 view units, 12.8 pixels
    Draw();
    SavePng("greets_topband_0.1");
    // Row 12 spans 48 to 52 units, across the band's end at 51.2, so it is not checked. For k = 0
    // the row centre is at 2 units, giving alpha 0.039 and red about 10.
    for (int k = 0; k < 12; ++k) {
        double alpha = (k + 0.5) * 4 / 51.2;
        EXPECT_NEAR(Row(k).r, 255 * alpha, 3) << "row " << k;
    }
    for (int k = 14; k < 128; k += 10)
        EXPECT_TRUE(Near(Row(k), kWhite, 1)) << k;
}

TEST_F(GreetsQuadTest, BottomBandFadesTowardsTheLowerCut)
{
    Start();
    greets.SetupString("texture", "white");
    greets.CommandFloat("goin", 0.75f);        // window ends at 384 units, pixel row 96
    greets.CommandFloat("bottomband", 0.25f);  // fades from 256 to 384
    Draw();
    for (int k = 0; k < 64; k += 8)
        EXPECT_TRUE(Near(Row(k), kWhite, 1)) << k;
    for (int k = 64; k < 96; ++k) {
        // The 32 rows from 64 to 96 fade linearly: k = 64 gives alpha 0.984, k = 95 gives 0.016.
        double alpha = 1 - ((k - 64) + 0.5) / 32.0;
        EXPECT_NEAR(Row(k).r, 255 * alpha, 3) << "row " << k;
    }
    for (int k = 96; k < 128; k += 4)
        EXPECT_TRUE(Near(Row(k), kBlack, 0)) << k;
}

// Fractions adding past 1 are drawn unclamped: the middle band turns over
// (rows 0.5 back to 0.2) and the lower band starts at 0.2, so rows 0.2 to 0.5
// show and nothing outside them.
TEST_F(GreetsQuadTest, OversizedFractionsOverlapUnclamped)
{
    Start();
    greets.SetupString("texture", "white");
    greets.CommandFloat("goin", 0.4f);  // 0.6 hidden
    greets.CommandFloat("goout", 0.3f);
    greets.CommandFloat("topband", 0.2f);
    greets.CommandFloat("bottomband", 0.2f);
    Draw();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Row 0.2 is 25.6 pixel rows from the top, so the top 25 rows must be black. Row 0.5 is 64, so
    // window rows 0 to 62, below it, must be black too.
    EXPECT_DOUBLE_EQ(Coverage(0, H() - 25, W(), H(), kBlack, 0), 1.0);  // above row 0.2
    EXPECT_DOUBLE_EQ(Coverage(0, 0, W(), H() - 65, kBlack, 0), 1.0);    // below row 0.5
    EXPECT_TRUE(Near(Row(40), kWhite, 1)) << Row(40);                   // the turned middle band, opaque
}

TEST_F(GreetsQuadTest, LongTextureNameIsCutAtTheField)
{
    Start();
    std::string longName(300, 'g');
    // aspectRatioX is set before and checked after, so the long copy must leave it as it was.
    greets.aspectRatioX = 3;
    greets.CommandString("texture", longName.c_str());
    // Of the 300 characters, only the first 259 are kept.
    EXPECT_EQ(std::string(greets.textureName), longName.substr(0, 259));
    EXPECT_FLOAT_EQ(greets.aspectRatioX, 3);
}

}  // namespace
