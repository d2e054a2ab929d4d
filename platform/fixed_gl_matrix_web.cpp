/*
 * Implements the modelview, projection and per-unit texture matrix stacks with column-major Mat4
 * values, where element (row, col) sits at m[col * 4 + row]. Each public call first offers itself
 * to Record, then acts on the stack that CurrentStack picks from the matrix mode. Transform calls
 * build a matrix and post-multiply the stack's top, so the most recent call is the first applied
 * to vertices. TransformPoint and NormalMatrix are shared with the rest of the program, for
 * example to take light positions to eye space.
 */
#include <cmath>

#include "platform/fixed_gl_state_web.h"

// The three matrix stacks and GL 1.1's calls on the current one.
namespace fixedgl {

Mat4 Identity()
{
    Mat4 r = {};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
    return r;
}

// Returns a * b. Because MultiplyCurrent computes top * m, a translate followed by a rotate
// rotates vertices first and translates them after.
Mat4 Multiply(const Mat4& a, const Mat4& b)
{
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = sum;
        }
    return r;
}

// Computes a * in through the temporary r, so in and out may be the same array.
void TransformPoint(const Mat4& a, const float in[4], float out[4])
{
    float r[4];
    for (int row = 0; row < 4; ++row)
        r[row] = a.m[row] * in[0] + a.m[4 + row] * in[1] + a.m[8 + row] * in[2] + a.m[12 + row] * in[3];
    for (int i = 0; i < 4; ++i)
        out[i] = r[i];
}

// Writes the inverse transpose of the upper 3x3 in column-major order, computed in double. For
// example, a uniform scale by 2 has cofactors of 4 on the diagonal and a determinant of 8, giving
// 0.5 on the diagonal.
void NormalMatrix(const Mat4& a, float out[9])
{
    // The inverse's transpose is the cofactor matrix over the determinant.
    auto e = [&a](int row, int col) { return static_cast<double>(a.m[col * 4 + row]); };
    double cof[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // The cyclic indices make each 2x2 minor carry its own sign, so no separate (-1)^(r+c)
            // factor is needed.
            int r0 = (r + 1) % 3, r1 = (r + 2) % 3, c0 = (c + 1) % 3, c1 = (c + 2) % 3;
            cof[r][c] = e(r0, c0) * e(r1, c1) - e(r0, c1) * e(r1, c0);
        }
    double det = e(0, 0) * cof[0][0] + e(0, 1) * cof[0][1] + e(0, 2) * cof[0][2];
    // A singular matrix is divided by 1 instead of 0, which yields the cofactors themselves rather
    // than infinities.
    if (det == 0) det = 1;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[c * 3 + r] = static_cast<float>(cof[r][c] / det);
}

// Any matrix mode other than projection or texture selects modelview. The texture stack belongs to
// the active unit, so changing the unit changes which stack later calls touch.
MatrixStack& CurrentStack()
{
    State& s = S();
    switch (s.a.matrixMode) {
        case GL_PROJECTION:
            return s.projection;
        case GL_TEXTURE:
            return s.texture[s.a.activeUnit];
        default:
            return s.modelview;
    }
}

namespace {

void MultiplyCurrent(const Mat4& m)
{
    // back() relies on glPopMatrix never removing a stack's last entry.
    Mat4& top = CurrentStack().entries.back();
    top = Multiply(top, m);
}

Mat4 FromDoubles(const double* m)
{
    Mat4 r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = static_cast<float>(m[i]);
    return r;
}

void Rotate(double angle, double x, double y, double z)
{
    double length = std::sqrt(x * x + y * y + z * z);
    // A zero-length axis leaves the matrix unchanged instead of dividing by zero.
    if (length == 0) return;
    x /= length;
    y /= length;
    z /= length;
    // Converts degrees to radians. For example, 90 about z gives c = 0 and s = 1, so the first
    // column is (0, 1, 0) and x maps to y.
    double radians = angle * M_PI / 180.0;
    double c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    double m[16] = {t * x * x + c,
                    t * x * y + s * z,
                    t * x * z - s * y,
                    0,
                    t * x * y - s * z,
                    t * y * y + c,
                    t * y * z + s * x,
                    0,
                    t * x * z + s * y,
                    t * y * z - s * x,
                    t * z * z + c,
                    0,
                    0,
                    0,
                    0,
                    1};
    MultiplyCurrent(FromDoubles(m));
}

void Translate(double x, double y, double z)
{
    Mat4 m = Identity();
    // Entries 12 to 14 form the fourth column, which holds the translation in column-major order.
    m.m[12] = static_cast<float>(x);
    m.m[13] = static_cast<float>(y);
    m.m[14] = static_cast<float>(z);
    MultiplyCurrent(m);
}

void Scale(double x, double y, double z)
{
    Mat4 m = Identity();
    m.m[0] = static_cast<float>(x);
    m.m[5] = static_cast<float>(y);
    m.m[10] = static_cast<float>(z);
    MultiplyCurrent(m);
}

}  // namespace
}  // namespace fixedgl

using namespace fixedgl;

extern "C" {

void glMatrixMode(GLenum mode)
{
    if (Record([=] { glMatrixMode(mode); })) return;
    if (mode != GL_MODELVIEW && mode != GL_PROJECTION && mode != GL_TEXTURE) return SetError(GL_INVALID_ENUM);
    S().a.matrixMode = mode;
}

void glLoadIdentity()
{
    if (Record([] { glLoadIdentity(); })) return;
    CurrentStack().entries.back() = Identity();
}

void glPushMatrix()
{
    if (Record([] { glPushMatrix(); })) return;
    MatrixStack& stack = CurrentStack();
    // The size counts the bottom entry, so a stack already holding limit entries refuses the push
    // with GL_STACK_OVERFLOW.
    if (stack.entries.size() >= stack.limit) return SetError(GL_STACK_OVERFLOW);
    stack.entries.push_back(stack.entries.back());
}

void glPopMatrix()
{
    if (Record([] { glPopMatrix(); })) return;
    MatrixStack& stack = CurrentStack();
    // The last entry is never removed; trying to pop it gives GL_STACK_UNDERFLOW.
    if (stack.entries.size() <= 1) return SetError(GL_STACK_UNDERFLOW);
    stack.entries.pop_back();
}

void glLoadMatrixf(const GLfloat* m)
{
    // Copied first so the recorded lambda holds its own Mat4, not the caller's pointer.
    Mat4 r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = m[i];
    if (Record([=] { glLoadMatrixf(r.m); })) return;
    CurrentStack().entries.back() = r;
}

void glLoadMatrixd(const GLdouble* m)
{
    // Narrowed to float and sent through glLoadMatrixf, so a list records the float form.
    Mat4 r = FromDoubles(m);
    glLoadMatrixf(r.m);
}

void glMultMatrixf(const GLfloat* m)
{
    Mat4 r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = m[i];
    if (Record([=] { glMultMatrixf(r.m); })) return;
    MultiplyCurrent(r);
}

void glMultMatrixd(const GLdouble* m)
{
    Mat4 r = FromDoubles(m);
    glMultMatrixf(r.m);
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    if (Record([=] { glRotatef(angle, x, y, z); })) return;
    Rotate(angle, x, y, z);
}

void glRotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z)
{
    if (Record([=] { glRotated(angle, x, y, z); })) return;
    Rotate(angle, x, y, z);
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    if (Record([=] { glTranslatef(x, y, z); })) return;
    Translate(x, y, z);
}

void glTranslated(GLdouble x, GLdouble y, GLdouble z)
{
    if (Record([=] { glTranslated(x, y, z); })) return;
    Translate(x, y, z);
}

void glScalef(GLfloat x, GLfloat y, GLfloat z)
{
    if (Record([=] { glScalef(x, y, z); })) return;
    Scale(x, y, z);
}

void glScaled(GLdouble x, GLdouble y, GLdouble z)
{
    if (Record([=] { glScaled(x, y, z); })) return;
    Scale(x, y, z);
}

void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
{
    if (Record([=] { glOrtho(l, r, b, t, n, f); })) return;
    // Equal bounds would divide by zero below, so they give GL_INVALID_VALUE before anything
    // changes.
    if (l == r || b == t || n == f) return SetError(GL_INVALID_VALUE);
    // For example, glOrtho(0, 640, 0, 480, -1, 1) gives m[0] = 1/320 and m[12] = -1, which takes x
    // = 0 to -1 and x = 640 to 1.
    double m[16] = {2 / (r - l),
                    0,
                    0,
                    0,
                    0,
                    2 / (t - b),
                    0,
                    0,
                    0,
                    0,
                    -2 / (f - n),
                    0,
                    -(r + l) / (r - l),
                    -(t + b) / (t - b),
                    -(f + n) / (f - n),
                    1};
    MultiplyCurrent(FromDoubles(m));
}

void glFrustum(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
{
    if (Record([=] { glFrustum(l, r, b, t, n, f); })) return;
    // Near and far must both be positive and must differ, and each pair of side bounds must
    // differ.
    if (n <= 0 || f <= 0 || l == r || b == t || n == f) return SetError(GL_INVALID_VALUE);
    // Entry 11 of -1 makes clip w equal -z. For example, n = 1 and f = 100 give m[10] = -101/99
    // and m[14] = -200/99, so a point at z = -1 ends at depth -1 after the divide.
    double m[16] = {2 * n / (r - l),
                    0,
                    0,
                    0,
                    0,
                    2 * n / (t - b),
                    0,
                    0,
                    (r + l) / (r - l),
                    (t + b) / (t - b),
                    -(f + n) / (f - n),
                    -1,
                    0,
                    0,
                    -2 * f * n / (f - n),
                    0};
    MultiplyCurrent(FromDoubles(m));
}

}  // extern "C"
