/*
 * Implements OpenGL 1.1's texture entry points over the ES calls held in the shared State from
 * S(). Each GL texture name maps to a Texture record that holds GL's parameters, a bitmask and
 * sizes of its defined levels, and an ES texture made by Make on first use. Image calls pass
 * client bytes through Convert, which applies the unpack store and the pixel transfer, and then
 * upload tight base-format bytes. SyncParameters turns GL's wrap and filter settings into ones ES
 * can sample at the texture's level-0 size. State-changing calls return early when Record takes
 * them, and image and delete calls run Flush before touching ES.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/fixed_gl_state_web.h"

// Texture objects, their images and parameters, the texture environment and
// sphere-map generation's modes.
//
// Every image is converted here to the base format of its internal format
// (with the pixel transfer's scale and bias, and GL's unpacking rules), so ES
// gets tight rows in the format it samples. WebGL 1 samples a texture whose
// sides are not powers of two only clamped to the edge and without mipmaps:
// such a texture is given to ES clamped and unmipmapped, its GL_REPEAT is
// done in the shader (fract of the coordinate, and with linear filtering
// the four texels wrapped and weighed there, from nearest samples), and
// minification uses the base level alone (no mipmaps). GL_CLAMP is clamp-to-edge (no
// border colour blended in at the rim).
namespace fixedgl {

// Zero and negatives fail the first test; n & (n - 1) clears the lowest set bit, so it is zero
// only for a single bit, e.g. 64 & 63 = 0 but 48 & 47 = 32.
bool PowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Bytes per pixel of an unsigned-byte client format; 0 marks a format the upload calls reject with
// GL_INVALID_ENUM.
int ComponentsOf(GLenum format)
{
    switch (format) {
        case GL_RGBA:
        case GL_BGRA:
            return 4;
        case GL_RGB:
        case GL_BGR:
            return 3;
        case GL_LUMINANCE_ALPHA:
            return 2;
        case GL_RED:
        case GL_GREEN:
        case GL_BLUE:
        case GL_ALPHA:
        case GL_LUMINANCE:
            return 1;
        default:
            return 0;
    }
}

// A positive row length replaces the width, and the row is rounded up to the alignment: 3 RGB
// pixels with alignment 4 are 9 bytes, padded to 12.
size_t RowStride(const PixelStore& store, int width, int bytesPerPixel)
{
    const size_t pixels = store.rowLength > 0 ? static_cast<size_t>(store.rowLength) : static_cast<size_t>(width);
    const size_t bytes = pixels * static_cast<size_t>(bytesPerPixel);
    // A zero alignment would divide by zero below; glPixelStorei only stores 1, 2, 4 or 8, so this
    // covers a store never set.
    const size_t align = store.alignment > 0 ? static_cast<size_t>(store.alignment) : 1;
    return (bytes + align - 1) / align * align;
}

// Unlike Make, this only looks up: a bound name with no record gives nullptr and no ES texture is
// made.
Texture* BoundTexture(int unit)
{
    State& s = S();
    auto found = s.textures.find(s.a.bound[unit]);
    return found == s.textures.end() ? nullptr : &found->second;
}

// True when the shader does the repeat and the linear filtering itself: a non-power-of-two level
// 0, GL_REPEAT on either axis and linear magnification. ES then samples nearest, so the shader's
// four samples are plain texels.
bool ShaderFiltered(const Texture& t)
{
    const bool npot = !PowerOfTwo(t.width[0]) || !PowerOfTwo(t.height[0]);
    return npot && (t.wrapS == GL_REPEAT || t.wrapT == GL_REPEAT) && t.magFilter == GL_LINEAR;
}

// Every min filter other than the two base-level ones counts as a mipmap filter.
bool Mipmapped(GLint minFilter) { return minFilter != GL_NEAREST && minFilter != GL_LINEAR; }

// GL's completeness: level 0 defined with a positive size and, under a mipmap filter, each level
// down to 1x1 defined at halved sizes (never below 1). An 8x2 texture needs 4x1, 2x1 and 1x1 at
// levels 1 to 3.
bool Complete(const Texture& t)
{
    // Bit n of levels is set by glTexImage2D when level n is defined.
    if (!(t.levels & 1u) || t.width[0] <= 0 || t.height[0] <= 0) return false;
    if (!Mipmapped(t.minFilter)) return true;
    int w = t.width[0], h = t.height[0];
    for (int level = 1; level < kMaxLevels && (w > 1 || h > 1); ++level) {
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
        if (!(t.levels & (1u << level)) || t.width[level] != w || t.height[level] != h) return false;
    }
    return true;
}

namespace {

// Maps an internal format, including the bare component counts 1 to 4, onto one of the unsized
// base formats ES takes; 0 rejects it.
GLenum BaseFormat(GLint internal)
{
    switch (internal) {
        case 1:
        case GL_LUMINANCE:
        case GL_LUMINANCE4:
        case GL_LUMINANCE8:
        case GL_LUMINANCE12:
        case GL_LUMINANCE16:
            return GL_LUMINANCE;
        case 2:
        case GL_LUMINANCE_ALPHA:
        case GL_LUMINANCE4_ALPHA4:
        case GL_LUMINANCE8_ALPHA8:
            return GL_LUMINANCE_ALPHA;
        case GL_ALPHA:
        case GL_ALPHA4:
        case GL_ALPHA8:
        case GL_ALPHA12:
        case GL_ALPHA16:
            return GL_ALPHA;
        case GL_INTENSITY:
        case GL_INTENSITY8:
            return GL_LUMINANCE;  // close enough: alpha reads 1 instead of the intensity
        case 3:
        case GL_RGB:
        case GL_R3_G3_B2:
        case GL_RGB4:
        case GL_RGB5:
        case GL_RGB8:
        case GL_RGB10:
        case GL_RGB12:
        case GL_RGB16:
            return GL_RGB;
        case 4:
        case GL_RGBA:
        case GL_RGBA2:
        case GL_RGBA4:
        case GL_RGB5_A1:
        case GL_RGBA8:
        case GL_RGB10_A2:
        case GL_RGBA12:
        case GL_RGBA16:
            return GL_RGBA;
        default:
            return 0;
    }
}

// Client pixels (unsigned bytes in format, laid out by the unpack state) to
// the base format's tight bytes, through GL's RGBA with scale and bias.
std::vector<GLubyte> Convert(const void* pixels, int width, int height, GLenum format, GLenum base)
{
    State& s = S();
    const int in = ComponentsOf(format), out = ComponentsOf(base);
    // Sized for the whole tight image in the base format and zero-filled, so a null pixel pointer
    // returns zeros.
    std::vector<GLubyte> result(static_cast<size_t>(width) * height * out);
    if (!pixels) return result;
    const PixelStore& store = s.client.unpack;
    // The stride follows the client's component count, since the unpack rules apply to the bytes
    // as sent.
    const size_t stride = RowStride(store, width, in);
    // Skipped rows and pixels move the start: with a 12-byte stride, RGB, two skipped rows and one
    // skipped pixel, the image starts 27 bytes in.
    const GLubyte* src =
        static_cast<const GLubyte*>(pixels) + store.skipRows * stride + static_cast<size_t>(store.skipPixels) * in;
    const float* scale = s.a.pixelScale;
    const float* bias = s.a.pixelBias;
    // An identity transfer skips the scale, bias and clamp, as the values are already within 0 to
    // 1.
    const bool plain = scale[0] == 1 && scale[1] == 1 && scale[2] == 1 && scale[3] == 1 && bias[0] == 0 &&
                       bias[1] == 0 && bias[2] == 0 && bias[3] == 0;
    GLubyte* dst = result.data();
    for (int y = 0; y < height; ++y) {
        const GLubyte* p = src + y * stride;
        for (int x = 0; x < width; ++x, p += in) {
            // Missing components take GL's expansion to RGBA, so GL_RED data becomes (r, 0, 0, 1).
            float c[4] = {0, 0, 0, 1};
            switch (format) {
                case GL_RGBA:
                case GL_RGB:
                    // in is 3 or 4 here, so RGB leaves alpha at 1.
                    for (int k = 0; k < in; ++k)
                        c[k] = p[k] / 255.0f;
                    break;
                case GL_BGRA:
                case GL_BGR:
                    // Blue-first bytes are swapped into red-first order.
                    c[0] = p[2] / 255.0f;
                    c[1] = p[1] / 255.0f;
                    c[2] = p[0] / 255.0f;
                    if (in == 4) c[3] = p[3] / 255.0f;
                    break;
                case GL_LUMINANCE_ALPHA:
                    c[0] = c[1] = c[2] = p[0] / 255.0f;
                    c[3] = p[1] / 255.0f;
                    break;
                case GL_LUMINANCE:
                    c[0] = c[1] = c[2] = p[0] / 255.0f;
                    break;
                case GL_ALPHA:
                    c[3] = p[0] / 255.0f;
                    break;
                case GL_RED:
                    c[0] = p[0] / 255.0f;
                    break;
                case GL_GREEN:
                    c[1] = p[0] / 255.0f;
                    break;
                default:  // GL_BLUE
                    c[2] = p[0] / 255.0f;
                    break;
            }
            // Scale and bias, then clamped: 0.8 scaled by 2 becomes 1.0.
            if (!plain)
                for (int k = 0; k < 4; ++k)
                    c[k] = std::min(std::max(c[k] * scale[k] + bias[k], 0.0f), 1.0f);
            // Rounds to nearest, halves away from zero: 0.5 gives 127.5, stored as 128.
            auto byte = [](float v) { return static_cast<GLubyte>(std::lround(v * 255.0f)); };
            // Luminance is taken from red alone, not a weighted sum, so an RGB pixel (0.2, 0.6,
            // 0.4) stored as luminance gives 51.
            switch (base) {
                case GL_RGBA:
                    for (int k = 0; k < 4; ++k)
                        *dst++ = byte(c[k]);
                    break;
                case GL_RGB:
                    for (int k = 0; k < 3; ++k)
                        *dst++ = byte(c[k]);
                    break;
                case GL_LUMINANCE_ALPHA:
                    *dst++ = byte(c[0]);
                    *dst++ = byte(c[3]);
                    break;
                case GL_LUMINANCE:
                    *dst++ = byte(c[0]);
                    break;
                default:  // GL_ALPHA
                    *dst++ = byte(c[3]);
                    break;
            }
        }
    }
    return result;
}

// GL_REPEAT reaches ES only at a power-of-two level 0; every other case, GL_CLAMP included,
// becomes clamp-to-edge.
GLint EsWrap(const Texture& t, GLint wrap)
{
    if (wrap == GL_REPEAT && PowerOfTwo(t.width[0]) && PowerOfTwo(t.height[0])) return GL_REPEAT;
    return GL_CLAMP_TO_EDGE;
}

// Power-of-two textures keep their filter. Other sizes lose mipmapping: a mipmap filter becomes
// its within-level part, so GL_LINEAR_MIPMAP_NEAREST becomes GL_LINEAR.
GLint EsMinFilter(const Texture& t)
{
    if (PowerOfTwo(t.width[0]) && PowerOfTwo(t.height[0])) return t.minFilter;
    if (ShaderFiltered(t)) return GL_NEAREST;
    switch (t.minFilter) {
        case GL_NEAREST_MIPMAP_NEAREST:
        case GL_NEAREST_MIPMAP_LINEAR:
            return GL_NEAREST;
        case GL_LINEAR_MIPMAP_NEAREST:
        case GL_LINEAR_MIPMAP_LINEAR:
            return GL_LINEAR;
        default:
            return t.minFilter;
    }
}

// The ES parameters GL's imply for the bound texture t.
void SyncParameters(const Texture& t)
{
    // Works on the ES texture bound to the active ES unit; callers bind t's ES texture there
    // first.
    const GlesApi& es = S().es;
    es.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, EsWrap(t, t.wrapS));
    es.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, EsWrap(t, t.wrapT));
    es.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, EsMinFilter(t));
    es.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, ShaderFiltered(t) ? GL_NEAREST : t.magFilter);
}

// operator[] inserts a default Texture for an unknown name, and the ES texture is generated only
// once per record. Name 0 is handled like any other, so the default texture has its own ES
// texture.
Texture& Make(GLuint name)
{
    State& s = S();
    Texture& t = s.textures[name];
    if (!t.es) {
        s.es.genTextures(1, &t.es);
        // The ES unit is the GL one; the new texture takes GL's defaults.
        GLint previous = 0;
        // The previous binding is put back so that creating a texture leaves the ES binding as it
        // was; callers that want t bound bind it afterwards.
        s.es.getIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        s.es.bindTexture(GL_TEXTURE_2D, t.es);
        SyncParameters(t);
        s.es.bindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    }
    // Keeps glGenTextures' counter past names made here, e.g. by glBindTexture on a fresh name.
    if (name >= s.nextTextureName) s.nextTextureName = name + 1;
    return t;
}

// Only the four stored parameters can pass; anything else makes glTexParameteri report
// GL_INVALID_ENUM.
bool ParameterValid(GLenum pname, GLint value)
{
    switch (pname) {
        case GL_TEXTURE_MIN_FILTER:
            return value == GL_NEAREST || value == GL_LINEAR || Mipmapped(value);
        case GL_TEXTURE_MAG_FILTER:
            return value == GL_NEAREST || value == GL_LINEAR;
        case GL_TEXTURE_WRAP_S:
        case GL_TEXTURE_WRAP_T:
            return value == GL_REPEAT || value == GL_CLAMP || value == GL_CLAMP_TO_EDGE;
        default:
            return false;
    }
}

// The texture bound on the active unit, created if its name has no record yet; any target but
// GL_TEXTURE_2D sets an error and gives nullptr, which callers must check.
Texture* TargetTexture(GLenum target)
{
    if (target != GL_TEXTURE_2D) {
        SetError(GL_INVALID_ENUM);
        return nullptr;
    }
    State& s = S();
    return &Make(s.a.bound[s.a.activeUnit]);
}

}  // namespace

// Copies the current colour into the material colour chosen by the colour-material mode, on the
// front, the back or both; GL_FRONT_AND_BACK passes both tests. Any mode not listed, such as
// ambient-and-diffuse, sets ambient and diffuse.
void ColorMaterialToMaterial()
{
    Attrib& a = S().a;
    Material* sides[2] = {a.colorMaterialFace != GL_BACK ? &a.front : nullptr,
                          a.colorMaterialFace != GL_FRONT ? &a.back : nullptr};
    for (Material* m : sides) {
        if (!m) continue;
        switch (a.colorMaterialMode) {
            case GL_AMBIENT:
                std::memcpy(m->ambient, a.color, sizeof a.color);
                break;
            case GL_DIFFUSE:
                std::memcpy(m->diffuse, a.color, sizeof a.color);
                break;
            case GL_SPECULAR:
                std::memcpy(m->specular, a.color, sizeof a.color);
                break;
            case GL_EMISSION:
                std::memcpy(m->emission, a.color, sizeof a.color);
                break;
            default:
                std::memcpy(m->ambient, a.color, sizeof a.color);
                std::memcpy(m->diffuse, a.color, sizeof a.color);
                break;
        }
    }
}

// The ES texture of every unit as GL's binding has it (after a pop).
void BindAllUnits()
{
    State& s = S();
    // bindTexture acts on the active ES unit, so each unit is selected in turn and GL's active
    // unit is selected again at the end.
    for (int unit = kUnits - 1; unit >= 0; --unit) {
        s.es.activeTexture(GL_TEXTURE0 + unit);
        s.es.bindTexture(GL_TEXTURE_2D, Make(s.a.bound[unit]).es);
    }
    s.es.activeTexture(GL_TEXTURE0 + s.a.activeUnit);
}

// Deletes each ES texture and empties the map; the ES calls need the context still current.
void FreeTextures()
{
    State& s = S();
    for (auto& entry : s.textures)
        if (entry.second.es) s.es.deleteTextures(1, &entry.second.es);
    s.textures.clear();
}

}  // namespace fixedgl

using namespace fixedgl;

extern "C" {

void glGenTextures(GLsizei n, GLuint* names)
{
    State& s = S();
    // Names that already have a record are skipped, and each name handed out gets its record and
    // ES texture at once, so glIsTexture is true for it straight away.
    for (GLsizei i = 0; i < n; ++i) {
        while (s.textures.count(s.nextTextureName))
            ++s.nextTextureName;
        names[i] = s.nextTextureName;
        Make(names[i]);
    }
}

void glDeleteTextures(GLsizei n, const GLuint* names)
{
    // Flush runs before any texture goes away.
    Flush();
    State& s = S();
    for (GLsizei i = 0; i < n; ++i) {
        // Name 0 and names without a record are skipped without an error.
        if (names[i] == 0) continue;
        auto found = s.textures.find(names[i]);
        if (found == s.textures.end()) continue;
        // A deleted texture that is bound leaves its units on texture 0.
        for (int unit = 0; unit < kUnits; ++unit)
            if (s.a.bound[unit] == names[i]) {
                // Make(0) creates the default texture's record if it is missing.
                s.a.bound[unit] = 0;
                s.es.activeTexture(GL_TEXTURE0 + unit);
                s.es.bindTexture(GL_TEXTURE_2D, Make(0).es);
            }
        // The unit loop may leave another ES unit active, so GL's active unit is selected again.
        s.es.activeTexture(GL_TEXTURE0 + s.a.activeUnit);
        s.es.deleteTextures(1, &found->second.es);
        s.textures.erase(found);
    }
}

// Zero is never a texture; any name with a record counts, including one that glBindTexture
// created.
GLboolean glIsTexture(GLuint name) { return name != 0 && S().textures.count(name) ? GL_TRUE : GL_FALSE; }

void glBindTexture(GLenum target, GLuint name)
{
    // When Record takes the call, nothing changes now.
    if (Record([=] { glBindTexture(target, name); })) return;
    if (target != GL_TEXTURE_2D) return SetError(GL_INVALID_ENUM);
    State& s = S();
    // GL's binding is updated before ES's so the two agree; Make creates the record and ES texture
    // for a name not seen before.
    s.a.bound[s.a.activeUnit] = name;
    s.es.bindTexture(GL_TEXTURE_2D, Make(name).es);
}

void glActiveTextureARB(GLenum unit)
{
    if (Record([=] { glActiveTextureARB(unit); })) return;
    // Only units 0 to kUnits - 1 are accepted.
    if (unit < GL_TEXTURE0 || unit >= GL_TEXTURE0 + kUnits) return SetError(GL_INVALID_ENUM);
    S().a.activeUnit = static_cast<int>(unit - GL_TEXTURE0);
    S().es.activeTexture(unit);
}

void glActiveTexture(GLenum unit) { glActiveTextureARB(unit); }

void glTexParameteri(GLenum target, GLenum pname, GLint value)
{
    if (Record([=] { glTexParameteri(target, pname, value); })) return;
    Texture* t = TargetTexture(target);
    if (!t) return;
    // Priority and border colour are accepted and dropped, so GL_CLAMP never blends a border
    // colour.
    if (pname == GL_TEXTURE_PRIORITY || pname == GL_TEXTURE_BORDER_COLOR) return;
    if (!ParameterValid(pname, value)) return SetError(GL_INVALID_ENUM);
    switch (pname) {
        case GL_TEXTURE_MIN_FILTER:
            t->minFilter = value;
            break;
        case GL_TEXTURE_MAG_FILTER:
            t->magFilter = value;
            break;
        case GL_TEXTURE_WRAP_S:
            t->wrapS = value;
            break;
        default:
            t->wrapT = value;
            break;
    }
    // The changed parameter goes to ES through the texture bound on the active unit.
    SyncParameters(*t);
}

void glTexParameterf(GLenum target, GLenum pname, GLfloat value)
{
    // Truncates the float; the enum values these parameters take are whole numbers.
    glTexParameteri(target, pname, static_cast<GLint>(value));
}

// Only the first value is read.
void glTexParameteriv(GLenum target, GLenum pname, const GLint* values) { glTexParameteri(target, pname, values[0]); }

void glGetTexParameteriv(GLenum target, GLenum pname, GLint* value)
{
    // Querying creates the bound texture's record if it is missing.
    Texture* t = TargetTexture(target);
    if (!t) return;
    switch (pname) {
        case GL_TEXTURE_MIN_FILTER:
            *value = t->minFilter;
            break;
        case GL_TEXTURE_MAG_FILTER:
            *value = t->magFilter;
            break;
        case GL_TEXTURE_WRAP_S:
            *value = t->wrapS;
            break;
        case GL_TEXTURE_WRAP_T:
            *value = t->wrapT;
            break;
        default:
            SetError(GL_INVALID_ENUM);
    }
}

void glGetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* value)
{
    State& s = S();
    int width = 0, height = 0;
    GLenum base = GL_RGBA;
    // A proxy reports its last recorded result whatever level is asked.
    if (target == GL_PROXY_TEXTURE_2D) {
        // Only level 0 of a proxy is recorded; GLU asks it for the level it tried.
        width = s.proxyWidth;
        height = s.proxyHeight;
        base = s.proxyBase;
    } else if (target == GL_TEXTURE_2D && level >= 0 && level < kMaxLevels) {
        // Reports the base format of level 0 for every level, as its internal format.
        const Texture& t = Make(s.a.bound[s.a.activeUnit]);
        width = t.width[level];
        height = t.height[level];
        base = t.base;
    } else {
        return SetError(GL_INVALID_ENUM);
    }
    switch (pname) {
        case GL_TEXTURE_WIDTH:
            *value = width;
            break;
        case GL_TEXTURE_HEIGHT:
            *value = height;
            break;
        case GL_TEXTURE_INTERNAL_FORMAT:
            *value = static_cast<GLint>(base);
            break;
        case GL_TEXTURE_BORDER:
            *value = 0;
            break;
        default:
            SetError(GL_INVALID_ENUM);
    }
}

void glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const void* pixels)
{
    Flush();
    State& s = S();
    const GLenum base = BaseFormat(internal);
    // Checks run in order: format enums, pixel type, then level, size and border values, and only
    // then the proxy target.
    if (!base || ComponentsOf(format) == 0) return SetError(GL_INVALID_ENUM);
    if (type != GL_UNSIGNED_BYTE) return SetError(GL_INVALID_ENUM);
    if (level < 0 || level >= kMaxLevels || width < 0 || height < 0 || border != 0) return SetError(GL_INVALID_VALUE);
    // A proxy records zeros when the size exceeds maxTextureSize, which is how a GL reports a
    // proxy that does not fit; nothing else changes.
    if (target == GL_PROXY_TEXTURE_2D) {
        const bool fits = width <= s.maxTextureSize && height <= s.maxTextureSize;
        s.proxyWidth = fits ? width : 0;
        s.proxyHeight = fits ? height : 0;
        s.proxyBase = fits ? base : 0;
        return;
    }
    Texture* t = TargetTexture(target);
    if (!t) return;
    if (width > s.maxTextureSize || height > s.maxTextureSize) return SetError(GL_INVALID_VALUE);
    t->width[level] = width;
    t->height[level] = height;
    // The level is recorded as defined before the upload, also when the upload is skipped below.
    t->levels |= 1u << level;
    if (level == 0) t->base = base;
    std::vector<GLubyte> bytes = Convert(pixels, width, height, format, base);
    // WebGL 1 takes mipmap levels of power-of-two textures only; the levels of
    // others are recorded (for completeness) but never sampled.
    if (level > 0 && (!PowerOfTwo(t->width[0]) || !PowerOfTwo(t->height[0]))) return;
    // Internal format and format are both the base, as WebGL 1 requires them to match.
    s.es.texImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(base), width, height, 0, base, GL_UNSIGNED_BYTE,
                    pixels ? bytes.data() : nullptr);
    // Level 0 fixes the size, so wrap and filters are recomputed: resizing a repeating 64x64
    // texture to 60x64 gives ES clamp-to-edge.
    if (level == 0) SyncParameters(*t);
}

void glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                     GLenum type, const void* pixels)
{
    Flush();
    Texture* t = TargetTexture(target);
    if (!t) return;
    // Pixels are converted to the texture's base, so RGB data into a luminance texture keeps only
    // red.
    if (type != GL_UNSIGNED_BYTE || ComponentsOf(format) == 0) return SetError(GL_INVALID_ENUM);
    // The region has to lie inside a defined level.
    if (level < 0 || level >= kMaxLevels || !(t->levels & (1u << level)) || x < 0 || y < 0 ||
        x + width > t->width[level] || y + height > t->height[level])
        return SetError(GL_INVALID_VALUE);
    std::vector<GLubyte> bytes = Convert(pixels, width, height, format, t->base);
    // A null pointer writes zeros, since Convert returns a zero-filled buffer.
    S().es.texSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, t->base, GL_UNSIGNED_BYTE, bytes.data());
}

void glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width,
                         GLsizei height)
{
    Flush();
    Texture* t = TargetTexture(target);
    if (!t) return;
    // Only the level is checked here; the framebuffer region goes to ES as given.
    if (level < 0 || level >= kMaxLevels || !(t->levels & (1u << level))) return SetError(GL_INVALID_VALUE);
    S().es.copyTexSubImage2D(GL_TEXTURE_2D, level, xoffset, yoffset, x, y, width, height);
}

// GLU links these for its 1D and 3D mipmaps; the player never makes such textures.
void glTexImage1D(GLenum, GLint, GLint, GLsizei, GLint, GLenum, GLenum, const void*) { SetError(GL_INVALID_ENUM); }
// Every 3D call sets GL_INVALID_ENUM and changes nothing.
void glTexImage3D(GLenum, GLint, GLint, GLsizei, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)
{
    SetError(GL_INVALID_ENUM);
}

void glTexEnvi(GLenum target, GLenum pname, GLint value)
{
    if (Record([=] { glTexEnvi(target, pname, value); })) return;
    // Only the environment mode is accepted, with one of five values.
    if (target != GL_TEXTURE_ENV || pname != GL_TEXTURE_ENV_MODE) return SetError(GL_INVALID_ENUM);
    if (value != GL_MODULATE && value != GL_REPLACE && value != GL_DECAL && value != GL_BLEND && value != GL_ADD)
        return SetError(GL_INVALID_ENUM);
    S().a.envMode = static_cast<GLenum>(value);
}

void glTexEnvf(GLenum target, GLenum pname, GLfloat value) { glTexEnvi(target, pname, static_cast<GLint>(value)); }

void glTexEnvfv(GLenum target, GLenum pname, const GLfloat* values)
{
    // The colour is copied into a local array first, so the recorded lambda holds its own four
    // floats rather than the caller's pointer.
    if (target == GL_TEXTURE_ENV && pname == GL_TEXTURE_ENV_COLOR) {
        float c[4] = {values[0], values[1], values[2], values[3]};
        if (Record([=] { glTexEnvfv(target, pname, c); })) return;
        std::memcpy(S().a.envColor, c, sizeof c);
        return;
    }
    // Any other name goes to glTexEnvi with its first value truncated.
    glTexEnvi(target, pname, static_cast<GLint>(values[0]));
}

void glTexEnviv(GLenum target, GLenum pname, const GLint* values) { glTexEnvi(target, pname, values[0]); }

void glGetTexEnviv(GLenum target, GLenum pname, GLint* value)
{
    if (target != GL_TEXTURE_ENV || pname != GL_TEXTURE_ENV_MODE) return SetError(GL_INVALID_ENUM);
    *value = static_cast<GLint>(S().a.envMode);
}

void glGetTexEnvfv(GLenum target, GLenum pname, GLfloat* value)
{
    if (target == GL_TEXTURE_ENV && pname == GL_TEXTURE_ENV_COLOR) {
        std::memcpy(value, S().a.envColor, sizeof S().a.envColor);
        return;
    }
    // After an error mode stays 0, so the output is 0.
    GLint mode = 0;
    glGetTexEnviv(target, pname, &mode);
    *value = static_cast<GLfloat>(mode);
}

// Sphere maps only: eye- and object-linear generation are kept as modes
// but draw with the coordinates sent.
void glTexGeni(GLenum coord, GLenum pname, GLint value)
{
    if (Record([=] { glTexGeni(coord, pname, value); })) return;
    // The mode is checked before the coordinate. R and Q take any valid mode without storing it,
    // and only S and T are kept.
    if (pname != GL_TEXTURE_GEN_MODE) return SetError(GL_INVALID_ENUM);
    if (value != GL_SPHERE_MAP && value != GL_EYE_LINEAR && value != GL_OBJECT_LINEAR) return SetError(GL_INVALID_ENUM);
    Attrib& a = S().a;
    if (coord == GL_S) {
        a.genModeS = static_cast<GLenum>(value);
    } else if (coord == GL_T) {
        a.genModeT = static_cast<GLenum>(value);
    } else if (coord != GL_R && coord != GL_Q) {
        SetError(GL_INVALID_ENUM);
    }
}

void glTexGenf(GLenum coord, GLenum pname, GLfloat value) { glTexGeni(coord, pname, static_cast<GLint>(value)); }

void glPixelStorei(GLenum pname, GLint value)
{
    PixelStore* store = nullptr;
    ClientAttrib& c = S().client;
    // Pack names select the pack store, and all other names the unpack store; unknown names then
    // reach the error below without writing.
    switch (pname) {
        case GL_PACK_ALIGNMENT:
        case GL_PACK_ROW_LENGTH:
        case GL_PACK_SKIP_ROWS:
        case GL_PACK_SKIP_PIXELS:
        case GL_PACK_SWAP_BYTES:
        case GL_PACK_LSB_FIRST:
            store = &c.pack;
            break;
        default:
            store = &c.unpack;
            break;
    }
    switch (pname) {
        case GL_PACK_ALIGNMENT:
        case GL_UNPACK_ALIGNMENT:
            if (value != 1 && value != 2 && value != 4 && value != 8) return SetError(GL_INVALID_VALUE);
            store->alignment = value;
            break;
        case GL_PACK_ROW_LENGTH:
        case GL_UNPACK_ROW_LENGTH:
            // Negatives become 0, and a row length of 0 means the image width.
            store->rowLength = std::max(value, 0);
            break;
        case GL_PACK_SKIP_ROWS:
        case GL_UNPACK_SKIP_ROWS:
            store->skipRows = std::max(value, 0);
            break;
        case GL_PACK_SKIP_PIXELS:
        case GL_UNPACK_SKIP_PIXELS:
            store->skipPixels = std::max(value, 0);
            break;
        case GL_PACK_SWAP_BYTES:
        case GL_UNPACK_SWAP_BYTES:
            store->swapBytes = value != 0;
            break;
        case GL_PACK_LSB_FIRST:
        case GL_UNPACK_LSB_FIRST:
            store->lsbFirst = value != 0;
            break;
        default:
            SetError(GL_INVALID_ENUM);
    }
}

void glPixelStoref(GLenum pname, GLfloat value) { glPixelStorei(pname, static_cast<GLint>(value)); }

// Scale and bias are read only when an image is converted, so later changes leave uploaded
// textures as they are.
void glPixelTransferf(GLenum pname, GLfloat value)
{
    Attrib& a = S().a;
    switch (pname) {
        case GL_RED_SCALE:
            a.pixelScale[0] = value;
            break;
        case GL_GREEN_SCALE:
            a.pixelScale[1] = value;
            break;
        case GL_BLUE_SCALE:
            a.pixelScale[2] = value;
            break;
        case GL_ALPHA_SCALE:
            a.pixelScale[3] = value;
            break;
        case GL_RED_BIAS:
            a.pixelBias[0] = value;
            break;
        case GL_GREEN_BIAS:
            a.pixelBias[1] = value;
            break;
        case GL_BLUE_BIAS:
            a.pixelBias[2] = value;
            break;
        case GL_ALPHA_BIAS:
            a.pixelBias[3] = value;
            break;
        default:
            SetError(GL_INVALID_ENUM);
    }
}

void glPixelTransferi(GLenum pname, GLint value) { glPixelTransferf(pname, static_cast<GLfloat>(value)); }

}  // extern "C"
