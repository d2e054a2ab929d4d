/*
 * Tests the 2D orthographic helpers. Odd sizes are halved with integer division, each push saves
 * both matrices and leaves modelview current without resetting it, PopOrtho restores both, and
 * each variant places its origin where its name says.
 */
#include <algorithm>

#include "platform/gl.h"
#include "scenes/ortho2d.h"
#include "tests/support/scene_fixture.h"

namespace {

class Ortho2DTest : public SceneGLTest {};

void Matrix(GLenum which, GLfloat m[16]) { glGetFloatv(which, m); }

TEST_F(Ortho2DTest, OddSizesUseIntegerHalves)
{
    Open(32, 32);
    GLfloat two[16], three[16];
    // Halving 3 with integer division gives 1, like halving 2, so both span -1..1 and give m[0] =
    // 2 / (1 - (-1)) = 1.
    PushOrthoCentred(2, 2);
    Matrix(GL_PROJECTION_MATRIX, two);
    PopOrtho();
    PushOrthoCentred(3, 3);
    Matrix(GL_PROJECTION_MATRIX, three);
    PopOrtho();
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(two[i], three[i]) << i;
    EXPECT_FLOAT_EQ(two[0], 1.0f);  // -1..1 maps onto the viewport
}

TEST_F(Ortho2DTest, PopRestoresBothMatricesAndLeavesModelview)
{
    Open(32, 32);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1, 2, 3);
    GLfloat projBefore[16], viewBefore[16];
    Matrix(GL_PROJECTION_MATRIX, projBefore);
    Matrix(GL_MODELVIEW_MATRIX, viewBefore);

    struct Push {
        void (*fn)(int32_t, int32_t);
    };
    // Each of the three pushes is run from projection mode, to show that it ends in modelview
    // whatever mode it started in.
    const Push pushes[] = {{PushOrthoCentred}, {PushOrthoBottomLeft}, {PushOrthoTopLeft}};
    for (const Push& p : pushes) {
        glMatrixMode(GL_PROJECTION);  // whatever mode the caller had
        p.fn(800, 600);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        // The modelview is saved but not reset.
        GLfloat view[16];
        Matrix(GL_MODELVIEW_MATRIX, view);
        EXPECT_TRUE(std::equal(view, view + 16, viewBefore));
        // The modelview is changed before the pop, so equality afterwards shows that PopOrtho
        // restores it.
        glLoadIdentity();
        PopOrtho();
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        GLfloat proj[16];
        Matrix(GL_PROJECTION_MATRIX, proj);
        Matrix(GL_MODELVIEW_MATRIX, view);
        EXPECT_TRUE(std::equal(proj, proj + 16, projBefore));
        EXPECT_TRUE(std::equal(view, view + 16, viewBefore));
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Where the corners of each view land on the window.
TEST_F(Ortho2DTest, ViewsPutTheirOriginWhereNamed)
{
    Open(64, 48);
    struct Case {
        const char* what;
        void (*push)(int32_t, int32_t);
        int w, h;
        float x, y;  // a point of the view
        int px, py;  // the pixel it lands on, from the bottom-left
    };
    // A view point at a pixel's centre, such as 0.5, should land on that pixel. With y running
    // down from the top-left, row 0 of the view is row 47 counted from the bottom of a 48-high
    // window.
    const Case cases[] = {
        {"centred origin", PushOrthoCentred, 64, 48, 0.5f, 0.5f, 32, 24},
        {"bottom-left origin", PushOrthoBottomLeft, 64, 48, 0.5f, 0.5f, 0, 0},
        {"top-left origin, y down", PushOrthoTopLeft, 64, 48, 0.5f, 0.5f, 0, 47},
        {"top-left far corner", PushOrthoTopLeft, 64, 48, 63.5f, 47.5f, 63, 0},
    };
    for (const Case& c : cases) {
        ClearTo(0, 0, 0);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        c.push(c.w, c.h);
        glLoadIdentity();
        glColor4f(1, 1, 1, 1);
        glTranslatef(c.x, c.y, 0);
        DrawCentredQuad(1, 1, 0);
        PopOrtho();
        Grab();
        EXPECT_TRUE(Near(At(c.px, c.py), Rgb{255, 255, 255})) << c.what << " " << At(c.px, c.py);
        // A coverage below two pixels' worth of the window means the unit quad lit at most the one
        // expected pixel.
        EXPECT_LT(Coverage(0, 0, W(), H(), Rgb{255, 255, 255}), 2.0 / (W() * H())) << c.what;
    }
}

}  // namespace
