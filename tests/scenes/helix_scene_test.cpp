#include <cmath>

#include "platform/gl.h"
#include "scenes/helix_scene.h"
#include "tests/scenes/model_fixture.h"

namespace {

const int kWidth = 320, kHeight = 240;
const Vec3 kLookAt(0.2597f, -30, 0);

struct Key {
    int key;
    float x, y, z;
};

// The rows the camera path must pass through, z up.
const Key kFixedKeys[] = {
    {0, 0.2591f, 1.7087f, 188},          {5, 0.2599f, 1.7378f, 66.276f},      {9, -0.053f, 0.6662f, 21.759f},
    {10, -0.5096f, -0.8449f, 21.8822f},  {20, 11.9117f, 42.9769f, -25.8491f}, {40, -43.6644f, -22.8269f, 61.0843f},
    {60, 46.2504f, 29.521f, 9.4186f},    {80, -45.3363f, 13.5593f, -42.181f}, {100, 31.521f, 9.5632f, 94.4485f},
    {120, -37.808f, 9.7567f, -17.0614f}, {140, -12.4005f, 3.1185f, 7.1713f},  {150, 1.6679f, 0.2718f, 63.6599f},
    {160, 1.7716f, -0.3565f, 151.8194f},
};

bool Bright(const Rgb& c) { return c.r > 200 && c.g > 200 && c.b > 200; }

class HelixSceneTest : public ModelSceneTest {
protected:
    // `flareGreen` is the green of the flare texture: below full, markers
    // stay distinguishable from flares.
    void Start(const Model* model, int flareGreen = 255)
    {
        Open(kWidth, kHeight);
        AddTexture("flare_sun", 8, 8, [flareGreen](int, int, uint8_t* p) {
            p[0] = p[2] = 255;
            p[1] = static_cast<uint8_t>(flareGreen);
            p[3] = 255;
        });
        if (model) WriteModel("modelPeonza.bin", *model);
        Upload();
        Prepare(scene, 0);
        ASSERT_EQ(scene.Init(0, Files()), 0);
    }
    void Draw(int32_t time, int32_t frameDelta)
    {
        scene.frameDelta = frameDelta;
        ClearTo(0, 0, 0);
        EXPECT_EQ(scene.Render(time), 1);
        Grab();
    }
    // A grey plate in the plane y = 0, wider than the rings: from above it
    // hides the lower ring and nothing of the upper one.
    static Model Plate()
    {
        ModelShapes shapes;
        int grey = shapes.Material("grey", 90, 90, 90);
        shapes.Object("plate", false, grey);
        shapes.Quad(Vec3(-40, 0, -40), Vec3(0, 0, 80), Vec3(80, 0, 0), grey);
        return shapes.model;
    }
    HelixScene scene;
};

TEST_F(HelixSceneTest, CameraPathPassesThroughTheFixedKeys)
{
    Start(nullptr);
    ASSERT_EQ(scene.cameraPath.Count(), 161);
    EXPECT_EQ(scene.cameraPath.Total(), 160000);
    for (const Key& k : kFixedKeys) {
        const Vec3& p = scene.cameraPath.Key(k.key).position;
        EXPECT_EQ(p.x, k.x) << "key " << k.key;
        EXPECT_EQ(p.y, k.y) << "key " << k.key;
        EXPECT_EQ(p.z, k.z) << "key " << k.key;
        // The curve itself is exactly on the key one unit after its time.
        float u = static_cast<float>((scene.cameraPath.Key(k.key).time + 1) / 160000.0);
        Vec3 at = scene.cameraPath.Evaluate(u);
        if (k.key > 0 && k.key < 160 && static_cast<int32_t>(160000 * u) == scene.cameraPath.Key(k.key).time + 1) {
            EXPECT_FLOAT_EQ(at.x, k.x) << "key " << k.key;
            EXPECT_FLOAT_EQ(at.z, k.z) << "key " << k.key;
        }
    }
}

// Down the axis, around it between the heights and radii described, back
// up the axis; every key inside the stated box.
TEST_F(HelixSceneTest, CameraPathHasTheDescribedShape)
{
    Start(nullptr);
    for (int i = 0; i <= 9; ++i) {
        const Vec3& p = scene.cameraPath.Key(i).position;
        EXPECT_NEAR(p.x, 0.26, 0.5) << i;
        EXPECT_NEAR(p.y, 1.7, 1.2) << i;
        if (i > 0) {
            EXPECT_LT(p.z, scene.cameraPath.Key(i - 1).position.z) << i;
        }
    }
    double turned = 0, maxRadius = 0, lowest = 1e9, highest = -1e9;
    for (int i = 0; i < 161; ++i) {
        const Vec3& p = scene.cameraPath.Key(i).position;
        EXPECT_GE(p.x, -45.34f) << i;
        EXPECT_LE(p.x, 54.01f) << i;
        EXPECT_GE(p.y, -53.21f) << i;
        EXPECT_LE(p.y, 50.68f) << i;
        EXPECT_GE(p.z, -88.94f) << i;
        EXPECT_LE(p.z, 188.0f) << i;
        if (i > 10 && i <= 140) {
            const Vec3& q = scene.cameraPath.Key(i - 1).position;
            double step = std::atan2(p.y, p.x) - std::atan2(q.y, q.x);
            while (step > 3.14159265)
                step -= 2 * 3.14159265;
            while (step < -3.14159265)
                step += 2 * 3.14159265;
            turned += step;
            maxRadius = std::max(maxRadius, std::hypot(static_cast<double>(p.x), p.y));
            lowest = std::min(lowest, static_cast<double>(p.z));
            highest = std::max(highest, static_cast<double>(p.z));
        }
    }
    EXPECT_GT(std::fabs(turned) / (2 * 3.14159265), 2.2);
    EXPECT_LT(std::fabs(turned) / (2 * 3.14159265), 3);
    EXPECT_NEAR(maxRadius, 64, 1.5);
    EXPECT_NEAR(lowest, -89, 1);
    EXPECT_NEAR(highest, 95, 1);
    for (int i = 141; i <= 160; ++i)
        EXPECT_GT(scene.cameraPath.Key(i).position.z, scene.cameraPath.Key(i - 1).position.z) << i;
}

TEST_F(HelixSceneTest, EyeStartsHighAboveAndRestsAtTheLastKey)
{
    Start(nullptr);
    Vec3 eye = scene.EyeAt(0);
    EXPECT_FLOAT_EQ(eye.x, 0.2591f);
    EXPECT_FLOAT_EQ(eye.y, 188);
    EXPECT_FLOAT_EQ(eye.z, -1.7087f);
    Vec3 last = scene.EyeAt(33127), later = scene.EyeAt(80000), before = scene.EyeAt(33126);
    EXPECT_FLOAT_EQ(last.x, 1.7716f);
    EXPECT_FLOAT_EQ(last.y, 151.8194f);
    EXPECT_FLOAT_EQ(last.z, 0.3565f);
    EXPECT_EQ(later.y, last.y);
    EXPECT_NE(before.y, last.y);
}

// From straight above, a red triangle at the point looked at sits in the
// middle of the window, and one further along +z shows above it.
TEST_F(HelixSceneTest, FirstFrameLooksStraightDown)
{
    ModelShapes shapes;
    int red = shapes.Material("red", 255, 0, 0), green = shapes.Material("green", 0, 200, 0);
    shapes.Object("centre", false, red);
    shapes.FlatTriangle(kLookAt.Add(Vec3(-3, 0, 2)), kLookAt.Add(Vec3(3, 0, 2)), kLookAt.Add(Vec3(0, 0, -3)), red);
    shapes.Object("north", false, green);
    Vec3 north = kLookAt.Add(Vec3(0, 0, 30));
    shapes.FlatTriangle(north.Add(Vec3(-3, 0, 2)), north.Add(Vec3(3, 0, 2)), north.Add(Vec3(0, 0, -3)), green);
    Model model = shapes.model;
    Start(&model);
    Draw(0, 0);
    SavePng("helix_t0");
    Rgb centre = At(W() / 2, H() / 2);
    EXPECT_GT(centre.r, 40) << centre;
    EXPECT_LT(centre.g, 10) << centre;
    // The green triangle's pixels lie straight above the centre.
    long sx = 0, sy = 0, n = 0;
    for (int y = 0; y < H(); ++y)
        for (int x = 0; x < W(); ++x) {
            Rgb c = At(x, y);
            if (c.g > 30 && c.r < 10) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    ASSERT_GT(n, 0);
    EXPECT_NEAR(static_cast<double>(sx) / n, W() / 2.0, 3);
    EXPECT_GT(static_cast<double>(sy) / n, H() / 2.0 + 20);
}

TEST_F(HelixSceneTest, FlaresStandInTwoTurningRings)
{
    const float seconds[] = {0, 0.5f, 2};
    for (float s : seconds)
        for (int i = 0; i < 60; ++i) {
            Vec3 p = HelixScene::FlareAt(i, s);
            double angle = i * 3.14159265358979 / 30 + s;
            EXPECT_NEAR(p.x, 20 * std::sin(angle), 1e-3);
            EXPECT_NEAR(p.z, 20 * std::cos(angle), 1e-3);
            EXPECT_EQ(p.y, i % 2 == 0 ? -20 : 20);
        }
}

// With no model nothing hides a flare: a long frame takes every one of them
// to full brightness at once, drawn where it projects.
TEST_F(HelixSceneTest, WithoutModelEveryFlareIsDrawn)
{
    Start(nullptr);
    EXPECT_EQ(scene.model.objectCount, 0);
    Draw(0, 1000);
    SavePng("helix_no_model");
    for (int i = 0; i < 60; ++i) {
        EXPECT_TRUE(scene.flareSeen[i]) << i;
        EXPECT_EQ(scene.flareIntensity[i], 1) << i;
        WindowPoint w = Project(HelixScene::FlareAt(i, 0));
        ASSERT_GE(w.x, 0);
        ASSERT_LT(w.x, W());
        ASSERT_GE(w.y, 0);
        ASSERT_LT(w.y, H());
        EXPECT_TRUE(Bright(At(static_cast<int>(w.x), static_cast<int>(w.y)))) << i;
    }
}

// Seen from high above (the first 600 ms, while both rings are in the
// window), a plate between the rings hides the lower ring: exactly the even
// flares, frame after frame as the rings turn.
TEST_F(HelixSceneTest, PlateHidesExactlyTheEvenFlares)
{
    Model plate = Plate();
    Start(&plate);
    for (int32_t t = 0; t <= 600; t += 50) {
        Draw(t, 1000);
        if (t == 300) SavePng("helix_plate");
        for (int i = 0; i < 60; ++i) {
            WindowPoint w = Project(HelixScene::FlareAt(i, t * 0.001f));
            ASSERT_TRUE(w.x >= 0 && w.x < W() && w.y >= 0 && w.y < H()) << "t " << t << " flare " << i;
            EXPECT_EQ(scene.flareSeen[i], i % 2 == 1) << "t " << t << " flare " << i;
            EXPECT_EQ(scene.flareIntensity[i], i % 2 == 1 ? 1.0f : 0.0f) << "t " << t << " flare " << i;
        }
    }
}

// After skipped frames the fading they would have done is not known: the
// next frame puts each flare fully on or off by what it sees, even with no
// frame time (a paused seek), and later frames fade as usual again.
TEST_F(HelixSceneTest, AfterSkippedFramesFlaresStartFromWhatTheFrameSees)
{
    Model plate = Plate();
    Start(&plate);
    for (int32_t i = 0; i < 60; ++i)
        scene.flareIntensity[i] = i % 2 == 0 ? 0.5f : 0.25f;
    scene.frameDelta = 16;
    scene.SkipFrame(284);
    scene.SkipFrame(300);
    Draw(300, 0);
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(scene.flareIntensity[i], i % 2 == 1 ? 1.0f : 0.0f) << "flare " << i;
    Draw(300, 0);
    for (int32_t i = 0; i < 60; ++i)
        scene.flareIntensity[i] = 0.5f;
    Draw(316, 50);
    for (int i = 0; i < 60; ++i)
        ASSERT_NEAR(scene.flareIntensity[i], i % 2 == 1 ? 0.7f : 0.3f, 1e-5) << "flare " << i;
}

struct FadeStep {
    bool visible;
    int32_t frameDelta;
    float intensity;  // after the frame
};

struct FadeCase {
    const char* what;
    float start;
    std::vector<FadeStep> steps;
};

// A narrow view puts every flare outside the window, which hides it.
TEST_F(HelixSceneTest, FlaresFadeByFrameTime)
{
    const FadeCase cases[] = {
        {"in over 250 ms",
         0,
         {{true, 50, 0.2f}, {true, 50, 0.4f}, {true, 50, 0.6f}, {true, 50, 0.8f}, {true, 50, 1}, {true, 50, 1}}},
        {"out over 250 ms", 1, {{false, 100, 0.6f}, {false, 100, 0.2f}, {false, 50, 0}, {false, 50, 0}}},
        {"a second at once", 0, {{true, 1000, 1}}},
        {"a second out at once", 1, {{false, 1000, 0}}},
        {"hidden at zero stays", 0, {{false, 40, 0}, {false, 0, 0}}},
        {"no time, no change", 0.5f, {{true, 0, 0.5f}, {false, 0, 0.5f}}},
        {"full stays full", 1, {{true, 16, 1}, {true, 500, 1}}},
        {"turn back halfway", 0, {{true, 125, 0.5f}, {false, 25, 0.4f}, {true, 150, 1}}},
    };
    Start(nullptr);
    for (const FadeCase& c : cases) {
        for (float& k : scene.flareIntensity)
            k = c.start;
        int frame = 0;
        for (const FadeStep& s : c.steps) {
            scene.fov = s.visible ? 45 : 0.5f;
            Draw(0, s.frameDelta);
            ++frame;
            for (int i = 0; i < 60; ++i) {
                ASSERT_EQ(scene.flareSeen[i], s.visible) << c.what << " frame " << frame << " flare " << i;
                ASSERT_NEAR(scene.flareIntensity[i], s.intensity, 1e-5) << c.what << " frame " << frame;
            }
        }
        // Clamped to the ends exactly, not left a rounding step short.
        if (c.steps.back().intensity == 1 || c.steps.back().intensity == 0) {
            EXPECT_EQ(scene.flareIntensity[0], c.steps.back().intensity) << c.what;
        }
    }
}

struct BrightnessCase {
    float intensity;
    int red;  // the square adds its colour times itself: k squared
};

// One flare alone (the others at 0 stay undrawn without frame time), its
// square added with brightness k; a hidden flare at 0 is not drawn at all.
TEST_F(HelixSceneTest, FlareBrightnessFollowsItsIntensity)
{
    const BrightnessCase cases[] = {{1, 255}, {0.5f, 64}, {0.25f, 16}};
    Start(nullptr);
    for (const BrightnessCase& c : cases) {
        for (float& k : scene.flareIntensity)
            k = 0;
        scene.flareIntensity[1] = c.intensity;
        Draw(0, 0);
        WindowPoint w = Project(HelixScene::FlareAt(1, 0));
        Rgb centre = At(static_cast<int>(w.x), static_cast<int>(w.y));
        EXPECT_NEAR(centre.r, c.red, 6) << c.intensity;
        EXPECT_NEAR(centre.b, c.red, 6) << c.intensity;
        int lit = Count([](const Rgb& p) { return p.r > 0; });
        EXPECT_GT(lit, 20) << c.intensity;
        EXPECT_LT(lit, W() * H() / 20) << c.intensity;
    }
    scene.fov = 0.5f;
    for (float& k : scene.flareIntensity)
        k = 0;
    Draw(0, 16);
    EXPECT_EQ(Count([](const Rgb& c) { return c.r != 0 || c.g != 0 || c.b != 0; }), 0);
}

TEST_F(HelixSceneTest, LinesAlphaAndTypeChangeNothingOnScreen)
{
    Model plate = Plate();
    Start(&plate);
    for (float& k : scene.flareIntensity)
        k = 0.5f;
    Draw(700, 0);
    const std::vector<uint8_t> plain = pixels;
    scene.CommandFloat("linesAlpha", 0.5f);
    scene.CommandString("type", "wireframe");
    EXPECT_FLOAT_EQ(scene.linesAlpha, 0.5f);
    EXPECT_EQ(scene.drawMode, 1);
    Draw(700, 0);
    EXPECT_EQ(pixels, plain);
    scene.CommandFloat("fov", 60);
    Draw(700, 0);
    EXPECT_NE(pixels, plain);
}

TEST_F(HelixSceneTest, StateLeftForLaterScenes)
{
    Model plate = Plate();
    Start(&plate);
    Draw(0, 1000);  // flare 59 is on the upper ring: drawn last
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_SRC_COLOR);
    EXPECT_EQ(dst, GL_ONE);
    GLfloat size = 0;
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_FLOAT_EQ(size, 2);

    scene.fov = 0.5f;  // nothing in sight: the last flare is not drawn
    Draw(0, 1000);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

TEST_F(HelixSceneTest, MissingModelIsNoError)
{
    Start(nullptr);
    EXPECT_EQ(scene.model.objectCount, 0);
    EXPECT_EQ(scene.cameraPath.Count(), 161);
    for (float k : scene.flareIntensity)
        EXPECT_EQ(k, 0);
}

}  // namespace
