#include "scenes/picture_shortcuts.h"

#include "platform/gl_state_cache.h"
#include "textures/texture_server.h"

namespace {

// A rasterizer derives the level of detail from rounded derivatives; a
// picture within this of one texel per pixel keeps its level choice.
constexpr double kMargin = 1.01;

}  // namespace

bool PictureShortcuts::Magnified(double pixelsPerTexelS, double pixelsPerTexelT)
{
    return pixelsPerTexelS >= kMargin && pixelsPerTexelT >= kMargin;
}

PictureShortcuts::PictureShortcuts(const TextureRecord* texture, float alpha, double pixelsPerTexelS,
                                   double pixelsPerTexelT)
{
    if (!texture || texture->glName == 0 || !texture->image) return;
    // The texture must be the one the picture shows, reached by its own
    // coordinates and modulated by the colour.
    if (GLStateCache::CurrentUnit() != 0 || GLStateCache::BoundTexture(0) != texture->glName) return;
    if (glIsEnabled(GL_TEXTURE_GEN_S) || glIsEnabled(GL_TEXTURE_GEN_T)) return;
    GLint envMode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    if (envMode != GL_MODULATE) return;
    const bool opaqueTexture = texture->image->bitsPerPixel == 24;
    if (alpha == 1.0f && opaqueTexture) {
        GLStateCache::Disable(GL_BLEND);
        blendingOff = true;
    }
    // Only the filter Upload gives a linear mipmapped texture: magnified, it
    // samples as GL_LINEAR.
    if (texture->mipmap && texture->minLinear && Magnified(pixelsPerTexelS, pixelsPerTexelT)) {
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        GLint magFilter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        if (minFilter == GL_LINEAR_MIPMAP_LINEAR && magFilter == GL_LINEAR) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            filterChanged = true;
        }
    }
}

PictureShortcuts::~PictureShortcuts()
{
    if (filterChanged) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    if (blendingOff) GLStateCache::Enable(GL_BLEND);
}
