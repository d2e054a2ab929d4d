/*
 * Checks the Image helpers and TextureServer, which keeps named images as a linked list of
 * TextureRecord, uploads them to OpenGL and binds them by name. The registry tests need no GL:
 * records keep their order of addition and 0-based indices, and lookups ignore letter case. The GL
 * tests register images, call UploadAll once, then read back filters, wraps, formats, mipmap
 * levels and drawn pixels. Each query binds directly and then restores the binding GLStateCache
 * records. Bind works on unit 0 through the cache and skips a name it bound last.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gl_state_cache.h"
#include "tests/support/gl_test_context.h"
#include "tests/textures/image_fixtures.h"
#include "textures/texture_server.h"

namespace {

// An image whose bytes count up from `first`.
Image* Counting(int width, int height, int bits, int first = 1)
{
    Image* image = NewImage(width, height, bits);
    // Bytes per pixel: 24 bits give 3, 32 give 4, 8 give 1.
    const int bytes = width * height * ((bits + 1) / 8);
    for (int i = 0; i < bytes; ++i)
        image->pixels[i] = static_cast<unsigned char>(first + i);
    return image;
}

TEST(ImageRecord, NewImageIsZeroFilledAtItsSize)
{
    Image* big = NewImage(512, 512, 32);
    ASSERT_NE(big, nullptr);
    size_t nonZero = 0;
    // 1048576 is 512 * 512 * 4, every byte of the 32-bit image.
    for (size_t i = 0; i < 1048576u; ++i)
        nonZero += big->pixels[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    EXPECT_EQ(big->width, 512);
    EXPECT_EQ(big->bitsPerPixel, 32);
    FreeImage(big);
    Image* small = NewImage(3, 2, 24);
    ASSERT_NE(small, nullptr);
    memset(small->pixels, 0xAB, 18);  // all 18 bytes are the image's
    FreeImage(small);
    Image* grey = NewImage(5, 3, 8);
    ASSERT_NE(grey, nullptr);
    memset(grey->pixels, 0xAB, 15);
    FreeImage(grey);
    // Only written, never read: 3 * 2 * 4 = 24 bytes must belong to the image.
    Image* uncleared = NewImageUncleared(3, 2, 32);
    ASSERT_NE(uncleared, nullptr);
    EXPECT_EQ(uncleared->bitsPerPixel, 32);
    memset(uncleared->pixels, 0xAB, 24);
    FreeImage(uncleared);
    // Negative sizes give null, and FreeImage accepts null.
    EXPECT_EQ(NewImage(-1, 2, 24), nullptr);
    EXPECT_EQ(NewImageUncleared(2, -1, 24), nullptr);
    FreeImage(nullptr);
}

TEST(TextureServerRegistry, RecordsKeepRegistrationOrderAndSettings)
{
    TextureServer server;
    // The return values run 1, 2, 3 while each record's index is one less.
    EXPECT_EQ(server.AddTexture("first", Counting(2, 2, 24), 1, 1, 0, 0, true), 1);
    EXPECT_EQ(server.AddBlankTexture("target", 8, 4, 1, 1, 1, 1, false), 2);
    // A name equal but for case still becomes a record of its own.
    EXPECT_EQ(server.AddTexture("FIRST", Counting(1, 1, 32), 0, 0, 1, 0, false), 3);
    EXPECT_EQ(server.Count(), 3);
    const TextureRecord* r = server.First();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->index, 0);
    EXPECT_STREQ(r->name, "first");
    // glName stays 0 until UploadAll.
    EXPECT_EQ(r->glName, 0u);
    EXPECT_TRUE(r->mipmap);
    r = r->next;
    EXPECT_EQ(r->index, 1);
    EXPECT_EQ(r->image->bitsPerPixel, 32);
    EXPECT_EQ(r->image->width, 8);
    EXPECT_EQ(r->image->height, 4);
    // A blank texture is a zero-filled 32-bit image of the requested size, 8 * 4 * 4 = 128 bytes.
    for (int i = 0; i < 8 * 4 * 4; ++i)
        ASSERT_EQ(r->image->pixels[i], 0);
    EXPECT_EQ(r->clampS, 1);
    r = r->next;
    EXPECT_EQ(r->index, 2);
    EXPECT_EQ(r->next, nullptr);
    // Lookups ignore letter case and find the first of two equal names.
    EXPECT_EQ(server.Find("First"), server.First());
    EXPECT_EQ(server.Find("TARGET")->index, 1);
    EXPECT_EQ(server.Find("none"), nullptr);
}

TEST(TextureServerRegistry, LongNamesAreCutToTheField)
{
    TextureServer server;
    std::string name(300, 'n');
    server.AddTexture(name.c_str(), Counting(1, 1, 24), 0, 0, 0, 0, false);
    // A 300-character name keeps its first 255.
    EXPECT_EQ(strlen(server.First()->name), 255u);
}

TEST(TextureServerRegistry, ProcessWidePointerIsClearedWithItsServer)
{
    {
        TextureServer server;
        // Leaving the scope destroys the server, which must set the pointer back to null.
        g_textureServer = &server;
    }
    EXPECT_EQ(g_textureServer, nullptr);
}

class TextureServerGL : public ::testing::Test {
protected:
    // Every GL test needs a working context and stops here without one.
    void SetUp() override { ASSERT_TRUE(context.Ok()); }

    GLint Parameter(GLuint texture, GLenum name)
    {
        GLint value = 0;
        WithBound(texture, [&] { glGetTexParameteriv(GL_TEXTURE_2D, name, &value); });
        return value;
    }
    GLint Level(GLuint texture, int level, GLenum name)
    {
        GLint value = 0;
        WithBound(texture, [&] { glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value); });
        return value;
    }
    // Queries bind directly; the binding the cache believes in is put back.
    template <typename F>
    void WithBound(GLuint texture, F query)
    {
        // Binding here goes round the cache, so GL's binding is set back to what the cache records
        // and the two agree for the server's later Bind calls.
        glBindTexture(GL_TEXTURE_2D, texture);
        query();
        // A negative record is restored as texture 0.
        int64_t recorded = GLStateCache::BoundTexture(0);
        glBindTexture(GL_TEXTURE_2D, recorded < 0 ? 0 : static_cast<GLuint>(recorded));
    }
    static GLuint Bound()
    {
        GLint name = 0;
        // Reads GL's own binding, not the cache's.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return static_cast<GLuint>(name);
    }

    GLTestContext context;
};

TEST_F(TextureServerGL, FiltersAndWrapsFollowTheRequests)
{
    // The first five fields are AddTexture's arguments, the last four the parameters expected
    // after upload. The min filter joins minLinear with mipmap: 1 with mipmaps gives
    // GL_LINEAR_MIPMAP_LINEAR, 0 gives GL_NEAREST_MIPMAP_NEAREST. Each clamp flag picks
    // GL_CLAMP_TO_EDGE over GL_REPEAT.
    struct Request {
        int minLinear, magLinear, clampS, clampT;
        bool mipmap;
        GLint min, mag, wrapS, wrapT;
    } requests[] = {
        {1, 1, 0, 0, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT},
        {1, 0, 1, 1, false, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},
        {0, 1, 1, 0, false, GL_NEAREST, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_REPEAT},
        {0, 0, 0, 0, true, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT},
        {0, 0, 1, 1, false, GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},
        // Only a flag of exactly 1 asks for linear magnification or clamping.
        {0, 2, 2, 1, false, GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_CLAMP_TO_EDGE},
    };
    TextureServer server;
    for (const Request& q : requests) {
        server.AddTexture("t", Counting(4, 4, 24), q.minLinear, q.magLinear, q.clampS, q.clampT, q.mipmap);
    }
    server.UploadAll();
    int i = 0;
    // Records follow registration order, so i indexes the matching request.
    for (const TextureRecord* r = server.First(); r; r = r->next, ++i) {
        SCOPED_TRACE(i);
        const Request& q = requests[i];
        ASSERT_NE(r->glName, 0u);
        EXPECT_EQ(Parameter(r->glName, GL_TEXTURE_MIN_FILTER), q.min);
        EXPECT_EQ(Parameter(r->glName, GL_TEXTURE_MAG_FILTER), q.mag);
        EXPECT_EQ(Parameter(r->glName, GL_TEXTURE_WRAP_S), q.wrapS);
        EXPECT_EQ(Parameter(r->glName, GL_TEXTURE_WRAP_T), q.wrapT);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureServerGL, FormatFollowsBitsPerPixel)
{
    TextureServer server;
    // The same picture from a 24-bit and a 32-bit TGA.
    Bytes body24, body32;
    for (int i = 0; i < 4; ++i) {
        body24.insert(body24.end(), {10, 20, 30});
        body32.insert(body32.end(), {10, 20, 30, 255});
    }
    Bytes tga24 = MakeTga(2, 2, 2, 24, body24);
    Bytes tga32 = MakeTga(2, 2, 2, 32, body32);
    // The TGAs load as 24- and 32-bit images, which must upload as GL_RGB and GL_RGBA.
    server.AddTexture("rgb", LoadImageFromMemory(tga24.data(), tga24.size()), 0, 0, 0, 0, false);
    server.AddTexture("rgba", LoadImageFromMemory(tga32.data(), tga32.size()), 0, 0, 0, 0, true);
    server.UploadAll();
    GLuint rgb = server.Find("rgb")->glName;
    GLuint rgba = server.Find("rgba")->glName;
    EXPECT_EQ(Level(rgb, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB);
    EXPECT_EQ(Level(rgba, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
    EXPECT_EQ(Level(rgb, 0, GL_TEXTURE_ALPHA_SIZE), 0);
    EXPECT_GT(Level(rgba, 0, GL_TEXTURE_ALPHA_SIZE), 0);
    // The mipmapped RGBA texture keeps that format at level 1.
    EXPECT_EQ(Level(rgba, 1, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
}

TEST_F(TextureServerGL, MipmapsBuildAWholeChainAndPlainUploadsOneLevel)
{
    TextureServer server;
    server.AddTexture("mip", Counting(8, 4, 32), 1, 1, 0, 0, true);
    server.AddTexture("plain", Counting(8, 4, 32), 1, 1, 0, 0, false);
    server.AddTexture("odd", Counting(3, 5, 24), 0, 0, 1, 1, false);
    server.AddTexture("oddmip", Counting(3, 5, 24), 0, 0, 1, 1, true);
    server.UploadAll();
    GLuint mip = server.Find("mip")->glName;
    // Each level halves both sides and stops at 1: 8x4, 4x2, 2x1, 1x1.
    const int widths[] = {8, 4, 2, 1};
    const int heights[] = {4, 2, 1, 1};
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(Level(mip, level, GL_TEXTURE_WIDTH), widths[level]);
        EXPECT_EQ(Level(mip, level, GL_TEXTURE_HEIGHT), heights[level]);
    }
    GLuint plain = server.Find("plain")->glName;
    EXPECT_EQ(Level(plain, 0, GL_TEXTURE_WIDTH), 8);
    // Width 0 at level 1 shows that no second level exists.
    EXPECT_EQ(Level(plain, 1, GL_TEXTURE_WIDTH), 0);
    // Sizes that are not powers of two go up unscaled without mipmaps; the
    // mipmap builder scales them to powers of two down to 1 x 1.
    GLuint odd = server.Find("odd")->glName;
    EXPECT_EQ(Level(odd, 0, GL_TEXTURE_WIDTH), 3);
    EXPECT_EQ(Level(odd, 0, GL_TEXTURE_HEIGHT), 5);
    GLuint oddMip = server.Find("oddmip")->glName;
    GLint w = Level(oddMip, 0, GL_TEXTURE_WIDTH);
    GLint h = Level(oddMip, 0, GL_TEXTURE_HEIGHT);
    // w & (w - 1) is zero only for a power of two.
    EXPECT_TRUE(w > 0 && (w & (w - 1)) == 0) << w;
    EXPECT_TRUE(h > 0 && (h & (h - 1)) == 0) << h;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureServerGL, UploadedPixelsAreWhatAViewerSees)
{
    // A 3 x 2 RGB picture (odd width, rows not 4-byte aligned), stored
    // bottom row first as a TGA does: bottom red, green, blue; top white,
    // black, yellow.
    Image* image = NewImage(3, 2, 24);
    const unsigned char pixels[18] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255, 255, 0};
    // Rows are 9 bytes long, not a multiple of 4.
    memcpy(image->pixels, pixels, 18);
    TextureServer server;
    server.AddTexture("picture", image, 0, 0, 1, 1, false);
    server.UploadAll();
    server.Bind("PICTURE");

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    // GL_REPLACE shows texel colours unchanged. With nearest filtering from the 0, 0 flags, each
    // screen cell shows exactly one texel.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_QUADS);
    // Texture coordinate (0, 0) at the bottom-left puts the first stored row at the bottom of the
    // screen.
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    glFinish();

    const int w = context.Width(), h = context.Height();
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            SCOPED_TRACE(testing::Message() << "texel " << col << "," << row);
            uint8_t rgb[3];
            // Samples the centre of each texel's screen cell: columns at 1/6, 3/6 and 5/6 of the
            // width, rows at 1/4 and 3/4 of the height. Row 0 is compared with the first stored
            // row, the bottom one.
            context.Pixel(w * (2 * col + 1) / 6, h * (2 * row + 1) / 4, rgb);
            const unsigned char* want = pixels + (row * 3 + col) * 3;
            EXPECT_EQ(rgb[0], want[0]);
            EXPECT_EQ(rgb[1], want[1]);
            EXPECT_EQ(rgb[2], want[2]);
        }
    }
    // Puts texturing back off so later tests start as before.
    glDisable(GL_TEXTURE_2D);
}

TEST_F(TextureServerGL, BindFindsNamesWithoutRegardToCase)
{
    TextureServer server;
    server.AddTexture("Logo", Counting(2, 2, 24), 0, 0, 0, 0, false);
    server.AddTexture("back", Counting(2, 2, 24), 0, 0, 0, 0, false);
    server.UploadAll();
    GLuint logo = server.Find("logo")->glName;
    GLuint back = server.Find("back")->glName;
    ASSERT_NE(logo, back);
    // Each call differs from the last bound name, so each one binds.
    server.Bind("LOGO");
    EXPECT_EQ(Bound(), logo);
    server.Bind("BaCk");
    EXPECT_EQ(Bound(), back);
    server.Bind("logo");
    EXPECT_EQ(Bound(), logo);
}

TEST_F(TextureServerGL, UnknownNameLeavesThePreviousTextureBound)
{
    TextureServer server;
    server.AddTexture("known", Counting(2, 2, 24), 0, 0, 0, 0, false);
    server.AddTexture("other", Counting(2, 2, 24), 0, 0, 0, 0, false);
    server.UploadAll();
    server.Bind("known");
    GLuint known = server.Find("known")->glName;
    // Unknown, null and empty names leave GL's binding alone.
    server.Bind("unknown");
    EXPECT_EQ(Bound(), known);
    server.Bind(nullptr);
    EXPECT_EQ(Bound(), known);
    server.Bind("");
    EXPECT_EQ(Bound(), known);
    // The unknown name did not become the last bound: "other" then "known"
    // both still bind.
    server.Bind("other");
    server.Bind("known");
    EXPECT_EQ(Bound(), known);
}

TEST_F(TextureServerGL, TwoTexturesOfOneNameAreBothUploadedAndTheFirstIsBound)
{
    TextureServer server;
    server.AddTexture("dup", Counting(2, 2, 24, 1), 0, 0, 0, 0, false);
    // Starting from 9 gives the second image different bytes.
    server.AddTexture("DUP", Counting(4, 4, 32, 9), 0, 0, 0, 0, false);
    server.UploadAll();
    const TextureRecord* first = server.First();
    const TextureRecord* second = first->next;
    ASSERT_NE(first->glName, 0u);
    ASSERT_NE(second->glName, 0u);
    EXPECT_NE(first->glName, second->glName);
    // Width 4 shows the second record got its own image.
    EXPECT_EQ(Level(second->glName, 0, GL_TEXTURE_WIDTH), 4);
    server.Bind("Dup");
    EXPECT_EQ(Bound(), first->glName);
}

TEST_F(TextureServerGL, BindSelectsUnitZeroThroughTheCache)
{
    TextureServer server;
    server.AddTexture("a", Counting(2, 2, 24), 0, 0, 0, 0, false);
    server.UploadAll();
    GLuint a = server.First()->glName;
    // Binds on unit 1 through the cache first; after Bind the active unit must be unit 0 again.
    GLStateCache::BindOnUnit(1, a);
    server.Bind("a");
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    EXPECT_EQ(active, GL_TEXTURE0_ARB);
    EXPECT_EQ(GLStateCache::BoundTexture(0), static_cast<int64_t>(a));
    EXPECT_EQ(Bound(), a);
}

TEST_F(TextureServerGL, NameBoundLastIsNotBoundAgain)
{
    // Binding outside the server is not seen: a repeated Bind of the name
    // bound last is taken to be still in place.
    TextureServer server;
    server.AddTexture("a", Counting(2, 2, 24), 0, 0, 0, 0, false);
    server.UploadAll();
    GLuint a = server.First()->glName;
    server.Bind("a");
    glBindTexture(GL_TEXTURE_2D, 0);
    server.Bind("A");
    // Bind("A") matched the name bound last, case aside, and made no GL call, so texture 0 stays
    // bound.
    EXPECT_EQ(Bound(), 0u);
    EXPECT_NE(a, 0u);
}

TEST_F(TextureServerGL, BlankTargetsAndUnknownDepthsUploadSafely)
{
    TextureServer server;
    server.AddBlankTexture("target", 512, 512, 1, 1, 1, 1, false);
    server.AddTexture("grey", NewImage(4, 4, 8), 0, 0, 0, 0, false);
    server.UploadAll();
    GLuint target = server.Find("target")->glName;
    EXPECT_EQ(Level(target, 0, GL_TEXTURE_WIDTH), 512);
    // A blank texture is 32-bit, so it uploads as GL_RGBA.
    EXPECT_EQ(Level(target, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
    // One byte per pixel is not a form the upload knows: a name, no pixels.
    GLuint grey = server.Find("grey")->glName;
    EXPECT_NE(grey, 0u);
    EXPECT_EQ(Level(grey, 0, GL_TEXTURE_WIDTH), 0);
}

TEST(TextureServerNames, EmptyAndMissingNamesAreNeverReferenced)
{
    TextureServer server;
    // Null and empty names are ignored and never reported as referenced.
    server.NoteReferencedName(nullptr);
    server.NoteReferencedName("");
    EXPECT_FALSE(server.IsReferenced(""));
    EXPECT_FALSE(server.IsReferenced(nullptr));
    server.NoteReferencedName("logo");
    // Matching ignores case, but a longer name such as "logo2" does not match.
    server.NoteReferencedName("LOGO");
    EXPECT_TRUE(server.IsReferenced("Logo"));
    EXPECT_FALSE(server.IsReferenced("logo2"));
}

}  // namespace
