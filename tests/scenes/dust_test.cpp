#include <cstdlib>
#include <cstring>
#include <string>

#include "base/demo_rand.h"
#include "platform/gl.h"
#include "scenes/dust.h"
#include "tests/support/scene_fixture.h"

namespace {

class DustTest : public SceneGLTest {
protected:
    void Start(int w = 800, int h = 600)
    {
        Open(w, h);
        // Row 0 red, row 1 green: the flare shows row 0 at its bottom.
        AddTexture("flare", 2, 2, [](int, int y, uint8_t p[4]) {
            p[0] = y == 0 ? 255 : 0;
            p[1] = y == 1 ? 255 : 0;
            p[2] = 0;
            p[3] = 255;
        });
        AddTexture("white", 2, 2, [](int, int, uint8_t p[4]) { p[0] = p[1] = p[2] = p[3] = 255; });
        Upload();
        Prepare(dust, "dust", 0);
        ASSERT_EQ(dust.Init(0, nullptr), 0);
        dust.SetupString("flareTexture", "white");
    }
    // Every flare far to the right and still, so one flare can be watched.
    void Park()
    {
        for (Flare& f : dust.flares) {
            f.x = 5000;
            f.y = 100;
            f.vx = 0;
            f.vy = 0;
            f.bounced = false;
            f.life = 1;
        }
    }
    void Draw(int32_t dt)
    {
        dust.frameDelta = dt;
        ClearTo(0, 0, 0);
        EXPECT_EQ(dust.Render(0), 1);
        Grab();
    }
    Dust dust;
};

bool SameFlare(const Flare& a, const Flare& b)
{
    return a.x == b.x && a.y == b.y && a.vx == b.vx && a.vy == b.vy && a.halfWidth == b.halfWidth &&
           a.halfHeight == b.halfHeight && a.bounced == b.bounced && a.gravity == b.gravity && a.life == b.life;
}

bool SameFlares(const Flare* a, const Flare* b)
{
    for (int i = 0; i < Dust::kFlares; ++i)
        if (!SameFlare(a[i], b[i])) return false;
    return true;
}

TEST_F(DustTest, InitThrowsEveryFlareInFromTheRight)
{
    Start();
    EXPECT_FLOAT_EQ(dust.wallx, 300);
    EXPECT_EQ(dust.flareCount, 50);
    for (const Flare& f : dust.flares) {
        EXPECT_GE(f.x, 1608);
        EXPECT_LE(f.x, 3207);
        EXPECT_GE(f.y, 220);
        EXPECT_LE(f.y, 469);
        EXPECT_LE(f.vx, -0.5f);
        EXPECT_GE(f.vx, -1.4901f);
        EXPECT_FLOAT_EQ(f.vy, 0);
        EXPECT_FLOAT_EQ(f.halfWidth, 8);
        EXPECT_FLOAT_EQ(f.halfHeight, 8);
        EXPECT_FLOAT_EQ(f.gravity, 0.002f);
        EXPECT_FLOAT_EQ(f.life, 1);
        EXPECT_FALSE(f.bounced);
    }
}

// The generator is never seeded by the scene: from the same generator
// state the same flares come, x, y and speed from three calls in that order.
TEST_F(DustTest, SameGeneratorStateGivesTheSameFlares)
{
    Start();
    SeedDemoRand(1);  // the state of a program that never seeds
    int32_t a = DemoRand(), b = DemoRand(), c = DemoRand();
    SeedDemoRand(1);
    Dust first;
    first.Init(0, nullptr);
    SeedDemoRand(1);
    Dust second;
    second.Init(0, nullptr);
    EXPECT_TRUE(SameFlares(first.flares, second.flares));
    EXPECT_FLOAT_EQ(first.flares[0].x, static_cast<float>(a % 1600 + 8 + 1600));
    EXPECT_FLOAT_EQ(first.flares[0].y, static_cast<float>(b % 250 + 220));
    EXPECT_FLOAT_EQ(first.flares[0].vx, static_cast<float>(-0.5 - (c % 100) * 0.01));
    EXPECT_NE(first.flares[0].x, first.flares[1].x);  // flares differ from each other
}

struct Step {
    const char* what;
    Flare before;  // x, y, vx, vy, halfWidth, halfHeight, bounced, gravity, life
    int32_t dt;
    float x, y, vx, vy, life;
    bool bounced;
};

TEST_F(DustTest, OneFrameOfMotion)
{
    const Step steps[] = {
        {"level flight", {500, 300, -1, 0, 8, 8, false, 0.002f, 1}, 10, 490, 300, -1, 0, 1, false},
        {"x on the wall: no bounce", {310, 300, -1, 0, 8, 8, false, 0.002f, 1}, 10, 300, 300, -1, 0, 1, false},
        {"past the wall: back at half speed",
         {305, 300, -1, 0, 8, 8, false, 0.002f, 1},
         10,
         295,
         300,
         0.5f,
         0,
         1,
         true},
        {"bounce at 345: no kick", {305, 345, -1, 0, 8, 8, false, 0.002f, 1}, 10, 295, 345, 0.5f, 0, 1, true},
        {"bounce above 345: kicked up", {305, 346, -1, 0, 8, 8, false, 0.002f, 1}, 10, 295, 346, 0.5f, 0.5f, 1, true},
        {"large delta carries far past the wall",
         {1000, 300, -1, 0, 8, 8, false, 0.002f, 1},
         900,
         100,
         300,
         0.5f,
         0,
         1,
         true},
        {"after the bounce: gravity, then fade",
         {100, 400, 0.5f, 0.5f, 8, 8, true, 0.002f, 1},
         10,
         105,
         404.8f,
         0.5f,
         0.48f,
         0.99f,
         true},
        {"frame delta 0: still", {305, 400, -1, 0.3f, 8, 8, true, 0.002f, 0.5f}, 0, 305, 400, -1, 0.3f, 0.5f, true},
    };
    Start();
    for (const Step& s : steps) {
        Park();
        dust.flares[0] = s.before;
        dust.Move(s.dt);
        const Flare& f = dust.flares[0];
        EXPECT_NEAR(f.x, s.x, 1e-3) << s.what;
        EXPECT_NEAR(f.y, s.y, 1e-3) << s.what;
        EXPECT_NEAR(f.vx, s.vx, 1e-6) << s.what;
        EXPECT_NEAR(f.vy, s.vy, 1e-6) << s.what;
        EXPECT_NEAR(f.life, s.life, 1e-6) << s.what;
        EXPECT_EQ(f.bounced, s.bounced) << s.what;
    }
}

TEST_F(DustTest, FrameDeltaZeroLeavesEveryFlareStill)
{
    Start();
    for (int i = 0; i < 10; ++i)
        dust.Move(40);  // some bounced and fading
    Flare before[Dust::kFlares];
    memcpy(before, dust.flares, sizeof before);
    Draw(0);
    EXPECT_TRUE(SameFlares(before, dust.flares));
}

TEST_F(DustTest, FadesOverOneSecondThenIsThrownInAgain)
{
    Start();
    Park();
    dust.flares[0] = Flare{295, 300, 0.5f, 0, 8, 8, true, 0.002f, 1};
    const float lives[] = {0.75f, 0.5f, 0.25f};
    for (float life : lives) {
        dust.Move(250);
        EXPECT_FLOAT_EQ(dust.flares[0].life, life);
        EXPECT_TRUE(dust.flares[0].bounced);
    }
    dust.Move(250);  // 1000 ms after the bounce
    const Flare& f = dust.flares[0];
    EXPECT_FLOAT_EQ(f.life, 1);
    EXPECT_FALSE(f.bounced);
    EXPECT_FLOAT_EQ(f.vy, 0);
    EXPECT_GE(f.x, 808);  // closer in than the first throw
    EXPECT_LE(f.x, 1607);
    EXPECT_GE(f.y, 220);
    EXPECT_LE(f.y, 469);
    EXPECT_LE(f.vx, -0.5f);
    EXPECT_FLOAT_EQ(f.halfWidth, 8);
    EXPECT_FLOAT_EQ(f.gravity, 0.002f);
}

// Every re-throw lands left of a wall at 2000: the flare bounces at once.
TEST_F(DustTest, WallBeyondTheThrowBouncesAtOnce)
{
    Start();
    dust.CommandFloat("WALLX", 2000);
    Park();
    dust.flares[0] = Flare{100, 300, 0.5f, 0, 8, 8, true, 0.002f, 0.25f};
    dust.Move(250);
    EXPECT_TRUE(dust.flares[0].bounced);
    EXPECT_FLOAT_EQ(dust.flares[0].life, 1);
    EXPECT_GT(dust.flares[0].vx, 0);
}

TEST_F(DustTest, ParametersAndNames)
{
    Start();
    dust.SetupFloat("wallx", 120);
    EXPECT_FLOAT_EQ(dust.wallx, 120);
    Flare before[Dust::kFlares];
    memcpy(before, dust.flares, sizeof before);
    const char* ignored[] = {"numFlares", "speedmult", "crosstime", "flareCount"};
    for (const char* name : ignored) {
        dust.CommandFloat(name, 3);
        dust.SetupFloat(name, 3);
    }
    EXPECT_EQ(dust.flareCount, 50);
    EXPECT_FLOAT_EQ(dust.wallx, 120);
    EXPECT_TRUE(SameFlares(before, dust.flares));

    dust.CommandString("FLARETEXTURE", "flare");
    EXPECT_STREQ(dust.textureName, "flare");
    dust.SetupString("texture", "white");  // not a name Dust knows
    EXPECT_STREQ(dust.textureName, "flare");
    std::string longName(300, 'd');
    dust.wallx = 5;
    dust.SetupString("flareTexture", longName.c_str());
    EXPECT_EQ(std::string(dust.textureName), longName.substr(0, 255));
    EXPECT_FLOAT_EQ(dust.flares[0].x, before[0].x);  // the next field is untouched
}

TEST_F(DustTest, DrawsEachFlareWhereItIsWithItsLife)
{
    Start();
    Park();
    dust.flares[0] = Flare{400, 300, -1, 0, 8, 8, false, 0.002f, 1};
    const Rgb white{255, 255, 255}, black{0, 0, 0};

    glClearDepth(0);
    ClearTo(0, 0, 0);
    glClearDepth(1);
    dust.frameDelta = 0;
    dust.Render(0);
    Grab();
    GLfloat depth = 0;
    glReadPixels(10, 10, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_FLOAT_EQ(depth, 1);  // Dust clears the depth buffer
    EXPECT_DOUBLE_EQ(Coverage(392, 292, 408, 308, white, 0), 1.0);
    EXPECT_DOUBLE_EQ(Coverage(0, 0, W(), H(), black, 0), 1.0 - 256.0 / (W() * H()));

    Draw(100);  // on the wall: no bounce yet
    EXPECT_DOUBLE_EQ(Coverage(292, 292, 308, 308, white, 0), 1.0);
    Draw(100);  // past it: back at half speed, level at first
    EXPECT_DOUBLE_EQ(Coverage(192, 292, 208, 308, white, 0), 1.0);
    Draw(100);  // falling and fading: x 250, y 280, life 0.9
    EXPECT_DOUBLE_EQ(Coverage(242, 272, 258, 288, Rgb{230, 230, 230}, 1), 1.0) << At(250, 280);
    SavePng("dust_one_flare_fading");

    // The flare texture's row 0 at the flare's bottom.
    dust.SetupString("flareTexture", "flare");
    Park();
    dust.flares[0] = Flare{400, 300, -1, 0, 8, 8, false, 0.002f, 1};
    Draw(0);
    EXPECT_TRUE(Near(At(400, 294), Rgb{255, 0, 0})) << At(400, 294);
    EXPECT_TRUE(Near(At(400, 306), Rgb{0, 255, 0})) << At(400, 306);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The view is 800 x 600 whatever the window: a smaller window scales it.
TEST_F(DustTest, ViewIsFixedAtEightHundredBySixHundred)
{
    Start(400, 300);
    Park();
    dust.flares[0] = Flare{400, 300, -1, 0, 8, 8, false, 0.002f, 1};
    Draw(0);
    EXPECT_DOUBLE_EQ(Coverage(196, 146, 204, 154, Rgb{255, 255, 255}, 0), 1.0);
}

// A whole run from Init: flares come in, bounce and fall, and the frame
// shows them; saved for a look.
TEST_F(DustTest, RunFromInit)
{
    Start();
    int bounced = 0;
    for (int frame = 0; frame < 200; ++frame) {
        Draw(20);
        for (const Flare& f : dust.flares)
            bounced += f.bounced;
        if (frame == 140) SavePng("dust_frame_140");
    }
    EXPECT_GT(bounced, 0);
    for (const Flare& f : dust.flares) {
        EXPECT_GE(f.life, 0);
        EXPECT_LE(f.life, 1);
        if (!f.bounced) {
            EXPECT_GE(f.x, 300 - 1.5f * 20);  // at most one frame past the wall
            EXPECT_FLOAT_EQ(f.life, 1);
        }
    }
}

}  // namespace
