#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/demo_rand.h"
#include "platform/gl.h"
#include "scenes/tunnel_flight.h"
#include "tests/scenes/quadric_fixture.h"

namespace {

class TunnelFlightTest : public QuadricTest {
protected:
    void Begin()
    {
        Start();
        Prepare(tunnel, "tunnel", 0);
        ASSERT_EQ(tunnel.Init(0, nullptr), 0);
        tunnel.SetupString("outertexture", "grey40");
    }
    void Draw(int32_t time, int32_t dt = 0)
    {
        tunnel.frameDelta = dt;
        ClearTo(0, 0, 0);
        EXPECT_EQ(tunnel.Render(time), 1);
        Grab();
    }
    static void Matrix(GLenum which, GLfloat m[16]) { glGetFloatv(which, m); }

    TunnelFlight tunnel;
};

// Render leaves the camera on the modelview; it must be the one gluLookAt
// builds from the expected eye and target.
TEST_F(TunnelFlightTest, CameraOnItsHelix)
{
    struct Case {
        int32_t time;
        double eye[3];
        double centre[3];
    };
    const Case cases[] = {
        {0, {0, 5, 8}, {0, 10, 0}},
        {1000, {8 * std::sin(0.5), 15, 8 * std::cos(0.5)}, {0, 20, 0}},
        {4000, {8 * std::sin(2.0), 45, 8 * std::cos(2.0)}, {0, 50, 0}},
        {-2000, {8 * std::sin(-1.0), -15, 8 * std::cos(-1.0)}, {0, -10, 0}},
    };
    Begin();
    for (const Case& c : cases) {
        Draw(c.time);
        GLfloat got[16], want[16], projection[16], wantProjection[16];
        Matrix(GL_MODELVIEW_MATRIX, got);
        Matrix(GL_PROJECTION_MATRIX, projection);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45, 800.0 / 600.0, 0.5, 600);
        Matrix(GL_PROJECTION_MATRIX, wantProjection);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(c.eye[0], c.eye[1], c.eye[2], c.centre[0], c.centre[1], c.centre[2], 0, 1, 0);
        Matrix(GL_MODELVIEW_MATRIX, want);
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(got[i], want[i], 1e-4) << c.time << " [" << i << "]";
            EXPECT_NEAR(projection[i], wantProjection[i], 1e-6) << c.time << " [" << i << "]";
        }
        float eye[3], centre[3];
        TunnelFlight::Camera(c.time, eye, centre);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(eye[k], c.eye[k], 1e-4) << c.time;
            EXPECT_NEAR(centre[k], c.centre[k], 1e-4) << c.time;
        }
        // Inside the tube: 8 from the axis, walls at least 21.2 away.
        EXPECT_NEAR(std::hypot(eye[0], eye[2]), 8, 1e-4);
    }
}

// Four copies added at 0.8 each: a uniform wall texture shows 3.2 times
// brighter wherever the view meets the walls.
TEST_F(TunnelFlightTest, FourAdditiveCopies)
{
    struct Case {
        const char* texture;
        int level;
    };
    const Case cases[] = {{"grey20", 64}, {"grey40", 128}, {"flat", 255}};
    Begin();
    for (const Case& c : cases) {
        tunnel.SetupString("outertexture", c.texture);
        const int32_t times[] = {0, 1000, 7000};
        for (int32_t t : times) {
            Draw(t);
            Rgb want{c.level, c.level, c.level};
            if (c.level == 255) want = Rgb{255, 255, 255};  // 100, 150, 200 all saturate
            EXPECT_TRUE(Near(At(W() / 2, H() / 2), want, 3)) << c.texture << " " << t << " " << At(W() / 2, H() / 2);
            EXPECT_GT(Coverage(0, 0, W(), H(), want, 3), 0.9) << c.texture << " " << t;
        }
    }
    SavePng("tunnel_flat_walls");
}

// The turning copies follow the frame time: a full turn shows the same
// picture, a quarter turn moves their texture round by one wall.
TEST_F(TunnelFlightTest, TurningCopiesFollowFrameTime)
{
    Begin();
    float start = tunnel.spinTime;
    EXPECT_GE(start, 0);
    EXPECT_LT(start, 1);
    Draw(0, 16);
    Draw(0, 16);
    EXPECT_FLOAT_EQ(tunnel.spinTime, start + 32);

    tunnel.SetupString("outertexture", "bands");
    tunnel.spinTime = 0;
    Draw(500);
    std::vector<uint8_t> still = pixels;
    Draw(500);  // frame delta 0: the same picture again
    EXPECT_EQ(MaxDifference(still), 0);
    tunnel.spinTime = 90000;  // 360 degrees
    Draw(500);
    EXPECT_LE(DifferentPixels(still, 8), W() * H() / 200);
    tunnel.spinTime = 22500;  // 90 degrees: one wall further round
    Draw(500);
    EXPECT_GT(DifferentPixels(still, 8), W() * H() / 2);
    SavePng("tunnel_quarter_turn");
}

// Commands, slides and float setups reach no field the picture uses.
TEST_F(TunnelFlightTest, CommandsAndSlidesHaveNoEffect)
{
    Begin();
    tunnel.SetupString("outertexture", "grad");
    Draw(1200);
    std::vector<uint8_t> before = pixels;
    char name[255];
    memcpy(name, tunnel.textureName, sizeof name);
    float spin = tunnel.spinTime;

    const char* names[] = {"outertexture", "texture", "alpha", "speed", "spinTime", "tubetexture"};
    for (const char* n : names) {
        tunnel.CommandFloat(n, 0.25f);
        tunnel.SetupFloat(n, 0.25f);
        tunnel.CommandString(n, "grey40");
    }
    for (int frame = 0; frame < 10; ++frame)
        tunnel.CommandFloat("alpha", frame * 0.1f);  // a slide
    EXPECT_EQ(memcmp(name, tunnel.textureName, sizeof name), 0);
    EXPECT_EQ(tunnel.spinTime, spin);
    Draw(1200);
    EXPECT_EQ(MaxDifference(before), 0);
}

// "tubetexture" and "cagetexture" are kept in fields of their own and never
// drawn with; long names are cut at the field.
TEST_F(TunnelFlightTest, KeptTexturesAndLongNames)
{
    Begin();
    Draw(3000);
    std::vector<uint8_t> before = pixels;
    float spin = tunnel.spinTime;
    tunnel.SetupString("TubeTexture", "grad");
    tunnel.SetupString("CAGETEXTURE", "flat");
    EXPECT_STREQ(tunnel.tubeTextureName, "grad");
    EXPECT_STREQ(tunnel.cageTextureName, "flat");
    EXPECT_STREQ(tunnel.textureName, "grey40");
    Draw(3000);
    EXPECT_EQ(MaxDifference(before), 0);

    std::string longName(400, 'x');
    tunnel.SetupString("outertexture", longName.c_str());
    EXPECT_EQ(std::string(tunnel.textureName), longName.substr(0, 254));
    EXPECT_STREQ(tunnel.tubeTextureName, "grad");  // the neighbour is untouched
    tunnel.SetupString("tubetexture", longName.c_str());
    EXPECT_EQ(std::string(tunnel.tubeTextureName), longName.substr(0, 254));
    EXPECT_STREQ(tunnel.cageTextureName, "flat");
    tunnel.SetupString("cagetexture", longName.c_str());
    EXPECT_EQ(std::string(tunnel.cageTextureName), longName.substr(0, 254));
    EXPECT_EQ(tunnel.spinTime, spin);  // the field after them is untouched
}

// The generator is never seeded: from the same generator state, the same start.
TEST_F(TunnelFlightTest, SpinStartFromTheGenerator)
{
    Begin();
    SeedDemoRand(3);
    int32_t first = DemoRand();
    SeedDemoRand(3);
    TunnelFlight other;
    other.Init(0, nullptr);
    EXPECT_FLOAT_EQ(other.spinTime, static_cast<float>((first % 1000) * 0.001));
    EXPECT_NE(other.quadric, nullptr);
    TunnelFlight again;
    again.spinTime = 5;
    again.quadric = nullptr;
    EXPECT_EQ(again.Init(1, nullptr), 0);
    EXPECT_EQ(again.spinTime, 5);
    EXPECT_EQ(again.quadric, nullptr);
}

// A flight of a few seconds with the gradient; saved for a look.
TEST_F(TunnelFlightTest, Flight)
{
    Begin();
    tunnel.SetupString("outertexture", "grad");
    for (int32_t t = 0; t <= 3000; t += 20)
        Draw(t, 20);
    SavePng("tunnel_3s");
    EXPECT_GT(LitCount(), W() * H() * 9 / 10);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
