#include <cfenv>
#include <cmath>
#include <string>
#include <vector>

#include "platform/gl.h"
#include "scenes/cilindros.h"
#include "tests/scenes/quadric_fixture.h"

namespace {

const double kTanHalfFov = std::tan(22.5 * 3.14159265358979 / 180);

class CilindrosTest : public QuadricTest {
protected:
    void Begin(int w = 800, int h = 600)
    {
        Start(w, h);
        Prepare(cil, "ball");
        ASSERT_EQ(cil.Init(0, nullptr), 0);
        cil.SetupString("texture", "flat");
    }
    void Draw(Cilindros& c, int32_t time)
    {
        ClearTo(0, 0, 0);
        EXPECT_EQ(c.Render(time), 1);
        Grab();
    }
    void Draw(int32_t time) { Draw(cil, time); }

    // Projected radius in pixels of a cone end `radius` wide at `distance`
    // in front of the camera.
    double EndRadius(double radius, double distance) const { return radius / (distance * kTanHalfFov) * (H() / 2.0); }

    Cilindros cil;
};

// Length of a cone d ms after it came in, by the pulse rule.
double Pulse(double d, double oscTime = 2000, double height = 15)
{
    return height / 2 + height / 2 * std::sin(d * 3.1411595 / oscTime);
}

TEST_F(CilindrosTest, InitDefaults)
{
    Begin();
    EXPECT_EQ(cil.startTime, 0);
    EXPECT_FLOAT_EQ(cil.conesPosX, 0);
    EXPECT_FLOAT_EQ(cil.camPosX, 0);
    EXPECT_FLOAT_EQ(cil.camPosY, 0);
    EXPECT_FLOAT_EQ(cil.camPosZ, -20);
    EXPECT_FLOAT_EQ(cil.alpha, 1);
    EXPECT_FLOAT_EQ(cil.oscTime, 2000);
    EXPECT_FLOAT_EQ(cil.cildelay, 250);
    EXPECT_FLOAT_EQ(cil.cilheight, 15);
    EXPECT_FLOAT_EQ(cil.cilRadio, 0.5f);
    EXPECT_NE(cil.quadric, nullptr);
    for (float len : cil.coneLength)
        EXPECT_EQ(len, 0);

    Cilindros other;
    other.startTime = 77;
    EXPECT_EQ(other.Init(1, nullptr), 0);  // not the first: nothing set
    EXPECT_EQ(other.startTime, 77);
    cil.Release();
    EXPECT_EQ(cil.quadric, nullptr);
}

// The clock starts at the first frame: nothing on it, cone 0 at half length
// on the next, seen head-on as its open end.
TEST_F(CilindrosTest, FirstFrameEmptyThenConeZeroAtHalfLength)
{
    Begin();
    Draw(5000);
    EXPECT_EQ(cil.startTime, 5000);
    EXPECT_EQ(LitCount(0), 0);
    for (float len : cil.coneLength)
        EXPECT_EQ(len, 0);

    Draw(5001);
    EXPECT_NEAR(cil.coneLength[0], Pulse(1), 1e-5);
    EXPECT_NEAR(cil.coneLength[0], 7.5, 0.02);
    for (int m = 1; m < Cilindros::kCones; ++m)
        EXPECT_EQ(cil.coneLength[m], 0) << m;
    SavePng("cilindros_cone_zero");

    // The end is an octagon of circumradius cilRadio, 20 + 7.5 units away.
    double r = EndRadius(0.5, 27.5);
    double octagon = 2 * std::sqrt(2.0) * r * r;
    EXPECT_NEAR(LitCount(), octagon, 0.12 * octagon);
    double x = 0, y = 0;
    ASSERT_TRUE(Centroid(x, y));
    EXPECT_NEAR(x, W() / 2.0, 1.5);
    EXPECT_NEAR(y, H() / 2.0, 1.5);
    EXPECT_TRUE(Near(At(W() / 2, H() / 2), Rgb{100, 150, 200}, 2)) << At(W() / 2, H() / 2);
}

// A wider end shows as a wider octagon: cilRadio is the end's radius.
TEST_F(CilindrosTest, ConeEndFollowsCilRadio)
{
    Begin();
    cil.SetupFloat("cilRadio", 1);
    Draw(100);
    Draw(101);
    double r = EndRadius(1, 27.5);
    double octagon = 2 * std::sqrt(2.0) * r * r;
    EXPECT_NEAR(LitCount(), octagon, 0.08 * octagon);
}

// Cone m comes in cildelay x m after the start and adds its light.
TEST_F(CilindrosTest, ConesArriveOneDelayApart)
{
    const int cones[] = {1, 2, 6};
    for (int m : cones) {
        Begin();
        Draw(1000);
        Draw(1000 + 250 * m);
        EXPECT_EQ(cil.coneLength[m], 0) << m;
        EXPECT_GT(cil.coneLength[m - 1], 0) << m;
        int64_t before = Brightness();
        Draw(1000 + 250 * m + 1);
        EXPECT_NEAR(cil.coneLength[m], Pulse(1), 1e-5) << m;
        EXPECT_EQ(cil.coneLength[m + 1], 0) << m;
        EXPECT_GT(Brightness(), before + 20000) << m;
        TearDown();
    }
    Begin();
    Draw(10);
    cil.Render(10 + 17750);
    EXPECT_EQ(cil.coneLength[71], 0);
    EXPECT_GT(cil.coneLength[70], 0);
    cil.Render(10 + 17751);
    EXPECT_GT(cil.coneLength[71], 0);
}

// The pulse uses 3.1411595, not pi, and a length of exactly cilheight wraps
// to 0.
TEST_F(CilindrosTest, PulseLengths)
{
    struct Case {
        int32_t e;
        int cone;
        double length;
    };
    const Case cases[] = {
        {2000, 0, 7.5 + 7.5 * std::sin(3.1411595)},  // 7.50325; pi would give 7.5
        {500, 0, Pulse(500)},
        {750, 1, Pulse(500)},
        {3000, 0, Pulse(3000)},  // shrinking, near 0
        {1000, 0, 0},            // full length: wraps to 0
        {1000, 1, Pulse(750)},
    };
    for (const Case& c : cases) {
        Begin();
        Draw(40);
        cil.Render(40 + c.e);
        EXPECT_NEAR(cil.coneLength[c.cone], c.length, 2e-5) << c.e << " " << c.cone;
        TearDown();
    }
    EXPECT_NEAR(7.5 + 7.5 * std::sin(3.1411595), 7.50325, 1e-5);
}

TEST_F(CilindrosTest, SceneTimeZeroIsNotAStart)
{
    Begin();
    Draw(0);
    EXPECT_EQ(cil.startTime, 0);
    EXPECT_EQ(LitCount(0), 0);
    Draw(40);  // the clock starts here
    EXPECT_EQ(cil.startTime, 40);
    EXPECT_EQ(LitCount(0), 0);
    Draw(41);
    EXPECT_NEAR(cil.coneLength[0], Pulse(1), 1e-5);
    EXPECT_GT(LitCount(), 300);
}

// Alpha 0 draws nothing but the clock runs on: when the cones come back they
// are where a scene that never stopped would have them.
TEST_F(CilindrosTest, AlphaZeroStopsDrawingNotTheClock)
{
    Begin();
    Draw(1000);
    Draw(1300);
    ASSERT_GT(LitCount(), 0);
    cil.CommandFloat("ALPHA", 0);
    Draw(2000);
    EXPECT_EQ(LitCount(0), 0);
    Draw(2400);
    EXPECT_EQ(LitCount(0), 0);
    cil.CommandFloat("alpha", 1);
    Draw(2500);
    std::vector<uint8_t> resumed = pixels;
    EXPECT_GT(LitCount(), 1000);

    Cilindros steady;
    Prepare(steady, "steady");
    steady.Init(0, nullptr);
    steady.SetupString("texture", "flat");
    Draw(steady, 1000);
    Draw(steady, 2500);
    EXPECT_LE(MaxDifference(resumed), 1);
    SavePng("cilindros_resumed");

    // Opacity scales the added light.
    Cilindros half;
    Prepare(half, "half");
    half.Init(0, nullptr);
    half.SetupString("texture", "flat");
    half.SetupFloat("alpha", 0.5f);
    Draw(half, 5001);
    Draw(half, 5002);
    EXPECT_TRUE(Near(At(W() / 2, H() / 2), Rgb{50, 75, 100}, 2)) << At(W() / 2, H() / 2);
}

// An oscTime of 0 leaves every cone without a length: none is drawn, and
// nothing divides by zero or takes the sine of infinity.
TEST_F(CilindrosTest, OscTimeZeroDrawsNoConeWithoutAFault)
{
    Begin();
    cil.SetupFloat("oscTime", 0);
    Draw(1000);
    std::feclearexcept(FE_ALL_EXCEPT);
    cil.Render(1500);
    cil.Render(19000);
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID), 0);
    Draw(20000);
    EXPECT_EQ(LitCount(0), 0);
    for (float len : cil.coneLength)
        EXPECT_EQ(len, 0);

    std::feclearexcept(FE_ALL_EXCEPT);
    cil.oscTime = std::nanf("");
    EXPECT_EQ(cil.Pulse(100), 0);
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID), 0);
    cil.CommandFloat("oscTime", 2000);
    EXPECT_NEAR(cil.Pulse(100), Pulse(100), 1e-5);
    EXPECT_EQ(cil.Pulse(0), 0);
    EXPECT_EQ(cil.Pulse(-5), 0);
}

// The camera looks along +z from camPos, so world +x is screen left; the
// ball moves with conesPosX and opposite to the camera.
TEST_F(CilindrosTest, CameraAndBallPosition)
{
    struct Case {
        const char* param;
        float value;
        double dx, dy;  // screen offset of the cone's tip, per unit at distance 20
    };
    const Case cases[] = {
        {"conesPosX", 5, -5, 0},
        {"camPosX", 5, 5, 0},
        {"camPosY", 3, 0, -3},
        {"CAMPOSY", -3, 0, 3},
    };
    for (const Case& c : cases) {
        Begin();
        cil.SetupFloat(c.param, c.value);
        Draw(100);
        Draw(101);
        double x = 0, y = 0;
        ASSERT_TRUE(Centroid(x, y)) << c.param;
        // The cone runs from its tip, 20 away, to its end, 27.5 away: its
        // lit pixels lie between the two projections.
        double pxPerUnitNear = (H() / 2.0) / (20 * kTanHalfFov);
        double pxPerUnitFar = (H() / 2.0) / (27.5 * kTanHalfFov);
        double cx = W() / 2.0, cy = H() / 2.0;
        auto between = [](double v, double a, double b) { return v >= std::min(a, b) - 2 && v <= std::max(a, b) + 2; };
        EXPECT_TRUE(between(x, cx + c.dx * pxPerUnitNear, cx + c.dx * pxPerUnitFar)) << c.param << " " << x;
        EXPECT_TRUE(between(y, cy + c.dy * pxPerUnitNear, cy + c.dy * pxPerUnitFar)) << c.param << " " << y;
        TearDown();
    }
    // Moving the camera back makes the ball smaller.
    Begin();
    cil.CommandFloat("camPosZ", -40);
    Draw(100);
    Draw(101);
    double r = EndRadius(0.5, 47.5);
    EXPECT_NEAR(LitCount(), 2 * std::sqrt(2.0) * r * r, 0.2 * 2 * std::sqrt(2.0) * r * r);
}

TEST_F(CilindrosTest, ParametersAndNames)
{
    Begin();
    struct Case {
        const char* param;
        float* field;
    };
    const Case cases[] = {
        {"cilradio", &cil.cilRadio}, {"CILHEIGHT", &cil.cilheight}, {"oscTime", &cil.oscTime},
        {"cilDelay", &cil.cildelay}, {"Alpha", &cil.alpha},         {"camposx", &cil.camPosX},
        {"camPosY", &cil.camPosY},   {"camPosZ", &cil.camPosZ},     {"conesposx", &cil.conesPosX},
    };
    float value = 1.25f;
    for (const Case& c : cases) {
        cil.SetupFloat(c.param, value);
        EXPECT_FLOAT_EQ(*c.field, value) << c.param;
        cil.CommandFloat(c.param, value + 1);
        EXPECT_FLOAT_EQ(*c.field, value + 1) << c.param;
        value += 3;
    }
    std::vector<float> before;
    for (const Case& c : cases)
        before.push_back(*c.field);
    int32_t startTime = cil.startTime;
    cil.SetupFloat("speed", 9);
    cil.CommandFloat("texture", 9);
    cil.CommandFloat("startTime", 9);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(*cases[i].field, before[i]) << cases[i].param;
    EXPECT_EQ(cil.startTime, startTime);

    cil.CommandString("TEXTURE", "grad");
    EXPECT_STREQ(cil.textureName, "grad");
    cil.SetupString("texture", "flat");
    EXPECT_STREQ(cil.textureName, "flat");
    cil.SetupString("outertexture", "grad");
    EXPECT_STREQ(cil.textureName, "flat");
    std::string longName(300, 'c');
    cil.SetupString("texture", longName.c_str());
    EXPECT_EQ(std::string(cil.textureName), longName.substr(0, 255));
    EXPECT_EQ(cil.startTime, startTime);  // the next field is untouched
}

// A whole run: the ball fills out as the cones come in; saved for a look.
TEST_F(CilindrosTest, RunFromTheStart)
{
    Begin();
    cil.SetupString("texture", "grad");
    int lastLit = 0;
    for (int frame = 0; frame <= 400; ++frame) {
        Draw(20 + frame * 20);
        if (frame == 100) {
            lastLit = LitCount();
            SavePng("cilindros_2s");
        }
    }
    SavePng("cilindros_8s");
    EXPECT_GT(LitCount(), lastLit);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
