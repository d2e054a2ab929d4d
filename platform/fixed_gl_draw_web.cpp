/*
 * Gathers vertices that share one ES drawing mode and draws them with a program chosen for the
 * current state. DrawVertices appends to s.batch and flushes first whenever the mode changes.
 * Flush turns the current Attrib into a Features key through FeaturesNow and asks ProgramFor for a
 * matching program. It then loads that program's uniforms from the state, streams the batch into
 * s.vertexBuffer and points each attribute at its Vertex field. A single drawArrays call follows.
 * State is read when the flush happens, not when the vertices were added.
 */
#include <cmath>
#include <cstddef>

#include "platform/fixed_gl_state_web.h"

// Hands the batched primitives to ES: the features of the current state
// pick the program, the state fills its uniforms, one draw takes them all.
namespace fixedgl {
namespace {

// Sorts texture base formats into three classes: alpha only (2), RGBA or luminance-alpha (1), and
// everything else (0).
int FormatClass(GLenum base)
{
    switch (base) {
        case GL_ALPHA:
            return 2;
        case GL_RGBA:
        case GL_LUMINANCE_ALPHA:
            return 1;
        default:
            return 0;
    }
}

// Builds the program key from the state as it stands at flush time, together with the ES mode of
// the batch.
Features FeaturesNow(GLenum esMode)
{
    const State& s = S();
    const Attrib& a = s.a;
    Features f;
    f.lighting = a.caps[kCapLighting];
    for (int n = 0; n < kMaxLights; ++n)
        if (a.caps[kCapLight0 + n]) f.lights |= 1u << n;
    f.twoSide = a.twoSide;
    if (a.caps[kCapColorMaterial]) {
        // GL_FRONT_AND_BACK sets both flags, GL_FRONT sets only the front one, and GL_BACK sets
        // only the back one. With colour material off, both keep the defaults from Features.
        f.colorMaterialFront = a.colorMaterialFace != GL_BACK;
        f.colorMaterialBack = a.colorMaterialFace != GL_FRONT;
    }
    f.colorMaterialMode = a.colorMaterialMode;
    f.normalize = a.caps[kCapNormalize] || a.caps[kCapRescaleNormal];
    // Only texture unit 0 is considered. Texturing needs unit 0's enable and a complete bound
    // texture, and otherwise every texture feature keeps its default.
    const Texture* t = a.texture2D[0] ? BoundTexture(0) : nullptr;
    if (t && Complete(*t)) {
        f.texturing = true;
        f.formatClass = FormatClass(t->base);
        f.envMode = a.envMode;
        // The repeat flags are set only for a texture whose level 0 is not a power of two and that
        // uses GL_REPEAT. A 100×64 texture with wrapS GL_REPEAT sets repeatS; a 128×64 texture
        // never sets either flag.
        const bool npot = !PowerOfTwo(t->width[0]) || !PowerOfTwo(t->height[0]);
        f.repeatS = npot && t->wrapS == GL_REPEAT;
        f.repeatT = npot && t->wrapT == GL_REPEAT;
        f.sphereS = a.caps[kCapTexGenS] && a.genModeS == GL_SPHERE_MAP;
        f.sphereT = a.caps[kCapTexGenT] && a.genModeT == GL_SPHERE_MAP;
        const float* m = s.texture[0].entries.back().m;
        f.shaderLinear = ShaderFiltered(*t);
        // The entries are column-major, so m[3], m[7], m[11] and m[15] form the texture matrix's
        // bottom row. Anything other than 0,0,0,1 there, or any texture coordinate sent with q not
        // equal to 1, selects projective lookup.
        f.projective = s.projectiveCoords || m[3] != 0 || m[7] != 0 || m[11] != 0 || m[15] != 1;
    }
    f.fog = a.caps[kCapFog];
    f.fogMode = a.fogMode;
    // When alpha testing is off, the function becomes GL_ALWAYS, so every disabled state maps to
    // the same key.
    f.alphaFunc = a.caps[kCapAlphaTest] ? a.alphaFunc : GL_ALWAYS;
    f.points = esMode == GL_POINTS;
    f.lineQuads = esMode == kWideLines;
    return f;
}

void Put4(float* out, const float* in)
{
    for (int i = 0; i < 4; ++i)
        out[i] = in[i];
}

// The uniforms from id to id+3 take ambient, diffuse, specular and emission, and id+4 takes
// shininess in the x component of a vec4. A location below 0 means the program lacks that uniform,
// and the upload is skipped.
void Materials(const Program& p, const Material& m, int id)
{
    const GlesApi& es = S().es;
    const float* vectors[4] = {m.ambient, m.diffuse, m.specular, m.emission};
    for (int i = 0; i < 4; ++i)
        if (p.uniforms[id + i] >= 0) es.uniform4fv(p.uniforms[id + i], 1, vectors[i]);
    const float shininess[4] = {m.shininess, 0, 0, 0};
    if (p.uniforms[id + 4] >= 0) es.uniform4fv(p.uniforms[id + 4], 1, shininess);
}

// Each light fills six vec4s (24 floats): ambient, diffuse, specular and position; then spot
// direction with exponent; then cos(cutoff) with the constant, linear and quadratic attenuation.
void Lights(const Program& p)
{
    const Attrib& a = S().a;
    for (int n = 0; n < kMaxLights; ++n) {
        if (p.uniforms[kULight + n] < 0) continue;
        const Light& l = a.lights[n];
        float o[24];
        Put4(o, l.ambient);
        Put4(o + 4, l.diffuse);
        Put4(o + 8, l.specular);
        Put4(o + 12, l.position);
        o[16] = l.spotDirection[0];
        o[17] = l.spotDirection[1];
        o[18] = l.spotDirection[2];
        o[19] = l.spotExponent;
        // A cutoff of 180 or more gets -3, which is below any cosine because a cosine cannot be
        // less than -1. A cutoff of 45 degrees gives cos 45° ≈ 0.7071.
        o[20] = l.spotCutoff >= 180 ? -3.0f : static_cast<float>(std::cos(l.spotCutoff * M_PI / 180.0));
        o[21] = l.attenuation[0];
        o[22] = l.attenuation[1];
        o[23] = l.attenuation[2];
        S().es.uniform4fv(p.uniforms[kULight + n], 6, o);
    }
}

void SetUniforms(const Program& p)
{
    State& s = S();
    const Attrib& a = s.a;
    const GlesApi& es = s.es;
    const Mat4& modelview = s.modelview.entries.back();
    es.uniformMatrix4fv(p.uniforms[kUModelview], 1, GL_FALSE, modelview.m);
    es.uniformMatrix4fv(p.uniforms[kUProjection], 1, GL_FALSE, s.projection.entries.back().m);
    float normal[9];
    // The 3×3 normal matrix is derived from the modelview on every flush, even when the program
    // does not use it.
    NormalMatrix(modelview, normal);
    if (p.uniforms[kUNormalMatrix] >= 0) es.uniformMatrix3fv(p.uniforms[kUNormalMatrix], 1, GL_FALSE, normal);
    if (p.uniforms[kUTextureMatrix] >= 0)
        es.uniformMatrix4fv(p.uniforms[kUTextureMatrix], 1, GL_FALSE, s.texture[0].entries.back().m);
    if (p.uniforms[kUPointSize] >= 0) {
        // The point size is clamped to the range ES reports. With a range of [1, 64], a size of
        // 100 is sent as 64 and a size of 0.5 as 1.
        float size = std::fmin(std::fmax(a.pointSize, s.pointSizeRange[0]), s.pointSizeRange[1]);
        es.uniform1f(p.uniforms[kUPointSize], size);
    }
    if (p.uniforms[kUSceneAmbient] >= 0) es.uniform4fv(p.uniforms[kUSceneAmbient], 1, a.modelAmbient);
    Materials(p, a.front, kUFront);
    Materials(p, a.back, kUBack);
    Lights(p);
    // The sampler always reads texture unit 0, matching FeaturesNow, which looks only at unit 0.
    if (p.uniforms[kUTexture] >= 0) es.uniform1i(p.uniforms[kUTexture], 0);
    if (p.uniforms[kUEnvColor] >= 0) es.uniform4fv(p.uniforms[kUEnvColor], 1, a.envColor);
    if (p.uniforms[kUAlphaRef] >= 0) es.uniform1f(p.uniforms[kUAlphaRef], a.alphaRef);
    if (p.uniforms[kUFogColor] >= 0) es.uniform4fv(p.uniforms[kUFogColor], 1, a.fogColor);
    if (p.uniforms[kUTextureSize] >= 0) {
        const Texture* t = BoundTexture(0);
        // This is the size of level 0, and it falls back to 1×1 when no texture is bound.
        const float size[2] = {t ? static_cast<float>(t->width[0]) : 1.0f, t ? static_cast<float>(t->height[0]) : 1.0f};
        es.uniform2fv(p.uniforms[kUTextureSize], 1, size);
    }
    if (p.uniforms[kUFog] >= 0) {
        // Fog is packed into one vec3 as start, end and density.
        const float fog[3] = {a.fogStart, a.fogEnd, a.fogDensity};
        es.uniform3fv(p.uniforms[kUFog], 1, fog);
    }
}

// Every attribute is a float array inside the interleaved Vertex, with stride sizeof(Vertex). The
// offset is passed in the pointer argument, as ES reads it relative to the bound array buffer.
void Pointer(GLuint index, int size, size_t offset)
{
    S().es.vertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
}

}  // namespace

// A batch holds only one mode. For example, lines followed by triangles flush the lines first and
// then start a triangle batch.
void DrawVertices(GLenum esMode, const Vertex* v, size_t count)
{
    State& s = S();
    if (!s.batch.empty() && s.batchMode != esMode) Flush();
    s.batchMode = esMode;
    s.batch.insert(s.batch.end(), v, v + count);
}

void Flush()
{
    State& s = S();
    // Before drawing has started, queued vertices are thrown away rather than kept for later.
    if (s.batch.empty() || !s.started) {
        s.batch.clear();
        return;
    }
    Program* p = ProgramFor(FeaturesNow(s.batchMode));
    // If no program matches the features, the batch is dropped without drawing.
    if (!p) {
        s.batch.clear();
        return;
    }
    const GlesApi& es = s.es;
    es.useProgram(p->es);
    SetUniforms(*p);
    es.bindBuffer(GL_ARRAY_BUFFER, s.vertexBuffer);
    // The buffer is reloaded on each flush and holds only this batch.
    es.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.batch.size() * sizeof(Vertex)), s.batch.data(),
                  GL_STREAM_DRAW);
    Pointer(kAttrPosition, 4, offsetof(Vertex, position));
    Pointer(kAttrColor, 4, offsetof(Vertex, color));
    Pointer(kAttrNormal, 3, offsetof(Vertex, normal));
    Pointer(kAttrTexCoord, 4, offsetof(Vertex, texCoord));
    Pointer(kAttrLitNormal, 3, offsetof(Vertex, litNormal));
    Pointer(kAttrLitPosition, 4, offsetof(Vertex, litPosition));
    Pointer(kAttrOffset, 2, offsetof(Vertex, offset));
    // kWideLines batches are triangles made by Widen, so they are drawn as GL_TRIANGLES.
    const bool wide = s.batchMode == kWideLines;
    // Lines are never culled, whatever their triangles' winding.
    const bool uncull = wide && s.a.caps[kCapCullFace];
    if (uncull) es.disable(GL_CULL_FACE);
    es.drawArrays(wide ? GL_TRIANGLES : s.batchMode, 0, static_cast<GLsizei>(s.batch.size()));
    if (uncull) es.enable(GL_CULL_FACE);
    s.batch.clear();
}

}  // namespace fixedgl
