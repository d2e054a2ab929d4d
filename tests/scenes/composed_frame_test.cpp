/*
 * Builds a frame from six scenes of five types, declared by type name through the registry, and
 * draws them by layer for 100 frames. Afterwards it checks that the matrix stacks and viewport are
 * back to the window and that no GL error is pending. It also checks that the final picture shows
 * the stretched backdrop, dimmed by the Fader at half. SetUp and TearDown empty both the registry
 * and the scene table, so declarations from one test never reach another.
 */
#include <cmath>

#include "core/scene_registry.h"
#include "platform/gl.h"
#include "scenes/dust.h"
#include "scenes/fader.h"
#include "scenes/fx_render_texture.h"
#include "scenes/greets_quad.h"
#include "scenes/quad.h"
#include "tests/support/scene_fixture.h"

namespace {

// All five types declared through the registry and drawn in layer order, as
// the frame loop does, so each one meets the state the one before it left.
class ComposedFrameTest : public SceneGLTest {
protected:
    void SetUp() override
    {
        ResetSceneRegistry();
        ResetSceneTable();
    }
    void TearDown() override
    {
        ResetSceneTable();
        ResetSceneRegistry();
        SceneGLTest::TearDown();
    }
    Scene* Add(const char* type, const char* name, int32_t layer)
    {
        // A failed Declare is reported with the type name before FindScene is asked for the scene.
        EXPECT_TRUE(Declare(type, name)) << type;
        Scene* s = FindScene(name);
        s->layer = layer;
        s->visible = true;
        s->width = W();
        s->height = H();
        EXPECT_EQ(s->Init(0, nullptr), 0) << name;
        return s;
    }
    void Frame(int32_t now, int32_t delta)
    {
        ClearTo(0, 0, 0);  // what a Clear on layer 0 does
        // Layers are walked from 0 to 255, and within a layer the scenes are drawn in table order.
        // Each scene therefore meets the GL state left by the ones drawn before it.
        for (int layer = 0; layer < 256; ++layer)
            for (int i = 0; i < g_sceneTable.count; ++i) {
                Scene* s = g_sceneTable.scenes[i].get();
                if (!s->visible || s->layer != layer) continue;
                // Each scene gets the frame delta before Render and is handed its own time,
                // timeOffset plus the frame time.
                s->frameDelta = delta;
                s->Render(s->timeOffset + now);
            }
        Grab();
    }
};

TEST_F(ComposedFrameTest, AllFiveTypesInOneFrame)
{
    Open(800, 600);
    // Five types are registered, and the Add calls below name them in varied letter case ("DUST",
    // "greetsquad").
    Register(kFxRenderTextureType, CreateFxRenderTexture);
    Register(kGreetsQuadType, CreateGreetsQuad);
    Register(kDustType, CreateDust);
    Register(kQuadType, CreateQuad);
    Register(kFaderType, CreateFader);

    Scene* backdrop = Add("quad", "backdrop", 10);
    Scene* helper = Add("FxRenderTexture", "helper", 20);
    Scene* greets = Add("greetsquad", "greets", 30);
    Scene* dust = Add("DUST", "dust", 40);
    Scene* blur = Add("FxRenderTexture", "blur", 50);
    Scene* fade = Add("Fader", "fade", 60);

    AddTexture("sky", 64, 64, [](int x, int y, uint8_t p[4]) {
        p[0] = static_cast<uint8_t>(40 + y * 2);
        p[1] = static_cast<uint8_t>(20 + x);
        p[2] = static_cast<uint8_t>(120 + y);
        p[3] = 255;
    });
    AddTexture("logo", 64, 64, [](int x, int y, uint8_t p[4]) {
        bool on = ((x / 8) + (y / 8)) % 2 == 0;
        p[0] = on ? 255 : 30;
        p[1] = on ? 220 : 30;
        p[2] = on ? 40 : 30;
        p[3] = 255;
    });
    AddTexture("spark", 16, 16, [](int x, int y, uint8_t p[4]) {
        double d = std::hypot(x - 7.5, y - 7.5) / 8;
        p[0] = p[1] = p[2] = 255;
        // Alpha falls from 255 at the centre to 0 at eight texels out, giving a round spark with a
        // soft edge.
        p[3] = static_cast<uint8_t>(d >= 1 ? 0 : 255 * (1 - d));
    });
    Upload();

    backdrop->SetupString("texture", "sky");
    helper->SetupString("type", "helper");
    greets->SetupString("texture", "logo");
    greets->SetupFloat("goin", 0.25f);
    greets->CommandFloat("topband", 0.1f);
    dust->SetupString("flareTexture", "spark");
    blur->SetupString("type", "motionblur");
    blur->SetupFloat("motionbluralpha", 0.6f);
    blur->SetupFloat("motionblurscale", 1.01f);
    fade->SetupFloat("value", 0.5f);

    const Rgb black{0, 0, 0};
    for (int frame = 0; frame < 100; ++frame) {
        // Frame n runs at n × 16 ms with a 16 ms delta, so the last frame is at 1584 ms.
        Frame(frame * 16, 16);
        if (frame == 60 || frame == 99) {
            SavePng(frame == 60 ? "composed_frame_60" : "composed_frame_99");
        }
    }
    // Every push was popped, the viewport is the window again.
    GLint depth = 0, viewport[4];
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    // A depth of 1 means each stack holds only its base matrix once all six scenes have drawn.
    EXPECT_EQ(depth, 1);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The square was stretched over the whole window: the top-right corner,
    // outside the square, shows the backdrop too.
    EXPECT_LT(Coverage(700, 550, 800, 600, black, 8), 0.01);
    // The black Fader at half: nothing brighter than half white.
    int brightest = 0;
    // Every seventh pixel in each direction is sampled. Black faded at half keeps every channel
    // near 128, and 129 allows for rounding. A peak above 60 shows the frame is not simply black.
    for (int y = 0; y < H(); y += 7)
        for (int x = 0; x < W(); x += 7) {
            Rgb c = At(x, y);
            brightest = std::max(brightest, std::max(c.r, std::max(c.g, c.b)));
        }
    EXPECT_LE(brightest, 129);
    EXPECT_GT(brightest, 60);
}

}  // namespace
