#include <gtest/gtest.h>

#include "platform/picture_rect.h"

namespace {

TEST(FitPictureTest, KeepsTheShapeCentredBetweenBars)
{
    struct Case {
        int32_t windowWidth, windowHeight, shapeWidth, shapeHeight;
        PictureRect want;
    } cases[] = {
        {800, 600, 800, 600, {0, 0, 800, 600}},        // the script's own window
        {1024, 768, 800, 600, {0, 0, 1024, 768}},      // the same shape, larger
        {1920, 1080, 800, 600, {240, 0, 1440, 1080}},  // 4:3 on 16:9: bars left and right
        {1280, 1024, 800, 600, {0, 32, 1280, 960}},    // 4:3 on 5:4: bars above and below
        {1920, 1080, 1920, 1080, {0, 0, 1920, 1080}},  //
        {800, 600, 1920, 1080, {0, 75, 800, 450}},     // 16:9 on 4:3
        {97, 64, 32, 24, {6, 0, 85, 64}},              // 85.33 wide, rounded
        {333, 222, 640, 480, {18, 0, 296, 222}},       // odd bars: the larger one on the right
        {16384, 16, 16384, 16384, {8184, 0, 16, 16}},  // products beyond 32 bits
        {1920, 1080, 0, 0, {0, 0, 1920, 1080}},        // no shape: stretched
        {1920, 1080, 800, 0, {0, 0, 1920, 1080}},      //
        {0, 1, 800, 600, {0, 0, 0, 1}},                // minimised
        {1000, 1, 800, 600, {499, 0, 1, 1}},           // never less than a pixel high
    };
    for (const Case& c : cases) {
        const PictureRect got = FitPicture(c.windowWidth, c.windowHeight, c.shapeWidth, c.shapeHeight);
        EXPECT_TRUE(got == c.want) << c.windowWidth << "x" << c.windowHeight << " for " << c.shapeWidth << "x"
                                   << c.shapeHeight << ": got " << got.left << "," << got.bottom << " " << got.width
                                   << "x" << got.height;
    }
}

}  // namespace
