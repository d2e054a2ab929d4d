/*
 * Keeps texture records in a singly linked list in registration order, each record owning its
 * picture. Records are added with AddTexture, UploadAll then turns each one into a GL texture, and
 * Bind finds a record by name and binds it on unit 0, skipping a repeat of the last name bound. A
 * separate case-insensitive set notes which names scenes refer to.
 */
#include "textures/texture_server.h"

#include <strings.h>

#include <cstdlib>

#include "base/name.h"
#include "platform/gl.h"
#include "platform/gl_state_cache.h"

TextureServer* g_textureServer = nullptr;

TextureServer::TextureServer() : head(nullptr), tail(nullptr), count(0), lastBound{} {}

void TextureServer::DeleteUploaded()
{
    for (TextureRecord* r = head; r; r = r->next) {
        if (r->glName == 0) continue;
        GLuint name = r->glName;
        glDeleteTextures(1, &name);
        r->glName = 0;
    }
}

// Frees the pictures and the records but not the GL names, which are left to DeleteUploaded.
TextureServer::~TextureServer()
{
    for (TextureRecord* r = head; r;) {
        TextureRecord* next = r->next;
        FreeImage(r->image);
        free(r);
        r = next;
    }
    if (g_textureServer == this) g_textureServer = nullptr;
}

// Takes ownership of image even when no record can be made. It returns the new count, so the
// record's zero-based index is the result minus one; an unchanged count means failure.
int TextureServer::AddTexture(const char* name, Image* image, int32_t minLinear, int32_t magLinear, int32_t clampS,
                              int32_t clampT, bool mipmap)
{
    // calloc zeroes next and glName.
    TextureRecord* r = static_cast<TextureRecord*>(calloc(1, sizeof(TextureRecord)));
    if (!r) {
        FreeImage(image);  // ownership came with the call
        return count;
    }
    r->index = count;
    CopyName(r->name, sizeof r->name, name);
    r->image = image;
    r->minLinear = minLinear;
    r->magLinear = magLinear;
    r->clampS = clampS;
    r->clampT = clampT;
    r->mipmap = mipmap;
    if (tail) tail->next = r;
    else head = r;
    tail = r;
    return ++count;
}

int TextureServer::AddBlankTexture(const char* name, int32_t width, int32_t height, int32_t minLinear,
                                   int32_t magLinear, int32_t clampS, int32_t clampT, bool mipmap)
{
    return AddTexture(name, NewImage(width, height, 32), minLinear, magLinear, clampS, clampT, mipmap);
}

// A GL name is made and its filters are set even when the picture is unusable, so such a record
// binds an empty texture.
static GLuint Upload(const TextureRecord* r)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    GLStateCache::BindForUpload(name);
    // For example, minLinear 1 with mipmap gives GL_LINEAR_MIPMAP_LINEAR, and minLinear 0 without
    // mipmap gives GL_NEAREST. Magnification is linear when magLinear is exactly 1 or minLinear is
    // nonzero.
    GLint minFilter = r->minLinear ? (r->mipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR)
                                   : (r->mipmap ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    GLint magFilter = (r->magLinear == 1 || r->minLinear) ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    // Clamping stops at the edge texels: plain GL_CLAMP, taken to the letter
    // by Mesa, blends the black border into every clamped picture's rim.
    const GLint clamp = GL_CLAMP_TO_EDGE;
    // Only the value 1 clamps; any other value repeats.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, r->clampS == 1 ? clamp : GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, r->clampT == 1 ? clamp : GL_REPEAT);
    const Image* image = r->image;
    // Only 3 and 4 bytes per pixel are known here; anything else would make
    // GL read past the pixel block.
    if (!image || image->width <= 0 || image->height <= 0 || (image->bitsPerPixel != 24 && image->bitsPerPixel != 32)) {
        return name;
    }
    GLenum format = image->bitsPerPixel == 24 ? GL_RGB : GL_RGBA;
    // Rows are packed without padding; GL's default of 4 would skew odd widths.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (r->mipmap) {
        gluBuild2DMipmaps(GL_TEXTURE_2D, format, image->width, image->height, format, GL_UNSIGNED_BYTE, image->pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, format, image->width, image->height, 0, format, GL_UNSIGNED_BYTE, image->pixels);
    }
    return name;
}

void TextureServer::UploadAll()
{
    for (TextureRecord* r = head; r; r = r->next)
        r->glName = Upload(r);
}

const TextureRecord* TextureServer::Find(const char* name) const
{
    for (const TextureRecord* r = head; r; r = r->next) {
        if (SameName(r->name, name)) return r;
    }
    return nullptr;
}

// A repeat of the last name bound returns early; a name with no record changes neither the binding
// nor lastBound.
void TextureServer::Bind(const char* name)
{
    if (!name) return;
    if (SameName(name, lastBound)) return;
    const TextureRecord* r = Find(name);
    if (!r) return;
    GLStateCache::BindOnUnit(0, r->glName);
    CopyName(lastBound, sizeof lastBound, name);
}

void TextureServer::NoteReferencedName(const char* name)
{
    // Null and empty names are never stored, and IsReferenced answers false for them.
    if (!name || !*name) return;
    referenced.emplace(name);
}

bool TextureServer::IsReferenced(const char* name) const { return name && *name && referenced.count(name) != 0; }

// Ordered by strcasecmp, so names differing only in case are one entry.
bool TextureServer::NameOrder::operator()(const std::string& a, const std::string& b) const
{
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

bool TextureServer::NameOrder::operator()(const std::string& a, const char* b) const
{
    return strcasecmp(a.c_str(), b) < 0;
}

bool TextureServer::NameOrder::operator()(const char* a, const std::string& b) const
{
    return strcasecmp(a, b.c_str()) < 0;
}
