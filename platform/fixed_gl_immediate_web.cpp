/*
 * Collects immediate-mode vertices between glBegin and glEnd and converts each finished primitive
 * into something ES can draw. The glColor, glNormal and glTexCoord calls update the current values
 * in s.a. AddVertex copies those values, together with the position, into s.vertices. glEnd calls
 * EmitPrimitive, which runs Assemble into s.drawn and, for lines wider than ES allows, widens them
 * into s.widened. The result goes to DrawVertices for batching. The wrapper overloads convert
 * their arguments to floats and funnel into a few recorded float forms.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/fixed_gl_state_web.h"

// Immediate mode: the current colour, normal and texture coordinate stay
// until changed, each glVertex takes them, and glEnd hands the primitive to
// ES as triangles, lines or points. Quads, quad strips and polygons are cut
// along the diagonals Mesa cuts them along (a quad 0 1 2 3 into 0 1 2 and
// 0 2 3, a quad strip's 0 1 3 2 into 2 0 3 and 0 1 3), so colours
// interpolate across them as on the desktop.
namespace fixedgl {
namespace {

// GLenum is unsigned and the primitive modes run in sequence from GL_POINTS (0) to GL_POLYGON, so
// one upper bound checks every mode.
bool ValidPrimitive(GLenum mode) { return mode <= GL_POLYGON; }

// Under flat shading, the colour and the lighting inputs come from the provoking vertex, so the
// whole primitive shades alike. Position, normal and texture coordinate stay per vertex.
void Put(std::vector<Vertex>& out, const std::vector<Vertex>& in, size_t i, size_t provoking, bool flat)
{
    Vertex v = in[i];
    if (flat) {
        const Vertex& p = in[provoking];
        std::memcpy(v.color, p.color, sizeof v.color);
        std::memcpy(v.litNormal, p.litNormal, sizeof v.litNormal);
        std::memcpy(v.litPosition, p.litPosition, sizeof v.litPosition);
    }
    out.push_back(v);
}

void Triangle(std::vector<Vertex>& out, const std::vector<Vertex>& in, size_t a, size_t b, size_t c, size_t provoking,
              bool flat)
{
    Put(out, in, a, provoking, flat);
    Put(out, in, b, provoking, flat);
    Put(out, in, c, provoking, flat);
}

// A segment's provoking vertex is its second end.
void Segment(std::vector<Vertex>& out, const std::vector<Vertex>& in, size_t a, size_t b, bool flat)
{
    Put(out, in, a, b, flat);
    Put(out, in, b, b, flat);
}

// What ES draws for the primitive: its mode, with out filled.
GLenum Assemble(GLenum mode, const std::vector<Vertex>& in, bool flat, std::vector<Vertex>& out)
{
    // Vertices left over when a primitive is incomplete are dropped. GL_TRIANGLES with 7 vertices
    // gives two triangles and ignores vertex 6, and fewer vertices than one primitive needs give
    // an empty out.
    const size_t n = in.size();
    out.clear();
    switch (mode) {
        case GL_POINTS:
            out = in;
            return GL_POINTS;
        case GL_LINES:
            for (size_t i = 0; i + 1 < n; i += 2)
                Segment(out, in, i, i + 1, flat);
            return GL_LINES;
        case GL_LINE_STRIP:
        case GL_LINE_LOOP:
            for (size_t i = 0; i + 1 < n; ++i)
                Segment(out, in, i, i + 1, flat);
            // A loop is closed only when it has more than two vertices, so a two-vertex loop gives
            // one segment rather than the same segment twice.
            if (mode == GL_LINE_LOOP && n > 2) Segment(out, in, n - 1, 0, flat);
            return GL_LINES;
        case GL_TRIANGLES:
            for (size_t i = 0; i + 2 < n; i += 3)
                Triangle(out, in, i, i + 1, i + 2, i + 2, flat);
            return GL_TRIANGLES;
        case GL_TRIANGLE_STRIP:
            for (size_t i = 0; i + 2 < n; ++i) {
                // Odd triangles swap their first two vertices to keep the winding. i = 1 gives 2 1
                // 3 instead of 1 2 3, and the provoking vertex stays the last one, i + 2.
                if (i % 2 == 0) {
                    Triangle(out, in, i, i + 1, i + 2, i + 2, flat);
                } else {
                    Triangle(out, in, i + 1, i, i + 2, i + 2, flat);
                }
            }
            return GL_TRIANGLES;
        case GL_TRIANGLE_FAN:
            for (size_t i = 1; i + 1 < n; ++i)
                Triangle(out, in, 0, i, i + 1, i + 1, flat);
            return GL_TRIANGLES;
        case GL_QUADS:
            for (size_t i = 0; i + 3 < n; i += 4) {
                // Both halves of a quad use its fourth vertex as the provoking one.
                Triangle(out, in, i, i + 1, i + 2, i + 3, flat);
                Triangle(out, in, i, i + 2, i + 3, i + 3, flat);
            }
            return GL_TRIANGLES;
        case GL_QUAD_STRIP:
            for (size_t i = 0; i + 3 < n; i += 2) {
                // With i = 0, the triangles are 2 0 3 and 0 1 3, both provoked by vertex 3. Each
                // step advances by one pair.
                Triangle(out, in, i + 2, i, i + 3, i + 3, flat);
                Triangle(out, in, i, i + 1, i + 3, i + 3, flat);
            }
            return GL_TRIANGLES;
        default:  // GL_POLYGON: a fan, coloured by its first vertex when flat
            for (size_t i = 1; i + 1 < n; ++i)
                Triangle(out, in, 0, i, i + 1, 0, flat);
            return GL_TRIANGLES;
    }
}

// Lines wider than ES draws them (WebGL's are often one pixel, whatever is
// asked) become two triangles each, widened as GL widens aliased lines: by
// the width, in whole pixels, across the line's minor axis on the screen.
// False when ES draws the width itself.
bool Widen(const std::vector<Vertex>& lines, std::vector<Vertex>& out)
{
    State& s = S();
    // The width is rounded to whole pixels with a minimum of 1, so 2.6 becomes 3. When ES's
    // maximum reaches that width, this returns false and the caller draws plain GL_LINES.
    const float width = std::max(1.0f, std::round(s.a.lineWidth));
    if (width <= s.lineWidthRange[1]) return false;
    out.clear();
    // The endpoints are carried into clip space with projection × modelview, only to find the
    // line's direction on screen.
    const Mat4 mvp = Multiply(s.projection.entries.back(), s.modelview.entries.back());
    // A viewport size of zero is treated as 1 to avoid dividing by zero.
    const float vw = static_cast<float>(std::max(s.a.viewport[2], 1));
    const float vh = static_cast<float>(std::max(s.a.viewport[3], 1));
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        float a[4], b[4];
        TransformPoint(mvp, lines[i].position, a);
        TransformPoint(mvp, lines[i + 1].position, b);
        // A segment with an endpoint at w = 0 has no screen position and is skipped.
        if (a[3] == 0 || b[3] == 0) continue;
        // The values are normalised device coordinates scaled by the viewport size, which is twice
        // the pixel distance. Only the comparison of |dx| and |dy| uses them.
        const float dx = (b[0] / b[3] - a[0] / a[3]) * vw, dy = (b[1] / b[3] - a[1] / a[3]) * vh;
        // Half the width either side, in clip space over w.
        const float ox = std::fabs(dx) >= std::fabs(dy) ? 0 : width / vw;
        const float oy = std::fabs(dx) >= std::fabs(dy) ? width / vh : 0;
        auto corner = [&](const Vertex& v, float side) {
            Vertex c = v;
            c.offset[0] = side * ox;
            c.offset[1] = side * oy;
            out.push_back(c);
        };
        // The six corners make the triangles (a-, a+, b+) and (a-, b+, b-), a quad around the
        // segment.
        corner(lines[i], -1);
        corner(lines[i], 1);
        corner(lines[i + 1], 1);
        corner(lines[i], -1);
        corner(lines[i + 1], 1);
        corner(lines[i + 1], -1);
    }
    return true;
}

void AddVertex(float x, float y, float z, float w)
{
    State& s = S();
    if (!s.inBegin) return;  // outside glBegin/glEnd a vertex does nothing
    Vertex v;
    v.position[0] = x;
    v.position[1] = y;
    v.position[2] = z;
    v.position[3] = w;
    std::memcpy(v.color, s.a.color, sizeof v.color);
    std::memcpy(v.normal, s.a.normal, sizeof v.normal);
    std::memcpy(v.texCoord, s.a.texCoord, sizeof v.texCoord);
    // The lighting inputs start as the current normal and the object-space position of the vertex.
    std::memcpy(v.litNormal, s.a.normal, sizeof v.litNormal);
    std::memcpy(v.litPosition, v.position, sizeof v.litPosition);
    // Ordinary vertices carry no widening offset; only Widen sets one.
    v.offset[0] = v.offset[1] = 0;
    s.vertices.push_back(v);
}

void SetColor(float r, float g, float b, float alpha)
{
    State& s = S();
    s.a.color[0] = r;
    s.a.color[1] = g;
    s.a.color[2] = b;
    s.a.color[3] = alpha;
    // With colour material on, each colour change also updates the material straight away, not
    // only at the next enable.
    if (s.a.caps[kCapColorMaterial]) ColorMaterialToMaterial();
}

// Maps a byte to [0, 1]: 255 gives 1.0 and 128 gives about 0.502.
float UnsignedByte(GLubyte v) { return static_cast<float>(v) / 255.0f; }

}  // namespace

void EmitPrimitive()
{
    State& s = S();
    // The shade model is read at glEnd, so a change made inside glBegin/glEnd still applies to
    // that primitive.
    const bool flat = s.a.shadeModel == GL_FLAT;
    GLenum mode = Assemble(s.primitive, s.vertices, flat, s.drawn);
    // Only GL_LINES output may be widened. When Widen returns true but every segment was skipped,
    // nothing is drawn.
    if (mode == GL_LINES && Widen(s.drawn, s.widened)) {
        if (!s.widened.empty()) DrawVertices(kWideLines, s.widened.data(), s.widened.size());
    } else if (!s.drawn.empty()) {
        DrawVertices(mode, s.drawn.data(), s.drawn.size());
    }
    // The collected vertices are cleared after every glEnd, whether or not anything was drawn.
    s.vertices.clear();
}

}  // namespace fixedgl

using namespace fixedgl;

extern "C" {

void glBegin(GLenum mode)
{
    // RecordVertex, like Record for state calls, takes the call when it returns true, and then the
    // primitive is not started now.
    if (RecordVertex([=] { glBegin(mode); })) return;
    State& s = S();
    // A glBegin inside another raises GL_INVALID_OPERATION and leaves the open primitive and its
    // vertices as they are.
    if (s.inBegin) return SetError(GL_INVALID_OPERATION);
    if (!ValidPrimitive(mode)) return SetError(GL_INVALID_ENUM);
    s.inBegin = true;
    s.primitive = mode;
    s.vertices.clear();
}

void glEnd()
{
    if (RecordVertex([] { glEnd(); })) return;
    State& s = S();
    if (!s.inBegin) return SetError(GL_INVALID_OPERATION);
    // inBegin is cleared before the primitive is emitted, so any vertex after glEnd is ignored by
    // AddVertex.
    s.inBegin = false;
    EmitPrimitive();
}

void glVertex2f(GLfloat x, GLfloat y)
{
    if (RecordVertex([=] { glVertex2f(x, y); })) return;
    AddVertex(x, y, 0, 1);
}
// This form and the other overloads call glVertex2f, so the call that gets recorded is the float
// form.
void glVertex2fv(const GLfloat* v) { glVertex2f(v[0], v[1]); }
void glVertex2i(GLint x, GLint y) { glVertex2f(static_cast<float>(x), static_cast<float>(y)); }
void glVertex2d(GLdouble x, GLdouble y) { glVertex2f(static_cast<float>(x), static_cast<float>(y)); }

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (RecordVertex([=] { glVertex3f(x, y, z); })) return;
    AddVertex(x, y, z, 1);
}
void glVertex3fv(const GLfloat* v) { glVertex3f(v[0], v[1], v[2]); }
void glVertex3i(GLint x, GLint y, GLint z)
{
    glVertex3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}
void glVertex3d(GLdouble x, GLdouble y, GLdouble z)
{
    glVertex3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}
void glVertex3dv(const GLdouble* v) { glVertex3d(v[0], v[1], v[2]); }

void glVertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w)
{
    if (RecordVertex([=] { glVertex4f(x, y, z, w); })) return;
    AddVertex(x, y, z, w);
}

void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat alpha)
{
    if (RecordVertex([=] { glColor4f(r, g, b, alpha); })) return;
    SetColor(r, g, b, alpha);
}
void glColor3f(GLfloat r, GLfloat g, GLfloat b) { glColor4f(r, g, b, 1); }
void glColor4fv(const GLfloat* v) { glColor4f(v[0], v[1], v[2], v[3]); }
void glColor3fv(const GLfloat* v) { glColor4f(v[0], v[1], v[2], 1); }
void glColor3d(GLdouble r, GLdouble g, GLdouble b)
{
    glColor4f(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), 1);
}
void glColor4d(GLdouble r, GLdouble g, GLdouble b, GLdouble alpha)
{
    glColor4f(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(alpha));
}
void glColor3ub(GLubyte r, GLubyte g, GLubyte b) { glColor4f(UnsignedByte(r), UnsignedByte(g), UnsignedByte(b), 1); }
void glColor4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte alpha)
{
    glColor4f(UnsignedByte(r), UnsignedByte(g), UnsignedByte(b), UnsignedByte(alpha));
}
void glColor3ubv(const GLubyte* v) { glColor3ub(v[0], v[1], v[2]); }
void glColor4ubv(const GLubyte* v) { glColor4ub(v[0], v[1], v[2], v[3]); }

void glNormal3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (RecordVertex([=] { glNormal3f(x, y, z); })) return;
    float* n = S().a.normal;
    n[0] = x;
    n[1] = y;
    n[2] = z;
}
void glNormal3fv(const GLfloat* v) { glNormal3f(v[0], v[1], v[2]); }
void glNormal3d(GLdouble x, GLdouble y, GLdouble z)
{
    glNormal3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void glTexCoord4f(GLfloat s, GLfloat t, GLfloat r, GLfloat q)
{
    if (RecordVertex([=] { glTexCoord4f(s, t, r, q); })) return;
    // projectiveCoords is set by the first q that is not 1 and is never cleared here, so
    // FeaturesNow keeps choosing projective lookup from then on.
    if (q != 1) S().projectiveCoords = true;
    float* c = S().a.texCoord;
    c[0] = s;
    c[1] = t;
    c[2] = r;
    c[3] = q;
}
// The two-component forms set r to 0 and q to 1, so they never set projectiveCoords.
void glTexCoord2f(GLfloat s, GLfloat t) { glTexCoord4f(s, t, 0, 1); }
void glTexCoord2fv(const GLfloat* v) { glTexCoord4f(v[0], v[1], 0, 1); }
void glTexCoord2d(GLdouble s, GLdouble t) { glTexCoord4f(static_cast<float>(s), static_cast<float>(t), 0, 1); }
void glTexCoord2i(GLint s, GLint t) { glTexCoord4f(static_cast<float>(s), static_cast<float>(t), 0, 1); }

}  // extern "C"
