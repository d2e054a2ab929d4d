/*
 * Checks CubeScene against a model that ModelShapes writes to modelCubos.bin. A red marker
 * triangle is placed at a known target point and faces a known eye point. Counting red pixels then
 * confirms where the camera stands, where it looks and how wide it sees. Other tests cover the two
 * keyed paths Init builds, the rest pose past their ends, and the white line overlay under
 * linesAlpha. They also cover the kept draw mode, parameter names in any case, a missing model
 * file and the GL state a frame leaves behind.
 */
#include <cmath>

#include "platform/gl.h"
#include "scenes/cube_scene.h"
#include "tests/scenes/model_fixture.h"

namespace {

const int kWidth = 320, kHeight = 240;

// GL coordinates of key 0 of both paths and of their last keys.
const Vec3 kEye0(-171.8615f, 58.4067f, 14.571f);
const Vec3 kTarget0(-172.7112f, 52.9297f, 38.0726f);
const Vec3 kEyeLast(-230.1709f, 66.335f, 0.0f);
const Vec3 kTargetLast(-355.6123f, 66.8935f, 0.0f);

float Distance(const Vec3& a, const Vec3& b)
{
    // Straight-line distance between two points, used to size the expected red area.
    Vec3 d = a.Sub(b);
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

void ExpectSame(const Vec3& got, const Vec3& want, const char* what)
{
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
    EXPECT_FLOAT_EQ(got.z, want.z) << what;
}

// An equilateral triangle of circumradius r centred on `centre`, facing `eye`.
void TriangleFacing(ModelShapes& shapes, const Vec3& centre, const Vec3& eye, float r, int material)
{
    // f points from the centre toward the eye. a and b span the plane at right angles to f, so the
    // triangle lies face-on to the eye.
    Vec3 f = ModelShapes::Unit(eye.Sub(centre));
    Vec3 a = ModelShapes::Unit(Vec3(0, 1, 0).Cross(f));
    Vec3 b = f.Cross(a);
    Vec3 corner[3];
    for (int i = 0; i < 3; ++i) {
        // The corners sit at a quarter turn plus 0, 1 and 2 thirds of a turn, so the first corner
        // points along b.
        float angle = static_cast<float>(1.5707963 + i * 2.0943951);
        // Copies of a and b are scaled, so a and b stay unit length for the next corner. Elsewhere
        // in this file Scale is called for its effect on the vector itself.
        Vec3 ua = a, ub = b;
        corner[i] = centre.Add(ua.Scale(r * std::cos(angle))).Add(ub.Scale(r * std::sin(angle)));
    }
    shapes.FlatTriangle(corner[0], corner[1], corner[2], material);
}

// A pixel counts as red only when red is above 60 and green and blue are below 20. The background
// (0, 0, 80) therefore never counts.
bool Red(const Rgb& c) { return c.r > 60 && c.g < 20 && c.b < 20; }

class CubeSceneTest : public ModelSceneTest {
protected:
    // A red triangle at the first target, facing the first eye.
    void StartWithTargetTriangle(float radius = 2)
    {
        ModelShapes shapes;
        int red = shapes.Material("red", 255, 0, 0);
        shapes.Object("marker", false, red);
        TriangleFacing(shapes, kTarget0, kEye0, radius, red);
        Start(shapes.model);
    }
    void Start(const Model& model)
    {
        Open(kWidth, kHeight);
        WriteModel("modelCubos.bin", model);
        Upload();
        Prepare(scene);
        ASSERT_EQ(scene.Init(0, Files()), 0);
    }
    void Draw(int32_t time)
    {
        ClearTo(0, 0, 80);
        EXPECT_EQ(scene.Render(time), 1);
        Grab();
    }
    double ExpectedArea(float radius, float distance, float fov) const
    {
        // The circumradius is divided by the half-height the fov covers at that distance and
        // scaled to H()/2 pixels. The triangle's area is 3√3/4 times that radius squared. For
        // example, radius 2 at about 24.15 units with fov 45 gives about 24 px across, so the area
        // is about 748 px.
        double across = radius / (distance * std::tan(fov * 3.14159265358979 / 360)) * (H() / 2.0);
        return 3 * std::sqrt(3.0) / 4 * across * across;
    }
    CubeScene scene;
};

TEST_F(CubeSceneTest, InitBuildsBothPathsAndDefaults)
{
    StartWithTargetTriangle();
    // 31 eye keys span 30000 ms, and 15 target keys span 14000 ms.
    EXPECT_EQ(scene.cameraPath.Count(), 31);
    EXPECT_EQ(scene.cameraPath.Total(), 30000);
    EXPECT_EQ(scene.targetPath.Count(), 15);
    EXPECT_EQ(scene.targetPath.Total(), 14000);
    EXPECT_EQ(scene.cameraPath.Key(1).time, 967);
    EXPECT_EQ(scene.targetPath.Key(1).time, 933);
    EXPECT_FLOAT_EQ(scene.fov, 45);
    EXPECT_FLOAT_EQ(scene.linesAlpha, 0);
    EXPECT_EQ(scene.drawMode, 4);
    EXPECT_EQ(scene.model.objectCount, 1);
}

// A model binds its materials by name, so loading one tells the texture
// server those names are in use.
TEST_F(CubeSceneTest, LoadingTheModelNotesItsMaterialNames)
{
    ModelShapes shapes;
    int brick = shapes.Material("brick", 255, 0, 0);
    shapes.Object("wall", true, brick);
    Start(shapes.model);
    // Only the model's own material name is marked as in use, and MBHelper1 is not.
    EXPECT_TRUE(server->IsReferenced("brick"));
    EXPECT_FALSE(server->IsReferenced("MBHelper1"));
}

TEST_F(CubeSceneTest, InitWithFirstSetLoadsNothing)
{
    Open(kWidth, kHeight);
    WriteModel("modelCubos.bin", ModelShapes().model);
    CubeScene other;
    other.fov = 12;
    // With first set to 1, Init builds no path and keeps the fov that was set before it.
    EXPECT_EQ(other.Init(1, Files()), 0);
    EXPECT_EQ(other.cameraPath.Count(), 0);
    EXPECT_FLOAT_EQ(other.fov, 12);
}

// At t = 0 the camera stands on key 0 and looks at target key 0: the
// triangle there sits in the middle of the window at the size its distance
// gives.
TEST_F(CubeSceneTest, FirstFrameLooksFromKeyZeroAtTargetZero)
{
    StartWithTargetTriangle();
    ExpectSame(scene.EyeAt(0), kEye0, "eye");
    ExpectSame(scene.TargetAt(0), kTarget0, "target");
    Draw(0);
    SavePng("cube_t0");
    EXPECT_TRUE(Red(At(W() / 2, H() / 2))) << At(W() / 2, H() / 2);
    EXPECT_FALSE(Red(At(W() / 4, H() / 2)));
    EXPECT_FALSE(Red(At(W() / 2, H() / 4)));
    // Eye 0 and target 0 are about 24.15 units apart.
    double area = Count(Red), want = ExpectedArea(2, Distance(kEye0, kTarget0), 45);
    EXPECT_NEAR(area, want, want * 0.1);
}

TEST_F(CubeSceneTest, FovByCommandWidensTheNextFrame)
{
    StartWithTargetTriangle();
    Draw(0);
    double narrow = Count(Red);
    scene.CommandFloat("FOV", 90);
    EXPECT_FLOAT_EQ(scene.fov, 90);
    Draw(0);
    SavePng("cube_fov90");
    double wide = Count(Red);
    EXPECT_TRUE(Red(At(W() / 2, H() / 2)));
    // The red area scales with 1/tan² of half the fov. tan 22.5° squared is about 0.172, so the
    // wide frame should keep about 17% of the narrow frame's red pixels.
    double ratio = std::pow(std::tan(22.5 * 3.14159265358979 / 180), 2);  // tan(45°) is 1
    EXPECT_NEAR(wide / narrow, ratio, ratio * 0.15);
}

// The eye rests on its last key from 32258 ms, the target from 31110 ms:
// later frames are the same picture.
TEST_F(CubeSceneTest, CameraRestsAtTheEndOfItsPaths)
{
    ModelShapes shapes;
    int red = shapes.Material("red", 255, 0, 0);
    shapes.Object("marker", false, red);
    TriangleFacing(shapes, kTargetLast, kEyeLast, 12, red);
    Start(shapes.model);

    ExpectSame(scene.EyeAt(32258), kEyeLast, "eye at 32258");
    ExpectSame(scene.EyeAt(90000), kEyeLast, "eye later");
    ExpectSame(scene.TargetAt(31110), kTargetLast, "target at 31110");
    Vec3 before = scene.EyeAt(32257);
    EXPECT_FALSE(before.x == kEyeLast.x && before.y == kEyeLast.y && before.z == kEyeLast.z);
    Vec3 targetBefore = scene.TargetAt(31109);
    EXPECT_FALSE(targetBefore.x == kTargetLast.x && targetBefore.y == kTargetLast.y);

    Draw(32258);
    SavePng("cube_end");
    // The frames at 32258 and 75000 must match byte for byte. 30000 is still on the path, so its
    // frame differs.
    std::vector<uint8_t> rest = pixels;
    EXPECT_TRUE(Red(At(W() / 2, H() / 2)));
    Draw(75000);
    EXPECT_EQ(pixels, rest);
    Draw(30000);
    EXPECT_NE(pixels, rest);
}

struct LinesCase {
    float alpha;
    bool lines;
};

// A dark textured quad facing the camera; the overlay adds its triangles'
// edges in white at the overlay's opacity.
TEST_F(CubeSceneTest, LineOverlayOnlyWhileLinesAlphaIsAboveZero)
{
    ModelShapes shapes;
    int mat = shapes.Material("dark", 0, 0, 0);
    shapes.Object("quad", true, mat);
    Vec3 f = ModelShapes::Unit(kEye0.Sub(kTarget0));
    Vec3 a = ModelShapes::Unit(Vec3(0, 1, 0).Cross(f)), b = f.Cross(a);
    Vec3 e1 = a, e2 = b, corner = kTarget0;
    // e1 and e2 become 6-unit sides along a and b. The corner is moved back 3 along each, so the
    // quad is centred on kTarget0 and faces eye 0.
    e1.Scale(6);
    e2.Scale(6);
    Vec3 ha = a, hb = b;
    corner = corner.Sub(ha.Scale(3)).Sub(hb.Scale(3));
    shapes.Quad(corner, e1, e2, mat);
    Open(kWidth, kHeight);
    AddTexture("dark", 4, 4, [](int, int, uint8_t* p) {
        p[0] = p[1] = p[2] = 60;
        p[3] = 255;
    });
    WriteModel("modelCubos.bin", shapes.model);
    Upload();
    Prepare(scene);
    ASSERT_EQ(scene.Init(0, Files()), 0);

    Draw(0);
    SavePng("cube_no_lines");
    const std::vector<uint8_t> plain = pixels;
    // Without the overlay, blending stays off and texturing stays on after the frame.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));

    const LinesCase cases[] = {{-0.5f, false}, {0, false}, {0.5f, true}, {1, true}};
    int lastLit = 0, lastGain = 0;
    for (const LinesCase& c : cases) {
        scene.CommandFloat("linesAlpha", c.alpha);
        Draw(0);
        int lit = 0, gain = 0;
        // Only the red byte of each RGB triple is compared with the plain frame. A rise over 40
        // counts as a lit pixel, and every rise is summed into gain.
        for (size_t i = 0; i < pixels.size(); i += 3) {
            int d = pixels[i] - plain[i];
            if (d > 40) ++lit;
            gain += std::max(d, 0);
        }
        // A linesAlpha of 0 or below gives a frame byte-identical to the plain one and leaves
        // blending off.
        if (!c.lines) {
            EXPECT_EQ(pixels, plain) << c.alpha;
            EXPECT_FALSE(glIsEnabled(GL_BLEND)) << c.alpha;
            continue;
        }
        if (c.alpha == 0.5f) SavePng("cube_lines");
        EXPECT_GT(lit, 300) << c.alpha;  // four edges, two pixels wide
        // The lit pixels stay under a tenth of the window, so the overlay draws edges rather than
        // filling the quad.
        EXPECT_LT(lit, W() * H() / 10) << c.alpha;
        EXPECT_GT(gain, lastGain) << c.alpha;  // more opaque lines add more light
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        // After an overlay frame, blending is on and texturing is off.
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        lastLit = lit;
        lastGain = gain;
    }
    EXPECT_GT(lastLit, 0);
}

struct TypeCase {
    const char* name;
    const char* value;
    int32_t drawMode;
};

TEST_F(CubeSceneTest, TypeIsKeptButChangesNothingOnScreen)
{
    StartWithTargetTriangle();
    Draw(1234);
    const std::vector<uint8_t> solid = pixels;
    // Only "wireframe" or "solid", in any case and under the name "type" in any case, change
    // drawMode, to 1 or 4. "points" and the name "mode" leave the previous value. Every frame
    // still matches the solid one.
    const TypeCase cases[] = {
        {"type", "wireframe", 1}, {"TYPE", "Solid", 4}, {"type", "WireFrame", 1},
        {"type", "points", 1},    {"mode", "solid", 1}, {"type", "SOLID", 4},
    };
    for (const TypeCase& c : cases) {
        EXPECT_EQ(scene.CommandString(c.name, c.value), 0);
        EXPECT_EQ(scene.drawMode, c.drawMode) << c.name << " " << c.value;
        Draw(1234);
        EXPECT_EQ(pixels, solid) << c.value;
    }
    EXPECT_EQ(scene.SetupString("type", "wireframe"), 0);
    EXPECT_EQ(scene.drawMode, 1);
}

TEST_F(CubeSceneTest, SetupAndCommandShareOneFloatRoutine)
{
    StartWithTargetTriangle();
    EXPECT_EQ(scene.SetupFloat("fov", 60), 0);
    EXPECT_EQ(scene.SetupFloat("LinesAlpha", 0.25f), 0);
    // An unknown name such as speed still returns 0.
    EXPECT_EQ(scene.SetupFloat("speed", 3), 0);
    EXPECT_FLOAT_EQ(scene.fov, 60);
    EXPECT_FLOAT_EQ(scene.linesAlpha, 0.25f);
    EXPECT_EQ(scene.CommandFloat("linesalpha", 0.75f), 0);
    EXPECT_FLOAT_EQ(scene.linesAlpha, 0.75f);
}

TEST_F(CubeSceneTest, MissingModelDrawsNothingAndIsNoError)
{
    Open(kWidth, kHeight);
    Prepare(scene);
    EXPECT_EQ(scene.Init(0, Files()), 0);
    EXPECT_EQ(scene.model.objectCount, 0);
    // Init builds the paths even without the model file, and the frame shows only the background
    // colour.
    EXPECT_EQ(scene.cameraPath.Count(), 31);
    Draw(5000);
    EXPECT_EQ(Count([](const Rgb& c) { return c.r != 0 || c.g != 0 || c.b != 80; }), 0);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
}

// Light 0 is a direction: the attenuation another scene left on it (0.3
// makes a point light more than three times brighter) changes nothing.
TEST_F(CubeSceneTest, LightZeroIgnoresLeftoverAttenuation)
{
    StartWithTargetTriangle(6);
    Draw(0);
    const std::vector<uint8_t> plain = pixels;
    GLfloat position[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    // A w of 0 in light 0's position marks it as directional. OpenGL applies attenuation only to
    // positional lights.
    EXPECT_FLOAT_EQ(position[3], 0);
    glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 0.3f);
    Draw(0);
    EXPECT_EQ(pixels, plain);
}

TEST_F(CubeSceneTest, StateLeftForLaterScenes)
{
    StartWithTargetTriangle();
    Draw(0);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    // Lighting is off while light 0 stays enabled. A later scene also meets a LEQUAL depth test,
    // two-sided lighting, modelview matrix mode and 2-pixel lines.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint depthFunc = 0, twoSide = 0, mode = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSide);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(depthFunc, GL_LEQUAL);
    EXPECT_EQ(twoSide, 1);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_FLOAT_EQ(width, 2);
}

}  // namespace
