#ifndef QUORVEX_SCENES_PICTURE_SHORTCUTS_H
#define QUORVEX_SCENES_PICTURE_SHORTCUTS_H

#include "platform/gl.h"

struct TextureRecord;

// Work a flat textured picture can leave out without changing a pixel, for
// one draw; the destructor puts the GL state back as it was.
//
// - Blending, when the picture is opaque: an alpha of exactly 1 and a texture
//   without an alpha channel make the source factor 1 and the destination
//   factor 0, so the blend gives the source as it is, and a software
//   rasterizer then need not read the pixels under it.
// - The choice of mipmap level, when every texel covers more than a pixel
//   along both texture axes: the level of detail is then below 0, where GL
//   samples level 0 with the magnification filter anyway, so a minification
//   filter equal to it gives the same texels without the per-pixel level
//   computation.
//
// Expects the texture bound on unit 0, modulated by the current colour, and
// blending set to (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
class PictureShortcuts {
public:
    // `texture` null or not uploaded: nothing is left out. The scales are
    // pixels per texel along the texture's s and t axes.
    PictureShortcuts(const TextureRecord* texture, float alpha, double pixelsPerTexelS, double pixelsPerTexelT);
    ~PictureShortcuts();
    PictureShortcuts(const PictureShortcuts&) = delete;
    PictureShortcuts& operator=(const PictureShortcuts&) = delete;

    bool BlendingLeftOut() const { return blendingOff; }
    bool LevelChoiceLeftOut() const { return filterChanged; }

    // Whether a picture of these scales is magnified everywhere, with a
    // margin for the rounding of the rasterizer's derivatives.
    static bool Magnified(double pixelsPerTexelS, double pixelsPerTexelT);

private:
    bool blendingOff = false;
    bool filterChanged = false;
    GLint minFilter = 0;
};

#endif
