/*
 * Draws small pictures, each one exercising a group of OpenGL 1.1 fixed-function features through
 * plain GL and GLU calls, and lists them in kFeatureScenes. A few helpers build textures and set a
 * pixel-unit or perspective projection. Each Draw function sets whatever state it needs and leaves
 * it set. DrawFeatureScene runs one scene by index: it sets a kSize-square viewport, pushes every
 * server and client attribute, loads identity into the texture, projection and modelview matrices,
 * clears, runs the scene and pops. So no enable, blend function or pixel-store setting carries
 * into the next scene, and scenes may rely on identity matrices and GL's default state.
 */
#include "tests/fixed_gl/feature_scenes.h"

#include <cmath>
#include <vector>

#include "platform/gl.h"

// Small pictures, one per feature of OpenGL 1.1 the player uses, drawn with
// nothing but GL and GLU calls: the same source draws through Mesa's OpenGL
// and through the fixed-function layer.
namespace {

// Ortho maps one unit to one pixel of the square viewport DrawFeatureScene sets, so scene
// coordinates are pixel positions from the bottom left.
const int kSize = kFeatureSceneSize;

// An 8 x 8 picture in format: colours that tell texels apart.
std::vector<GLubyte> Pattern(int width, int height, int components)
{
    // Bytes run row by row from y = 0, with the components of each texel interleaved. Channel 0
    // ramps with x from 0 to 255, channel 1 ramps with y, channel 2 is a 230/40 checkerboard and
    // channel 3 mixes both. For 8 x 8 with four components, texel (2, 1) is 72, 36, 230, 165.
    std::vector<GLubyte> p;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const GLubyte c[4] = {
                static_cast<GLubyte>(x * 255 / (width - 1)), static_cast<GLubyte>(y * 255 / (height - 1)),
                static_cast<GLubyte>((x + y) % 2 ? 230 : 40), static_cast<GLubyte>((x * 37 + y * 91) % 256)};
            // Three components take the first three channels; one component takes channel (x + y)
            // % 3, so texel (2, 1) of an 8 x 8 luminance picture is 72.
            for (int k = 0; k < components; ++k)
                p.push_back(components == 1 ? c[(x + y) % 3] : c[k]);
        }
    return p;
}

// Leaves the new texture bound, and the scenes draw with it; the caller owns the name and deletes
// it. Both filters get the same value, so only non-mipmap filters suit this helper.
GLuint Texture(int width, int height, GLint internal, GLenum format, const void* pixels, GLint filter, GLint wrap)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Rows are read tightly packed: a 6-texel RGB row is 18 bytes, which the default 4-byte
    // alignment would read as 20.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A null pixels pointer only allocates the level, as DrawCopyToTexture needs.
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    return name;
}

// Loads only the projection; the modelview stays as it is, identity as DrawFeatureScene sets it,
// and the mode is left at GL_MODELVIEW.
void Ortho()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kSize, 0, kSize, -1, 1);
    glMatrixMode(GL_MODELVIEW);
}

// Corners go counter-clockwise from (x0, y0), with texture coordinates spanning 0..s1 and 0..t1;
// values over 1 tile the texture where it repeats.
void Quad(float x0, float y0, float x1, float y1, float s1 = 1, float t1 = 1)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(x0, y0);
    glTexCoord2f(s1, 0);
    glVertex2f(x1, y0);
    glTexCoord2f(s1, t1);
    glVertex2f(x1, y1);
    glTexCoord2f(0, t1);
    glVertex2f(x0, y1);
    glEnd();
}

// Replaces both matrices: a 45-degree square view from z = 6 towards the origin, near 1 and far
// 100, so anything at z = 0 is six units away.
void Perspective()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45, 1, 1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 6, 0, 0, 0, 0, 1, 0);
}

void DrawImmediateMode()
{
    Ortho();
    // One colour for several vertices, then one per vertex.
    glColor3f(0.9f, 0.4f, 0.1f);
    // All three vertices take the orange set before glBegin, because the current colour holds
    // until changed; the second triangle then sets one colour per vertex through different entry
    // points.
    glBegin(GL_TRIANGLES);
    glVertex2i(2, 2);
    glVertex2i(30, 2);
    glVertex2i(16, 28);
    glColor4f(0.1f, 0.2f, 0.9f, 1);
    glVertex3f(34, 2, 0);
    glColor3ub(20, 240, 60);
    glVertex3i(62, 2, 0);
    // The temporary vector lives until the end of the statement, so its pointer stays valid during
    // the call.
    glColor4fv(std::vector<GLfloat>{0.8f, 0.8f, 0.8f, 1}.data());
    glVertex3d(48, 28, 0);
    glEnd();
    glBegin(GL_TRIANGLE_STRIP);
    // Six vertices make four triangles, with y alternating between 60 and 34 for a zigzag band.
    for (int i = 0; i < 6; ++i) {
        glColor3f(i / 5.0f, 1 - i / 5.0f, 0.5f);
        glVertex2i(2 + i * 6, i % 2 ? 34 : 60);
    }
    glEnd();
    glBegin(GL_TRIANGLE_FAN);
    glColor3f(1, 1, 1);
    glVertex2i(48, 47);
    glColor3f(1, 0, 0);
    // Seven rim vertices around the centre: i = 6 lands on the angle of i = 0 and closes the
    // hexagon into six triangles. Rim vertices 0 to 2 are red and 3 to 6 are blue.
    for (int i = 0; i <= 6; ++i) {
        double a = i * 2 * M_PI / 6;
        if (i == 3) glColor3f(0, 0, 1);
        glVertex2d(48 + 13 * std::cos(a), 47 + 13 * std::sin(a));
    }
    glEnd();
}

void DrawQuadsAndPolygons()
{
    Ortho();
    // Four vertex colours on one quad, interpolated across it under the default smooth shading.
    glBegin(GL_QUADS);
    glColor3f(1, 0, 0);
    glVertex2i(2, 2);
    glColor3f(0, 1, 0);
    glVertex2i(28, 4);
    glColor3f(0, 0, 1);
    glVertex2i(30, 26);
    glColor3f(1, 1, 0);
    glVertex2i(4, 30);
    glEnd();
    // A quad strip with one colour for each pair, as a torus is drawn.
    glBegin(GL_QUAD_STRIP);
    // Five pairs give four quads, and the lower edge steps between y = 4 and y = 8.
    for (int i = 0; i < 5; ++i) {
        glColor3f(0.2f * i, 0.9f - 0.15f * i, 0.4f);
        glVertex2i(34 + i * 7, 4 + (i % 2) * 4);
        glVertex2i(34 + i * 7, 28);
    }
    glEnd();
    // A convex polygon of six vertices, two colours.
    glBegin(GL_POLYGON);
    glColor3f(0.9f, 0.9f, 0.2f);
    // Radius 15 around (32, 47), turned by 0.3 radian; vertices 0 to 3 are yellow, 4 and 5 blue.
    for (int i = 0; i < 6; ++i) {
        double a = i * 2 * M_PI / 6 + 0.3;
        if (i == 4) glColor3f(0.2f, 0.3f, 0.9f);
        glVertex2d(32 + 15 * std::cos(a), 47 + 15 * std::sin(a));
    }
    glEnd();
}

void DrawPointsAndLines()
{
    Ortho();
    glPointSize(1);
    // Half-pixel coordinates put each one-pixel point and line end on a pixel centre, so which
    // pixel lights does not hinge on rounding.
    glBegin(GL_POINTS);
    for (int i = 0; i < 16; ++i) {
        glColor3f(i / 15.0f, 1, 0.2f);
        glVertex2f(2.5f + i * 3, 60.5f);
    }
    glEnd();
    // Two-pixel points, all in one colour, each covering a 2 x 2 block.
    glPointSize(2);
    glBegin(GL_POINTS);
    glColor3f(1, 0.3f, 0.3f);
    for (int i = 0; i < 10; ++i)
        glVertex2f(4.3f + i * 6, 54.3f);
    glEnd();
    glLineWidth(1);
    // Four vertices make two separate segments: the first fades from white to blue, and the second
    // stays blue because the colour is not set again.
    glBegin(GL_LINES);
    glColor3f(1, 1, 1);
    glVertex2f(2.5f, 2.5f);
    glColor3f(0, 0, 1);
    glVertex2f(60.5f, 20.5f);
    glVertex2f(2.5f, 20.5f);
    glVertex2f(30.5f, 48.5f);
    glEnd();
    glBegin(GL_LINE_STRIP);
    glColor3f(0, 1, 0);
    // Six vertices give five joined segments zigzagging 12 pixels up and down.
    for (int i = 0; i < 6; ++i)
        glVertex2f(34.5f + i * 5, 30.5f + (i % 2) * 12);
    glEnd();
    // Three vertices plus a closing segment back to the first: a triangle outline.
    glBegin(GL_LINE_LOOP);
    glColor3f(1, 0.5f, 0);
    glVertex2f(8.5f, 30.5f);
    glVertex2f(24.5f, 32.5f);
    glVertex2f(16.5f, 46.5f);
    glEnd();
}

void DrawFlatShading()
{
    Ortho();
    // With flat shading each primitive takes one vertex's colour; a triangle takes its last, so
    // this one is all blue.
    glShadeModel(GL_FLAT);
    glBegin(GL_TRIANGLES);
    glColor3f(1, 0, 0);
    glVertex2i(2, 2);
    glColor3f(0, 1, 0);
    glVertex2i(30, 2);
    glColor3f(0, 0, 1);
    glVertex2i(16, 28);
    glEnd();
    // In a quad strip the last vertex of each quad decides, which is the top vertex of pair i + 1,
    // so the quads come out (1, 0.2, 0), (1, 0.4, 0), (1, 0.6, 0) and (1, 0.8, 0).
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i < 5; ++i) {
        glColor3f(0.2f * i, 1 - 0.2f * i, 0.5f);
        glVertex2i(34 + i * 7, 4);
        glColor3f(1, 0.2f * i, 0);
        glVertex2i(34 + i * 7, 28);
    }
    glEnd();
    // A single polygon takes its first vertex's colour, so it is all yellow although three
    // vertices were given blue.
    glBegin(GL_POLYGON);
    glColor3f(0.9f, 0.9f, 0.2f);
    glVertex2i(4, 34);
    glColor3f(0, 0, 1);
    glVertex2i(28, 36);
    glVertex2i(26, 60);
    glVertex2i(6, 58);
    glEnd();
    // Lit and flat: each quad takes its last vertex's normal.
    glMatrixMode(GL_PROJECTION);
    // The modelview is still identity, so the strip lies in a -1..1 square lit by GL_LIGHT0's
    // default light from +z.
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // With colour material on, the 0.9, 0.8, 0.3 colour becomes the ambient and diffuse material.
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_NORMALIZE);
    glColor3f(0.9f, 0.8f, 0.3f);
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i < 5; ++i) {
        float a = -1.2f + 0.6f * i;
        // Normals swing from -1.2 to 1.2 radians about y. Both vertices of a pair share the normal
        // set before them, so each quad's shade comes from the pair that ends it.
        glNormal3f(std::sin(a), 0, std::cos(a));
        glVertex2f(0.1f + i * 0.2f, 0.1f);
        glVertex2f(0.1f + i * 0.2f, 0.9f);
    }
    glEnd();
}

void DrawMatrices()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Near plane 2 and far 20; the translation below puts the quads six units in front.
    glFrustum(-1, 1, -1, 1, 2, 20);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -6);
    // The push and pop confine the rotations and scale to this quad, so the later quads start from
    // the translation alone.
    glPushMatrix();
    glRotatef(30, 0, 0, 1);
    glRotated(40, 1, 1, 0);
    glScalef(1.2f, 0.8f, 1);
    glColor3f(0.9f, 0.3f, 0.3f);
    Quad(-1, -1, 1, 1);
    glPopMatrix();
    // Loaded and multiplied matrices, and a translation by doubles.
    GLdouble shear[16] = {1, 0, 0, 0, 0.4, 1, 0, 0, 0, 0, 1, 0, -1.2, 1.2, 0, 1};
    glPushMatrix();
    // Column-major: the second column adds 0.4 y to x, a shear, and the last column moves by
    // (-1.2, 1.2).
    glMultMatrixd(shear);
    glTranslated(0.2, 0.1, 0);
    glScaled(0.4, 0.4, 0.4);
    glColor3f(0.3f, 0.9f, 0.3f);
    Quad(-1, -1, 1, 1);
    glPopMatrix();
    GLfloat current[16];
    // After the pop only the translation by -6 is left. Elements 12 and 13 are the x and y
    // translation in column-major order, so they become 1.4 and -1.3 and the blue quad sits right
    // of and below centre.
    glGetFloatv(GL_MODELVIEW_MATRIX, current);
    current[12] += 1.4f;
    current[13] -= 1.3f;
    glLoadMatrixf(current);
    glColor3f(0.3f, 0.4f, 1);
    Quad(-0.5f, -0.5f, 0.5f, 0.5f);
    // The projection as GLU sets it, read back and used by gluProject.
    Perspective();
    GLdouble model[16], projection[16];
    GLint viewport[4];
    // Reads GLU's projection and look-at back as doubles for gluProject.
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx = 0, wy = 0, wz = 0;
    // The point (1, 1, 0) is six units from the eye; with a 45-degree view its normalized x and y
    // are 1 / (6 tan 22.5°) ≈ 0.40, so it lands about 70% of the way across and up the viewport.
    gluProject(1, 1, 0, model, projection, viewport, &wx, &wy, &wz);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // gluProject's window coordinates equal Ortho's pixel units because the viewport starts at 0,
    // 0. The modelview must be identity again to undo the look-at, so the 4 x 4 white square marks
    // the projected point.
    Ortho();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 1, 1);
    Quad(static_cast<float>(wx) - 2, static_cast<float>(wy) - 2, static_cast<float>(wx) + 2,
         static_cast<float>(wy) + 2);
}

void DrawTextureModulate()
{
    Ortho();
    std::vector<GLubyte> rgb = Pattern(8, 8, 3);
    // Coordinates 0..2 over 60 pixels show the 8 x 8 pattern twice each way, each texel 3.75
    // pixels wide.
    GLuint t = Texture(8, 8, GL_RGB, GL_RGB, rgb.data(), GL_NEAREST, GL_REPEAT);
    glEnable(GL_TEXTURE_2D);
    // Modulate multiplies each texel by the interpolated vertex colour, so the corners tint the
    // pattern from white towards red, green and blue.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBegin(GL_QUADS);
    glColor3f(1, 1, 1);
    glTexCoord2f(0, 0);
    glVertex2i(2, 2);
    glColor3f(1, 0.5f, 0.5f);
    glTexCoord2f(2, 0);
    glVertex2i(62, 2);
    glColor3f(0.5f, 1, 0.5f);
    glTexCoord2f(2, 2);
    glVertex2i(62, 62);
    glColor3f(0.5f, 0.5f, 1);
    glTexCoord2f(0, 2);
    glVertex2i(2, 62);
    glEnd();
    // A texture matrix: scaled and moved coordinates.
    glMatrixMode(GL_TEXTURE);
    // The texture matrix is translate times scale, so s becomes 0.5 s + 0.25: the quad's 0..1
    // shows s from 0.25 to 0.75 and t from 0 to 0.5.
    glTranslatef(0.25f, 0, 0);
    glScalef(0.5f, 0.5f, 1);
    glMatrixMode(GL_MODELVIEW);
    glColor3f(1, 1, 1);
    Quad(20, 20, 44, 44);
    // glPushAttrib does not save the texture matrix, so it is put back to identity here.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDeleteTextures(1, &t);
}

void DrawTextureFormats()
{
    Ortho();
    glEnable(GL_TEXTURE_2D);
    // The alpha of 0.5 matters only in modes that pass the vertex alpha on.
    glColor4f(0.6f, 0.9f, 0.3f, 0.5f);
    std::vector<GLubyte> rgba = Pattern(8, 8, 4);
    GLuint a = Texture(8, 8, GL_RGBA, GL_RGBA, rgba.data(), GL_NEAREST, GL_CLAMP_TO_EDGE);
    // Sides of 3.45 pixels a texel: no pixel centre on a texel's edge, where
    // nearest sampling may round either way.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Replace shows the RGBA texels as they are and ignores the vertex colour.
    Quad(2.2f, 2.2f, 29.8f, 29.8f);
    // Decal mixes the vertex colour and the texel colour by the texel's alpha and keeps the vertex
    // alpha of 0.5.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    Quad(34.2f, 2.2f, 61.8f, 29.8f);
    std::vector<GLubyte> grey = Pattern(8, 8, 1);
    // Now the bound texture; under modulate each colour channel becomes the vertex colour times
    // the texel's luminance.
    GLuint l = Texture(8, 8, GL_LUMINANCE, GL_LUMINANCE, grey.data(), GL_NEAREST, GL_CLAMP);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    Quad(2.2f, 34.2f, 29.8f, 61.8f);
    // The overlay's font: alpha bytes into an RGBA texture, white by the
    // pixel transfer's bias, drawn through the alpha test and blending.
    glPixelTransferf(GL_RED_BIAS, 1);
    glPixelTransferf(GL_GREEN_BIAS, 1);
    glPixelTransferf(GL_BLUE_BIAS, 1);
    GLuint f = Texture(8, 8, GL_RGBA, GL_ALPHA, grey.data(), GL_NEAREST, GL_CLAMP_TO_EDGE);
    // The biases go back to 0 so later uploads are unchanged.
    glPixelTransferf(GL_RED_BIAS, 0);
    glPixelTransferf(GL_GREEN_BIAS, 0);
    glPixelTransferf(GL_BLUE_BIAS, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    // GL_MODULATE is still set, so the fragment alpha is the texel's byte over 255; bytes below
    // about 26 are discarded, and the rest are blended over the frame in the orange vertex colour.
    glAlphaFunc(GL_GEQUAL, 0.1f);
    glColor4f(1, 0.8f, 0.2f, 1);
    Quad(34.2f, 34.2f, 61.8f, 61.8f);
    GLuint names[3] = {a, l, f};
    glDeleteTextures(3, names);
}

void DrawTextureNpot()
{
    Ortho();
    // Six by five, not powers of two, with rows of 18 bytes.
    std::vector<GLubyte> rgb = Pattern(6, 5, 3);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    GLuint r = Texture(6, 5, GL_RGB, GL_RGB, rgb.data(), GL_NEAREST, GL_REPEAT);
    // With repeat, 2.5 by 1.5 copies tile the 60 x 28 quad.
    Quad(2, 2, 62, 30, 2.5f, 1.5f);
    // Linear filtering with clamping: neighbouring texels blend across the 28 x 28 quad, and the
    // border texels extend to the edges.
    GLuint c = Texture(6, 5, GL_RGB, GL_RGB, rgb.data(), GL_LINEAR, GL_CLAMP_TO_EDGE);
    Quad(2, 34, 30, 62);
    // Repeated and filtered: the texels across the seam are blended.
    GLuint l = Texture(6, 5, GL_RGB, GL_RGB, rgb.data(), GL_LINEAR, GL_REPEAT);
    Quad(34, 34, 62, 62, 1.7f, 1.3f);
    GLuint names[3] = {r, c, l};
    glDeleteTextures(3, names);
}

void DrawMipmaps()
{
    Perspective();
    // From 16 x 16, GLU builds levels of 16, 8, 4, 2 and 1 texels.
    std::vector<GLubyte> rgb = Pattern(16, 16, 3);
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Picks the level nearest to each pixel's footprint and filters bilinearly within it;
    // magnification stays nearest.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Fills every level from this one image, which the mipmap minification filter needs before
    // texturing works.
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, 16, 16, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    // A floor going into the distance: every level on the way.
    glBegin(GL_QUADS);
    // No wrap mode is set, so GL's default repeat tiles coordinates up to 12; with the eye at z =
    // 6, the floor runs from 2 to 66 units away.
    glTexCoord2f(0, 0);
    glVertex3f(-3, -1.5f, 4);
    glTexCoord2f(2, 0);
    glVertex3f(3, -1.5f, 4);
    glTexCoord2f(2, 12);
    glVertex3f(3, -1.5f, -60);
    glTexCoord2f(0, 12);
    glVertex3f(-3, -1.5f, -60);
    glEnd();
    glDeleteTextures(1, &t);
}

void DrawLighting()
{
    Perspective();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
    const GLfloat directional[4] = {-1, 1, 1, 0}, red[4] = {0.8f, 0.2f, 0.2f, 1};
    // Positions are transformed by the modelview current at the call, the look-at here, so the
    // lights stay fixed in world space. A w of 0 makes LIGHT0 directional, shining from (-1, 1,
    // 1).
    glLightfv(GL_LIGHT0, GL_POSITION, directional);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, red);
    glEnable(GL_LIGHT0);
    const GLfloat nearby[4] = {2, -1, 3, 1}, green[4] = {0.2f, 0.9f, 0.3f, 1}, dim[4] = {0.1f, 0.1f, 0.1f, 1};
    glLightfv(GL_LIGHT1, GL_POSITION, nearby);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, green);
    glLightfv(GL_LIGHT1, GL_AMBIENT, dim);
    // LIGHT1 is positional, and its light scales by 1 / (0.3 + 0.1 d + 0.02 d²); at distance 3 the
    // factor is 1 / 0.78 ≈ 1.28.
    glLightf(GL_LIGHT1, GL_CONSTANT_ATTENUATION, 0.3f);
    glLightf(GL_LIGHT1, GL_LINEAR_ATTENUATION, 0.1f);
    glLightf(GL_LIGHT1, GL_QUADRATIC_ATTENUATION, 0.02f);
    glEnable(GL_LIGHT1);
    const GLfloat spotAt[4] = {0, 0, 5, 1}, spotDown[3] = {0, 0, -1}, blue[4] = {0.3f, 0.4f, 1, 1};
    glLightfv(GL_LIGHT3, GL_POSITION, spotAt);
    glLightfv(GL_LIGHT3, GL_SPOT_DIRECTION, spotDown);
    glLightfv(GL_LIGHT3, GL_DIFFUSE, blue);
    glLightfv(GL_LIGHT3, GL_SPECULAR, blue);
    // A spot one unit in front of the eye, pointing down -z with a 12-degree cone; the exponent 4
    // darkens it towards the rim.
    glLightf(GL_LIGHT3, GL_SPOT_CUTOFF, 12);
    glLightf(GL_LIGHT3, GL_SPOT_EXPONENT, 4);
    glEnable(GL_LIGHT3);
    // Two-sided lighting lights back faces with reversed normals.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    const GLfloat white[4] = {1, 1, 1, 1}, glow[4] = {0.05f, 0.02f, 0.1f, 1};
    // Specular, shininess and emission are set once for both objects.
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
    glMateriali(GL_FRONT_AND_BACK, GL_SHININESS, 20);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, glow);
    glEnable(GL_COLOR_MATERIAL);
    // From here the current colour supplies the ambient and diffuse material of each object.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glColor3f(0.9f, 0.9f, 0.8f);
    GLUquadric* q = gluNewQuadric();
    gluQuadricNormals(q, GLU_SMOOTH);
    glPushMatrix();
    glTranslatef(-0.6f, 0.2f, 0);
    gluSphere(q, 1.3, 24, 16);
    glPopMatrix();
    // An open cylinder: its inside shows the back faces, lit from behind.
    glColor3f(0.4f, 0.8f, 0.9f);
    glPushMatrix();
    glTranslatef(1.3f, -0.9f, 0);
    glRotatef(-60, 1, 0, 0);
    // Radius 0.6 and length 1.2 along the tilted z axis, with 16 slices and 2 stacks.
    gluCylinder(q, 0.6, 0.6, 1.2, 16, 2);
    glPopMatrix();
    gluDeleteQuadric(q);
}

void DrawSphereMap()
{
    Perspective();
    glEnable(GL_DEPTH_TEST);
    std::vector<GLubyte> rgb = Pattern(16, 16, 3);
    GLuint t = Texture(16, 16, GL_RGB, GL_RGB, rgb.data(), GL_NEAREST, GL_REPEAT);
    glEnable(GL_TEXTURE_2D);
    // Sphere mapping computes s and t from the eye-space reflection of the view direction off each
    // vertex normal, so the quadric must supply smooth normals.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_NORMALIZE);
    glColor3f(1, 1, 1);
    GLUquadric* q = gluNewQuadric();
    gluQuadricNormals(q, GLU_SMOOTH);
    // The rotation follows Perspective's look-at and turns the sphere in view.
    glRotatef(20, 1, 0.5f, 0);
    gluSphere(q, 2, 20, 14);
    gluDeleteQuadric(q);
    glDeleteTextures(1, &t);
}

void DrawFog()
{
    Perspective();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_FOG);
    const GLfloat grey[4] = {0.5f, 0.55f, 0.6f, 1};
    glFogfv(GL_FOG_COLOR, grey);
    // Fog factor (30 - d) / 26, clamped to 0..1, where d is the eye distance: the near edge at d =
    // 2 is unfogged, d = 17 is half grey, and beyond 30 is all grey.
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 4);
    glFogf(GL_FOG_END, 30);
    glBegin(GL_QUADS);
    glColor3f(0.9f, 0.2f, 0.1f);
    glVertex3f(-4, -1.5f, 4);
    glVertex3f(0, -1.5f, 4);
    glColor3f(0.1f, 0.9f, 0.2f);
    glVertex3f(0, -1.5f, -40);
    glVertex3f(-4, -1.5f, -40);
    glEnd();
    // The fog mode applies at draw time, so only the second quad gets exponential fog, exp(-0.08
    // d), which is 0.45 at d = 10.
    glFogi(GL_FOG_MODE, GL_EXP);
    glFogf(GL_FOG_DENSITY, 0.08f);
    glColor3f(0.2f, 0.3f, 1);
    glBegin(GL_QUADS);
    glVertex3f(0.2f, -1.5f, 4);
    glVertex3f(4, -1.5f, 4);
    glVertex3f(4, 2, -40);
    glVertex3f(0.2f, 2, -40);
    glEnd();
}

void DrawAlphaTest()
{
    Ortho();
    glEnable(GL_ALPHA_TEST);
    const GLenum funcs[4] = {GL_GEQUAL, GL_LESS, GL_GREATER, GL_NOTEQUAL};
    // Alpha runs from 0 at x = 2 to 1 at x = 62, so 0.45 falls at x = 29: GL_GEQUAL and GL_GREATER
    // keep the right part, GL_LESS the left, and GL_NOTEQUAL nearly all.
    for (int i = 0; i < 4; ++i) {
        glAlphaFunc(funcs[i], 0.45f);
        // Rows are 15.5 apart and 13 high.
        const float y = 2 + i * 15.5f;
        glBegin(GL_QUADS);
        glColor4f(1, 0.5f, 0.2f, 0);
        glVertex2f(2, y);
        glColor4f(0.2f, 0.5f, 1, 1);
        glVertex2f(62, y);
        glVertex2f(62, y + 13);
        glColor4f(1, 0.5f, 0.2f, 0);
        glVertex2f(2, y + 13);
        glEnd();
    }
}

void DrawBlending()
{
    Ortho();
    glColor3f(0.3f, 0.3f, 0.3f);
    Quad(0, 0, 64, 64);
    glEnable(GL_BLEND);
    // Additive blending: the destination plus 0.7 of the source, so over the 0.3 grey the red quad
    // becomes (0.93, 0.44, 0.37).
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(0.9f, 0.2f, 0.1f, 0.7f);
    Quad(4, 4, 40, 40);
    // Half and half: the blue quad over plain grey gives (0.2, 0.3, 0.6).
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.1f, 0.3f, 0.9f, 0.5f);
    Quad(24, 24, 60, 60);
    // The source colour weights itself, so green adds 0.6 × 0.6 = 0.36 to what is already there.
    glBlendFunc(GL_SRC_COLOR, GL_ONE);
    glColor4f(0.2f, 0.6f, 0.2f, 1);
    Quad(10, 30, 30, 58);
    // Writes masked to red and green.
    glDisable(GL_BLEND);
    // Blue writes are off, so the white quad over grey comes out (1, 1, 0.3).
    glColorMask(GL_TRUE, GL_TRUE, GL_FALSE, GL_TRUE);
    glColor3f(1, 1, 1);
    Quad(44, 4, 60, 20);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void DrawDepthAndScissor()
{
    // The projection is not reset here and relies on DrawFeatureScene's identity. With near -10
    // and far 10, window depth is (1 - z / 10) / 2, so z = 2 gives the nearer 0.4 and z = -2 gives
    // 0.6.
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, kSize, 0, kSize, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glColor3f(0.9f, 0.2f, 0.2f);
    // The red quad slopes from z = -2 on the left to 2 on the right, crossing z = 0 at x = 22.
    glBegin(GL_QUADS);
    glVertex3f(4, 4, -2);
    glVertex3f(40, 4, 2);
    glVertex3f(40, 40, 2);
    glVertex3f(4, 40, -2);
    glEnd();
    glColor3f(0.2f, 0.9f, 0.2f);
    // Green sits at depth 0.5 and wins under GL_LESS only where red is behind it, left of x = 22.
    glBegin(GL_QUADS);
    glVertex3f(20, 20, 0);
    glVertex3f(60, 20, 0);
    glVertex3f(60, 60, 0);
    glVertex3f(20, 60, 0);
    glEnd();
    // Not written into depth: what follows ignores it.
    glDepthMask(GL_FALSE);
    // At depth 0.5 the blue strip fails over red's right part but draws over the cleared depth of
    // 1, and the depth buffer stays unchanged.
    glColor3f(0.2f, 0.2f, 0.9f);
    Quad(30, 2, 62, 14);
    glDepthMask(GL_TRUE);
    // Yellow at 0.5 passes only where the stored depth is below 0.5, which the cleared 1 never is.
    glDepthFunc(GL_GREATER);
    glColor3f(1, 1, 0);
    Quad(2, 44, 36, 62);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_SCISSOR_TEST);
    glScissor(44, 44, 12, 12);
    glClearColor(0.9f, 0.9f, 0.9f, 1);
    // glClear honours the scissor, so only a 12 x 12 square turns light grey.
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(8, 24, 10, 30);
    glColor3f(0, 1, 1);
    // The full-frame cyan quad reaches only the 10 x 30 scissor box; under GL_LEQUAL at depth 0.5
    // it passes over both the cleared depth and red's part there.
    Quad(0, 0, 64, 64);
}

void DrawAttributeStacks()
{
    Ortho();
    glColor3f(0.2f, 0.7f, 0.9f);
    // The push saves the current colour, the enables, the blend and alpha functions, the shade
    // model, the viewport and the line width, so everything set until the pop is undone.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_NEVER, 0);
    glColor3f(1, 0, 0);
    glShadeModel(GL_FLAT);
    glViewport(0, 0, 8, 8);
    glLineWidth(3);
    glPopAttrib();
    // All as before the push: colour, blending off, alpha test off, viewport whole.
    Quad(4, 4, 30, 30);
    // This push saves only colour-buffer and scissor state; the quad is clipped to x ≥ 34 and
    // added to what is there.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_SCISSOR_TEST);
    glScissor(34, 0, 30, 64);
    glColor3f(0.5f, 0.1f, 0.1f);  // the colour is no part of the mask: it stays
    Quad(20, 20, 60, 44);
    glPopAttrib();
    GLboolean blend = glIsEnabled(GL_BLEND), scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Each channel reports one setting after the pop: (0, 0, 1) means blending and scissor are off
    // again and the viewport spans the full width.
    glColor3f(blend ? 1.0f : 0.0f, scissor ? 1.0f : 0.0f, viewport[2] == kSize ? 1.0f : 0.0f);
    Quad(4, 48, 60, 60);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // The client push saves pixel-store state, so after the pop the pack alignment must read back
    // as GL's initial 4, which gives the quad a red channel of 1.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPopClientAttrib();
    GLint alignment = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glColor3f(alignment == 4 ? 1.0f : 0.0f, 0.5f, 0.5f);
    Quad(40, 4, 60, 16);
}

void DrawDisplayLists()
{
    Ortho();
    // As the overlay makes its font: one list per character, each moving on.
    GLuint base = glGenLists(4);
    for (GLuint n = 0; n < 4; ++n) {
        // GL_COMPILE records without drawing. The recorded translation moves whatever follows 14
        // units right, like a glyph's advance.
        glNewList(base + n, GL_COMPILE);
        glBegin(GL_QUADS);
        glColor3f(0.25f * n, 1 - 0.25f * n, 0.5f);
        glVertex2i(0, 0);
        glVertex2i(10, 0);
        glColor3f(1, 1, 1);
        glVertex2i(10, 12 + static_cast<int>(n) * 3);
        glVertex2i(0, 12 + static_cast<int>(n) * 3);
        glEnd();
        glTranslated(14, 0, 0);
        glEndList();
    }
    // GL_LIST_BIT saves the list base that glListBase changes.
    glPushAttrib(GL_LIST_BIT);
    glLoadIdentity();
    glTranslated(4, 4, 0);
    glListBase(base);
    const GLubyte text[6] = {0, 1, 2, 3, 1, 0};
    // Only the first four bytes are used: lists base + 0 to base + 3, drawn at x = 4, 18, 32 and
    // 46.
    glCallLists(4, GL_UNSIGNED_BYTE, text);
    glPopAttrib();
    glLoadIdentity();
    glTranslatef(4, 34, 0);
    // From (4, 34) this draws the list 21 high, then the list 15 high at x = 18.
    glCallList(base + 3);
    glCallList(base + 1);
    // A list compiled and run at once, calling another.
    GLuint outer = glGenLists(1);
    // GL_COMPILE_AND_EXECUTE runs the commands while recording them, so list 2 draws now at x =
    // 32, and the nested call is recorded as a call.
    glNewList(outer, GL_COMPILE_AND_EXECUTE);
    glCallList(base + 2);
    glRotatef(10, 0, 0, 1);
    glEndList();
    // Runs from where the first run left off: list 2 again, at x = 46 and turned 10 degrees.
    glCallList(outer);
    glDeleteLists(base, 4);
    glDeleteLists(outer, 1);
}

void DrawCopyToTexture()
{
    Ortho();
    glBegin(GL_TRIANGLES);
    glColor3f(1, 0, 0);
    glVertex2i(0, 0);
    glColor3f(0, 1, 0);
    glVertex2i(32, 0);
    glColor3f(0, 0, 1);
    glVertex2i(0, 32);
    glEnd();
    // A 32 x 32 texture with no contents yet, so the triangle must already be drawn.
    GLuint t = Texture(32, 32, GL_RGB, GL_RGB, nullptr, GL_NEAREST, GL_CLAMP_TO_EDGE);
    // Copies the framebuffer's bottom-left 32 x 32 into level 0, one texel per pixel.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 32, 32);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // 32 pixels for 32 texels: a one-to-one copy beside the original.
    Quad(32, 32, 64, 64, 1, 1);
    glColor3f(1, 0.5f, 0.5f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The copy shrunk to 24 x 24 and tinted by modulating with (1, 0.5, 0.5).
    Quad(40, 0, 64, 24, 1, 1);
    glDeleteTextures(1, &t);
}

void DrawReadBack()
{
    Ortho();
    glBegin(GL_QUADS);
    glColor3f(0.8f, 0.4f, 0.2f);
    glVertex2i(0, 0);
    glColor3f(0.1f, 0.9f, 0.5f);
    glVertex2i(16, 0);
    glColor3f(0.3f, 0.2f, 1);
    glVertex2i(16, 16);
    glColor3f(1, 1, 1);
    glVertex2i(0, 16);
    glEnd();
    // Bytes, RGB rows packed tight, and floats of one channel, drawn again
    // as points: what was read shows as it was read.
    GLubyte rgb[3 * 5 * 3];
    // Alignment 1 keeps the 15-byte rows packed so the 45-byte buffer holds them; alignment 4
    // would pad rows to 16 bytes and need 47.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(2, 3, 5, 3, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    GLfloat rgbaF[4] = {0, 0, 0, 0}, green = 0;
    // Window coordinates from the bottom left, inside the 16 x 16 quad drawn above.
    glReadPixels(12, 12, 1, 1, GL_RGBA, GL_FLOAT, rgbaF);
    glReadPixels(3, 13, 1, 1, GL_GREEN, GL_FLOAT, &green);
    GLubyte rgba[4 * 3 * 2];
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Three RGBA pixels make a 12-byte row, already a multiple of 4, so there is no padding.
    glReadPixels(8, 8, 3, 2, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPointSize(1);
    glBegin(GL_POINTS);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const GLubyte* p = rgb + (y * 5 + x) * 3;
            glColor3ub(p[0], p[1], p[2]);
            glVertex2f(30.5f + x, 30.5f + y);
        }
    // The 3 x 2 block is redrawn as one row of six points.
    for (int i = 0; i < 6; ++i) {
        glColor4ubv(rgba + i * 4);
        glVertex2f(40.5f + i, 40.5f);
    }
    glEnd();
    glColor4fv(rgbaF);
    Quad(20, 48, 40, 62);
    glColor3f(0, green, 0);
    Quad(44, 48, 62, 62);
    // The flare's marker test: a point against what is in depth.
    glEnable(GL_DEPTH_TEST);
    // Nothing earlier wrote depth because the test was off, so the buffer still holds the cleared
    // 1 and this point at depth 0.5 passes.
    glColor4f(0, 1, 0, 0);
    glBegin(GL_POINTS);
    glVertex2f(50.5f, 20.5f);
    glEnd();
    GLfloat marker = 0;
    glReadPixels(50, 20, 1, 1, GL_GREEN, GL_FLOAT, &marker);
    // Magenta if the point passed and wrote full green, blue otherwise.
    glColor3f(marker == 1.0f ? 1.0f : 0.0f, 0, 1);
    glDisable(GL_DEPTH_TEST);
    Quad(52, 18, 60, 26);
}

}  // namespace

// One entry per QUORVEX_FEATURE_SCENES item: the name as text, the Draw function of that name, and
// the list's levels and share; positions in this array are the indices DrawFeatureScene takes.
const FeatureScene kFeatureScenes[] = {
#define QUORVEX_FEATURE_ENTRY(name, levels, share) {#name, Draw##name, levels, share},
    QUORVEX_FEATURE_SCENES(QUORVEX_FEATURE_ENTRY)
#undef QUORVEX_FEATURE_ENTRY
};
// The element count, taken from the array's size.
const int kFeatureSceneCount = static_cast<int>(sizeof kFeatureScenes / sizeof kFeatureScenes[0]);

void DrawFeatureScene(int index)
{
    // Set before the push, so the pop returns to this full viewport.
    glViewport(0, 0, kSize, kSize);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    // Matrices are not attribute state, so each stack's top is reset instead; ending with
    // GL_MODELVIEW leaves it as the current mode.
    const GLenum stacks[3] = {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW};
    for (GLenum stack : stacks) {
        glMatrixMode(stack);
        glLoadIdentity();
    }
    // Set inside the push, so the pop restores the clear colour; in 8-bit channels it reads 26,
    // 26, 38.
    glClearColor(0.1f, 0.1f, 0.15f, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    kFeatureScenes[index].draw();
    glPopClientAttrib();
    glPopAttrib();
    // Blocks until all drawing is done, so the frame is complete when the caller reads it.
    glFinish();
}
