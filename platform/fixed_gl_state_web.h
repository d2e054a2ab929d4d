#ifndef QUORVEX_PLATFORM_FIXED_GL_STATE_WEB_H
#define QUORVEX_PLATFORM_FIXED_GL_STATE_WEB_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/gl.h"
#include "platform/gles_api.h"

// The fixed-function layer's whole state, one object: what OpenGL 1.1 keeps
// and the ES objects it is drawn with. Each _web.cpp of the layer does one
// job on it (matrices, immediate mode, lighting's shaders, textures, the
// enables and attribute stacks, display lists, read-back).
namespace fixedgl {

enum {
    kMaxLights = 8,
    kUnits = 4,
    kModelviewDepth = 32,
    kProjectionDepth = 32,
    kTextureDepth = 8,
    kAttribDepth = 16,
    kClientAttribDepth = 16,
    kMaxLevels = 16,
};

// Column-major, as GL hands matrices over.
struct Mat4 {
    float m[16];
};
Mat4 Identity();
Mat4 Multiply(const Mat4& a, const Mat4& b);
void TransformPoint(const Mat4& a, const float in[4], float out[4]);
// The inverse transpose of the upper 3 x 3, column-major: what turns normals into eye space.
void NormalMatrix(const Mat4& a, float out[9]);

struct MatrixStack {
    std::vector<Mat4> entries;  // back() is the current matrix
    size_t limit = 0;
};

struct Light {
    float ambient[4] = {0, 0, 0, 1};
    float diffuse[4] = {0, 0, 0, 1};
    float specular[4] = {0, 0, 0, 1};
    float position[4] = {0, 0, 1, 0};  // eye space
    float spotDirection[3] = {0, 0, -1};
    float spotExponent = 0;
    float spotCutoff = 180;
    float attenuation[3] = {1, 0, 0};
};

struct Material {
    float ambient[4] = {0.2f, 0.2f, 0.2f, 1};
    float diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
    float specular[4] = {0, 0, 0, 1};
    float emission[4] = {0, 0, 0, 1};
    float shininess = 0;
};

// The capabilities glEnable knows.
enum Cap {
    kCapTexture2D,
    kCapLighting,
    kCapLight0,
    kCapColorMaterial = kCapLight0 + kMaxLights,
    kCapNormalize,
    kCapRescaleNormal,
    kCapTexGenS,
    kCapTexGenT,
    kCapFog,
    kCapAlphaTest,
    kCapBlend,
    kCapDepthTest,
    kCapScissorTest,
    kCapCullFace,
    kCapDither,
    kCapPolygonOffsetFill,
    kCapColorLogicOp,
    kCapLineSmooth,
    kCapPointSmooth,
    kCapPolygonSmooth,
    kCapLineStipple,
    kCapPolygonStipple,
    kCapStencilTest,
    kCapCount
};
// -1 for a capability the layer does not know.
int CapIndex(GLenum cap);

// What glPushAttrib saves; which parts a pop restores follows the mask.
struct Attrib {
    // current
    float color[4] = {1, 1, 1, 1};
    float normal[3] = {0, 0, 1};
    float texCoord[4] = {0, 0, 0, 1};
    // enables (texturing per unit; the rest in caps)
    bool caps[kCapCount] = {};
    bool texture2D[kUnits] = {};
    // lighting
    Light lights[kMaxLights];
    Material front, back;
    float modelAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
    bool twoSide = false;
    bool localViewer = false;
    GLenum colorMaterialFace = GL_FRONT_AND_BACK;
    GLenum colorMaterialMode = GL_AMBIENT_AND_DIFFUSE;
    GLenum shadeModel = GL_SMOOTH;
    // fog
    GLenum fogMode = GL_EXP;
    float fogStart = 0, fogEnd = 1, fogDensity = 1;
    float fogColor[4] = {0, 0, 0, 0};
    // colour buffer
    GLenum alphaFunc = GL_ALWAYS;
    float alphaRef = 0;
    GLenum blendSrc = GL_ONE, blendDst = GL_ZERO;
    bool colorMask[4] = {true, true, true, true};
    float clearColor[4] = {0, 0, 0, 0};
    GLenum logicOp = GL_COPY;
    // depth
    GLenum depthFunc = GL_LESS;
    bool depthMask = true;
    float clearDepth = 1;
    // viewport and scissor
    int viewport[4] = {0, 0, 0, 0};
    float depthRange[2] = {0, 1};
    int scissor[4] = {0, 0, 0, 0};
    // texture
    GLuint bound[kUnits] = {};
    int activeUnit = 0;
    GLenum envMode = GL_MODULATE;
    float envColor[4] = {0, 0, 0, 0};
    GLenum genModeS = GL_EYE_LINEAR, genModeT = GL_EYE_LINEAR;
    // polygon, point, line
    GLenum cullMode = GL_BACK, frontFace = GL_CCW;
    GLenum polygonMode = GL_FILL;
    float polygonOffset[2] = {0, 0};
    float pointSize = 1, lineWidth = 1;
    // transform, lists, hints, pixel mode
    GLenum matrixMode = GL_MODELVIEW;
    GLuint listBase = 0;
    GLenum perspectiveHint = GL_DONT_CARE;
    float pixelScale[4] = {1, 1, 1, 1};
    float pixelBias[4] = {0, 0, 0, 0};
    GLenum readBuffer = GL_BACK;
};

struct PixelStore {
    int alignment = 4;
    int rowLength = 0;
    int skipRows = 0;
    int skipPixels = 0;
    bool swapBytes = false;
    bool lsbFirst = false;
};

struct ClientAttrib {
    PixelStore pack, unpack;
};

// A texture name of GL's, with the ES texture it lives in.
struct Texture {
    GLuint es = 0;
    int width[kMaxLevels] = {};
    int height[kMaxLevels] = {};
    uint32_t levels = 0;  // bit n: level n defined
    GLenum base = GL_RGBA;
    GLint minFilter = GL_NEAREST_MIPMAP_LINEAR, magFilter = GL_LINEAR;
    GLint wrapS = GL_REPEAT, wrapT = GL_REPEAT;
};

// One vertex as the shaders take it. The lit normal and position are the
// vertex's own, or under flat shading the primitive's provoking vertex's,
// so every vertex of a flat primitive is lit alike.
struct Vertex {
    float position[4];
    float color[4];
    float normal[3];
    float texCoord[4];
    float litNormal[3];
    float litPosition[4];
    float offset[2];  // clip-space widening of a wide line, times w
};

enum UniformId {
    kUModelview,
    kUProjection,
    kUNormalMatrix,
    kUTextureMatrix,
    kUPointSize,
    kUSceneAmbient,
    kUFront,               // five: ambient, diffuse, specular, emission, shininess
    kUBack = kUFront + 5,  // the same five
    kULight = kUBack + 5,  // one six-vector array per light
    kUTexture = kULight + kMaxLights,
    kUEnvColor,
    kUAlphaRef,
    kUFogColor,
    kUFog,
    kUTextureSize,
    kUniformCount
};

struct Program {
    GLuint es = 0;
    GLint uniforms[kUniformCount] = {};
};

struct DisplayList {
    std::vector<std::function<void()>> calls;
};

struct State;
State& S();

struct State {
    GlesApi es;
    bool started = false;
    std::string error;
    GLenum glError = GL_NO_ERROR;

    Attrib a;
    std::vector<std::pair<GLbitfield, Attrib>> attribStack;
    ClientAttrib client;
    std::vector<std::pair<GLbitfield, ClientAttrib>> clientStack;

    MatrixStack modelview, projection, texture[kUnits];

    // immediate mode
    bool inBegin = false;
    GLenum primitive = GL_POINTS;
    std::vector<Vertex> vertices;  // since glBegin
    std::vector<Vertex> drawn;     // the primitive as ES draws it
    std::vector<Vertex> widened;   // its lines as triangles, where ES draws no wide lines
    // Primitives drawn under the same state go to ES as one draw; any call
    // that changes what they are drawn with flushes them first.
    std::vector<Vertex> batch;
    GLenum batchMode = GL_TRIANGLES;
    GLuint vertexBuffer = 0;
    bool projectiveCoords = false;  // a texture coordinate's q was not 1

    // textures
    std::map<GLuint, Texture> textures;
    GLuint nextTextureName = 1;
    int proxyWidth = 0, proxyHeight = 0;
    GLenum proxyBase = GL_RGBA;
    int maxTextureSize = 2048;

    // shaders, by the key of the features they draw
    std::map<uint64_t, Program> programs;

    // display lists
    std::map<GLuint, DisplayList> lists;
    GLuint nextList = 1;
    GLuint compiling = 0;  // the list being made, 0 for none
    GLenum compileMode = GL_COMPILE;
    int callDepth = 0;

    float lineWidthRange[2] = {1, 1};
    float pointSizeRange[2] = {1, 1};
    std::string renderer;
};

void SetError(GLenum error);
MatrixStack& CurrentStack();

// Display lists: true when the call was recorded only (GL_COMPILE); the
// caller then returns without drawing. Record flushes the batch first, as
// the call may change what it is drawn with; RecordVertex, for the calls
// that only feed vertices, does not.
// The call is made a std::function only while a list is being made, so
// drawing outside lists allocates nothing per call.
bool Keep(std::function<void()> call);
void Flush();
template <typename Call>
bool Record(Call&& call)
{
    if (S().compiling) return Keep(std::function<void()>(std::forward<Call>(call)));
    Flush();
    return false;
}
template <typename Call>
bool RecordVertex(Call&& call)
{
    if (S().compiling) return Keep(std::function<void()>(std::forward<Call>(call)));
    return false;
}

// Drawing: the ES state GL's shadow implies, set again after a pop.
void ApplyEsState();
// A desktop window has no alpha: blends read 1 from it, and a copy of the
// frame into a texture takes alpha 1. The page's drawing buffer has alpha
// (WebGL copies into RGBA textures only from one), so its alpha is held at 1:
// clears write 1 there and nothing else writes it.
void EsColorMask(const Attrib& a);   // a's red, green and blue; never alpha
void EsClearColor(const Attrib& a);  // a's colour with alpha 1
// esMode is kWideLines for lines widened into triangles.
enum { kWideLines = 0x7fff0001 };
void DrawVertices(GLenum esMode, const Vertex* v, size_t count);
void EmitPrimitive();  // at glEnd

// Textures: the bound texture of unit 0 and whether it is complete.
Texture* BoundTexture(int unit);
bool Complete(const Texture& t);
bool PowerOfTwo(int n);
// A texture ES cannot repeat (not a power of two) whose GL_REPEAT, with
// linear filtering, the shader does itself from nearest texels.
bool ShaderFiltered(const Texture& t);
void ColorMaterialToMaterial();
void BindAllUnits();
void FreeTextures();

// Pixels: copies between GL's client layouts and tight RGBA bytes.
size_t RowStride(const PixelStore& store, int width, int bytesPerPixel);
int ComponentsOf(GLenum format);

// The features a draw needs, as the key of its shader pair.
struct Features {
    bool lighting = false;
    unsigned lights = 0;  // bit n: GL_LIGHTn
    bool twoSide = false;
    bool colorMaterialFront = false, colorMaterialBack = false;
    GLenum colorMaterialMode = GL_AMBIENT_AND_DIFFUSE;
    bool normalize = false;
    bool texturing = false;
    int formatClass = 0;  // 0 colour only, 1 colour and alpha, 2 alpha only
    GLenum envMode = GL_MODULATE;
    bool repeatS = false, repeatT = false;  // wrapped in the shader (NPOT)
    bool projective = false;                // coordinates divided by q
    bool shaderLinear = false;              // bilinear filtering done in the shader
    bool lineQuads = false;                 // wide lines drawn as triangles
    bool sphereS = false, sphereT = false;
    bool fog = false;
    GLenum fogMode = GL_LINEAR;
    GLenum alphaFunc = GL_ALWAYS;
    bool points = false;
};
uint64_t KeyOf(const Features& f);

// The compiled program of a set of features (cached), nullptr when ES
// refused it (the reason then in S().error).
Program* ProgramFor(const Features& f);
void FreePrograms();

enum Attribute {
    kAttrPosition,
    kAttrColor,
    kAttrNormal,
    kAttrTexCoord,
    kAttrLitNormal,
    kAttrLitPosition,
    kAttrOffset,
    kAttrCount
};

}  // namespace fixedgl

#endif
