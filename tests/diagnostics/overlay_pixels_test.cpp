// The overlay as a viewer sees it, in an 800 x 600 window where one view
// unit is one pixel; and the GL state it must leave as it found it.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/frame_statistics.h"
#include "core/scene_registry.h"
#include "data/file_system.h"
#include "diagnostics/debug_overlay.h"
#include "diagnostics/overlay_files.h"
#include "platform/gl_state_cache.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/player_run.h"
#include "tests/support/probe_scene.h"
#include "tests/support/temp_folder.h"
#include "textures/texture_server.h"

namespace {

// Channels are plain ints so the differences in Near can go negative instead of wrapping.
struct Rgb {
    int r, g, b;
};

// True when every channel is within tol; tol 0 asks for an exact match, and (79, 75, 77) is Near
// (77, 77, 77) at tol 3 but not at tol 1.
bool Near(const Rgb& a, const Rgb& b, int tol)
{
    return abs(a.r - b.r) <= tol && abs(a.g - b.g) <= tol && abs(a.b - b.b) <= tol;
}

std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Reads a picture as tightly packed 4-byte pixels, top row first, and drops the fourth byte; texel
// (799, 39) of an 800-wide picture starts at (39 * 800 + 799) * 4 = 127996.
Rgb Texel(const Image* image, int x, int y)
{
    const unsigned char* p = image->pixels + (static_cast<size_t>(y) * image->width + x) * 4;
    return Rgb{p[0], p[1], p[2]};
}

// Null when no built-in overlay file has that name; otherwise LoadImageFromMemory's result, which
// the tests release with FreeImage.
Image* BuiltInPicture(const char* name)
{
    const OverlayFile* f = FindBuiltInOverlayFile(name);
    return f ? LoadImageFromMemory(f->bytes, f->size) : nullptr;
}

// The buffer holds the bottom row first; the row stride of -w * 3 makes libpng read it from the
// last row back, so the PNG comes out upright.
void SaveRgbPng(const std::string& path, const std::vector<uint8_t>& bottomUp, int w, int h)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGB;
    png_image_write_to_file(&image, path.c_str(), 0, bottomUp.data(), -w * 3, nullptr);
}

// SetUp leaves a registry holding only Probe and an 800 x 600 context; TearDown clears the scene
// table again so no scene outlives its test.
class OverlayPixelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSceneRegistry();
        ResetSceneTable();
        Register("Probe", CreateProbeScene);
        gl = std::make_unique<GLTestContext>(800, 600);
        ASSERT_TRUE(gl->Ok());
    }
    void TearDown() override
    {
        ResetSceneTable();
        ResetSceneRegistry();
    }
    // A fresh server and overlay over `files` (null: built-in files only).
    void Start(FileSystem* files)
    {
        // Both objects are replaced on each call, so calling Start again rebuilds the overlay and
        // reads its files afresh; textures is set before Init, and UploadAll follows it.
        server = std::make_unique<TextureServer>();
        overlay = std::make_unique<DebugOverlay>();
        overlay->textures = server.get();
        // The scenes declared so far are the overlay's rows.
        frame = FrameStatistics();
        frame.count = g_sceneTable.count;
        for (int i = 0; i < g_sceneTable.count; ++i)
            frame.scenes[i] = g_sceneTable.scenes[i].get();
        overlay->statistics = &frame;
        ASSERT_EQ(overlay->Init(0, files), 0);
        server->UploadAll();
    }
    void DrawOverWhite(int32_t time = 1234)
    {
        // Over white, the panel's 70 % black comes out as 255 * 0.3 = 76.5, which the checks take
        // as 77 within a tolerance.
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        frame.passStart = 0;
        frame.passEnd = 1000;
        overlay->CommandFloat("fps", 60);
        overlay->Render(time);
        pixels = gl->ReadPixels();
    }
    // x from the left, y from the top, as the overlay's view counts them.
    Rgb At(int x, int y) const
    {
        // View y 0 is the last stored row: At(600, 300) reads index (299 * 800 + 600) * 3 =
        // 719400.
        size_t i = (static_cast<size_t>(599 - y) * 800 + x) * 3;
        return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // Half-open box [x0, x1) x [y0, y1), each channel within tol; the tests only compare its
    // result against lower bounds.
    int Count(int x0, int y0, int x1, int y1, const Rgb& want, int tol = 8) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (Near(At(x, y), want, tol)) ++n;
        return n;
    }
    // Rows from the top, three bytes per pixel, so two renders of one box compare byte for byte.
    std::vector<uint8_t> Region(int x0, int y0, int x1, int y1) const
    {
        std::vector<uint8_t> out;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgb c = At(x, y);
                out.insert(out.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)});
            }
        return out;
    }
    void Save(const char* name) const
    {
        std::string dir = std::string(QUORVEX_BINARY_DIR) + "/frames";
        mkdir(dir.c_str(), 0755);
        dir += "/overlay";
        mkdir(dir.c_str(), 0755);
        SaveRgbPng(dir + "/" + name + ".png", pixels, 800, 600);
    }

    std::unique_ptr<GLTestContext> gl;
    std::unique_ptr<TextureServer> server;
    std::unique_ptr<DebugOverlay> overlay;
    FrameStatistics frame;
    std::vector<uint8_t> pixels;
};

TEST_F(OverlayPixelsTest, PanelHeaderRowBarButtonAndText)
{
    ASSERT_TRUE(Declare("Probe", "backdrop"));
    ASSERT_TRUE(Declare("Probe", "logo"));
    for (int i = 0; i < g_sceneTable.count; ++i) {
        g_sceneTable.scenes[i]->visible = true;
        g_sceneTable.scenes[i]->layer = i;
        g_sceneTable.scenes[i]->timeOffset = 0;
    }
    Start(nullptr);
    // Over the 0..1000 pass set by DrawOverWhite these are 25 % and 75 % shares; 3723456 ms reads
    // as 01:02:03 with 456 left over.
    frame.frameTimes[0] = 250;
    frame.frameTimes[1] = 750;
    DrawOverWhite(3723456);
    Save("panel");

    // The panel: 70 % black over white; outside it the frame is untouched.
    EXPECT_TRUE(Near(At(600, 300), Rgb{77, 77, 77}, 3)) << At(600, 300);
    // The panel spans x 5..795 and y 50..400 here, twice the half-size test's figures, so (400,
    // 500) below it and (2, 200) left of it must stay exactly white.
    EXPECT_TRUE(Near(At(400, 500), Rgb{255, 255, 255}, 0)) << At(400, 500);
    EXPECT_TRUE(Near(At(2, 200), Rgb{255, 255, 255}, 0)) << At(2, 200);
    // Frame: white along the top edge, darker along the bottom.
    EXPECT_TRUE(Near(At(400, 50), Rgb{255, 255, 255}, 3)) << At(400, 50);
    EXPECT_TRUE(Near(At(400, 400), Rgb{77, 77, 77}, 3)) << At(400, 400);

    // The header picture fills the top 40 rows, upright and unscaled.
    std::unique_ptr<Image, void (*)(Image*)> header(BuiltInPicture("debug/dbTopHdr.png"), FreeImage);
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->width, 800);
    ASSERT_EQ(header->height, 40);
    // Screen and picture are sampled at the same coordinates, so any flip, shift or scaling of the
    // header shows as a mismatch.
    for (int y : {2, 15, 25, 38})
        for (int x : {3, 100, 400, 700, 796})
            EXPECT_TRUE(Near(At(x, y), Texel(header.get(), x, y), 2))
                << x << "," << y << ": " << At(x, y) << " vs " << Texel(header.get(), x, y);

    // Row bar: the header's bottom-right texel times 0.3.
    Rgb corner = Texel(header.get(), 799, 39);
    // lround per channel: a corner channel of 200 gives 60, one of 255 gives 77.
    Rgb bar{static_cast<int>(std::lround(corner.r * 0.3f)), static_cast<int>(std::lround(corner.g * 0.3f)),
            static_cast<int>(std::lround(corner.b * 0.3f))};
    // y 110 is in the first scene row and shows the bar; y 130, a row lower, must show only the
    // panel grey.
    EXPECT_TRUE(Near(At(780, 110), bar, 2)) << At(780, 110) << " vs " << bar;
    EXPECT_TRUE(Near(At(780, 130), Rgb{77, 77, 77}, 3)) << At(780, 130);

    // The button shows the "pressed" picture while showAll is 0.
    std::unique_ptr<Image, void (*)(Image*)> pressed(BuiltInPicture("debug/btnShowAllPress.png"), FreeImage);
    std::unique_ptr<Image, void (*)(Image*)> lit(BuiltInPicture("debug/btnShowAll.png"), FreeImage);
    ASSERT_NE(pressed, nullptr);
    ASSERT_NE(lit, nullptr);
    // The button's top-left corner is at (731, 375), so picture texels are compared at that
    // offset.
    EXPECT_TRUE(Near(At(731 + 5, 375 + 3), Texel(pressed.get(), 5, 3), 2));
    EXPECT_TRUE(Near(At(731 + 60, 375 + 20), Texel(pressed.get(), 60, 20), 2));

    // Text: yellow rulings, cyan labels, white time and rows.
    EXPECT_GT(Count(10, 55, 790, 70, Rgb{255, 255, 0}), 300);
    EXPECT_GT(Count(10, 55, 790, 70, Rgb{51, 255, 255}), 150);
    EXPECT_GT(Count(10, 70, 790, 85, Rgb{255, 255, 255}), 150);
    EXPECT_GT(Count(10, 105, 790, 145, Rgb{255, 255, 255}), 300);
    // Spinner marks in three greens.
    EXPECT_GT(Count(30, 380, 100, 396, Rgb{0, 255, 0}), 10);

    overlay->showAll = 1;
    DrawOverWhite();
    EXPECT_TRUE(Near(At(731 + 5, 375 + 3), Texel(lit.get(), 5, 3), 2));
}

TEST_F(OverlayPixelsTest, ViewIs800By600WhateverTheWindow)
{
    // The 800 x 600 context is destroyed before the 400 x 300 one is made, and Start builds the
    // overlay in the new one.
    gl.reset();
    gl = std::make_unique<GLTestContext>(400, 300);
    ASSERT_TRUE(gl->Ok());
    Start(nullptr);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    overlay->Render(0);
    std::vector<uint8_t> half = gl->ReadPixels();
    auto at = [&](int x, int yTop) {
        size_t i = (static_cast<size_t>(299 - yTop) * 400 + x) * 3;
        return Rgb{half[i], half[i + 1], half[i + 2]};
    };
    // The panel spans 2.5..397.5 x 25..200 in this window.
    EXPECT_TRUE(Near(at(300, 150), Rgb{77, 77, 77}, 3)) << at(300, 150);
    EXPECT_TRUE(Near(at(200, 250), Rgb{255, 255, 255}, 0)) << at(200, 250);
}

// Integer and float state that scenes rely on, read back from GL.
struct GLSnapshot {
    std::vector<GLint> ints;
    std::vector<GLfloat> floats;
    bool operator==(const GLSnapshot& o) const { return ints == o.ints && floats == o.floats; }
};

// Nine enable flags and ten integer queries give 19 ints; each of the seven float queries fills a
// zeroed 16-float buffer kept whole, and with the 4 texture environment values that makes 116
// floats.
GLSnapshot Snapshot()
{
    GLSnapshot s;
    for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_TEXTURE_2D, GL_LIGHTING, GL_ALPHA_TEST, GL_CULL_FACE,
                       GL_COLOR_MATERIAL, GL_LIGHT0, GL_FOG})
        s.ints.push_back(glIsEnabled(cap));
    for (GLenum e :
         {GL_BLEND_SRC, GL_BLEND_DST, GL_DEPTH_FUNC, GL_ALPHA_TEST_FUNC, GL_TEXTURE_BINDING_2D, GL_MATRIX_MODE,
          GL_LIST_BASE, GL_DEPTH_WRITEMASK, GL_MODELVIEW_STACK_DEPTH, GL_PROJECTION_STACK_DEPTH}) {
        GLint v = 0;
        glGetIntegerv(e, &v);
        s.ints.push_back(v);
    }
    for (GLenum e : {GL_CURRENT_COLOR, GL_CURRENT_TEXTURE_COORDS, GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX,
                     GL_LINE_WIDTH, GL_ALPHA_TEST_REF, GL_RED_BIAS}) {
        GLfloat v[16] = {};
        glGetFloatv(e, v);
        s.floats.insert(s.floats.end(), v, v + 16);
    }
    GLfloat env[4] = {};
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, env);
    s.floats.insert(s.floats.end(), env, env + 4);
    return s;
}

TEST_F(OverlayPixelsTest, LeavesGLStateAsItFoundIt)
{
    ASSERT_TRUE(Declare("Probe", "a"));
    g_sceneTable.scenes[0]->visible = true;
    Start(nullptr);
    // A fresh texture name makes the bound 2D texture non-zero, so leaving 0 bound afterwards
    // would show.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);

    // A scene's leftovers: perspective, a moved camera, odd blending.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    // Alpha test is off but its function and reference are set, and both are compared while it
    // stays disabled.
    glDisable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.25f);
    glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
    glTexCoord2f(0.3f, 0.7f);
    glLineWidth(2);
    glListBase(7);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45, 4.0 / 3, 0.5, 600);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, -3);
    glRotatef(30, 0, 1, 0);

    GLSnapshot before = Snapshot();
    overlay->Render(5000);
    GLSnapshot after = Snapshot();
    EXPECT_TRUE(before == after);
    // Repeats the int check one index at a time to name the one that differs: 0..8 are the enable
    // flags, 9..18 the queries.
    for (size_t i = 0; i < before.ints.size() && i < after.ints.size(); ++i)
        EXPECT_EQ(before.ints[i], after.ints[i]) << "int " << i;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Files of the same names in the demo's folder come before the built-in ones.
class OverlayFilesTest : public OverlayPixelsTest {
protected:
    void SetUp() override
    {
        // Every test gets its own temporary folder with a debug subfolder, where files named
        // "debug/..." are looked for.
        OverlayPixelsTest::SetUp();
        folder = temp.Path() + "/";
        mkdir((folder + "debug").c_str(), 0755);
    }
    // Overwrites any earlier file; a failed ASSERT returns only from this helper.
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        FILE* f = fopen((folder + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    // A new directory-mode FileSystem and a new overlay on each call, so the folder is read
    // afresh.
    void StartOnFolder()
    {
        files = std::make_unique<FileSystem>();
        files->Open(FileSystem::kModeDirectory, folder.c_str(), nullptr);
        Start(files.get());
    }
    TempFolder temp;
    std::string folder;  // the temporary folder, ending with '/'
    std::unique_ptr<FileSystem> files;
};

TEST_F(OverlayFilesTest, DemoFontWinsAndAShortOneIsRejected)
{
    Start(nullptr);
    DrawOverWhite();
    std::vector<uint8_t> builtInText = Region(10, 55, 790, 100);
    int builtInYellow = Count(10, 55, 790, 70, Rgb{255, 255, 0});

    // A font file one byte short: the built-in font is used instead.
    WriteFile("debug/debfont.bin", std::vector<uint8_t>(65535, 255));
    StartOnFolder();
    DrawOverWhite();
    // Both files hold only 255 bytes, so only the size differs, and with 65535 bytes the text must
    // match the built-in render byte for byte.
    EXPECT_TRUE(Region(10, 55, 790, 100) == builtInText);

    // A full font of solid cells: every character becomes a block, so the
    // ruling line is yellow nearly end to end.
    WriteFile("debug/debfont.bin", std::vector<uint8_t>(65536, 255));
    StartOnFolder();
    DrawOverWhite();
    int solidYellow = Count(10, 55, 790, 70, Rgb{255, 255, 0});
    EXPECT_GT(solidYellow, 2 * builtInYellow);
}

TEST_F(OverlayFilesTest, DemoPicturesWinAndBadOnesFallBack)
{
    // A plain red header picture, and a button file that is not a picture.
    std::vector<uint8_t> red(16 * 4 * 3);
    // Every third byte, the red channel, is 255 and the rest 0.
    for (size_t i = 0; i < red.size(); i += 3)
        red[i] = 255;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 16;
    image.height = 4;
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 lets libpng work the stride out from width and format.
    ASSERT_TRUE(png_image_write_to_file(&image, (folder + "debug/dbTopHdr.png").c_str(), 0, red.data(), 0, nullptr));
    WriteFile("debug/btnShowAllPress.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'});
    StartOnFolder();
    DrawOverWhite();
    // (400, 20) lies far outside 16 x 4, so the demo header covers the header area rather than its
    // own size.
    EXPECT_TRUE(Near(At(400, 20), Rgb{255, 0, 0}, 0)) << At(400, 20);
    std::unique_ptr<Image, void (*)(Image*)> pressed(BuiltInPicture("debug/btnShowAllPress.png"), FreeImage);
    ASSERT_NE(pressed, nullptr);
    // The unreadable button file falls back to the built-in pressed picture.
    EXPECT_TRUE(Near(At(731 + 5, 375 + 3), Texel(pressed.get(), 5, 3), 2));
}

}  // namespace
