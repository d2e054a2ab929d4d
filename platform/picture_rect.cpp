/*
 * Fits a picture of the given shape into the window by comparing the cross products of the two
 * aspect ratios, shrinking the side that would overflow with rounding to nearest, then centring
 * the result.
 */
#include "platform/picture_rect.h"

PictureRect FitPicture(int32_t windowWidth, int32_t windowHeight, int32_t shapeWidth, int32_t shapeHeight)
{
    PictureRect r = {0, 0, windowWidth, windowHeight};
    if (shapeWidth > 0 && shapeHeight > 0 && windowWidth > 0 && windowHeight > 0) {
        // Cross products in 64 bits: sizes reach 16384, their products do not fit 32.
        const int64_t across = static_cast<int64_t>(windowWidth) * shapeHeight;
        const int64_t down = static_cast<int64_t>(windowHeight) * shapeWidth;
        // The window is relatively taller, so the width stays and the height shrinks; e.g. a
        // 1000x1000 window with shape 16x9 gives across 9000 and down 16000, so height
        // (18000+16)/32 = 563.
        if (across < down) {
            r.height = static_cast<int32_t>((2 * across + shapeWidth) / (2 * static_cast<int64_t>(shapeWidth)));
        } else if (across > down) {
            r.width = static_cast<int32_t>((2 * down + shapeHeight) / (2 * static_cast<int64_t>(shapeHeight)));
        }
    }
    if (r.height < 1) r.height = 1;
    r.left = (windowWidth - r.width) / 2;
    r.bottom = (windowHeight - r.height) / 2;
    // A window with no height still gets a 1-pixel picture, so bottom would go negative; it is
    // clamped to 0.
    if (r.bottom < 0) r.bottom = 0;
    return r;
}
