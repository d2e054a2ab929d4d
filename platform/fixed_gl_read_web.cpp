#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/fixed_gl_state_web.h"
#include "platform/fixed_gl_web.h"

// Reading the frame back. ES reads RGBA bytes, rows from the bottom as GL
// has them; they are converted to the format and type asked for and laid
// out by GL's pack state. WebGL cannot read the depth buffer: a depth read
// is refused with GL_INVALID_OPERATION and leaves the caller's memory as it
// was, so a caller checking glGetError can take another way.
namespace fixedgl {
namespace {

float Channel(const GLubyte* rgba, GLenum format, int k)
{
    auto f = [rgba](int i) { return rgba[i] / 255.0f; };
    switch (format) {
        case GL_RGBA:
        case GL_RGB:
            return f(k);
        case GL_BGRA:
        case GL_BGR:
            return k == 3 ? f(3) : f(2 - k);
        case GL_RED:
            return f(0);
        case GL_GREEN:
            return f(1);
        case GL_BLUE:
            return f(2);
        case GL_ALPHA:
            return f(3);
        case GL_LUMINANCE:
            return std::min(f(0) + f(1) + f(2), 1.0f);
        default:  // GL_LUMINANCE_ALPHA
            return k == 0 ? std::min(f(0) + f(1) + f(2), 1.0f) : f(3);
    }
}

}  // namespace
}  // namespace fixedgl

using namespace fixedgl;

extern "C" {

void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)
{
    Flush();
    State& s = S();
    if (format == GL_DEPTH_COMPONENT || format == GL_STENCIL_INDEX) return SetError(GL_INVALID_OPERATION);
    const int components = ComponentsOf(format);
    if (components == 0 || (type != GL_UNSIGNED_BYTE && type != GL_FLOAT)) return SetError(GL_INVALID_ENUM);
    if (width < 0 || height < 0) return SetError(GL_INVALID_VALUE);
    if (width == 0 || height == 0 || !pixels) return;
    std::vector<GLubyte> rgba(static_cast<size_t>(width) * height * 4);
    s.es.readPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const int size = type == GL_FLOAT ? 4 : 1;
    const PixelStore& store = s.client.pack;
    const size_t stride = RowStride(store, width, components * size);
    GLubyte* base = static_cast<GLubyte*>(pixels) + store.skipRows * stride +
                    static_cast<size_t>(store.skipPixels) * components * size;
    const bool straight = type == GL_UNSIGNED_BYTE && format == GL_RGBA;
    for (GLsizei row = 0; row < height; ++row) {
        const GLubyte* src = rgba.data() + static_cast<size_t>(row) * width * 4;
        GLubyte* dst = base + row * stride;
        if (straight) {
            std::copy(src, src + static_cast<size_t>(width) * 4, dst);
            continue;
        }
        for (GLsizei i = 0; i < width; ++i, src += 4) {
            for (int k = 0; k < components; ++k) {
                // Bytes straight from ES where the channel is one; conversions otherwise.
                const float v = Channel(src, format, k);
                if (type == GL_FLOAT) {
                    GLfloat* out = reinterpret_cast<GLfloat*>(dst);
                    *out = v;
                    dst += 4;
                } else {
                    *dst++ = static_cast<GLubyte>(std::lround(v * 255.0f));
                }
            }
        }
    }
}

void glReadBuffer(GLenum mode)
{
    if (mode != GL_BACK && mode != GL_FRONT && mode != GL_BACK_LEFT && mode != GL_FRONT_LEFT)
        return SetError(GL_INVALID_ENUM);
    // WebGL reads its one drawing buffer whatever is named.
    S().a.readBuffer = mode;
}

void glDrawBuffer(GLenum mode)
{
    if (mode != GL_BACK && mode != GL_FRONT && mode != GL_BACK_LEFT && mode != GL_FRONT_LEFT) SetError(GL_INVALID_ENUM);
}

void glFlush()
{
    Flush();
    if (S().started) S().es.flush();
}

void glFinish()
{
    Flush();
    if (S().started) S().es.finish();
}

}  // extern "C"

void FixedGlPresent()
{
    Flush();
    State& s = S();
    if (!s.started) return;
    const Attrib& a = s.a;
    const GlesApi& es = s.es;
    es.disable(GL_SCISSOR_TEST);
    es.colorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    es.clearColor(0, 0, 0, 1);
    es.clear(GL_COLOR_BUFFER_BIT);
    EsColorMask(a);
    EsClearColor(a);
    if (a.caps[kCapScissorTest]) es.enable(GL_SCISSOR_TEST);
}
