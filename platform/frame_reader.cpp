#include "platform/frame_reader.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gl.h"
#include "platform/gl_window.h"

// Beyond OpenGL 1.1: the pixel order of the GL's own buffers, and pixel
// buffer objects.
#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif
#ifndef GL_IMPLEMENTATION_COLOR_READ_TYPE
#define GL_IMPLEMENTATION_COLOR_READ_TYPE 0x8B9A
#define GL_IMPLEMENTATION_COLOR_READ_FORMAT 0x8B9B
#endif
#ifndef GL_PIXEL_PACK_BUFFER
#define GL_PIXEL_PACK_BUFFER 0x88EB
#endif
#ifndef GL_STREAM_READ
#define GL_STREAM_READ 0x88E1
#endif
#ifndef GL_READ_ONLY
#define GL_READ_ONLY 0x88B8
#endif

namespace {

// One frame is read while the one before it is taken.
constexpr size_t kBuffers = 2;

struct BufferEntries {
    void (*genBuffers)(GLsizei, GLuint*);
    void (*deleteBuffers)(GLsizei, const GLuint*);
    void (*bindBuffer)(GLenum, GLuint);
    void (*bufferData)(GLenum, ptrdiff_t, const void*, GLenum);
    void* (*mapBuffer)(GLenum, GLenum);
    GLboolean (*unmapBuffer)(GLenum);
};

BufferEntries entries;

// The core name where the GL gives it, else the extension's.
template <typename Fn>
bool Load(Fn* fn, const char* name)
{
    void* address = SDL_GL_GetProcAddress(name);
    if (!address) address = SDL_GL_GetProcAddress((std::string(name) + "ARB").c_str());
    *fn = reinterpret_cast<Fn>(address);
    return address != nullptr;
}

bool LoadBufferEntries()
{
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!GLWindow::HasExtension(list, "GL_ARB_pixel_buffer_object") &&
        !GLWindow::HasExtension(list, "GL_EXT_pixel_buffer_object"))
        return false;
    return Load(&entries.genBuffers, "glGenBuffers") && Load(&entries.deleteBuffers, "glDeleteBuffers") &&
           Load(&entries.bindBuffer, "glBindBuffer") && Load(&entries.bufferData, "glBufferData") &&
           Load(&entries.mapBuffer, "glMapBuffer") && Load(&entries.unmapBuffer, "glUnmapBuffer");
}

// OpenGL 1.2 made blue-green-red an order every GL reads; before it, an extension.
bool HasBgra()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version) {
        char* end = nullptr;
        const long major = strtol(version, &end, 10);
        const long minor = end && *end == '.' ? strtol(end + 1, nullptr, 10) : 0;
        if (major > 1 || (major == 1 && minor >= 2)) return true;
    }
    return GLWindow::HasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_EXT_bgra");
}

// The order the GL reads fastest: its own, which it tells where it can (GL
// 4.1, or the extension for OpenGL ES 2 compatibility); blue first where
// it does not, as most keep their pixels.
FrameReader::Order OwnOrder()
{
    while (glGetError() != GL_NO_ERROR) {}
    GLint format = 0;
    GLint type = 0;
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &format);
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &type);
    const bool told = glGetError() == GL_NO_ERROR;
    if (told && format == GL_RGBA && type == GL_UNSIGNED_BYTE) return FrameReader::kRgbx;
    return HasBgra() ? FrameReader::kBgrx : FrameReader::kRgbx;
}

}  // namespace

FrameReader::~FrameReader() { End(); }

void FrameReader::Begin(int32_t w, int32_t h, Mode mode)
{
    End();
    width = w;
    height = h;
    frameBytes = static_cast<size_t>(w) * static_cast<size_t>(h) * kBytesPerPixel;
    glReadBuffer(GL_BACK);
    order = OwnOrder();
    failed = false;
    first = 0;
    inHand = 0;
    if (mode != kBuffersWhereAvailable || !LoadBufferEntries()) return;
    while (glGetError() != GL_NO_ERROR) {}
    buffers.assign(kBuffers, 0);
    entries.genBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
    for (GLuint buffer : buffers) {
        entries.bindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
        entries.bufferData(GL_PIXEL_PACK_BUFFER, static_cast<ptrdiff_t>(frameBytes), nullptr, GL_STREAM_READ);
    }
    entries.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    buffered = glGetError() == GL_NO_ERROR;
    // Out of memory for them: every frame is read at once instead.
    if (!buffered) End();
}

void FrameReader::End()
{
    if (!buffers.empty()) entries.deleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
    buffers.clear();
    buffered = false;
    inHand = 0;
}

bool FrameReader::Read(std::vector<unsigned char>* ready)
{
    if (failed) return false;
    // Every row is whole pixels of four bytes, so no row is padded.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    const GLenum format = order == kBgrx ? GL_BGRA : GL_RGBA;
    if (!buffered) {
        ready->resize(frameBytes);
        glReadPixels(0, 0, width, height, format, GL_UNSIGNED_BYTE, ready->data());
        return true;
    }
    // Into a buffer of the GL's: the call returns before the copy is made.
    entries.bindBuffer(GL_PIXEL_PACK_BUFFER, buffers[(first + inHand) % buffers.size()]);
    glReadPixels(0, 0, width, height, format, GL_UNSIGNED_BYTE, nullptr);
    entries.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    ++inHand;
    if (inHand < buffers.size()) return false;
    return Drain(ready);
}

bool FrameReader::Drain(std::vector<unsigned char>* ready)
{
    if (failed || inHand == 0) return false;
    entries.bindBuffer(GL_PIXEL_PACK_BUFFER, buffers[first]);
    const void* bytes = entries.mapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
    if (bytes) {
        ready->resize(frameBytes);
        memcpy(ready->data(), bytes, frameBytes);
        // A buffer whose bytes went bad while mapped (a display mode change)
        // has no frame to give.
        failed = entries.unmapBuffer(GL_PIXEL_PACK_BUFFER) == GL_FALSE;
    } else {
        failed = true;
    }
    entries.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    first = (first + 1) % buffers.size();
    --inHand;
    return !failed;
}
