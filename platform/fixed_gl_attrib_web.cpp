/*
 * Keeps two stacks of saved state, one for drawing attributes and one for client state.
 * glPushAttrib stores its mask alongside a full copy of the current Attrib. glPopAttrib hands that
 * copy and mask to Restore, which copies back field by field only the groups the mask names,
 * together with the capability flags each group owns. It then calls ApplyEsState so that ES
 * catches up with the restored shadow. The client stack keeps the same pairs, but a pop writes
 * back the whole client state only when the pixel-store bit was pushed.
 */
#include <cstring>

#include "platform/fixed_gl_state_web.h"

// glPushAttrib saves all of the state; glPopAttrib puts back the groups its
// mask named, then sets ES to match.
namespace fixedgl {
namespace {

// The array size N is part of both parameter types, so the source and the destination must have
// the same length at compile time; elements are copied by assignment.
template <typename T, size_t N>
void CopyArray(T (&to)[N], const T (&from)[N])
{
    for (size_t i = 0; i < N; ++i)
        to[i] = from[i];
}

// Copies only the capability slots listed in caps and leaves every other flag as it is now. For
// example, four alpha-test, blend, dither and logic-op indices with count 4 touch just those four
// entries of to.caps.
void RestoreCaps(Attrib& to, const Attrib& from, const int* caps, int count)
{
    for (int i = 0; i < count; ++i)
        to.caps[caps[i]] = from.caps[caps[i]];
}

// The lighting group owns the lighting and colour-material enables and one enable per light, from
// kCapLight0 up to kCapLight0 + kMaxLights - 1.
void RestoreLightEnables(Attrib& to, const Attrib& from)
{
    to.caps[kCapLighting] = from.caps[kCapLighting];
    to.caps[kCapColorMaterial] = from.caps[kCapColorMaterial];
    for (int n = 0; n < kMaxLights; ++n)
        to.caps[kCapLight0 + n] = from.caps[kCapLight0 + n];
}

// Each mask bit copies its own group, and a mask of 0 changes nothing. Groups may overlap: the
// enable bit copies every flag, and the lighting, fog and texture groups copy some of the same
// flags again. Every value comes from the same saved copy, so the order of the blocks does not
// change the result.
void Restore(Attrib& to, const Attrib& from, GLbitfield mask)
{
    if (mask & GL_CURRENT_BIT) {
        CopyArray(to.color, from.color);
        CopyArray(to.normal, from.normal);
        CopyArray(to.texCoord, from.texCoord);
    }
    if (mask & GL_ENABLE_BIT) {
        CopyArray(to.caps, from.caps);
        CopyArray(to.texture2D, from.texture2D);
    }
    if (mask & GL_LIGHTING_BIT) {
        for (int n = 0; n < kMaxLights; ++n)
            to.lights[n] = from.lights[n];
        to.front = from.front;
        to.back = from.back;
        CopyArray(to.modelAmbient, from.modelAmbient);
        to.twoSide = from.twoSide;
        to.localViewer = from.localViewer;
        to.colorMaterialFace = from.colorMaterialFace;
        to.colorMaterialMode = from.colorMaterialMode;
        to.shadeModel = from.shadeModel;
        RestoreLightEnables(to, from);
    }
    if (mask & GL_FOG_BIT) {
        to.fogMode = from.fogMode;
        to.fogStart = from.fogStart;
        to.fogEnd = from.fogEnd;
        to.fogDensity = from.fogDensity;
        CopyArray(to.fogColor, from.fogColor);
        to.caps[kCapFog] = from.caps[kCapFog];
    }
    if (mask & GL_COLOR_BUFFER_BIT) {
        to.alphaFunc = from.alphaFunc;
        to.alphaRef = from.alphaRef;
        to.blendSrc = from.blendSrc;
        to.blendDst = from.blendDst;
        CopyArray(to.colorMask, from.colorMask);
        CopyArray(to.clearColor, from.clearColor);
        to.logicOp = from.logicOp;
        const int caps[] = {kCapAlphaTest, kCapBlend, kCapDither, kCapColorLogicOp};
        RestoreCaps(to, from, caps, 4);
    }
    if (mask & GL_DEPTH_BUFFER_BIT) {
        to.depthFunc = from.depthFunc;
        to.depthMask = from.depthMask;
        to.clearDepth = from.clearDepth;
        to.caps[kCapDepthTest] = from.caps[kCapDepthTest];
    }
    if (mask & GL_VIEWPORT_BIT) {
        CopyArray(to.viewport, from.viewport);
        CopyArray(to.depthRange, from.depthRange);
    }
    if (mask & GL_SCISSOR_BIT) {
        CopyArray(to.scissor, from.scissor);
        to.caps[kCapScissorTest] = from.caps[kCapScissorTest];
    }
    if (mask & GL_TEXTURE_BIT) {
        CopyArray(to.bound, from.bound);
        to.envMode = from.envMode;
        CopyArray(to.envColor, from.envColor);
        to.genModeS = from.genModeS;
        to.genModeT = from.genModeT;
        CopyArray(to.texture2D, from.texture2D);
        const int caps[] = {kCapTexture2D, kCapTexGenS, kCapTexGenT};
        RestoreCaps(to, from, caps, 3);
    }
    if (mask & GL_POLYGON_BIT) {
        to.cullMode = from.cullMode;
        to.frontFace = from.frontFace;
        to.polygonMode = from.polygonMode;
        CopyArray(to.polygonOffset, from.polygonOffset);
        const int caps[] = {kCapCullFace, kCapPolygonOffsetFill, kCapPolygonSmooth, kCapPolygonStipple};
        RestoreCaps(to, from, caps, 4);
    }
    if (mask & GL_POINT_BIT) {
        to.pointSize = from.pointSize;
        to.caps[kCapPointSmooth] = from.caps[kCapPointSmooth];
    }
    if (mask & GL_LINE_BIT) {
        to.lineWidth = from.lineWidth;
        const int caps[] = {kCapLineSmooth, kCapLineStipple};
        RestoreCaps(to, from, caps, 2);
    }
    if (mask & GL_TRANSFORM_BIT) {
        to.matrixMode = from.matrixMode;
        const int caps[] = {kCapNormalize, kCapRescaleNormal};
        RestoreCaps(to, from, caps, 2);
    }
    // The list and hint groups restore a single field each.
    if (mask & GL_LIST_BIT) to.listBase = from.listBase;
    if (mask & GL_HINT_BIT) to.perspectiveHint = from.perspectiveHint;
    if (mask & GL_PIXEL_MODE_BIT) {
        CopyArray(to.pixelScale, from.pixelScale);
        CopyArray(to.pixelBias, from.pixelBias);
        to.readBuffer = from.readBuffer;
    }
    // For the stencil group, only the stencil-test enable flag is restored.
    if (mask & GL_STENCIL_BUFFER_BIT) to.caps[kCapStencilTest] = from.caps[kCapStencilTest];
}

}  // namespace
}  // namespace fixedgl

using namespace fixedgl;

extern "C" {

void glPushAttrib(GLbitfield mask)
{
    // When Record takes the call it returns true, and nothing is pushed now. The lambda captures
    // the mask so that replaying the call pushes with the same groups.
    if (Record([=] { glPushAttrib(mask); })) return;
    State& s = S();
    // Once the stack holds kAttribDepth entries, a push stores nothing and only raises
    // GL_STACK_OVERFLOW.
    if (s.attribStack.size() >= kAttribDepth) return SetError(GL_STACK_OVERFLOW);
    // The whole Attrib is saved whatever the mask is. The mask is kept alongside the copy so that
    // the pop can decide which groups go back.
    s.attribStack.emplace_back(mask, s.a);
}

void glPopAttrib()
{
    if (Record([] { glPopAttrib(); })) return;
    State& s = S();
    if (s.attribStack.empty()) return SetError(GL_STACK_UNDERFLOW);
    // top refers to the stack's last element, so it must be used before pop_back destroys it.
    const auto& top = s.attribStack.back();
    // The active texture unit stays as it was just before the pop, not as it was at the push.
    const int unit = s.a.activeUnit;
    Restore(s.a, top.second, top.first);
    s.a.activeUnit = unit;
    s.attribStack.pop_back();
    // Restore only rewrites the shadow in s.a. Without this call, ES would keep its enables,
    // blend, depth, viewport and other settings from before the pop.
    ApplyEsState();
}

// The client stack has no Record check, so pushes and pops act at once, with their own depth limit
// kClientAttribDepth.
void glPushClientAttrib(GLbitfield mask)
{
    State& s = S();
    if (s.clientStack.size() >= kClientAttribDepth) return SetError(GL_STACK_OVERFLOW);
    s.clientStack.emplace_back(mask, s.client);
}

void glPopClientAttrib()
{
    State& s = S();
    if (s.clientStack.empty()) return SetError(GL_STACK_UNDERFLOW);
    const auto& top = s.clientStack.back();
    // Only GL_CLIENT_PIXEL_STORE_BIT brings anything back, and then the whole client struct is
    // restored. An entry pushed with other bits is popped and discarded.
    if (top.first & GL_CLIENT_PIXEL_STORE_BIT) s.client = top.second;
    s.clientStack.pop_back();
}

}  // extern "C"
