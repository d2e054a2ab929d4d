#include <cmath>
#include <cstdio>

#include "platform/gl.h"
#include "platform/gl_state_cache.h"
#include "scenes/flare_occlusion.h"
#include "scenes/helix_scene.h"
#include "tests/scenes/model_fixture.h"

namespace {

const int kWidth = 320, kHeight = 240;

struct Probe {
    const char* what;
    Vec3 position;  // eye space: the camera looks down -z
    bool visible;
};

class FlareOcclusionTest : public ModelSceneTest {
protected:
    // A camera at the origin looking down -z, near 2 and far 1000 as the
    // scene's, and a grey quad across the middle of the view at z = -50.
    void DrawWall()
    {
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45, static_cast<double>(viewport[2]) / viewport[3], 2, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        ClearTo(0, 0, 0);
        GLStateCache::Disable(GL_LIGHTING);
        GLStateCache::Disable(GL_TEXTURE_2D);
        GLStateCache::Disable(GL_BLEND);
        GLStateCache::Enable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glColor3ub(100, 100, 100);
        glBegin(GL_QUADS);
        glVertex3f(-10, -10, -50);
        glVertex3f(10, -10, -50);
        glVertex3f(10, 10, -50);
        glVertex3f(-10, 10, -50);
        glEnd();
    }
    // The answers of one method for every probe, asked in order.
    std::vector<bool> Ask(FlareOcclusion::Method method, const std::vector<Vec3>& positions)
    {
        GLdouble modelview[16], projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        FlareOcclusion occlusion;
        occlusion.Begin(method, positions.data(), static_cast<int32_t>(positions.size()), modelview, projection,
                        viewport);
        std::vector<bool> seen;
        for (size_t i = 0; i < positions.size(); ++i) {
            glColor4f(0, 1, 0, 0);
            GLStateCache::Enable(GL_DEPTH_TEST);
            seen.push_back(occlusion.Visible(static_cast<int32_t>(i)));
        }
        return seen;
    }
};

TEST_F(FlareOcclusionTest, BothMethodsAnswerEveryProbeAlike)
{
    const Probe probes[] = {
        {"in front of the wall", Vec3(0, 0, -40), true},
        {"behind the wall", Vec3(0, 0, -60), false},
        {"just in front", Vec3(3, 2, -49.5f), true},
        {"just behind", Vec3(3, 2, -50.5f), false},
        {"beside the wall, far", Vec3(30, 0, -100), true},
        {"behind the camera, mirrored into the window", Vec3(1, 1, 40), false},
        {"nearer than the near plane", Vec3(0, 0, -1), false},
        {"beyond the far plane", Vec3(0, 0, -1200), false},
        {"left of the window", Vec3(-200, 0, -50), false},
        {"above the window", Vec3(0, 200, -50), false},
        {"on the wall's edge row, in front", Vec3(9.9f, 9.9f, -45), true},
    };
    Open(kWidth, kHeight);
    std::vector<Vec3> positions;
    for (const Probe& p : probes)
        positions.push_back(p.position);

    DrawWall();
    std::vector<bool> byDepth = Ask(FlareOcclusion::kDepthRead, positions);
    DrawWall();
    std::vector<bool> byMarker = Ask(FlareOcclusion::kMarkerReadBack, positions);
    for (size_t i = 0; i < positions.size(); ++i) {
        EXPECT_EQ(byDepth[i], probes[i].visible) << probes[i].what;
        EXPECT_EQ(byMarker[i], probes[i].visible) << probes[i].what;
    }
    // The marker method paints every pixel it touched back.
    Grab();
    EXPECT_EQ(Count([](const Rgb& c) { return c.g > c.r; }), 0);
}

// The picture between bars at the window's sides: a flare that lands in a
// bar is outside the picture, and neither method reads or paints there.
TEST_F(FlareOcclusionTest, BothMethodsAnswerAlikeInALetterboxedPicture)
{
    const Probe probes[] = {
        {"in front of the wall", Vec3(0, 0, -40), true},
        {"behind the wall", Vec3(0, 0, -60), false},
        {"beside the wall, in the picture", Vec3(-25, 0, -50), true},
        {"left of the picture, in the bar", Vec3(-30, 0, -50), false},
        {"right of the picture, in the bar", Vec3(30, 0, -50), false},
    };
    Open(kWidth + 80, kHeight);
    glViewport(40, 0, kWidth, kHeight);
    std::vector<Vec3> positions;
    for (const Probe& p : probes)
        positions.push_back(p.position);
    DrawWall();
    std::vector<bool> byDepth = Ask(FlareOcclusion::kDepthRead, positions);
    DrawWall();
    std::vector<bool> byMarker = Ask(FlareOcclusion::kMarkerReadBack, positions);
    for (size_t i = 0; i < positions.size(); ++i) {
        EXPECT_EQ(byDepth[i], probes[i].visible) << probes[i].what;
        EXPECT_EQ(byMarker[i], probes[i].visible) << probes[i].what;
    }
    Grab();
    EXPECT_EQ(Count([](const Rgb& c) { return c.g > c.r; }), 0);
}

TEST_F(FlareOcclusionTest, NoFlaresOrNoneOnScreenReadsNothing)
{
    Open(kWidth, kHeight);
    DrawWall();
    std::vector<Vec3> none;
    EXPECT_TRUE(Ask(FlareOcclusion::kDepthRead, none).empty());
    std::vector<Vec3> off = {Vec3(0, 0, 10), Vec3(500, 0, -10)};
    std::vector<bool> seen = Ask(FlareOcclusion::kDepthRead, off);
    EXPECT_FALSE(seen[0]);
    EXPECT_FALSE(seen[1]);
    FlareOcclusion empty;
    EXPECT_FALSE(empty.Visible(0));
    EXPECT_FALSE(empty.Visible(-1));
}

// Positions past the fixed table are taken as hidden, never copied.
TEST_F(FlareOcclusionTest, FlaresPastTheTableAreHidden)
{
    Open(kWidth, kHeight);
    DrawWall();
    std::vector<Vec3> many(FlareOcclusion::kMaxFlares + 6, Vec3(0, 0, -20));
    std::vector<bool> seen = Ask(FlareOcclusion::kDepthRead, many);
    for (size_t i = 0; i < many.size(); ++i)
        EXPECT_EQ(seen[i], i < FlareOcclusion::kMaxFlares) << i;
}

// Many frames along the whole camera path, the flares turning in front of
// and behind a model: the one-read depth test gives the marker test's
// answer for every flare of every frame. The flare texture has no green,
// so no pixel reaches the marker's full green by itself. The drum's wall
// runs through the rings, so many flares sit within a few depth steps of
// its surface, where rounding decides.
class FlightTest : public FlareOcclusionTest, public ::testing::WithParamInterface<int> {};

TEST_P(FlightTest, DepthReadAgreesWithMarkers)
{
    Open(kWidth, kHeight);
    AddTexture("flare_sun", 8, 8, [](int x, int y, uint8_t* p) {
        p[0] = static_cast<uint8_t>(60 + x * 20);
        p[1] = 0;
        p[2] = static_cast<uint8_t>(60 + y * 20);
        p[3] = 255;
    });
    ModelShapes shapes;
    int body = shapes.Material("body", 180, 140, 90);
    shapes.Object("body", false, body);
    if (GetParam() == 0) SpinningTop(shapes, body);
    else shapes.Lathe({{0, -30}, {20, -30}, {20, 30}, {0, 30}}, 64, body);
    WriteModel("modelPeonza.bin", shapes.model);
    Upload();

    HelixScene byDepth, byMarker;
    Prepare(byDepth, 97);
    Prepare(byMarker, 97);
    ASSERT_EQ(byDepth.Init(0, Files()), 0);
    ASSERT_EQ(byMarker.Init(0, Files()), 0);
    byMarker.occlusionMethod = FlareOcclusion::kMarkerReadBack;

    int frames = 0, seen = 0, hiddenInWindow = 0, mismatches = 0;
    for (int32_t t = 0; t <= 36000; t += 97, ++frames) {
        ClearTo(0, 0, 0);
        byDepth.Render(t);
        if (t % 4850 == 0) {
            Grab();
            SavePng("helix_flight" + std::to_string(GetParam()) + "_" + std::to_string(t));
        }
        ClearTo(0, 0, 0);
        byMarker.Render(t);
        for (int i = 0; i < HelixScene::kFlares; ++i) {
            if (byDepth.flareSeen[i] != byMarker.flareSeen[i]) {
                if (++mismatches <= 10)
                    ADD_FAILURE() << "t " << t << " flare " << i << ": depth says " << byDepth.flareSeen[i];
            }
            if (byMarker.flareSeen[i]) {
                ++seen;
            } else {
                WindowPoint w = Project(HelixScene::FlareAt(i, t * 0.001f));
                if (w.x >= 0 && w.x < W() && w.y >= 0 && w.y < H() && w.z > 0 && w.z < 1) ++hiddenInWindow;
            }
            EXPECT_EQ(byDepth.flareIntensity[i], byMarker.flareIntensity[i]);
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Enough of both answers, hidden ones in the window among them, for
    // the comparison to mean something.
    EXPECT_GT(seen, frames * 5);
    EXPECT_GT(hiddenInWindow, frames * 5);
    printf("%d frames: %d flares seen, %d hidden in the window\n", frames, seen, hiddenInWindow);
}

INSTANTIATE_TEST_SUITE_P(SpinningTopAndDrum, FlightTest, ::testing::Values(0, 1));

// The marker test cannot tell its marker from a pixel that is already full
// green: a hidden flare under a visible flare's bright square reads as
// visible. The depth test is not fooled.
TEST_F(FlareOcclusionTest, MarkerTestIsFooledByFullGreenDepthTestIsNot)
{
    Open(kWidth, kHeight);
    AddTexture("flare_sun", 4, 4, [](int, int, uint8_t* p) { p[0] = p[1] = p[2] = p[3] = 255; });
    ModelShapes shapes;
    int grey = shapes.Material("grey", 90, 90, 90);
    shapes.Object("plate", false, grey);
    shapes.Quad(Vec3(-40, 0, -40), Vec3(0, 0, 80), Vec3(80, 0, 0), grey);
    WriteModel("modelPeonza.bin", shapes.model);
    Upload();

    HelixScene byDepth, byMarker;
    Prepare(byDepth, 1000);
    Prepare(byMarker, 1000);
    ASSERT_EQ(byDepth.Init(0, Files()), 0);
    ASSERT_EQ(byMarker.Init(0, Files()), 0);
    byMarker.occlusionMethod = FlareOcclusion::kMarkerReadBack;
    ClearTo(0, 0, 0);
    byDepth.Render(500);
    ClearTo(0, 0, 0);
    byMarker.Render(500);
    Grab();
    SavePng("helix_marker_fooled");
    int fooled = 0;
    for (int i = 0; i < HelixScene::kFlares; i += 2) {
        EXPECT_FALSE(byDepth.flareSeen[i]) << i;
        if (byMarker.flareSeen[i]) ++fooled;
    }
    EXPECT_GT(fooled, 0);
}

}  // namespace
