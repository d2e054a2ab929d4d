// Live editing reaches a time as a capture from the script's start reaches
// it, from the GL state of a fresh start.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/gl.h"
#include "tests/support/engine_fixture.h"

namespace {

// Copies the script text into bytes, the form Rebuild takes.
std::vector<unsigned char> Bytes(const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); }

class FrameReplayTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // The skip record is kept apart from the render record; clearing it here means each test
        // sees only its own stepped frames.
        ProbeSkips().clear();
    }
    // True when the script had no findings and the demo was rebuilt.
    bool Rebuild(const std::string& script, int32_t time)
    {
        // Rebuild returns its findings, so an empty list means the script compiled and the demo
        // was rebuilt.
        return engine->Rebuild(Bytes(script).data(), static_cast<uint32_t>(script.size()), time, false).empty();
    }
};

// Scene id, scene time and frame delta of each call.
using Calls = std::vector<std::array<int32_t, 3>>;
// Keeps only id, time and delta, so a whole call sequence compares in one expectation.
Calls Of(const std::vector<ProbeCall>& calls)
{
    Calls out;
    for (const ProbeCall& c : calls)
        out.push_back({c.id, c.time, c.frameDelta});
    return out;
}

TEST_F(FrameReplayTest, ASeekStepsTheFramesACaptureDrawsBeforeIt)
{
    // Frames of a 60 fps capture: 0, 16, 33, 50, 66, 83, 100 ms. Events fire
    // in the first frame at or after their time and take effect from the
    // frame after, as in any run.
    const std::string script =
        "windowsize 64 48\nduration 100000\n"
        "declare \"Probe\" \"a\"\ndeclare \"Probe\" \"b\"\n"
        "show 0 a 1\nshow 40 b 2\ntimer 50 b 1000\nhide 90 a\n";
    SetUpEngine();
    // Trace: the show at 0 fires in frame 0, so a is drawn from 16; b's show at 40 and timer at 50
    // both fire in frame 50, so b is stepped from 66 at 66 - 50 + 1000 = 1016; the target frame
    // 100 is not stepped.
    ASSERT_TRUE(Rebuild(script, 100));
    EXPECT_TRUE(ProbeRenders().empty()) << "nothing is drawn on the way";
    // The deltas alternate between 16 and 17 as the 60 fps frame times round; in each frame, b
    // (layer 2) follows a (layer 1).
    const Calls skipped = {{0, 16, 16},   {0, 33, 17}, {0, 50, 17},  {0, 66, 16},
                           {1, 1016, 16}, {0, 83, 17}, {1, 1033, 17}};
    EXPECT_EQ(Of(ProbeSkips()), skipped);
    for (const ProbeCall& c : ProbeSkips()) {
        EXPECT_EQ(c.width, 64);
        EXPECT_EQ(c.height, 48);
    }

    // The first frame drawn follows on from the last one stepped.
    ProbeSkips().clear();
    ASSERT_TRUE(engine->RunFrame());
    // The frame at 100 is drawn at 100 - 50 + 1000 = 1050 with delta 17 from 83; a is missing
    // because its hide at 90 fired in frame 100.
    EXPECT_EQ(Of(ProbeRenders()), (Calls{{1, 1050, 17}}));
    EXPECT_TRUE(ProbeSkips().empty());

    // Back to the script's start: nothing before it to step.
    ProbeRenders().clear();
    ASSERT_TRUE(Rebuild(script, 0));
    EXPECT_TRUE(ProbeSkips().empty());
}

TEST_F(FrameReplayTest, ANormalStartStepsNoFrame)
{
    const std::string script = "windowsize 64 48\nduration 100000\ndeclare \"Probe\" \"a\"\nshow 0 a 1\n";
    SetUpEngine();
    ASSERT_TRUE(Rebuild(script, 0));
    // A start given to Prepare alone replays the timeline only, as --start does.
    engine->Prepare(500);
    EXPECT_TRUE(ProbeSkips().empty());
    ASSERT_TRUE(engine->RunFrame());
    EXPECT_EQ(Of(ProbeRenders()), (Calls{{0, 500, 500}}));
}

// The GL state a scene may leave behind, read back.
struct GLState {
    GLfloat diffuse0[4], specular0[4], ambient0[4], attenuation0, diffuse1[4];
    GLint twoSide, shadeModel, depthFunc, blendSrc, blendDst, envMode, matrixMode, texGenMode;
    GLboolean light0, light1, lighting, normalize, texGen, depthMask, blend, texture, colourMaterial;
    GLfloat lineWidth, pointSize, colour[4], clearColour[4], projection[16], modelview[16], textureMatrix[16];

    // Each query reads the current context; for GL_CONSTANT_ATTENUATION glGetLightfv writes a
    // single float.
    static GLState Read()
    {
        GLState s;
        glGetLightfv(GL_LIGHT0, GL_DIFFUSE, s.diffuse0);
        glGetLightfv(GL_LIGHT0, GL_SPECULAR, s.specular0);
        glGetLightfv(GL_LIGHT0, GL_AMBIENT, s.ambient0);
        glGetLightfv(GL_LIGHT0, GL_CONSTANT_ATTENUATION, &s.attenuation0);
        glGetLightfv(GL_LIGHT1, GL_DIFFUSE, s.diffuse1);
        glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &s.twoSide);
        glGetIntegerv(GL_SHADE_MODEL, &s.shadeModel);
        glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
        glGetIntegerv(GL_BLEND_SRC, &s.blendSrc);
        glGetIntegerv(GL_BLEND_DST, &s.blendDst);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.envMode);
        glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
        glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &s.texGenMode);
        s.light0 = glIsEnabled(GL_LIGHT0);
        s.light1 = glIsEnabled(GL_LIGHT1);
        s.lighting = glIsEnabled(GL_LIGHTING);
        s.normalize = glIsEnabled(GL_NORMALIZE);
        s.texGen = glIsEnabled(GL_TEXTURE_GEN_S);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
        s.blend = glIsEnabled(GL_BLEND);
        s.texture = glIsEnabled(GL_TEXTURE_2D);
        s.colourMaterial = glIsEnabled(GL_COLOR_MATERIAL);
        glGetFloatv(GL_LINE_WIDTH, &s.lineWidth);
        glGetFloatv(GL_POINT_SIZE, &s.pointSize);
        glGetFloatv(GL_CURRENT_COLOR, s.colour);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clearColour);
        glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
        glGetFloatv(GL_TEXTURE_MATRIX, s.textureMatrix);
        return s;
    }
};

// What HelixScene, CubeScene and TorusRing leave behind, and more.
void LeaveStateBehind()
{
    const GLfloat copper[4] = {0.717f, 0.313f, 0.235f, 0}, black[4] = {0, 0, 0, 0};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, copper);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glLightfv(GL_LIGHT0, GL_AMBIENT, copper);
    glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 0.3f);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, copper);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glShadeModel(GL_FLAT);
    glDepthFunc(GL_GREATER);
    glBlendFunc(GL_SRC_COLOR, GL_ONE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
    glEnable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_COLOR_MATERIAL);
    glDepthMask(GL_FALSE);
    glLineWidth(2);
    glPointSize(2);
    glColor4f(0.2f, 0.2f, 0.2f, 0.5f);
    glClearColor(1, 0, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 800, 0, 600, -1, 1);
    glMatrixMode(GL_TEXTURE);
    glRotatef(30, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1, 2, 3);
    // Ending in GL_PROJECTION makes the matrix mode differ from a fresh start too.
    glMatrixMode(GL_PROJECTION);
}

// Exact equality, floats included: a reset must restore the very same values, not merely close
// ones.
void ExpectSameState(const GLState& got, const GLState& want)
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(got.diffuse0[i], want.diffuse0[i]) << i;
        EXPECT_EQ(got.specular0[i], want.specular0[i]) << i;
        EXPECT_EQ(got.ambient0[i], want.ambient0[i]) << i;
        EXPECT_EQ(got.diffuse1[i], want.diffuse1[i]) << i;
        EXPECT_EQ(got.colour[i], want.colour[i]) << i;
        EXPECT_EQ(got.clearColour[i], want.clearColour[i]) << i;
    }
    EXPECT_EQ(got.attenuation0, want.attenuation0);
    EXPECT_EQ(got.twoSide, want.twoSide);
    EXPECT_EQ(got.shadeModel, want.shadeModel);
    EXPECT_EQ(got.depthFunc, want.depthFunc);
    EXPECT_EQ(got.blendSrc, want.blendSrc);
    EXPECT_EQ(got.blendDst, want.blendDst);
    EXPECT_EQ(got.envMode, want.envMode);
    EXPECT_EQ(got.matrixMode, want.matrixMode);
    EXPECT_EQ(got.texGenMode, want.texGenMode);
    EXPECT_EQ(got.light0, want.light0);
    EXPECT_EQ(got.light1, want.light1);
    EXPECT_EQ(got.lighting, want.lighting);
    EXPECT_EQ(got.normalize, want.normalize);
    EXPECT_EQ(got.texGen, want.texGen);
    EXPECT_EQ(got.depthMask, want.depthMask);
    EXPECT_EQ(got.blend, want.blend);
    EXPECT_EQ(got.texture, want.texture);
    EXPECT_EQ(got.colourMaterial, want.colourMaterial);
    EXPECT_EQ(got.lineWidth, want.lineWidth);
    EXPECT_EQ(got.pointSize, want.pointSize);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(got.projection[i], want.projection[i]) << i;
        EXPECT_EQ(got.modelview[i], want.modelview[i]) << i;
        EXPECT_EQ(got.textureMatrix[i], want.textureMatrix[i]) << i;
    }
}

TEST_F(FrameReplayTest, ARebuildStartsFromTheGLStateOfAFreshStart)
{
    const std::string script = "windowsize 64 48\nduration 100000\ndeclare \"Probe\" \"a\"\nshow 0 a 1\n";
    SetUpEngine();
    engine->Prepare(0);
    // The state right after a fresh Prepare is the reference a rebuild must return to.
    const GLState fresh = GLState::Read();

    LeaveStateBehind();
    // The rebuild to 2000 also steps frames, and the state must still match the fresh start
    // afterwards.
    ASSERT_TRUE(Rebuild(script, 2000));
    ExpectSameState(GLState::Read(), fresh);

    // A script with mistakes leaves the running demo, and its state, alone.
    LeaveStateBehind();
    const GLState left = GLState::Read();
    // "Nope" is no registered scene type, so the script has a finding and Rebuild returns without
    // touching the running demo.
    EXPECT_FALSE(Rebuild("windowsize 64 48\ndeclare \"Nope\" \"a\"\n", 2000));
    ExpectSameState(GLState::Read(), left);
}

}  // namespace
