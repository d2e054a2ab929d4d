// A Quad leaves out blending when it is opaque and the mipmap level choice
// when it is magnified everywhere: the frame must be the very same bytes as
// when it draws the long way, over a background that blending would show.
#include <cstdint>
#include <string>
#include <vector>

#include "base/image.h"
#include "platform/gl.h"
#include "platform/gl_state_cache.h"
#include "scenes/picture_shortcuts.h"
#include "scenes/quad.h"
#include "tests/support/scene_fixture.h"

namespace {

// Smooth colours with fine detail, so that filtering shows in every pixel.
void Fill(Image* image, int seed)
{
    const int bytes = image->bitsPerPixel / 8;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            uint8_t* p = image->pixels + (static_cast<size_t>(y) * image->width + x) * bytes;
            p[0] = static_cast<uint8_t>(x * 37 + y * 11 + seed);
            p[1] = static_cast<uint8_t>(x * 5 + y * 53);
            p[2] = static_cast<uint8_t>((x ^ y) * 29 + seed);
            if (bytes == 4) p[3] = static_cast<uint8_t>(255 - x * 7);
        }
}

class PictureShortcutsTest : public SceneGLTest {
protected:
    void Start(int size)
    {
        Open(size, size);
        AddPicture("rgb16", 16, 24, true);
        AddPicture("rgba16", 16, 32, true);
        AddPicture("rgb512", 512, 24, true);
        AddPicture("rgbplain", 16, 24, false);
        Upload();
        Prepare(quad, "backdrop");
        ASSERT_EQ(quad.Init(0, nullptr), 0);
    }
    // Linear filtering, repeat, as the demo's loadtexture lines make them.
    void AddPicture(const char* name, int side, int bits, bool mipmap)
    {
        Image* image = NewImage(side, side, bits);
        ASSERT_NE(image, nullptr);
        Fill(image, side);
        server->AddTexture(name, image, 1, 1, 0, 0, mipmap);
    }
    std::vector<uint8_t> Draw(bool longWay)
    {
        // A background of its own in every pixel: any blend would show it.
        ClearTo(90, 20, 200);
        Quad under;
        Prepare(under, "under");
        EXPECT_EQ(under.Init(0, nullptr), 0);
        under.SetupString("texture", "rgbplain");
        under.SetupFloat("alpha", 0.5f);
        under.drawTheLongWay = true;
        under.Render(0);
        quad.drawTheLongWay = longWay;
        quad.Render(0);
        Grab();
        return pixels;
    }
    Quad quad;
};

struct Case {
    const char* what;
    const char* texture;
    std::vector<std::pair<const char*, float>> params;
    bool blendLeftOut;
    bool levelLeftOut;
};

TEST_F(PictureShortcutsTest, TheSameBytesAsTheLongWay)
{
    Start(128);
    const Case cases[] = {
        {"opaque and magnified: both", "rgb16", {}, true, true},
        {"turned and stretched, still magnified", "rgb16", {{"rotateZ", 33}, {"aspectRatioX", 0.7f}}, true, true},
        {"translucent: blended", "rgb16", {{"alpha", 0.6f}}, false, true},
        {"an alpha channel: blended", "rgba16", {}, false, true},
        {"minified: the level is chosen", "rgb512", {}, true, false},
        {"no mipmaps: no level to choose", "rgbplain", {}, true, false},
        {"one texel a pixel is not clearly magnified",
         "rgb16",
         {{"aspectRatioX", 8}, {"aspectRatioY", 8}},
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(quad.Init(0, nullptr), 0);
        quad.SetupString("texture", c.texture);
        for (const auto& p : c.params)
            quad.SetupFloat(p.first, p.second);
        const std::vector<uint8_t> longWay = Draw(true);
        quad.blendsLeftOut = quad.levelChoicesLeftOut = 0;
        const std::vector<uint8_t> shortWay = Draw(false);
        EXPECT_EQ(quad.blendsLeftOut, c.blendLeftOut ? 1u : 0u);
        EXPECT_EQ(quad.levelChoicesLeftOut, c.levelLeftOut ? 1u : 0u);
        ASSERT_EQ(shortWay.size(), longWay.size());
        size_t differing = 0;
        for (size_t i = 0; i < shortWay.size(); ++i)
            differing += shortWay[i] != longWay[i];
        EXPECT_EQ(differing, 0u);
        // The state is as the long way leaves it.
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(filter, std::string(c.texture) == "rgbplain" ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
    }
}

TEST(PictureShortcutsScale, MagnifiedOnlyClearlyAboveOneTexelAPixel)
{
    EXPECT_TRUE(PictureShortcuts::Magnified(5.6, 4.2));
    EXPECT_TRUE(PictureShortcuts::Magnified(1.02, 30));
    EXPECT_FALSE(PictureShortcuts::Magnified(1.0, 30));
    EXPECT_FALSE(PictureShortcuts::Magnified(30, 0.5));
    EXPECT_FALSE(PictureShortcuts::Magnified(0, 0));
}

}  // namespace
