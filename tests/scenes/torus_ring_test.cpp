#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl.h"
#include "platform/gl_state_cache.h"
#include "scenes/torus_ring.h"
#include "tests/scenes/quadric_fixture.h"

namespace {

class TorusRingTest : public QuadricTest {
protected:
    void Begin()
    {
        Start();
        Prepare(ring, "rings");
        ASSERT_EQ(ring.Init(0, nullptr), 0);
        ring.SetupString("texture", "grad");
    }
    void Beat(TorusRing& r, float start, float period)
    {
        r.SetupFloat("speedstart", start);
        r.SetupFloat("speeddiff", period);
    }
    void Draw(TorusRing& r, int32_t time, int32_t dt, int bg = 0)
    {
        r.frameDelta = dt;
        ClearTo(bg, bg, bg);
        EXPECT_EQ(r.Render(time), 1);
        Grab();
    }
    void Draw(int32_t time, int32_t dt, int bg = 0) { Draw(ring, time, dt, bg); }

    TorusRing ring;
};

// Degrees a ring turns per millisecond, fast or slow.
double Rate(int j, bool fast) { return fast ? 0.06 * (j + 1) + 0.01 : 0.03; }

TEST_F(TorusRingTest, InitDefaults)
{
    Begin();
    EXPECT_FLOAT_EQ(ring.ringRadius, 70);
    EXPECT_FLOAT_EQ(ring.tubeRadius, 10);
    EXPECT_FLOAT_EQ(ring.tubeDepth, 10);
    EXPECT_EQ(ring.activeRing, -1);
    for (float a : ring.ringAngle)
        EXPECT_EQ(a, 0);

    ring.activeRing = 2;
    ring.ringRadius = 5;
    EXPECT_EQ(ring.Init(1, nullptr), 0);
    EXPECT_EQ(ring.activeRing, 2);
    EXPECT_FLOAT_EQ(ring.ringRadius, 5);
}

// speedstart 1000, speeddiff 500: the fast turn goes 0, 1, 2, 3, 0 with the
// beats, and each frame turns the fast ring at its own rate.
TEST_F(TorusRingTest, BeatScheduleHandsTheFastTurnOn)
{
    struct Frame {
        int32_t time;
        int active;
        int32_t stepStart;
    };
    const Frame frames[] = {
        {900, -1, 1000}, {1000, -1, 1000}, {1200, 0, 1000}, {1500, 1, 1500},
        {2600, 3, 2500}, {3000, 0, 3000},  {3499, 0, 3000}, {3500, 1, 3500},
    };
    Begin();
    Beat(ring, 1000, 500);
    for (const Frame& f : frames) {
        float before[TorusRing::kRings];
        for (int j = 0; j < TorusRing::kRings; ++j)
            before[j] = ring.ringAngle[j];
        Draw(f.time, 100);
        EXPECT_EQ(ring.activeRing, f.active) << f.time;
        EXPECT_EQ(ring.stepStart, f.stepStart) << f.time;
        for (int j = 0; j < TorusRing::kRings; ++j)
            EXPECT_NEAR(ring.ringAngle[j] - before[j], 100 * Rate(j, j == f.active), 1e-3) << f.time << " " << j;
    }
}

// One long frame takes every beat it spans, ending where frame-by-frame
// stepping ends.
TEST_F(TorusRingTest, SeveralBeatsInOneLongFrame)
{
    struct Case {
        float start, period;
        int32_t from, to;
    };
    const Case cases[] = {
        {0, 100, 50, 750},
        {1000, 500, 1200, 4100},
        {-300, 7, -200, 80},
    };
    Begin();
    for (const Case& c : cases) {
        TorusRing jump;
        Prepare(jump, "jump");
        jump.Init(0, nullptr);
        Beat(jump, c.start, c.period);
        jump.frameDelta = 0;
        jump.Render(c.from);
        jump.Render(c.to);

        TorusRing steps;
        Prepare(steps, "steps");
        steps.Init(0, nullptr);
        Beat(steps, c.start, c.period);
        steps.frameDelta = 0;
        for (int32_t t = c.from; t <= c.to; ++t)
            steps.StepBeat(t);

        EXPECT_EQ(jump.activeRing, steps.activeRing) << c.from;
        EXPECT_EQ(jump.stepStart, steps.stepStart) << c.from;
        int32_t beats = (c.to - c.start) / static_cast<int32_t>(c.period);
        EXPECT_EQ(jump.activeRing, beats % 4) << c.from;
        EXPECT_EQ(jump.stepStart, static_cast<int32_t>(c.start) + beats * static_cast<int32_t>(c.period)) << c.from;
    }

    // A jump of two billion beats is taken at once.
    TorusRing far;
    Prepare(far, "far");
    far.Init(0, nullptr);
    Beat(far, 0, 1);
    far.StepBeat(1);
    EXPECT_EQ(far.activeRing, 1);
    far.StepBeat(2000000001);
    EXPECT_EQ(far.activeRing, (1 + 2000000000) % 4);
    EXPECT_EQ(far.stepStart, 2000000001);
    far.SetupFloat("speedstart", -2000000000);
    far.StepBeat(2000000000);  // a span beyond 32 bits
    EXPECT_EQ(far.stepStart, 2000000000);
}

// Without a beat period there is no beat: once the start time has passed,
// ring 0 turns fast for good, and nothing divides by the period.
TEST_F(TorusRingTest, NoPeriodNoBeat)
{
    struct Case {
        const char* what;
        bool setStart;
        float period;
        bool setPeriod;
    };
    const Case cases[] = {
        {"never set", false, 0, false},
        {"period 0", true, 0, true},
        {"negative period", true, -500, true},
        {"period truncated to 0", true, 0.9f, true},
    };
    Begin();
    for (const Case& c : cases) {
        std::unique_ptr<Scene> made(CreateTorusRing());
        TorusRing& r = static_cast<TorusRing&>(*made);
        Prepare(r, "r");
        r.Init(0, nullptr);
        if (c.setStart) r.SetupFloat("speedstart", 0);
        if (c.setPeriod) r.SetupFloat("speeddiff", c.period);
        r.frameDelta = 10;
        r.Render(0);
        EXPECT_EQ(r.activeRing, -1) << c.what;
        const int32_t times[] = {1, 5000, 2000000000};
        for (int32_t t : times) {
            r.Render(t);
            EXPECT_EQ(r.activeRing, 0) << c.what << " " << t;
            EXPECT_EQ(r.stepStart, 0) << c.what << " " << t;
        }
        EXPECT_NEAR(r.ringAngle[0], 10 * Rate(0, false) + 30 * Rate(0, true), 1e-3) << c.what;
        EXPECT_NEAR(r.ringAngle[1], 40 * Rate(1, false), 1e-3) << c.what;
    }
}

TEST_F(TorusRingTest, BeatSettingsTruncateTowardZero)
{
    Begin();
    struct Case {
        float value;
        int32_t want;
    };
    const Case cases[] = {
        {1000.9f, 1000},
        {-2.7f, -2},
        {0.5f, 0},
        {1e12f, std::numeric_limits<int32_t>::max()},
        {-1e12f, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        ring.SetupFloat("SpeedStart", c.value);
        EXPECT_EQ(ring.stepStart, c.want) << c.value;
        ring.SetupFloat("SPEEDDIFF", c.value);
        EXPECT_EQ(ring.stepPeriod, c.want) << c.value;
    }
    ring.CommandFloat("speedstart", 77);  // a setup name only
    EXPECT_NE(ring.stepStart, 77);
}

// "speed1".."speed3" are accepted and change nothing on screen.
TEST_F(TorusRingTest, SpeedCommandsChangeNothing)
{
    Begin();
    TorusRing plain;
    Prepare(plain, "plain");
    plain.Init(0, nullptr);
    plain.SetupString("texture", "grad");
    Beat(ring, 100, 300);
    Beat(plain, 100, 300);
    for (int32_t t = 0; t <= 1000; t += 50) {
        ring.CommandFloat("speed1", 50);
        ring.CommandFloat("SPEED2", -50);
        ring.CommandFloat("speed3", 1e6f);
        ring.CommandString("texture", "grey40");
        Draw(t, 50);
        std::vector<uint8_t> commanded = pixels;
        Draw(plain, t, 50);
        EXPECT_EQ(MaxDifference(commanded), 0) << t;
    }
    for (int j = 0; j < TorusRing::kRings; ++j)
        EXPECT_EQ(ring.ringAngle[j], plain.ringAngle[j]);
    EXPECT_STREQ(ring.textureName, "grad");
}

// The rings turn with the frame delta, not the scene time.
TEST_F(TorusRingTest, FrameDeltaZeroLeavesThePictureUnchanged)
{
    Begin();
    Beat(ring, 1000, 500);
    Draw(1100, 400);
    std::vector<uint8_t> first = pixels;
    Draw(2700, 0);  // beats pass, the fast ring changes, nothing turns
    EXPECT_EQ(ring.activeRing, 3);
    EXPECT_EQ(MaxDifference(first), 0);
    Draw(2716, 16);
    EXPECT_GT(DifferentPixels(first), 1000);
}

// The flat dark copy lies behind the rings: it darkens the background and
// the rings are drawn over it unchanged.
TEST_F(TorusRingTest, ShadowDarkensOnlyTheBackground)
{
    Begin();
    Beat(ring, 0, 1000);
    Draw(500, 500, 200);
    SavePng("torus_ring_bright_background");
    std::vector<uint8_t> bright = pixels;
    TorusRing again;
    Prepare(again, "again");
    again.Init(0, nullptr);
    again.SetupString("texture", "grad");
    Beat(again, 0, 1000);
    Draw(again, 500, 500, 0);
    std::vector<uint8_t> dark = pixels;

    pixels = bright;
    const Rgb shadow{51, 51, 51}, background{200, 200, 200};
    double shadowShare = Coverage(0, 0, W(), H(), shadow, 1);
    double backgroundShare = Coverage(0, 0, W(), H(), background, 0);
    EXPECT_GT(shadowShare, 0.01);
    EXPECT_GT(backgroundShare, 0.2);
    // Rings: neither background nor shadow. Over a black background the
    // same pixels come out the same, apart from the additive line fringe.
    int rings = 0, same = 0;
    for (int y = 0; y < H(); ++y)
        for (int x = 0; x < W(); ++x) {
            Rgb c = At(x, y);
            if (Near(c, background, 12) || Near(c, shadow, 12)) continue;
            ++rings;
            size_t i = (static_cast<size_t>(y) * W() + x) * 3;
            if (std::abs(c.r - dark[i]) <= 2 && std::abs(c.g - dark[i + 1]) <= 2 && std::abs(c.b - dark[i + 2]) <= 2)
                ++same;
        }
    EXPECT_GT(rings, W() * H() / 10);
    EXPECT_GT(same, rings * 95 / 100);
    // The shadow pixels over black are the same flat grey: an opaque copy.
    int shadowPixels = 0, shadowSame = 0;
    for (int y = 0; y < H(); ++y)
        for (int x = 0; x < W(); ++x) {
            if (!Near(At(x, y), shadow, 1)) continue;
            ++shadowPixels;
            size_t i = (static_cast<size_t>(y) * W() + x) * 3;
            if (Near(Rgb{dark[i], dark[i + 1], dark[i + 2]}, shadow, 1)) ++shadowSame;
        }
    EXPECT_EQ(shadowSame, shadowPixels);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// One ring in GL_LINES: 16 x 8 segments along the ring, every vertex on the
// torus, lit by its outward normal.
TEST_F(TorusRingTest, TorusVerticesAndNormals)
{
    Begin();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-200, 200, -200, 200, -200, 200);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat zero[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1}, up[4] = {0, 0, 1, 0};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, zero);
    glLightfv(GL_LIGHT0, GL_AMBIENT, zero);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_POSITION, up);
    GLStateCache::Enable(GL_LIGHT0);
    GLStateCache::Enable(GL_LIGHTING);
    GLStateCache::Enable(GL_NORMALIZE);
    GLStateCache::Disable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glColor4f(1, 1, 1, 1);

    ring.ringRadius = 70;
    std::vector<GLfloat> feedback(20000);
    glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D_COLOR, feedback.data());
    glRenderMode(GL_FEEDBACK);
    ring.DrawTorus(GL_LINES, 16, 8);
    GLint used = glRenderMode(GL_RENDER);
    ASSERT_GT(used, 0);

    int segments = 0;
    const double dPhi = 2 * 3.14159265358979 / 7;
    for (GLint i = 0; i < used;) {
        GLfloat token = feedback[i++];
        ASSERT_TRUE(token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) << token;
        double z[2], red[2];
        for (int v = 0; v < 2; ++v, i += 7) {
            double x = (feedback[i] / 400.0 - 1) * 200, y = (feedback[i + 1] / 300.0 - 1) * 200;
            z[v] = -(2 * feedback[i + 2] - 1) * 200;
            red[v] = feedback[i + 3];
            // On the torus: distance from the axis R + r cos phi, height d sin phi.
            double phi = std::atan2(z[v] / 10, (std::hypot(x, y) - 70) / 10);
            EXPECT_NEAR(std::hypot(x, y), 70 + 10 * std::cos(phi), 0.05);
            // Lit from +z: the outward normal gives max(0, sin phi).
            EXPECT_NEAR(red[v], std::max(0.0, std::sin(phi)), 0.01);
            // phi is one of the seven steps around the tube.
            double step = std::fmod(phi + 2 * 3.14159265358979, 2 * 3.14159265358979) / dPhi;
            EXPECT_NEAR(step, std::round(step), 1e-3);
        }
        EXPECT_NEAR(z[0], z[1], 0.05);  // along the ring
        EXPECT_NEAR(red[0], red[1], 0.01);
        ++segments;
    }
    EXPECT_EQ(segments, 16 * 8);
}

TEST_F(TorusRingTest, NamesAndTexture)
{
    Begin();
    ring.SetupString("TEXTURE", "grey40");
    EXPECT_STREQ(ring.textureName, "grey40");
    ring.SetupString("outertexture", "grad");
    EXPECT_STREQ(ring.textureName, "grey40");
    std::string longName(300, 't');
    ring.stepStart = 123;
    ring.SetupString("texture", longName.c_str());
    EXPECT_EQ(std::string(ring.textureName), longName.substr(0, 255));
    EXPECT_FLOAT_EQ(ring.ringRadius, 70);
    EXPECT_FLOAT_EQ(ring.tubeRadius, 10);
}

// A few seconds of beats; saved for a look.
TEST_F(TorusRingTest, RunThroughBeats)
{
    Begin();
    Beat(ring, 500, 700);
    for (int32_t t = 0; t <= 4000; t += 20)
        Draw(t, 20, 90);
    SavePng("torus_ring_4s");
    EXPECT_EQ(ring.activeRing, (4000 - 500) / 700 % 4);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
