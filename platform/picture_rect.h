#ifndef QUORVEX_PLATFORM_PICTURE_RECT_H
#define QUORVEX_PLATFORM_PICTURE_RECT_H

#include <cstdint>

// Where the demo's picture lies in the window, in pixels with GL's origin
// at the bottom-left corner.
struct PictureRect {
    int32_t left;
    int32_t bottom;
    int32_t width;
    int32_t height;

    bool operator==(const PictureRect& o) const
    {
        return left == o.left && bottom == o.bottom && width == o.width && height == o.height;
    }
};

// The largest rectangle of the shape shapeWidth x shapeHeight that fits the
// window, centred, so the rest of the window becomes bars at two opposite
// sides. A window of the same shape is filled exactly, and so is every window
// when the shape has no area (stretching the picture to the window). The
// picture is at least one pixel high, as the window is.
PictureRect FitPicture(int32_t windowWidth, int32_t windowHeight, int32_t shapeWidth, int32_t shapeHeight);

#endif
