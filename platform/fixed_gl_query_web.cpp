/*
 * Answers state queries from one table. Query writes up to 16 doubles for a name and returns their
 * count, and each typed getter converts them to its own type. Get turns an unknown name into
 * GL_INVALID_ENUM, and the getters then write nothing. A flag set by Query marks colour answers so
 * that glGetIntegerv can scale them. glGetError returns the error kept here before it asks the ES
 * context.
 */
#include <cmath>
#include <string>

#include "platform/fixed_gl_state_web.h"

// glGet*, glGetString and glGetError: one table of answers, read out in
// each of the four types.
namespace fixedgl {
namespace {

// Reports only the stack's top, always as 16 values in column-major order.
int Matrix(const MatrixStack& stack, double* out)
{
    for (int i = 0; i < 16; ++i)
        out[i] = stack.entries.back().m[i];
    return 16;
}

template <typename T>
int Values(double* out, const T* in, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<double>(in[i]);
    return n;
}

int One(double* out, double v)
{
    out[0] = v;
    return 1;
}

// Passes the name to s.es.getIntegerv and keeps the first value. v starts zeroed, so v[0] reads 0
// if nothing is written.
int EsInteger(GLenum pname, double* out)
{
    GLint v[4] = {0, 0, 0, 0};
    S().es.getIntegerv(pname, v);
    return One(out, v[0]);
}

// The answer's values in out (at most 16), their count; 0 for a name not known.
int Query(GLenum pname, double* out, bool* isColor)
{
    // isColor is cleared first, so only the colour cases below set it.
    State& s = S();
    const Attrib& a = s.a;
    *isColor = false;
    switch (pname) {
        case GL_MODELVIEW_MATRIX:
            return Matrix(s.modelview, out);
        case GL_PROJECTION_MATRIX:
            return Matrix(s.projection, out);
        case GL_TEXTURE_MATRIX:
            return Matrix(s.texture[a.activeUnit], out);
        case GL_MODELVIEW_STACK_DEPTH:
            // The depth counts every entry, including the bottom one.
            return One(out, static_cast<double>(s.modelview.entries.size()));
        case GL_PROJECTION_STACK_DEPTH:
            return One(out, static_cast<double>(s.projection.entries.size()));
        case GL_TEXTURE_STACK_DEPTH:
            return One(out, static_cast<double>(s.texture[a.activeUnit].entries.size()));
        case GL_MAX_MODELVIEW_STACK_DEPTH:
            return One(out, kModelviewDepth);
        case GL_MAX_PROJECTION_STACK_DEPTH:
            return One(out, kProjectionDepth);
        case GL_MAX_TEXTURE_STACK_DEPTH:
            return One(out, kTextureDepth);
        case GL_MAX_ATTRIB_STACK_DEPTH:
            return One(out, kAttribDepth);
        case GL_MAX_CLIENT_ATTRIB_STACK_DEPTH:
            return One(out, kClientAttribDepth);
        case GL_MAX_LIGHTS:
            return One(out, kMaxLights);
        case GL_MAX_TEXTURE_UNITS_ARB:
            return One(out, kUnits);
        case GL_MAX_TEXTURE_SIZE:
            return One(out, s.maxTextureSize);
        case GL_MATRIX_MODE:
            return One(out, a.matrixMode);
        case GL_VIEWPORT:
            return Values(out, a.viewport, 4);
        case GL_SCISSOR_BOX:
            return Values(out, a.scissor, 4);
        case GL_DEPTH_RANGE:
            return Values(out, a.depthRange, 2);
        case GL_CURRENT_COLOR:
            *isColor = true;
            // Colour cases set isColor, so glGetIntegerv maps 1.0 to the top of the integer range.
            return Values(out, a.color, 4);
        case GL_CURRENT_NORMAL:
            return Values(out, a.normal, 3);
        case GL_CURRENT_TEXTURE_COORDS:
            return Values(out, a.texCoord, 4);
        case GL_COLOR_CLEAR_VALUE:
            *isColor = true;
            return Values(out, a.clearColor, 4);
        case GL_DEPTH_CLEAR_VALUE:
            return One(out, a.clearDepth);
        case GL_COLOR_WRITEMASK:
            // The write mask is not flagged as a colour, so as integers it reads as 0 or 1.
            return Values(out, a.colorMask, 4);
        case GL_DEPTH_WRITEMASK:
            return One(out, a.depthMask);
        case GL_DEPTH_FUNC:
            return One(out, a.depthFunc);
        case GL_BLEND_SRC:
            return One(out, a.blendSrc);
        case GL_BLEND_DST:
            return One(out, a.blendDst);
        case GL_ALPHA_TEST_FUNC:
            return One(out, a.alphaFunc);
        case GL_ALPHA_TEST_REF:
            return One(out, a.alphaRef);
        case GL_SHADE_MODEL:
            return One(out, a.shadeModel);
        case GL_LIGHT_MODEL_AMBIENT:
            return Values(out, a.modelAmbient, 4);
        case GL_LIGHT_MODEL_TWO_SIDE:
            return One(out, a.twoSide);
        case GL_COLOR_MATERIAL_FACE:
            return One(out, a.colorMaterialFace);
        case GL_COLOR_MATERIAL_PARAMETER:
            return One(out, a.colorMaterialMode);
        case GL_FOG_MODE:
            return One(out, a.fogMode);
        case GL_FOG_START:
            return One(out, a.fogStart);
        case GL_FOG_END:
            return One(out, a.fogEnd);
        case GL_FOG_DENSITY:
            return One(out, a.fogDensity);
        case GL_FOG_COLOR:
            *isColor = true;
            return Values(out, a.fogColor, 4);
        case GL_CULL_FACE_MODE:
            return One(out, a.cullMode);
        case GL_FRONT_FACE:
            return One(out, a.frontFace);
        case GL_POINT_SIZE:
            return One(out, a.pointSize);
        case GL_LINE_WIDTH:
            return One(out, a.lineWidth);
        case GL_LIST_BASE:
            return One(out, a.listBase);
        case GL_LIST_INDEX:
            return One(out, s.compiling);
        case GL_LIST_MODE:
            // Gives 0 outside glNewList/glEndList; otherwise it gives the mode passed to
            // glNewList.
            return One(out, s.compiling ? s.compileMode : 0);
        case GL_TEXTURE_BINDING_2D:
            return One(out, a.bound[a.activeUnit]);
        case GL_ACTIVE_TEXTURE_ARB:
            // The unit is stored as an index and reported as an enum, so unit 1 gives GL_TEXTURE0
            // + 1.
            return One(out, GL_TEXTURE0 + a.activeUnit);
        case GL_PERSPECTIVE_CORRECTION_HINT:
            return One(out, a.perspectiveHint);
        case GL_READ_BUFFER:
            return One(out, a.readBuffer);
        case GL_DRAW_BUFFER:
            // The draw buffer is always reported as the back buffer, and the context as
            // double-buffered.
            return One(out, GL_BACK);
        case GL_DOUBLEBUFFER:
            return One(out, 1);
        case GL_ATTRIB_STACK_DEPTH:
            return One(out, static_cast<double>(s.attribStack.size()));
        case GL_CLIENT_ATTRIB_STACK_DEPTH:
            return One(out, static_cast<double>(s.clientStack.size()));
        case GL_PACK_ALIGNMENT:
            return One(out, s.client.pack.alignment);
        case GL_PACK_ROW_LENGTH:
            return One(out, s.client.pack.rowLength);
        case GL_PACK_SKIP_ROWS:
            return One(out, s.client.pack.skipRows);
        case GL_PACK_SKIP_PIXELS:
            return One(out, s.client.pack.skipPixels);
        case GL_PACK_SWAP_BYTES:
            return One(out, s.client.pack.swapBytes);
        case GL_PACK_LSB_FIRST:
            return One(out, s.client.pack.lsbFirst);
        case GL_UNPACK_ALIGNMENT:
            return One(out, s.client.unpack.alignment);
        case GL_UNPACK_ROW_LENGTH:
            return One(out, s.client.unpack.rowLength);
        case GL_UNPACK_SKIP_ROWS:
            return One(out, s.client.unpack.skipRows);
        case GL_UNPACK_SKIP_PIXELS:
            return One(out, s.client.unpack.skipPixels);
        case GL_UNPACK_SWAP_BYTES:
            return One(out, s.client.unpack.swapBytes);
        case GL_UNPACK_LSB_FIRST:
            return One(out, s.client.unpack.lsbFirst);
        case GL_RED_SCALE:
            return One(out, a.pixelScale[0]);
        case GL_GREEN_SCALE:
            return One(out, a.pixelScale[1]);
        case GL_BLUE_SCALE:
            return One(out, a.pixelScale[2]);
        case GL_ALPHA_SCALE:
            return One(out, a.pixelScale[3]);
        case GL_RED_BIAS:
            return One(out, a.pixelBias[0]);
        case GL_GREEN_BIAS:
            return One(out, a.pixelBias[1]);
        case GL_BLUE_BIAS:
            return One(out, a.pixelBias[2]);
        case GL_ALPHA_BIAS:
            return One(out, a.pixelBias[3]);
        // Reading the frame back: ES's own format, RGBA bytes.
        case GL_IMPLEMENTATION_COLOR_READ_FORMAT:
            return One(out, GL_RGBA);
        case GL_IMPLEMENTATION_COLOR_READ_TYPE:
            return One(out, GL_UNSIGNED_BYTE);
        case GL_RED_BITS:
        case GL_GREEN_BITS:
        case GL_BLUE_BITS:
        case GL_ALPHA_BITS:
        case GL_DEPTH_BITS:
        case GL_STENCIL_BITS:
        case GL_SUBPIXEL_BITS:
            // Bit depths come from the ES context, not from state kept here.
            return EsInteger(pname, out);
        case GL_ALIASED_LINE_WIDTH_RANGE:
        case GL_LINE_WIDTH_RANGE:
            // The aliased and plain names both give the same stored range.
            return Values(out, s.lineWidthRange, 2);
        case GL_ALIASED_POINT_SIZE_RANGE:
        case GL_POINT_SIZE_RANGE:
            return Values(out, s.pointSizeRange, 2);
        default: {
            // Enable-capability names and GL_TEXTURE_2D are answered by glIsEnabled as one value.
            // Any other name returns a count of 0.
            const int cap = CapIndex(pname);
            if (cap >= 0 || pname == GL_TEXTURE_2D) return One(out, glIsEnabled(pname));
            return 0;
        }
    }
}

// A count of 0 is the only sign of an unknown name, so the error is set here once instead of in
// each getter.
int Get(GLenum pname, double* out, bool* isColor)
{
    int n = Query(pname, out, isColor);
    if (n == 0) SetError(GL_INVALID_ENUM);
    return n;
}

}  // namespace
}  // namespace fixedgl

using namespace fixedgl;

extern "C" {

void glGetDoublev(GLenum pname, GLdouble* values)
{
    // 16 is the largest answer, a matrix, so this buffer fits any name.
    double v[16];
    bool color = false;
    // On an unknown name n is 0, so the loop writes nothing and values is left as it was.
    int n = Get(pname, v, &color);
    for (int i = 0; i < n; ++i)
        values[i] = v[i];
}

void glGetFloatv(GLenum pname, GLfloat* values)
{
    double v[16];
    bool color = false;
    int n = Get(pname, v, &color);
    for (int i = 0; i < n; ++i)
        values[i] = static_cast<GLfloat>(v[i]);
}

void glGetIntegerv(GLenum pname, GLint* values)
{
    double v[16];
    bool color = false;
    int n = Get(pname, v, &color);
    // For example, a red of 1.0 gives 2147483647 and 0.5 gives 1073741824; a non-colour 2.5 rounds
    // to 3, since lround takes halves away from zero.
    for (int i = 0; i < n; ++i) {
        // Colours as integers span the whole range, as GL gives them.
        values[i] =
            color ? static_cast<GLint>(std::lround(v[i] * 2147483647.0)) : static_cast<GLint>(std::lround(v[i]));
    }
}

void glGetBooleanv(GLenum pname, GLboolean* values)
{
    double v[16];
    bool color = false;
    int n = Get(pname, v, &color);
    // Any nonzero value, including a negative one, reads as GL_TRUE.
    for (int i = 0; i < n; ++i)
        values[i] = v[i] != 0 ? GL_TRUE : GL_FALSE;
}

// Version 1.1 (so GLU keeps to 1.1's calls); the extensions are those the
// player's window asks for, never pixel buffer objects, so frames are read
// with plain glReadPixels.
const GLubyte* glGetString(GLenum name)
{
    State& s = S();
    switch (name) {
        case GL_VENDOR:
            return reinterpret_cast<const GLubyte*>("Quorvex");
        case GL_RENDERER:
            // The pointer points into s.renderer and stays valid only while that string is
            // unchanged.
            return reinterpret_cast<const GLubyte*>(s.renderer.c_str());
        case GL_VERSION:
            return reinterpret_cast<const GLubyte*>("1.1 Quorvex fixed function over OpenGL ES 2");
        case GL_EXTENSIONS:
            return reinterpret_cast<const GLubyte*>("GL_ARB_multitexture GL_EXT_texture_env_combine");
        default:
            // An unknown name sets GL_INVALID_ENUM and returns null.
            SetError(GL_INVALID_ENUM);
            return nullptr;
    }
}

GLenum glGetError()
{
    State& s = S();
    // The error kept here is returned and cleared first. The ES context is asked only when no
    // error is kept here and started is set, so an ES error waits for a later call.
    GLenum e = s.glError;
    s.glError = GL_NO_ERROR;
    if (e == GL_NO_ERROR && s.started) e = s.es.getError();
    return e;
}

}  // extern "C"
