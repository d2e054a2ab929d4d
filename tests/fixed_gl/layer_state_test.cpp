/*
 * Drives the fixed-function layer through a small OpenGL ES 2 context and checks the state it
 * keeps besides drawing. The checks cover the strings and read formats it reports, the matrix and
 * attribute stacks, enables, texture queries, the errors it records and the reads it refuses, and
 * what presenting does to the frame. Each test gets a fresh 32 by 32 context and layer from the
 * fixture. SetUp starts the layer on the context's Api() and TearDown stops it before the context
 * is destroyed; a machine without ES 2 skips the test instead of failing it.
 */
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/fixed_gl_web.h"
#include "platform/gl.h"
#include "tests/fixed_gl/egl_gles.h"

// The layer's state and answers, in the process: what the player asks of GL
// besides drawing (queries, stacks, errors, what it may not read).
namespace {

// One quad over the whole viewport, with the current colour.
void DrawWholeViewport()
{
    // Corners at -1 and 1 span the whole viewport only while the modelview and projection matrices
    // are the identity, as GL starts them; the callers here load no matrix first.
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
}

class FixedGlLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The context comes first because FixedGlStart takes its Api(); the layer is then started
        // at the same 32 by 32 size as the surface.
        es = std::make_unique<EglGles>(32, 32);
        if (!es->Ok()) GTEST_SKIP() << "no OpenGL ES 2: " << es->Error();
        // An ASSERT in SetUp ends the test before its body runs, with FixedGlError giving the
        // reason the layer did not start.
        ASSERT_TRUE(FixedGlStart(es->Api(), 32, 32)) << FixedGlError();
    }
    void TearDown() override
    {
        // The layer is stopped while the context it draws with still exists; es.reset() destroys
        // that context only afterwards.
        FixedGlStop();
        es.reset();
    }
    // The ES 2 context the layer draws through, created anew for each test.
    std::unique_ptr<EglGles> es;
};

TEST_F(FixedGlLayer, ClaimsVersionOneOneAndNoPixelBuffers)
{
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // rfind with position 0 can only match at the start, so this checks that the version begins
    // with "1.1 "; the space keeps a longer number such as "1.10" from passing.
    EXPECT_EQ(version.rfind("1.1 ", 0), 0u) << version;
    EXPECT_NE(extensions.find("GL_ARB_multitexture"), std::string::npos);
    EXPECT_NE(extensions.find("GL_EXT_texture_env_combine"), std::string::npos);
    // No extension name containing pixel_buffer_object may appear anywhere in the list.
    EXPECT_EQ(extensions.find("pixel_buffer_object"), std::string::npos);
    GLint format = 0, type = 0;
    // The only read format and type the layer reports are RGBA and unsigned bytes.
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &format);
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &type);
    EXPECT_EQ(format, GL_RGBA);
    EXPECT_EQ(type, GL_UNSIGNED_BYTE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// WebGL cannot read depth: the read is refused and the memory left alone,
// so the caller can tell and take another way.
TEST_F(FixedGlLayer, RefusesDepthReadsAndLeavesTheMemory)
{
    // The buffer is filled with 7 so an untouched buffer can be told apart from one the read wrote
    // into.
    GLuint depths[4] = {7, 7, 7, 7};
    glReadPixels(0, 0, 2, 2, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depths);
    // The depth read is refused with GL_INVALID_OPERATION rather than failing silently.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
    for (GLuint d : depths)
        EXPECT_EQ(d, 7u);
    // The first glGetError clears the flag, so a second call shows that nothing else was recorded.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FixedGlLayer, MatricesReadBackAsGlComputesThem)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(1, 2, 3);
    glRotatef(90, 0, 0, 1);
    glScalef(2, 2, 2);
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    // The matrix is column-major and M = T·R·S. The x axis goes to R(2,0,0) = (0,2,0), the y axis
    // to (-2,0,0) and the z axis to (0,0,2), and the last column holds the translation (1,2,3,1).
    const double expected[16] = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], expected[i], 1e-6) << i;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90, 1, 1, 3);
    GLfloat p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    // gluPerspective(90, 1, 1, 3) gives f = cot(45°) = 1, so p[0] = f/aspect = 1. It also gives
    // p[10] = (far+near)/(near-far) = 4/-2 = -2 and p[14] = 2·far·near/(near-far) = 6/-2 = -3,
    // while p[11] = -1 puts -z into w.
    EXPECT_NEAR(p[0], 1, 1e-6);
    EXPECT_NEAR(p[10], -2, 1e-6);
    EXPECT_NEAR(p[11], -1, 1e-6);
    EXPECT_NEAR(p[14], -3, 1e-6);
    GLint mode = 0;
    // The mode reads back as the last one set by glMatrixMode.
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
}

TEST_F(FixedGlLayer, StacksReportOverflowAndUnderflow)
{
    glMatrixMode(GL_MODELVIEW);
    // Only the bottom matrix is on the stack, so this pop underflows.
    glPopMatrix();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_STACK_UNDERFLOW));
    // The stack starts at depth 1, so 31 pushes reach the limit of 32 that the query below shows
    // and the other nine fail. GL keeps a single error flag until glGetError reads it, so they
    // give one GL_STACK_OVERFLOW.
    for (int i = 0; i < 40; ++i)
        glPushMatrix();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_STACK_OVERFLOW));
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 32);
    // Neither attribute stack was pushed, so each pop underflows on its own stack.
    glPopAttrib();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_STACK_UNDERFLOW));
    glPopClientAttrib();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_STACK_UNDERFLOW));
}

// The capabilities the player switches, each kept and restored by the stack.
TEST_F(FixedGlLayer, EnablesAreKeptAndRestored)
{
    const GLenum caps[] = {GL_TEXTURE_2D,     GL_LIGHTING,  GL_LIGHT0,        GL_LIGHT1,        GL_LIGHT7,
                           GL_COLOR_MATERIAL, GL_NORMALIZE, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_FOG,
                           GL_ALPHA_TEST,     GL_BLEND,     GL_DEPTH_TEST,    GL_SCISSOR_TEST,  GL_CULL_FACE};
    // All fifteen capabilities start disabled in a freshly started layer.
    for (GLenum cap : caps)
        EXPECT_EQ(glIsEnabled(cap), GL_FALSE) << std::hex << cap;
    // Only GL_ENABLE_BIT is pushed, and it covers every capability in the list.
    glPushAttrib(GL_ENABLE_BIT);
    for (GLenum cap : caps) {
        glEnable(cap);
        EXPECT_EQ(glIsEnabled(cap), GL_TRUE) << std::hex << cap;
    }
    // The pop turns each one back off, although none was disabled by hand.
    glPopAttrib();
    for (GLenum cap : caps)
        EXPECT_EQ(glIsEnabled(cap), GL_FALSE) << std::hex << cap;
    // A capability outside the list is still answered, as disabled, with no error.
    EXPECT_EQ(glIsEnabled(GL_COLOR_LOGIC_OP), GL_FALSE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FixedGlLayer, PopRestoresOnlyTheGroupsPushed)
{
    glListBase(5);
    glColor3f(0.25f, 0.5f, 0.75f);
    // GL_LIST_BIT holds the list base but not the current colour. The pop therefore restores the
    // base of 5 and leaves the colour at the white set after the push.
    glPushAttrib(GL_LIST_BIT);
    glListBase(9);
    glColor3f(1, 1, 1);
    glPopAttrib();
    GLint base = 0;
    glGetIntegerv(GL_LIST_BASE, &base);
    EXPECT_EQ(base, 5);
    GLfloat color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_EQ(color[0], 1.0f);  // the current colour was no part of the mask
    glPixelStorei(GL_PACK_ALIGNMENT, 2);
    // Pack alignment belongs to the client pixel-store state. It is pushed at 2, changed to 8 and
    // popped back to 2, on a stack separate from glPushAttrib's.
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    glPopClientAttrib();
    GLint alignment = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 2);
}

TEST_F(FixedGlLayer, TextureQueriesAnswerWhatWasSet)
{
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // GL_CLAMP is a desktop wrap mode; the query below must give back exactly that value.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR_MIPMAP_LINEAR);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_CLAMP);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
    EXPECT_EQ(value, GL_REPLACE);
    // Rows of 15 bytes, each padded to the unpack alignment's 4 as GL reads them.
    const GLubyte pixels[16 * 3] = {};
    // With the default unpack alignment of 4, three rows of 16 bytes are read, 48 bytes in all,
    // which is exactly the size of pixels.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 5, 3, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &value);
    EXPECT_EQ(value, 5);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(value, static_cast<GLint>(t));
    // Deleting the bound texture rebinds 0, as GL does, so the binding query then answers 0.
    glDeleteTextures(1, &t);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FixedGlLayer, RefusesWhatGlRefuses)
{
    // Each case makes one bad call. A lambda without captures converts to the plain function
    // pointer in call.
    struct Case {
        const char* what;
        void (*call)();
        GLenum error;
    };
    // In "glBegin twice" the second glBegin is refused inside the first, and glEnd closes the
    // first so no primitive is left open for the next case. GL_POLYGON + 1 is the first value past
    // the last primitive enum.
    const Case cases[] = {
        {"glBegin twice", [] { glBegin(GL_TRIANGLES), glBegin(GL_TRIANGLES), glEnd(); }, GL_INVALID_OPERATION},
        {"glEnd alone", [] { glEnd(); }, GL_INVALID_OPERATION},
        {"a primitive past GL_POLYGON", [] { glBegin(GL_POLYGON + 1); }, GL_INVALID_ENUM},
        {"an unknown matrix mode", [] { glMatrixMode(GL_COLOR); }, GL_INVALID_ENUM},
        {"glEndList without a list", [] { glEndList(); }, GL_INVALID_OPERATION},
        {"a negative line width", [] { glLineWidth(-1); }, GL_INVALID_VALUE},
        {"a texture of floats", [] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_FLOAT, nullptr); },
         GL_INVALID_ENUM},
        {"an unknown query",
         [] {
             GLint v[4];
             // This enum is outside every query the layer answers. v is never read after the
             // refused call.
             glGetIntegerv(GL_AUX_BUFFERS + 0x7000, v);
         },
         GL_INVALID_ENUM},
    };
    for (const Case& c : cases) {
        // Each case must leave exactly one error. The second glGetError shows that the first
        // cleared it and that the case recorded nothing else, so the next case starts clean.
        c.call();
        EXPECT_EQ(glGetError(), c.error) << c.what;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
    }
}

// What the browser shows is opaque, as the desktop's window is, and the
// last primitives are in it though no state changed after them.
TEST_F(FixedGlLayer, PresentHandsOverTheBatchAndMakesTheFrameOpaque)
{
    // The clear alpha of 0 still reads as 255 after the present below.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // The scissor limits the quad to the 4 by 4 corner. Pixel (2,2) is therefore drawn, while
    // (20,20) keeps the black clear.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 4, 4);
    // In bytes these are 0.5·255 = 127.5, which rounds to 128, then 255, and 0.25·255 = 63.75,
    // which rounds to 64. Alpha is asked at 0.5 yet reads back as 255.
    glColor4f(0.5f, 1, 0.25f, 0.5f);
    DrawWholeViewport();
    // No state changes after the quad, so its pixels are in the frame at (2,2) only because the
    // present handed the pending batch over.
    FixedGlPresent();
    GLubyte rgba[4] = {0, 0, 0, 0};
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_EQ(rgba[0], 128);
    EXPECT_EQ(rgba[1], 255);
    EXPECT_EQ(rgba[2], 64);
    EXPECT_EQ(rgba[3], 255);
    glReadPixels(20, 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_EQ(rgba[0], 0);
    EXPECT_EQ(rgba[3], 255);
    // The state the scenes see is as they left it.
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_TRUE);
    GLfloat clear[4];
    // The scene's clear alpha stays 0 as it was set, even though the frame reads 255.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[3], 0.0f);
}

// As in a desktop window without alpha, what is drawn and cleared leaves
// alpha at 1, so a copy of the frame into a texture is opaque.
TEST_F(FixedGlLayer, TheFrameKeepsAlphaOneAsAWindowWithoutAlpha)
{
    // Blue is 0.75·255 = 191.25, which gives 191. Alpha is asked as 0 but reads back 255.
    glClearColor(0.25f, 0.5f, 0.75f, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    GLubyte rgba[4] = {0, 0, 0, 0};
    glReadPixels(20, 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_EQ(rgba[2], 191);
    EXPECT_EQ(rgba[3], 255) << "cleared";
    // Half alpha with blending off: the colour is written and alpha still reads 1.
    glColor4f(0.5f, 1, 0.25f, 0.5f);
    DrawWholeViewport();
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_EQ(rgba[0], 128);
    EXPECT_EQ(rgba[3], 255) << "drawn";
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // An 8 by 8 texture with no data is filled from the frame's lower-left 8 by 8. The quad
    // coloured that area (128, 255, 64) with alpha 255.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 8, 8);
    // The frame is cleared to black, so only the copy can put red back.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // The copy drawn with its own alpha over black: opaque, it shows whole.
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // With source-alpha blending, a texel alpha of 255 gives the texel itself, red 128, while an
    // alpha of 0 would leave the black.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    // Pixel 20 of the 32-pixel quad maps to texel 20.5/32·8 ≈ 5 of the copy, and every texel of
    // the copy holds the quad colour.
    glReadPixels(20, 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_EQ(rgba[0], 128) << "the copy's red at full strength";
    glDeleteTextures(1, &t);
    // Blending and texturing are switched off again, so no enable outlives the test.
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
