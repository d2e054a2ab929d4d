/*
 * Translates GL capability enums into slots of Attrib::caps and keeps a shadow of each setting
 * that is also held in ES. Every entry point first offers itself to Record. Otherwise it updates
 * s.a and, for state that ES implements, forwards the new value to ES straight away. Capabilities
 * that ES lacks are only stored, and FeaturesNow and SetUniforms read them when drawing.
 * ApplyEsState re-sends every ES-held value from the shadow and is called after an attribute pop.
 */
#include <algorithm>

#include "platform/fixed_gl_state_web.h"

// The capabilities and the state ES keeps itself (blending, depth, masks,
// scissor, viewport, culling, clearing): GL's shadow of each is kept, so
// the attribute stack and the queries can answer, and passed on to ES.
namespace fixedgl {

// The light enums are checked first because they run in sequence from GL_LIGHT0; for example,
// GL_LIGHT0 + 3 maps to kCapLight0 + 3. Any unlisted enum gives -1, which callers treat as not
// supported.
int CapIndex(GLenum cap)
{
    if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + kMaxLights) return kCapLight0 + static_cast<int>(cap - GL_LIGHT0);
    switch (cap) {
        case GL_TEXTURE_2D:
            return kCapTexture2D;
        case GL_LIGHTING:
            return kCapLighting;
        case GL_COLOR_MATERIAL:
            return kCapColorMaterial;
        case GL_NORMALIZE:
            return kCapNormalize;
        case GL_RESCALE_NORMAL:
            return kCapRescaleNormal;
        case GL_TEXTURE_GEN_S:
            return kCapTexGenS;
        case GL_TEXTURE_GEN_T:
            return kCapTexGenT;
        case GL_FOG:
            return kCapFog;
        case GL_ALPHA_TEST:
            return kCapAlphaTest;
        case GL_BLEND:
            return kCapBlend;
        case GL_DEPTH_TEST:
            return kCapDepthTest;
        case GL_SCISSOR_TEST:
            return kCapScissorTest;
        case GL_CULL_FACE:
            return kCapCullFace;
        case GL_DITHER:
            return kCapDither;
        case GL_POLYGON_OFFSET_FILL:
            return kCapPolygonOffsetFill;
        case GL_COLOR_LOGIC_OP:
            return kCapColorLogicOp;
        case GL_LINE_SMOOTH:
            return kCapLineSmooth;
        case GL_POINT_SMOOTH:
            return kCapPointSmooth;
        case GL_POLYGON_SMOOTH:
            return kCapPolygonSmooth;
        case GL_LINE_STIPPLE:
            return kCapLineStipple;
        case GL_POLYGON_STIPPLE:
            return kCapPolygonStipple;
        case GL_STENCIL_TEST:
            return kCapStencilTest;
        default:
            return -1;
    }
}

namespace {

// ES's own capability for one of GL's, 0 for those the shaders do.
GLenum EsCap(int index)
{
    switch (index) {
        case kCapBlend:
            return GL_BLEND;
        case kCapDepthTest:
            return GL_DEPTH_TEST;
        case kCapScissorTest:
            return GL_SCISSOR_TEST;
        case kCapCullFace:
            return GL_CULL_FACE;
        case kCapDither:
            return GL_DITHER;
        case kCapPolygonOffsetFill:
            return GL_POLYGON_OFFSET_FILL;
        case kCapStencilTest:
            return GL_STENCIL_TEST;
        default:
            return 0;
    }
}

// GL_TEXTURE_2D is tracked per unit in texture2D, and caps[kCapTexture2D] mirrors only unit 0.
// Enabling it while unit 1 is active therefore leaves that flag unchanged, and it is never sent to
// ES.
void SetCap(GLenum cap, bool on)
{
    State& s = S();
    if (cap == GL_TEXTURE_2D) {
        s.a.texture2D[s.a.activeUnit] = on;
        s.a.caps[kCapTexture2D] = s.a.texture2D[0];
        return;
    }
    const int index = CapIndex(cap);
    if (index < 0) {
        // Capabilities of 1.1 the layer does not draw (evaluators, clip
        // planes, ...) are refused, as ES would.
        return SetError(GL_INVALID_ENUM);
    }
    const bool was = s.a.caps[index];
    s.a.caps[index] = on;
    // ColorMaterialToMaterial runs only when colour material goes from off to on, so enabling it
    // twice calls it once.
    if (index == kCapColorMaterial && on && !was) ColorMaterialToMaterial();
    GLenum es = EsCap(index);
    // The call picks either the enable or the disable member of the ES table. An EsCap of 0 marks
    // a capability that only the shaders handle, and nothing is sent for it.
    if (es) (on ? s.es.enable : s.es.disable)(es);
}

// Clamps a value to [0, 1]: 1.5 becomes 1 and -0.2 becomes 0.
GLfloat Clamp01(GLfloat v) { return std::min(std::max(v, 0.0f), 1.0f); }

}  // namespace

// ES always gets alpha writes off. The GL alpha mask stays in the shadow only, and glClear is the
// one place that overrides this.
void EsColorMask(const Attrib& a) { S().es.colorMask(a.colorMask[0], a.colorMask[1], a.colorMask[2], GL_FALSE); }

// ES always gets 1 as the clear alpha, whatever glClearColor stored.
void EsClearColor(const Attrib& a) { S().es.clearColor(a.clearColor[0], a.clearColor[1], a.clearColor[2], 1); }

// The loop visits every capability slot but sends only those that EsCap maps, each as enable or
// disable to match the shadow.
void ApplyEsState()
{
    State& s = S();
    const Attrib& a = s.a;
    const GlesApi& es = s.es;
    for (int i = 0; i < kCapCount; ++i) {
        GLenum cap = EsCap(i);
        if (cap) (a.caps[i] ? es.enable : es.disable)(cap);
    }
    es.blendFunc(a.blendSrc, a.blendDst);
    es.depthFunc(a.depthFunc);
    es.depthMask(a.depthMask ? GL_TRUE : GL_FALSE);
    EsColorMask(a);
    EsClearColor(a);
    es.clearDepthf(a.clearDepth);
    es.viewport(a.viewport[0], a.viewport[1], a.viewport[2], a.viewport[3]);
    es.depthRangef(a.depthRange[0], a.depthRange[1]);
    es.scissor(a.scissor[0], a.scissor[1], a.scissor[2], a.scissor[3]);
    es.cullFace(a.cullMode);
    es.frontFace(a.frontFace);
    es.polygonOffset(a.polygonOffset[0], a.polygonOffset[1]);
    // The line width is clamped to the range ES reports. Wider lines are handled by Widen when
    // they are drawn, not here.
    es.lineWidth(std::min(std::max(a.lineWidth, s.lineWidthRange[0]), s.lineWidthRange[1]));
    // Texture bindings for the units are also re-sent, so a restored binding reaches ES.
    BindAllUnits();
}

}  // namespace fixedgl

using namespace fixedgl;

extern "C" {

void glEnable(GLenum cap)
{
    if (Record([=] { glEnable(cap); })) return;
    SetCap(cap, true);
}

void glDisable(GLenum cap)
{
    if (Record([=] { glDisable(cap); })) return;
    SetCap(cap, false);
}

GLboolean glIsEnabled(GLenum cap)
{
    const State& s = S();
    // For GL_TEXTURE_2D, the answer comes from the active unit's flag, not from
    // caps[kCapTexture2D], which follows unit 0.
    if (cap == GL_TEXTURE_2D) return s.a.texture2D[s.a.activeUnit] ? GL_TRUE : GL_FALSE;
    const int index = CapIndex(cap);
    // Unknown capabilities report GL_FALSE without raising an error, unlike glEnable, which raises
    // GL_INVALID_ENUM.
    if (index < 0) {
        // Known to GL 1.1 but never on here.
        return GL_FALSE;
    }
    return s.a.caps[index] ? GL_TRUE : GL_FALSE;
}

void glBlendFunc(GLenum src, GLenum dst)
{
    if (Record([=] { glBlendFunc(src, dst); })) return;
    S().a.blendSrc = src;
    S().a.blendDst = dst;
    S().es.blendFunc(src, dst);
}

void glAlphaFunc(GLenum func, GLclampf ref)
{
    if (Record([=] { glAlphaFunc(func, ref); })) return;
    // The GL comparison functions run in sequence from GL_NEVER to GL_ALWAYS, so one range test
    // checks all eight. Alpha testing is not sent to ES; FeaturesNow and SetUniforms read it.
    if (func < GL_NEVER || func > GL_ALWAYS) return SetError(GL_INVALID_ENUM);
    S().a.alphaFunc = func;
    // The reference value is clamped on store; 1.2 is kept as 1.
    S().a.alphaRef = Clamp01(ref);
}

void glDepthFunc(GLenum func)
{
    if (Record([=] { glDepthFunc(func); })) return;
    if (func < GL_NEVER || func > GL_ALWAYS) return SetError(GL_INVALID_ENUM);
    S().a.depthFunc = func;
    S().es.depthFunc(func);
}

void glDepthMask(GLboolean on)
{
    if (Record([=] { glDepthMask(on); })) return;
    S().a.depthMask = on != GL_FALSE;
    S().es.depthMask(on);
}

void glDepthRange(GLclampd nearValue, GLclampd farValue)
{
    if (Record([=] { glDepthRange(nearValue, farValue); })) return;
    Attrib& a = S().a;
    // Each value is narrowed to float and then clamped, and ES gets the clamped pair that was
    // stored.
    a.depthRange[0] = Clamp01(static_cast<float>(nearValue));
    a.depthRange[1] = Clamp01(static_cast<float>(farValue));
    S().es.depthRangef(a.depthRange[0], a.depthRange[1]);
}

void glColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean alpha)
{
    if (Record([=] { glColorMask(r, g, b, alpha); })) return;
    bool* m = S().a.colorMask;
    m[0] = r != GL_FALSE;
    m[1] = g != GL_FALSE;
    m[2] = b != GL_FALSE;
    m[3] = alpha != GL_FALSE;
    // All four flags go into the shadow, but only r, g and b reach ES through EsColorMask.
    EsColorMask(S().a);
}

void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf alpha)
{
    if (Record([=] { glClearColor(r, g, b, alpha); })) return;
    float* c = S().a.clearColor;
    c[0] = Clamp01(r);
    c[1] = Clamp01(g);
    c[2] = Clamp01(b);
    c[3] = Clamp01(alpha);
    EsClearColor(S().a);
}

void glClearDepth(GLclampd depth)
{
    if (Record([=] { glClearDepth(depth); })) return;
    // The clear depth is narrowed to float and clamped before it is stored and sent to ES.
    S().a.clearDepth = Clamp01(static_cast<float>(depth));
    S().es.clearDepthf(S().a.clearDepth);
}

void glClear(GLbitfield mask)
{
    if (Record([=] { glClear(mask); })) return;
    const Attrib& a = S().a;
    const bool colour = (mask & GL_COLOR_BUFFER_BIT) != 0;
    // For a colour clear, alpha writes are turned on so that the alpha channel is filled with the
    // clear alpha of 1 set by EsClearColor. The normal mask, with alpha off, is put back
    // afterwards.
    if (colour) S().es.colorMask(a.colorMask[0], a.colorMask[1], a.colorMask[2], GL_TRUE);
    // Bits other than colour, depth and stencil are dropped before the ES clear.
    S().es.clear(mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
    if (colour) EsColorMask(a);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    if (Record([=] { glViewport(x, y, width, height); })) return;
    // A negative width or height raises GL_INVALID_VALUE and leaves both the shadow and ES
    // unchanged; zero is accepted.
    if (width < 0 || height < 0) return SetError(GL_INVALID_VALUE);
    int* v = S().a.viewport;
    v[0] = x;
    v[1] = y;
    v[2] = width;
    v[3] = height;
    S().es.viewport(x, y, width, height);
}

void glScissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    if (Record([=] { glScissor(x, y, width, height); })) return;
    if (width < 0 || height < 0) return SetError(GL_INVALID_VALUE);
    int* v = S().a.scissor;
    v[0] = x;
    v[1] = y;
    v[2] = width;
    v[3] = height;
    S().es.scissor(x, y, width, height);
}

void glCullFace(GLenum mode)
{
    if (Record([=] { glCullFace(mode); })) return;
    S().a.cullMode = mode;
    S().es.cullFace(mode);
}

void glFrontFace(GLenum mode)
{
    if (Record([=] { glFrontFace(mode); })) return;
    S().a.frontFace = mode;
    S().es.frontFace(mode);
}

void glPolygonOffset(GLfloat factor, GLfloat units)
{
    if (Record([=] { glPolygonOffset(factor, units); })) return;
    S().a.polygonOffset[0] = factor;
    S().a.polygonOffset[1] = units;
    S().es.polygonOffset(factor, units);
}

// Filled polygons only: GLU's quadrics in GLU_FILL style never ask for more.
void glPolygonMode(GLenum face, GLenum mode)
{
    if (Record([=] { glPolygonMode(face, mode); })) return;
    // The mode is only stored. The face is not kept, and ES receives nothing.
    S().a.polygonMode = mode;
}

// WebGL's lines are often one pixel wide whatever is asked (the range ES
// reports bounds it); points are drawn at their size by the shader.
void glLineWidth(GLfloat width)
{
    if (Record([=] { glLineWidth(width); })) return;
    // A width of zero or less is rejected and the previous width is kept.
    if (width <= 0) return SetError(GL_INVALID_VALUE);
    State& s = S();
    s.a.lineWidth = width;
    // The shadow keeps the requested width, and ES gets it clamped to its range. With a range of
    // [1, 1], a width of 3 sends 1 to ES, and Widen draws the full width.
    s.es.lineWidth(std::min(std::max(width, s.lineWidthRange[0]), s.lineWidthRange[1]));
}

void glPointSize(GLfloat size)
{
    if (Record([=] { glPointSize(size); })) return;
    if (size <= 0) return SetError(GL_INVALID_VALUE);
    // Nothing is sent to ES here; SetUniforms clamps the size and loads it into the point-size
    // uniform.
    S().a.pointSize = size;
}

void glShadeModel(GLenum mode)
{
    if (Record([=] { glShadeModel(mode); })) return;
    if (mode != GL_FLAT && mode != GL_SMOOTH) return SetError(GL_INVALID_ENUM);
    S().a.shadeModel = mode;
}

void glHint(GLenum target, GLenum mode)
{
    if (Record([=] { glHint(target, mode); })) return;
    // Targets other than the perspective-correction hint are ignored without an error.
    if (target == GL_PERSPECTIVE_CORRECTION_HINT) S().a.perspectiveHint = mode;
}

void glLogicOp(GLenum op)
{
    if (Record([=] { glLogicOp(op); })) return;
    // The operation is only stored; it is never forwarded to ES.
    S().a.logicOp = op;
}

}  // extern "C"
