/*
 * Checks SetPerspectiveFar and SetPerspectiveNear against the matrix gluPerspective builds, inside
 * a test GL context. Each parameterised test runs once per Helper row. The reference matrix is
 * computed first on a pushed projection stack, then the helper is called with a field of view. The
 * test then inspects the projection, the matrix mode and the modelview left behind.
 */
#include <gtest/gtest.h>

#include "geometry/perspective.h"
#include "platform/gl.h"
#include "tests/support/gl_test_context.h"

namespace {

void ProjectionOf(GLfloat out[16]) { glGetFloatv(GL_PROJECTION_MATRIX, out); }

// The caller's matrix mode is saved and the projection is pushed and popped, so computing the
// reference leaves GL state as it was and the helper under test starts from the caller's own
// setup.
void ExpectedProjection(double fov, double aspect, double zNear, double zFar, GLfloat out[16])
{
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(fov, aspect, zNear, zFar);
    glGetFloatv(GL_PROJECTION_MATRIX, out);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(mode));
}

// One parameter row: a label for test names and failure messages, the helper taking a field of
// view, and the near and far planes used for that helper's reference matrix.
struct Helper {
    const char* name;
    void (*set)(float);
    double zNear;
    double zFar;
};

// Lets gtest print a row by its label instead of its raw bytes.
void PrintTo(const Helper& h, std::ostream* os) { *os << h.name; }

class PerspectiveTest : public ::testing::TestWithParam<Helper> {};

TEST_P(PerspectiveTest, MatchesGluPerspectiveOnTheViewportAndLeavesModelview)
{
    GLTestContext gl(640, 480);
    ASSERT_TRUE(gl.Ok());
    const Helper& h = GetParam();
    GLfloat expected[16];
    ExpectedProjection(45.0, 640.0 / 480.0, h.zNear, h.zFar, expected);

    // A translated modelview, a non-identity projection and texture mode being current together
    // show that the helper replaces the projection, leaves the modelview alone and switches to
    // modelview whatever mode it was entered in.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1.0f, 2.0f, 3.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);  // replaced, not multiplied
    glMatrixMode(GL_TEXTURE);

    h.set(45.0f);

    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLfloat got[16];
    ProjectionOf(got);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-5f) << h.name << " element " << i;
    GLfloat model[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, model);
    EXPECT_FLOAT_EQ(model[12], 1.0f);
    EXPECT_FLOAT_EQ(model[13], 2.0f);
    EXPECT_FLOAT_EQ(model[14], 3.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(PerspectiveTest, AspectFollowsTheViewportNotTheWindow)
{
    GLTestContext gl(640, 480);
    ASSERT_TRUE(gl.Ok());
    const Helper& h = GetParam();
    // A 200x400 viewport gives aspect 200/400 = 0.5, unlike the window's 640/480, so a match shows
    // the helper reads the viewport.
    glViewport(0, 0, 200, 400);
    GLfloat expected[16];
    ExpectedProjection(60.0, 0.5, h.zNear, h.zFar, expected);
    h.set(60.0f);
    GLfloat got[16];
    ProjectionOf(got);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-5f) << h.name << " element " << i;
}

TEST_P(PerspectiveTest, ZeroHeightViewportKeepsThePreviousProjection)
{
    GLTestContext gl(640, 480);
    ASSERT_TRUE(gl.Ok());
    const Helper& h = GetParam();
    h.set(45.0f);
    GLfloat before[16];
    ProjectionOf(before);
    // With zero height the aspect would divide by zero. The projection from the 45 degree call
    // must survive unchanged, and the helper still ends in modelview mode.
    glViewport(0, 0, 640, 0);
    glMatrixMode(GL_PROJECTION);
    h.set(90.0f);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLfloat after[16];
    ProjectionOf(after);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(after[i], before[i]) << h.name << " element " << i;
        // x != x holds only for NaN.
        EXPECT_FALSE(after[i] != after[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Helpers, PerspectiveTest,
                         ::testing::Values(Helper{"far", SetPerspectiveFar, 2.0, 1000.0},
                                           Helper{"near", SetPerspectiveNear, 0.5, 600.0}),
                         [](const ::testing::TestParamInfo<Helper>& row) { return std::string(row.param.name); });

}  // namespace
