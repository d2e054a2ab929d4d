/*
 * Tests the LandScape scene: a 50 x 50 grid of vertices spanning -5 to 4.8 in x and y, whose
 * heights are a product of moving sine and cosine waves, and whose per-vertex opacity comes from a
 * modulator picture. The fixture opens a 160 x 120 GL context, points g_textureServer at its own
 * TextureServer, sets the GL state a player window leaves, and creates a scene. Each test first
 * runs Init on the scene over a temporary folder. Draw clears the window, renders one frame at a
 * given time and reads the pixels back, while the tests inspect heightGrid, modulator and
 * startTime directly. The last test runs the whole player on a script and checks the frames it
 * captures.
 */
#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/file_system.h"
#include "platform/gl_state_cache.h"
#include "scenes/landscape.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/player_run.h"
#include "tests/support/temp_folder.h"
#include "textures/texture_server.h"

namespace {

// channels 3 or 4; texel(x, y, out) fills one pixel, top row first.
bool WritePng(const std::string& path, int w, int h, int channels, const std::function<void(int, int, uint8_t*)>& texel)
{
    // The size is cast to size_t before multiplying, so the product of width, height and channels
    // is formed in size_t rather than int.
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * channels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            texel(x, y, &pixels[(static_cast<size_t>(y) * w + x) * channels]);
    // The simplified libpng API needs a zeroed png_image with only version, size and format filled
    // in.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // A row stride of 0 lets libpng derive the stride from width and format. libpng returns
    // nonzero on success, so this gives true when the file was written.
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    // An ASSERT in a void helper returns only from the helper, so a failed open skips the write
    // but the test goes on.
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

class LandScapeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = temp.Path() + "/";
        gl = std::make_unique<GLTestContext>(160, 120);
        ASSERT_TRUE(gl->Ok());
        server = std::make_unique<TextureServer>();
        // The scene code reaches textures through this global as well as through its textures
        // field, so both point at the same server until TearDown clears the global.
        g_textureServer = server.get();
        // What the player's window leaves before the first frame.
        GLStateCache::Enable(GL_TEXTURE_2D);
        GLStateCache::Enable(GL_DEPTH_TEST);
        GLStateCache::Enable(GL_BLEND);
        // Additive blending and GL_LESS are deliberately unlike what the scene sets, so
        // LeavesBlendingDepthAndItsProjection can see that the scene replaced them.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDepthFunc(GL_LESS);
        // CreateLandScape returns a base pointer. The test owns the result as a LandScape so it
        // can reach the scene's fields.
        scene.reset(static_cast<LandScape*>(CreateLandScape()));
        CopyName(scene->name, sizeof scene->name, "land");
        scene->textures = server.get();
        scene->visible = true;
        scene->layer = 1;
        scene->width = 160;
        scene->height = 120;
    }
    void TearDown() override
    {
        // The scene holds a pointer to the server, so it goes first, then the server, and the GL
        // context last, since textures live in it.
        scene.reset();
        server.reset();
        g_textureServer = nullptr;
        gl.reset();
    }
    // Init over the test's folder.
    void InitOnFolder()
    {
        FileSystem files;
        // Directory mode with a folder ending in '/' makes names such as landscape_modulator.jpg
        // resolve inside the temporary folder.
        files.Open(FileSystem::kModeDirectory, folder.c_str(), nullptr);
        ASSERT_EQ(scene->Init(0, &files), 0);
    }
    void AddSolidTexture(const char* name, uint8_t r, uint8_t g, uint8_t b)
    {
        // Each of the 8 x 8 = 64 pixels of the 32-bit image takes 4 bytes, hence 64 iterations
        // writing RGB plus an opaque alpha.
        Image* image = NewImage(8, 8, 32);
        ASSERT_NE(image, nullptr);
        for (int i = 0; i < 64; ++i) {
            image->pixels[i * 4] = r;
            image->pixels[i * 4 + 1] = g;
            image->pixels[i * 4 + 2] = b;
            image->pixels[i * 4 + 3] = 255;
        }
        server->AddTexture(name, image, 0, 0, 0, 0, false);
    }
    std::vector<uint8_t> Draw(int32_t t)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Render is expected to return 1 on every frame it draws.
        EXPECT_EQ(scene->Render(t), 1);
        return gl->ReadPixels();
    }
    // The copy takes all 51 x 51 = 2601 entries, including the unwritten tail, so a comparison
    // also covers those entries.
    std::vector<Vec3> Grid() const { return std::vector<Vec3>(scene->heightGrid, scene->heightGrid + 2601); }
    // The floats are compared exactly, since both grids should come from identical computations. b
    // must be at least as long as a.
    static bool SameGrid(const std::vector<Vec3>& a, const std::vector<Vec3>& b)
    {
        for (size_t k = 0; k < a.size(); ++k)
            if (a[k].x != b[k].x || a[k].y != b[k].y || a[k].z != b[k].z) return false;
        return true;
    }

    TempFolder temp;
    std::string folder;  // the temporary folder, ending with '/'
    std::unique_ptr<GLTestContext> gl;
    std::unique_ptr<TextureServer> server;
    std::unique_ptr<LandScape> scene;
};

// Render at time 0 leaves startTime at 0, so zero cannot serve as a start. The first nonzero time,
// 500, latches, giving elapsed 0 and the same grid as at time 0; at 600 the elapsed 100 moves the
// waves.
TEST_F(LandScapeTest, ClockStartsAtTheFirstFrameAndATimeOfZeroDoesNotLatch)
{
    InitOnFolder();
    Draw(0);
    EXPECT_EQ(scene->startTime, 0);
    std::vector<Vec3> first = Grid();
    Draw(500);  // latches now: again the first picture
    EXPECT_EQ(scene->startTime, 500);
    EXPECT_TRUE(SameGrid(Grid(), first));
    Draw(600);
    EXPECT_EQ(scene->startTime, 500);
    EXPECT_FALSE(SameGrid(Grid(), first));

    // The animation depends only on the time since the start.
    std::unique_ptr<LandScape> other(static_cast<LandScape*>(CreateLandScape()));
    other->textures = server.get();
    // This second scene has no file system and no modulator, and it is rendered at a very
    // different clock. Its latch at 70000 makes 70100 an elapsed 100, the same as 600 for the
    // first scene.
    other->Init(0, nullptr);
    other->Render(70000);
    other->Render(70100);
    // Only the 2500 entries of the 50 x 50 grid are written, so only those are compared.
    for (int k = 0; k < 2500; ++k) {
        ASSERT_EQ(other->heightGrid[k].z, scene->heightGrid[k].z) << k;
    }
}

// At elapsed 0 the wave argument for row i = 0 is 0, so its sine factor is 0. The same holds for
// column j = 0 through its own sine, so the whole first row and column lie at z = 0.
TEST_F(LandScapeTest, FirstFrameRowZeroAndColumnZeroAreFlat)
{
    InitOnFolder();
    Draw(4000);
    for (int n = 0; n < 50; ++n) {
        EXPECT_EQ(scene->heightGrid[n].z, 0.0f) << "row 0, column " << n;
        EXPECT_EQ(scene->heightGrid[50 * n].z, 0.0f) << "row " << n << ", column 0";
    }
    float highest = 0;
    for (int i = 0; i < 50; ++i)
        for (int j = 0; j < 50; ++j) {
            const Vec3& p = scene->heightGrid[50 * i + j];
            // x follows the column and y the row in steps of 0.2 from -5: j = 0 gives -5 and j =
            // 49 gives 4.8.
            EXPECT_NEAR(p.x, j * 0.2 - 5, 1e-5);
            EXPECT_NEAR(p.y, i * 0.2 - 5, 1e-5);
            highest = std::max(highest, std::fabs(p.z));
        }
    EXPECT_GT(highest, 0.5f);
    EXPECT_LE(highest, 4.0f);
    // Room for 51 x 51, of which only the 50 x 50 grid is written.
    for (int k = 2500; k < 2601; ++k) {
        EXPECT_EQ(scene->heightGrid[k].x, 0.0f);
        EXPECT_EQ(scene->heightGrid[k].z, 0.0f);
    }
}

// The height of one point worked out on its own, in double precision.
double WaveHeight(double tau, int i, int j)
{
    // Every factor is bounded: 2 times |sin| times |cos| times |l| (at most 2) times |m| (at most
    // 1) is at most 4, which is the limit the test asserts. At tau = 0 and i = 0, g is 0, m is 0
    // and the height is 0.
    const double pi = 3.141592, k = 3.141592 / 128;
    double g = 5.12 * i + 0.01 * tau, o = 5.12 * j + 0.05 * tau;
    double m = sin(g * pi / 25.6);
    double l = sin((g + 0.03 * tau) * k) * 2;
    return 2 * sin((o + 0.02 * tau) * k) * cos(o * pi / 25.6) * l * m;
}

TEST_F(LandScapeTest, HeightsFollowTheWavesAndStayWithinFour)
{
    InitOnFolder();
    // Rendering at 1000 latches the start, so each later Draw(1000 + tau) shows elapsed time tau.
    Draw(1000);
    for (int32_t tau : {1, 1234, 60000, 600000}) {
        Draw(1000 + tau);
        for (int i : {1, 7, 25, 49})
            for (int j : {1, 13, 30, 49})
                EXPECT_NEAR(scene->heightGrid[50 * i + j].z, WaveHeight(tau, i, j), 2e-3 + tau * 1e-7)
                    << "tau " << tau << " at " << i << "," << j;
        for (int k = 0; k < 2500; ++k)
            ASSERT_LE(std::fabs(scene->heightGrid[k].z), 4.0f);
    }
}

TEST_F(LandScapeTest, ModulatorComesFromTheFirstByteOfEachPixel)
{
    // Each case writes a modulator file and gives the value expected at each of the 2601 entries.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> write;
        std::function<int(int k)> want;
    } cases[] = {
        {"51 x 51 RGB",
         [](const std::string& p) {
             WritePng(p, 51, 51, 3, [](int x, int y, uint8_t* px) {
                 px[0] = (x * 5 + y) & 255;
                 px[1] = 7;
                 px[2] = 9;
             });
         },
         [](int k) { return ((k % 51) * 5 + k / 51) & 255; }},
        {"51 x 51 RGBA: first byte of each four",
         [](const std::string& p) {
             WritePng(p, 51, 51, 4, [](int x, int y, uint8_t* px) {
                 px[0] = (x + 3 * y) & 255;
                 px[1] = 1;
                 px[2] = 2;
                 px[3] = 200;
             });
         },
         [](int k) { return ((k % 51) + 3 * (k / 51)) & 255; }},
        {"10 x 10: the rest is 255",
         [](const std::string& p) {
             WritePng(p, 10, 10, 3, [](int x, int y, uint8_t* px) {
                 px[0] = x + 10 * y;
                 px[1] = px[2] = 0;
             });
         },
         [](int k) { return k < 100 ? k : 255; }},
        {"not a picture", [](const std::string& p) { WriteBytes(p, "this is no image at all"); },
         [](int) { return 255; }},
        {"missing", [](const std::string&) {}, [](int) { return 255; }},
    };
    for (const Case& c : cases) {
        // Removing the file first lets the missing case find nothing. A fresh scene per case keeps
        // one modulator from carrying into the next.
        remove((folder + "landscape_modulator.jpg").c_str());
        // The name ends in .jpg but holds PNG bytes, and the expected values require those bytes
        // to be read.
        c.write(folder + "landscape_modulator.jpg");
        scene.reset(static_cast<LandScape*>(CreateLandScape()));
        scene->textures = server.get();
        InitOnFolder();
        int wrong = 0;
        // Every mismatch is counted, but only the first three are reported, so one broken case
        // does not flood the output.
        for (int k = 0; k < 2601; ++k)
            if (scene->modulator[k] != c.want(k) && wrong++ < 3)
                ADD_FAILURE() << c.what << ": entry " << k << " is " << scene->modulator[k] << ", not " << c.want(k);
        EXPECT_EQ(wrong, 0) << c.what;
    }
}

// The input must be non-empty, since the max element is dereferenced.
int Brightest(const std::vector<uint8_t>& rgb) { return *std::max_element(rgb.begin(), rgb.end()); }

// Pixels are taken as 3 bytes each, and one counts as lit when any channel exceeds the threshold.
int LitPixels(const std::vector<uint8_t>& rgb, int above)
{
    int n = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
        if (std::max({rgb[i], rgb[i + 1], rgb[i + 2]}) > above) ++n;
    return n;
}

TEST_F(LandScapeTest, OpacityNeverPassesOneHalf)
{
    AddSolidTexture("white", 255, 255, 255);
    server->UploadAll();
    // Draw(100) latches the clock, so Draw(2100) shows elapsed 2000.
    InitOnFolder();  // no modulator: every vertex at 255
    scene->SetupString("texture", "white");
    Draw(100);
    std::vector<uint8_t> frame = Draw(2100);
    // One layer of the surface reads 128; only along the thin lines where a
    // wave folds over itself do two layers blend.
    int lit = LitPixels(frame, 100);
    // A white texture at full modulator and half opacity over black gives about 128 per channel.
    // At least 960 pixels, a twentieth of the window, must pass 100, while fewer than one in fifty
    // of them may pass 131.
    EXPECT_GT(lit, 160 * 120 / 20);
    EXPECT_LT(LitPixels(frame, 131), lit / 50);
    EXPECT_GT(Brightest(frame), 120);

    // A black modulator makes every vertex transparent.
    WritePng(folder + "landscape_modulator.jpg", 51, 51, 3, [](int, int, uint8_t* px) { px[0] = px[1] = px[2] = 0; });
    // Init is run again on the same scene, and it re-reads the modulator file, now all zero.
    InitOnFolder();
    EXPECT_EQ(Brightest(Draw(2100)), 0);
}

TEST_F(LandScapeTest, TextureSwitchesNextFrameOthersChangeNothing)
{
    AddSolidTexture("red", 255, 0, 0);
    AddSolidTexture("green", 0, 255, 0);
    server->UploadAll();
    InitOnFolder();
    // The parameter name is matched regardless of case, since "TEXTURE" selects the texture.
    scene->SetupString("TEXTURE", "red");
    Draw(100);
    std::vector<uint8_t> red = Draw(900);
    auto sums = [](const std::vector<uint8_t>& rgb) {
        long r = 0, g = 0;
        for (size_t i = 0; i < rgb.size(); i += 3) {
            r += rgb[i];
            g += rgb[i + 1];
        }
        return std::make_pair(r, g);
    };
    EXPECT_GT(sums(red).first, 1000);
    EXPECT_EQ(sums(red).second, 0);

    // Neither the opacity texture nor any float parameter changes the picture.
    scene->CommandString("opacitytexture", "green");
    scene->SetupString("opacityTexture", "green");
    scene->CommandFloat("alpha", 0);
    scene->SetupFloat("alpha", 0);
    scene->CommandFloat("texture", 3);
    EXPECT_EQ(std::string(scene->opacityTextureName), "green");
    EXPECT_TRUE(Draw(900) == red);

    scene->CommandString("texture", "green");
    std::vector<uint8_t> green = Draw(900);
    EXPECT_EQ(sums(green).first, 0);
    // A solid green texture in place of a solid red one moves the same intensity from the red sums
    // to the green sums.
    EXPECT_EQ(sums(green).second, sums(red).first);

    // A name too long for the field is cut to it.
    std::string longName(300, 'n');
    scene->CommandString("texture", longName.c_str());
    // The 300 characters are cut to 254, the length the textureName field holds.
    EXPECT_EQ(std::string(scene->textureName), std::string(254, 'n'));
}

TEST_F(LandScapeTest, LeavesBlendingDepthAndItsProjection)
{
    InitOnFolder();
    Draw(10);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint v = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &v);
    // The fixture set GL_LESS and additive blending. After a frame they read GL_LEQUAL and
    // standard alpha blending, and the matrix mode is back to modelview.
    EXPECT_EQ(v, GL_LEQUAL);
    glGetIntegerv(GL_BLEND_SRC, &v);
    EXPECT_EQ(v, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &v);
    EXPECT_EQ(v, GL_ONE_MINUS_SRC_ALPHA);
    glGetIntegerv(GL_MATRIX_MODE, &v);
    EXPECT_EQ(v, GL_MODELVIEW);

    GLfloat got[16], want[16];
    glGetFloatv(GL_PROJECTION_MATRIX, got);
    // The expected projection is built by loading it into GL and reading it back, which overwrites
    // the scene's projection after it has been read.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45, 160.0 / 120.0, 0.5, 600);
    glGetFloatv(GL_PROJECTION_MATRIX, want);
    glMatrixMode(GL_MODELVIEW);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-5) << i;
}

// A script with a landscape, captured by the player.
TEST(LandScapePlayerTest, ScriptPlaysAndCaptures)
{
    TempFolder temp;
    const std::string& dir = temp.Path();
    // The rock texture is a checkerboard of 8-pixel squares in red, with a constant green of 200.
    ASSERT_TRUE(WritePng(dir + "/rock.png", 64, 64, 3, [](int x, int y, uint8_t* px) {
        px[0] = ((x / 8 + y / 8) % 2) ? 250 : 120;
        px[1] = 200;
        px[2] = 60;
    }));
    ASSERT_TRUE(WritePng(dir + "/landscape_modulator.jpg", 51, 51, 3,
                         [](int x, int, uint8_t* px) { px[0] = px[1] = px[2] = static_cast<uint8_t>(x * 5); }));
    WriteTextFile(dir + "/script.txt",
                  "windowsize 320, 240\r\n"
                  "duration 5000\r\n"
                  "loadtexture \"rock.png\" \"rock\" yes no no\r\n"
                  "declare \"Clear\" \"sky\"\r\n"
                  "declare \"LandScape\" \"land\"\r\n"
                  "setup land \"texture\" \"rock\"\r\n"
                  "show 0 sky 0\r\n"
                  "show 0 land 3\r\n");
    // Frames are captured at times 0, 1000 and 3000 into the out folder.
    PlayerResult r = RunPlayer(dir, {"--capture", "out", "--frames", "0,1000,3000"});
    ASSERT_EQ(r.status, 0) << r.err;
    RgbImage first, second, third;
    ASSERT_TRUE(ReadPng(dir + "/out/frame-0.png", &first));
    ASSERT_TRUE(ReadPng(dir + "/out/frame-1000.png", &second));
    ASSERT_TRUE(ReadPng(dir + "/out/frame-3000.png", &third));
    // Shown by an event of the first frame: drawn from the next one on.
    int lit0 = 0, lit1 = 0, over = 0, changed = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            // The green channel is used because the rock's green is a constant 200, which makes
            // the landscape's contribution easy to bound.
            if (first.At(x, y)[1] > 10) ++lit0;
            if (second.At(x, y)[1] > 10) ++lit1;
            // 200 at opacity of at most one half is at most 100, so 102 leaves a margin. Only fold
            // lines, where two layers blend, may exceed it.
            if (second.At(x, y)[1] > 102) ++over;  // 200 at half opacity at most, but for folds
            if (std::abs(second.At(x, y)[1] - third.At(x, y)[1]) > 8) ++changed;
        }
    EXPECT_EQ(lit0, 0);
    EXPECT_GT(lit1, 320 * 240 / 20);
    EXPECT_LT(over, lit1 / 50);
    // More than one percent of the pixels must change between 1000 and 3000.
    EXPECT_GT(changed, 320 * 240 / 100);  // the waves moved
}

}  // namespace
