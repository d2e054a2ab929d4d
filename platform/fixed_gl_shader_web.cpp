/*
 * Builds GLSL ES 1.00 vertex and fragment sources from a Features set, compiles and links them
 * through the GlesApi table in S(), and caches the result in S().programs under the 64-bit key
 * that KeyOf packs from the same features. VertexSource transforms the vertex, lights it through
 * generated Light<n> functions, makes sphere-map coordinates and computes the fog distance.
 * FragmentSource picks the facing colour, samples the texture (wrapping or bilinear filtering in
 * the shader where asked), then applies the texture environment, fog and the alpha test.
 * ProgramFor binds attribute locations in Attribute order and fills Program::uniforms in UniformId
 * order, so callers index both by those enums. A failed build leaves a cached entry with no ES
 * program and the ES log in S().error.
 */
#include <string>

#include "platform/fixed_gl_state_web.h"

// GLSL ES 1.00 made from the features a draw needs, one program per set of
// features, kept for the next draw with the same set. Lighting is per
// vertex, as OpenGL 1.1 does it, so surfaces shade as Mesa's fixed function
// shades them.
namespace fixedgl {
namespace {

// Returns the position of mode in modes, or 0 when it is absent, so an unlisted mode packs into
// the key like the table's first entry; the order of the tables below fixes the keys.
int ModeIndex(GLenum mode, const GLenum* modes, int count)
{
    for (int i = 0; i < count; ++i)
        if (modes[i] == mode) return i;
    return 0;
}

const GLenum kColorMaterialModes[] = {GL_AMBIENT_AND_DIFFUSE, GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION};
const GLenum kEnvModes[] = {GL_MODULATE, GL_REPLACE, GL_DECAL, GL_BLEND, GL_ADD};
const GLenum kFogModes[] = {GL_LINEAR, GL_EXP, GL_EXP2};

std::string N(int n) { return std::to_string(n); }

// One light's share, for light n: its six vectors in uLight<n> are ambient,
// diffuse, specular, eye position, spot direction with the exponent in w,
// and (cosine of the cutoff or -3 for none, constant, linear, quadratic).
std::string LightFunction(int n)
{
    // at(k) names element k of this light's array; for light 2, at(3) is uLight2[3].
    auto at = [&](int k) { return "uLight" + N(n) + "[" + N(k) + "]"; };
    // A positional light (w not 0) points from the vertex to the light and attenuates by
    // 1/(constant + linear*d + quadratic*d*d), so constants 1, 0.5, 0 at distance 2 give 0.5; a
    // directional light keeps 1. k.x above -2 marks a spot, since a cosine lies in [-1, 1] and -3
    // does not. Specular uses the half vector toward a viewer along +z, only where the surface
    // faces the light. The exponent-0 branches keep pow away from a zero exponent, which GLSL
    // leaves undefined at a base of 0.
    return "vec3 Light" + N(n) +
           "(vec3 n, vec3 v, vec3 amb, vec3 dif, vec3 spe, float shin) {\n"
           "  vec4 pos = " +
           at(3) + ";\n  vec4 spot = " + at(4) + ";\n  vec4 k = " + at(5) +
           ";\n"
           "  vec3 l;\n  float att = 1.0;\n"
           "  if (pos.w != 0.0) {\n"
           "    vec3 d = pos.xyz / pos.w - v;\n    float dist = length(d);\n    l = d / dist;\n"
           "    att = 1.0 / (k.y + k.z * dist + k.w * dist * dist);\n"
           "  } else {\n    l = normalize(pos.xyz);\n  }\n"
           "  if (k.x > -2.0) {\n"
           "    float sd = dot(-l, normalize(spot.xyz));\n"
           "    att *= sd >= k.x ? (spot.w > 0.0 ? pow(max(sd, 0.0), spot.w) : 1.0) : 0.0;\n"
           "  }\n"
           "  float nl = max(dot(n, l), 0.0);\n"
           "  vec3 c = " +
           at(0) + ".rgb * amb + nl * " + at(1) +
           ".rgb * dif;\n"
           "  if (nl > 0.0) {\n"
           "    float nh = max(dot(n, normalize(l + vec3(0.0, 0.0, 1.0))), 0.0);\n"
           "    c += (shin > 0.0 ? pow(nh, shin) : 1.0) * " +
           at(2) +
           ".rgb * spe;\n"
           "  }\n"
           "  return att * c;\n}\n";
}

// The material of one side, with the vertex colour in place of what
// GL_COLOR_MATERIAL takes from it.
std::string MaterialOf(const Features& f, const char* side, const char* uniform, bool colorMaterial)
{
    // pick declares side+name from aColor when colour material covers that term, otherwise from
    // uniform+index; index 4, read by ShadeCall, holds the shininess in x.
    auto pick = [&](const char* name, int index, bool fromColor) {
        return std::string("  vec4 ") + side + name + " = " +
               (fromColor ? std::string("aColor") : std::string(uniform) + N(index)) + ";\n";
    };
    // GL_AMBIENT_AND_DIFFUSE feeds both ambient and diffuse from the vertex colour; each other
    // mode replaces only its own term.
    const GLenum m = f.colorMaterialMode;
    const bool amb = colorMaterial && (m == GL_AMBIENT || m == GL_AMBIENT_AND_DIFFUSE);
    const bool dif = colorMaterial && (m == GL_DIFFUSE || m == GL_AMBIENT_AND_DIFFUSE);
    return pick("Amb", 0, amb) + pick("Dif", 1, dif) + pick("Spe", 2, colorMaterial && m == GL_SPECULAR) +
           pick("Emi", 3, colorMaterial && m == GL_EMISSION);
}

// Emission plus scene ambient times material ambient, then one Light<n> call per bit of f.lights.
// VertexSource emits Light<n> for exactly the same bits, and the two loops must stay matched or
// the shader calls a function it lacks.
std::string ShadeCall(const Features& f, const char* side, const char* uniform, const char* normal)
{
    std::string s =
        std::string("  vec3 ") + side + "C = " + side + "Emi.rgb + uSceneAmbient.rgb * " + side + "Amb.rgb;\n";
    for (int n = 0; n < kMaxLights; ++n) {
        if (!(f.lights & (1u << n))) continue;
        s += std::string("  ") + side + "C += Light" + N(n) + "(" + normal + ", v, " + side + "Amb.rgb, " + side +
             "Dif.rgb, " + side + "Spe.rgb, " + uniform + "4.x);\n";
    }
    return s;
}

std::string VertexSource(const Features& f)
{
    // The seven attributes and four varyings are declared in every variant, so the names
    // ProgramFor binds and the fragment shader's varyings always have a match.
    std::string s =
        "attribute vec4 aPosition;\nattribute vec4 aColor;\nattribute vec3 aNormal;\nattribute vec4 aTexCoord;\n"
        "attribute vec3 aLitNormal;\nattribute vec4 aLitPosition;\nattribute vec2 aOffset;\n"
        "uniform mat4 uModelview;\nuniform mat4 uProjection;\nuniform mat3 uNormalMatrix;\n"
        "uniform mat4 uTextureMatrix;\nuniform float uPointSize;\n"
        "varying vec4 vColor;\nvarying vec4 vBackColor;\nvarying vec4 vTexCoord;\nvarying float vFogCoord;\n";
    if (f.lighting) {
        // Separate vectors, and arrays every element of which is read: ES
        // and WebGL then agree on each one's size.
        s += "uniform vec4 uSceneAmbient;\n";
        for (int i = 0; i < 5; ++i)
            s += "uniform vec4 uFront" + N(i) + ";\nuniform vec4 uBack" + N(i) + ";\n";
        for (int n = 0; n < kMaxLights; ++n)
            if (f.lights & (1u << n)) s += "uniform vec4 uLight" + N(n) + "[6];\n";
        for (int n = 0; n < kMaxLights; ++n)
            if (f.lights & (1u << n)) s += LightFunction(n);
    }
    s += "void main() {\n  vec4 eye = uModelview * aPosition;\n  gl_Position = uProjection * eye;\n";
    // Scaling by w means that after the divide by w the vertex moves by aOffset in normalized
    // device units, whatever its depth.
    if (f.lineQuads) s += "  gl_Position.xy += aOffset * gl_Position.w;\n";
    if (f.points) s += "  gl_PointSize = uPointSize;\n";
    if (f.lighting) {
        // Lighting reads aLitPosition and aLitNormal, which under flat shading are the provoking
        // vertex's, while gl_Position above uses the vertex's own position.
        s += "  vec4 litEye = uModelview * aLitPosition;\n  vec3 v = litEye.xyz / litEye.w;\n"
             "  vec3 n = uNormalMatrix * aLitNormal;\n";
        if (f.normalize) s += "  n = normalize(n);\n";
        s += MaterialOf(f, "f", "uFront", f.colorMaterialFront) + ShadeCall(f, "f", "uFront", "n");
        // Alpha is the diffuse alpha; the sum is clamped to [0, 1] per vertex, before
        // interpolation.
        s += "  vColor = clamp(vec4(fC, fDif.a), 0.0, 1.0);\n";
        if (f.twoSide) {
            // The back side shades with the negated normal and the back material.
            s += MaterialOf(f, "b", "uBack", f.colorMaterialBack) + ShadeCall(f, "b", "uBack", "-n");
            s += "  vBackColor = clamp(vec4(bC, bDif.a), 0.0, 1.0);\n";
        } else {
            s += "  vBackColor = vColor;\n";
        }
    } else {
        s += "  vColor = clamp(aColor, 0.0, 1.0);\n  vBackColor = vColor;\n";
    }
    if (f.texturing) {
        s += "  vec4 tc = aTexCoord;\n";
        // Sphere mapping reflects the unit eye vector about the vertex's own normal (aNormal, not
        // the lit one) and divides by m = 2|r + (0, 0, 1)|; a reflection of (0, 0, 1) gives m = 4
        // and coordinates (0.5, 0.5). The texture matrix applies afterwards.
        if (f.sphereS || f.sphereT) {
            s += "  vec3 u = normalize(eye.xyz);\n  vec3 tn = uNormalMatrix * aNormal;\n";
            if (f.normalize) s += "  tn = normalize(tn);\n";
            s += "  vec3 r = u - 2.0 * tn * dot(tn, u);\n"
                 "  float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));\n";
            if (f.sphereS) s += "  tc.x = r.x / m + 0.5;\n";
            if (f.sphereT) s += "  tc.y = r.y / m + 0.5;\n";
        }
        s += "  vTexCoord = uTextureMatrix * tc;\n";
    } else {
        s += "  vTexCoord = vec4(0.0);\n";
    }
    // The fog distance is the magnitude of the eye-space depth.
    s += f.fog ? "  vFogCoord = abs(eye.z);\n" : "  vFogCoord = 0.0;\n";
    s += "}\n";
    return s;
}

// The texture environment on colour c with texel t, by the texture's base
// format as OpenGL 1.1's table has it.
std::string Environment(const Features& f)
{
    // formatClass as Features has it: 2 alpha only, 1 colour and alpha, 0 colour only.
    const bool alphaOnly = f.formatClass == 2, withAlpha = f.formatClass == 1;
    switch (f.envMode) {
        case GL_REPLACE:
            if (alphaOnly) return "  c.a = t.a;\n";
            if (withAlpha) return "  c = t;\n";
            return "  c.rgb = t.rgb;\n";
        case GL_DECAL:
            // A decal over an alpha-only texture leaves the colour as it is.
            if (alphaOnly) return "";
            if (withAlpha) return "  c.rgb = mix(c.rgb, t.rgb, t.a);\n";
            return "  c.rgb = t.rgb;\n";
        case GL_BLEND:
            if (alphaOnly) return "  c.a *= t.a;\n";
            // Each texel channel mixes toward the environment colour: t.rgb of (1, 0, 0) takes red
            // from uEnvColor and green and blue from c.
            return "  c = vec4(mix(c.rgb, uEnvColor.rgb, t.rgb), c.a * t.a);\n";
        case GL_ADD:
            if (alphaOnly) return "  c.a *= t.a;\n";
            return "  c = vec4(min(c.rgb + t.rgb, 1.0), c.a * t.a);\n";
        default:  // GL_MODULATE
            if (alphaOnly) return "  c.a *= t.a;\n";
            return "  c *= t;\n";
    }
}

// Returns the condition that keeps a fragment; FragmentSource discards where it fails, so GL_NEVER
// discards every fragment and an unknown function keeps all.
const char* Comparison(GLenum func)
{
    switch (func) {
        case GL_NEVER:
            return "false";
        case GL_LESS:
            return "c.a < uAlphaRef";
        case GL_EQUAL:
            return "c.a == uAlphaRef";
        case GL_LEQUAL:
            return "c.a <= uAlphaRef";
        case GL_GREATER:
            return "c.a > uAlphaRef";
        case GL_NOTEQUAL:
            return "c.a != uAlphaRef";
        case GL_GEQUAL:
            return "c.a >= uAlphaRef";
        default:
            return "true";
    }
}

std::string FragmentSource(const Features& f)
{
    std::string s =
        "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n"
        "varying vec4 vColor;\nvarying vec4 vBackColor;\nvarying vec4 vTexCoord;\nvarying float vFogCoord;\n"
        "uniform sampler2D uTexture;\nuniform vec4 uEnvColor;\nuniform float uAlphaRef;\n"
        "uniform vec4 uFogColor;\nuniform vec3 uFog;\nuniform vec2 uTextureSize;\n"
        "void main() {\n  vec4 c = vColor;\n";
    // Wide lines drawn as triangles keep the front colour whichever way their triangles face.
    if (f.lighting && f.twoSide && !f.lineQuads) s += "  if (!gl_FrontFacing) c = vBackColor;\n";
    if (f.texturing) {
        // Divided only where q may not be 1, as Mesa's fixed function does:
        // a quotient of almost 1 would move coordinates on a texel's edge.
        s += f.projective ? "  vec2 st = vTexCoord.xy / vTexCoord.w;\n" : "  vec2 st = vTexCoord.xy;\n";
        if (f.shaderLinear) {
            // GL's bilinear filter: the four texels around st, each axis
            // wrapped (repeat) or clamped, sampled at their centres.
            auto index = [](bool repeat, const char* v) {
                return repeat ? std::string("mod(") + v + ", uTextureSize)"
                              : std::string("clamp(") + v + ", vec2(0.0), uTextureSize - 1.0)";
            };
            // Each axis takes its wrapped or clamped pair on its own, so S and T may wrap
            // differently.
            const std::string x0 = f.repeatS ? "w0.x" : "c0.x", x1 = f.repeatS ? "w1.x" : "c1.x";
            const std::string y0 = f.repeatT ? "w0.y" : "c0.y", y1 = f.repeatT ? "w1.y" : "c1.y";
            // p puts texel centres on whole numbers; i0 is the lower texel and fr the weight
            // toward the next. For width 3 and s = 0.05: p = -0.35, i0 = -1, fr = 0.65; repeating
            // reads texels 2 and 0, clamping reads 0 and 0. Each index becomes its centre, (i +
            // 0.5) / size, so each texture2D returns one texel under the texture's own filter.
            s += "  vec2 p = st * uTextureSize - 0.5;\n  vec2 i0 = floor(p);\n  vec2 fr = p - i0;\n"
                 "  vec2 w0 = (" +
                 index(true, "i0") +
                 " + 0.5) / uTextureSize;\n"
                 "  vec2 w1 = (" +
                 index(true, "i0 + 1.0") +
                 " + 0.5) / uTextureSize;\n"
                 "  vec2 c0 = (" +
                 index(false, "i0") +
                 " + 0.5) / uTextureSize;\n"
                 "  vec2 c1 = (" +
                 index(false, "i0 + 1.0") +
                 " + 0.5) / uTextureSize;\n"
                 "  vec4 t = mix(mix(texture2D(uTexture, vec2(" +
                 x0 + ", " + y0 + ")), texture2D(uTexture, vec2(" + x1 + ", " + y0 +
                 ")), fr.x),\n"
                 "               mix(texture2D(uTexture, vec2(" +
                 x0 + ", " + y1 + ")), texture2D(uTexture, vec2(" + x1 + ", " + y1 + ")), fr.x), fr.y);\n";
        } else {
            // fract wraps a repeating coordinate into [0, 1) before ES samples it.
            if (f.repeatS) s += "  st.x = fract(st.x);\n";
            if (f.repeatT) s += "  st.y = fract(st.y);\n";
            s += "  vec4 t = texture2D(uTexture, st);\n";
        }
        s += Environment(f);
    }
    // uFog holds start, end and density in x, y and z. Linear fog with start 0 and end 10 at
    // distance 5 gives 0.5, an even mix of fog colour and c; the factor is clamped first, and 1
    // keeps c unchanged.
    if (f.fog) {
        if (f.fogMode == GL_EXP) {
            s += "  float fog = exp(-uFog.z * vFogCoord);\n";
        } else if (f.fogMode == GL_EXP2) {
            s += "  float fog = exp(-(uFog.z * vFogCoord) * (uFog.z * vFogCoord));\n";
        } else {
            s += "  float fog = (uFog.y - vFogCoord) / (uFog.y - uFog.x);\n";
        }
        s += "  c.rgb = mix(uFogColor.rgb, c.rgb, clamp(fog, 0.0, 1.0));\n";
    }
    if (f.alphaFunc != GL_ALWAYS) s += std::string("  if (!(") + Comparison(f.alphaFunc) + ")) discard;\n";
    s += "  gl_FragColor = c;\n}\n";
    return s;
}

// Returns the compiled shader or 0; on failure the ES log, cut to 1023 characters, goes to
// S().error with the stage named, and the shader is deleted.
GLuint Compile(GLenum type, const std::string& source)
{
    State& s = S();
    GLuint shader = s.es.createShader(type);
    const GLchar* text = source.c_str();
    s.es.shaderSource(shader, 1, &text, nullptr);
    s.es.compileShader(shader);
    GLint ok = 0;
    s.es.getShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[1024] = {};
    s.es.getShaderInfoLog(shader, sizeof log - 1, nullptr, log);
    s.error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    s.es.deleteShader(shader);
    return 0;
}

}  // namespace

// Packs each field into its own bit range from bit 0 up, 36 bits in all; fields stay apart while
// each value fits its width. Lighting-only fields are put as 0 without lighting, so sets that
// differ only there share one program. alphaFunc minus GL_NEVER fits 3 bits because GL's eight
// comparison enums run consecutively from GL_NEVER.
uint64_t KeyOf(const Features& f)
{
    uint64_t k = 0;
    int at = 0;
    auto put = [&](uint64_t value, int bits) {
        k |= value << at;
        at += bits;
    };
    put(f.lighting, 1);
    put(f.lighting ? f.lights : 0, kMaxLights);
    put(f.lighting && f.twoSide, 1);
    put(f.lighting && f.colorMaterialFront, 1);
    put(f.lighting && f.colorMaterialBack, 1);
    put(ModeIndex(f.colorMaterialMode, kColorMaterialModes, 5), 3);
    put(f.normalize, 1);
    put(f.texturing, 1);
    put(static_cast<uint64_t>(f.formatClass), 2);
    put(ModeIndex(f.envMode, kEnvModes, 5), 3);
    put(f.repeatS, 1);
    put(f.repeatT, 1);
    put(f.sphereS, 1);
    put(f.sphereT, 1);
    put(f.fog, 1);
    put(ModeIndex(f.fogMode, kFogModes, 3), 2);
    put(f.alphaFunc - GL_NEVER, 3);
    put(f.points, 1);
    put(f.projective, 1);
    put(f.shaderLinear, 1);
    put(f.lineQuads, 1);
    return k;
}

Program* ProgramFor(const Features& f)
{
    State& s = S();
    const uint64_t key = KeyOf(f);
    auto found = s.programs.find(key);
    // An entry with es 0 records a set that failed to build: it yields nullptr at once, with no
    // new compile until FreePrograms clears the map.
    if (found != s.programs.end()) return found->second.es ? &found->second : nullptr;
    // The entry exists before compiling, so a failure below is remembered with es 0.
    Program& p = s.programs[key];
    GLuint vs = Compile(GL_VERTEX_SHADER, VertexSource(f));
    // The fragment shader is compiled only once the vertex shader succeeds, so S().error keeps the
    // first failure.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, FragmentSource(f)) : 0;
    if (!vs || !fs) {
        if (vs) s.es.deleteShader(vs);
        return nullptr;
    }
    GLuint program = s.es.createProgram();
    s.es.attachShader(program, vs);
    s.es.attachShader(program, fs);
    // Binding takes effect at link time, so it comes before linkProgram; the names must stay in
    // Attribute order.
    const char* names[kAttrCount] = {"aPosition",  "aColor",       "aNormal", "aTexCoord",
                                     "aLitNormal", "aLitPosition", "aOffset"};
    for (GLuint i = 0; i < kAttrCount; ++i)
        s.es.bindAttribLocation(program, i, names[i]);
    s.es.linkProgram(program);
    // Attached shaders are only flagged here; ES frees them with the program.
    s.es.deleteShader(vs);
    s.es.deleteShader(fs);
    GLint ok = 0;
    s.es.getProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        s.es.getProgramInfoLog(program, sizeof log - 1, nullptr, log);
        s.error = std::string("shader program: ") + log;
        s.es.deleteProgram(program);
        return nullptr;
    }
    p.es = program;
    // Names fill slots in UniformId order; a name missing from the program, such as uFront0
    // without lighting, gets location -1. An array's name locates its element 0.
    std::string uniforms[kUniformCount] = {"uModelview",     "uProjection", "uNormalMatrix",
                                           "uTextureMatrix", "uPointSize",  "uSceneAmbient"};
    for (int i = 0; i < 5; ++i) {
        uniforms[kUFront + i] = "uFront" + N(i);
        uniforms[kUBack + i] = "uBack" + N(i);
    }
    for (int n = 0; n < kMaxLights; ++n)
        uniforms[kULight + n] = "uLight" + N(n);
    const char* rest[] = {"uTexture", "uEnvColor", "uAlphaRef", "uFogColor", "uFog", "uTextureSize"};
    for (int i = kUTexture; i < kUniformCount; ++i)
        uniforms[i] = rest[i - kUTexture];
    for (int i = 0; i < kUniformCount; ++i)
        p.uniforms[i] = s.es.getUniformLocation(program, uniforms[i].c_str());
    return &p;
}

void FreePrograms()
{
    State& s = S();
    // Only entries that built a program own an ES object; clearing the map also forgets failed
    // sets, so they are tried again.
    for (auto& entry : s.programs)
        if (entry.second.es) s.es.deleteProgram(entry.second.es);
    s.programs.clear();
}

}  // namespace fixedgl
