// After a --dev seek or reload to T, each scene type shows what a capture of
// the demo from its start shows at T: the capture made by the player, the
// seek in a live-editing session driven here.
#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/register_scene_types.h"
#include "core/scene_registry.h"
#include "engine/dev_mode.h"
#include "engine/engine.h"
#include "geometry/model_writer.h"
#include "platform/gl.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/model_shapes.h"
#include "tests/support/player_run.h"

namespace {

const int kWidth = 200, kHeight = 150;

// One part a scene type (or a pair) for each second or so, every part on a
// cleared background; each is checked at 650 ms into it.
const char kScript[] =
    "windowsize 200, 150\n"
    "duration 13000\n"
    "loadtexture \"checker.png\" \"checker\" yes yes no\n"
    "loadtexture \"glow.png\" \"glow\" yes no no\n"
    "loadtexture \"dark.png\" \"flare_sun\" yes no no\n"
    "loadtexture \"checker.png\" \"env.png\" yes yes no\n"
    "declare \"Clear\" \"bg\"\n"
    "declare \"Quad\" \"quad\"\n"
    "declare \"Fader\" \"fade\"\n"
    "declare \"GreetsQuad\" \"greets\"\n"
    "declare \"Dust\" \"dust\"\n"
    "declare \"TorusRing\" \"rings\"\n"
    "declare \"TunnelFlight\" \"tunnel\"\n"
    "declare \"Cilindros\" \"ball\"\n"
    "declare \"LandScape\" \"land\"\n"
    "declare \"FxRenderTexture\" \"square\"\n"
    "declare \"Quad\" \"inner\"\n"
    "declare \"FxRenderTexture\" \"trail\"\n"
    "declare \"CubeScene\" \"city\"\n"
    "declare \"HelixScene\" \"top\"\n"
    "setup bg \"colorR\" 0.1\n"
    "setup bg \"colorG\" 0.1\n"
    "setup bg \"colorB\" 0.2\n"
    "setup quad \"texture\" \"checker\"\n"
    "setup greets \"texture\" \"checker\"\n"
    "setup greets \"goin\" 1\n"
    "setup dust \"flareTexture\" \"glow\"\n"
    "setup rings \"texture\" \"checker\"\n"
    "setup rings \"speedstart\" 5200\n"
    "setup rings \"speeddiff\" 150\n"
    "setup tunnel \"outertexture\" \"checker\"\n"
    "setup ball \"texture\" \"checker\"\n"
    "setup ball \"alpha\" 0.6\n"
    "setup land \"texture\" \"checker\"\n"
    "setup square \"type\" \"helper\"\n"
    "setup inner \"texture\" \"checker\"\n"
    "setup trail \"type\" \"motionblur\"\n"
    "setup trail \"motionbluralpha\" 0.8\n"
    "setup trail \"motionblurrotate\" 2\n"
    "show 0 bg 0\n"
    "show 0 quad 10\n"
    "slide 0 quad \"rotateZ\" 0 90 1000\n"
    "show 0 fade 20\n"
    "slide 0 fade \"value\" 0.2 0.8 1000\n"
    "hide 1000 quad\n"
    "hide 1000 fade\n"
    "show 1000 greets 10\n"
    "slide 1000 greets \"goin\" 0 1 1000\n"
    "hide 2000 greets\n"
    "show 2000 dust 10\n"
    "slide 2000 dust \"wallx\" 300 500 3000\n"
    "hide 5000 dust\n"
    "show 5000 rings 10\n"
    "hide 6000 rings\n"
    "show 6000 tunnel 10\n"
    "hide 7000 tunnel\n"
    "show 7000 ball 10\n"
    "hide 8000 ball\n"
    "show 8000 land 10\n"
    "hide 9000 land\n"
    "show 9000 square 20\n"
    "show 9000 inner 22\n"
    "show 9000 trail 30\n"
    "slide 9000 inner \"rotateZ\" 0 180 1000\n"
    "hide 10000 square\n"
    "hide 10000 inner\n"
    "hide 10000 trail\n"
    "timer 10000 city 40000\n"
    "show 10000 city 10\n"
    "hide 11000 city\n"
    "show 11000 top 10\n"
    "hide 12000 top\n";

bool WritePng(const std::string& path, int size, bool alpha, unsigned char (*texel)(int x, int y, int c))
{
    const int channels = alpha ? 4 : 3;
    std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * channels);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < channels; ++c)
                pixels[(static_cast<size_t>(y) * size + x) * channels + c] = texel(x, y, c);
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = size;
    png.height = size;
    png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

// Orange and blue squares of 4 texels: turns and shifts show.
unsigned char Checker(int x, int y, int c)
{
    const unsigned char orange[3] = {240, 140, 30}, blue[3] = {30, 60, 200};
    return ((x / 4 + y / 4) % 2 ? orange : blue)[c];
}

// HelixScene's flares add their texture: black ones leave only the model,
// whose look follows the time (their fading is tested with the scene).
unsigned char Dark(int, int, int) { return 0; }

// A white dot fading out from the centre.
unsigned char Glow(int x, int y, int c)
{
    if (c < 3) return 255;
    const double d = std::hypot(x - 7.5, y - 7.5) / 8.0;
    return static_cast<unsigned char>(d >= 1 ? 0 : 255 * (1 - d));
}

// A flat-coloured and an environment-mapped box, for both model scenes.
bool WriteModelFile(const std::string& path, const Vec3& colouredAt, const Vec3& texturedAt, float half)
{
    ModelShapes shapes;
    const int paint = shapes.Material("paint", 220, 60, 40);
    const int env = shapes.Material("env.png", 255, 255, 255);
    shapes.Object("coloured", false, paint);
    shapes.Box(colouredAt, Vec3(half, half, half), paint);
    shapes.Object("textured", true, env);
    shapes.Box(texturedAt, Vec3(half, half, half), env);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!WriteModel(shapes.model, &bytes, &error)) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A frame as read back, for a look when it differs from the capture.
void WriteBottomUp(const std::string& path, const std::vector<unsigned char>& rgb)
{
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = kWidth;
    png.height = kHeight;
    png.format = PNG_FORMAT_RGB;
    png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), -kWidth * 3, nullptr);
}

struct Difference {
    int pixels = 0;  // pixels with any channel different
    int largest = 0;
};

Difference Compare(const std::vector<unsigned char>& bottomUp, const RgbImage& captured)
{
    Difference d;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const unsigned char* a = &bottomUp[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 3];
            const unsigned char* b = captured.At(x, y);
            int most = 0;
            for (int c = 0; c < 3; ++c)
                most = std::max(most, std::abs(a[c] - b[c]));
            if (most > 0) ++d.pixels;
            d.largest = std::max(d.largest, most);
        }
    }
    return d;
}

// Pixels away from the cleared background (0.1, 0.1, 0.2): the scene drew.
int Drawn(const RgbImage& im)
{
    int drawn = 0;
    for (int y = 0; y < im.height; ++y) {
        for (int x = 0; x < im.width; ++x) {
            const unsigned char* p = im.At(x, y);
            drawn += std::abs(p[0] - 26) + std::abs(p[1] - 26) + std::abs(p[2] - 51) > 12;
        }
    }
    return drawn;
}

struct Part {
    const char* scenes;
    int32_t time;
    // The share of pixels that may differ: none where the picture is a
    // function of the time. The motion blur's trail is made of the frames
    // drawn before, and starts afresh after a seek.
    double mayDiffer;
};

const Part kParts[] = {
    {"Quad under a Fader", 650, 0},
    {"GreetsQuad", 1650, 0},
    {"Dust", 4650, 0},
    {"TorusRing", 5650, 0},
    {"TunnelFlight", 6650, 0},
    {"Cilindros", 7650, 0},
    {"LandScape", 8650, 0},
    {"FxRenderTexture motion blur", 9650, 0.1},
    {"CubeScene", 10650, 0},
    {"HelixScene", 11650, 0},
};

class SeekCaptureTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        ResetSceneRegistry();
        RegisterSceneTypes();
    }
    void WriteDemo()
    {
        std::ofstream(folder + "script.txt", std::ios::binary) << kScript;
        ASSERT_TRUE(WritePng(folder + "checker.png", 32, false, Checker));
        ASSERT_TRUE(WritePng(folder + "glow.png", 16, true, Glow));
        ASSERT_TRUE(WritePng(folder + "dark.png", 8, false, Dark));
        // In front of the city's camera where it rests, and at the top's centre.
        ASSERT_TRUE(WriteModelFile(folder + "modelCubos.bin", Vec3(-280, 66, 10), Vec3(-280, 66, -10), 6));
        ASSERT_TRUE(WriteModelFile(folder + "modelPeonza.bin", Vec3(0, -8, 0), Vec3(0, 8, 0), 8));
    }

    DevMode::ReadScript ReadFromFolder()
    {
        return [this](std::vector<unsigned char>* text) {
            std::ifstream in(folder + "script.txt", std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            const std::string s = ss.str();
            text->assign(s.begin(), s.end());
            return static_cast<bool>(in);
        };
    }

    // The next frame, read back before it is shown; it must be at `time`.
    std::vector<unsigned char> Frame(int32_t time)
    {
        int32_t now = -1;
        EXPECT_TRUE(engine->DrawFrame(&now));
        EXPECT_EQ(now, time);
        std::vector<unsigned char> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        engine->ShowFrame();
        return rgb;
    }

    void ExpectCaptured(const Part& part, const char* how)
    {
        RgbImage captured;
        ASSERT_TRUE(ReadPng(folder + "out/frame-" + std::to_string(part.time) + ".png", &captured));
        ASSERT_EQ(captured.width, kWidth);
        EXPECT_GT(Drawn(captured), 100) << part.scenes << ": the capture shows the scene";
        const std::vector<unsigned char> frame = Frame(part.time);
        const Difference d = Compare(frame, captured);
        if (d.pixels > 0) WriteBottomUp(folder + "seek-" + std::to_string(part.time) + ".png", frame);
        EXPECT_LE(d.pixels, part.mayDiffer * kWidth * kHeight)
            << part.scenes << " " << how << " to " << part.time << " ms: " << d.pixels
            << " pixels differ from the capture, by up to " << d.largest;
    }
};

TEST_F(SeekCaptureTest, EverySceneTypeShowsTheCapturedFrameAfterASeekOrAReload)
{
    WriteDemo();
    std::string times;
    for (const Part& part : kParts)
        times += (times.empty() ? "" : ",") + std::to_string(part.time);
    PlayerResult r = RunPlayer(folder, {"--capture", "out", "--frames", times});
    ASSERT_EQ(r.status, 0) << r.err;

    DevMode dev(engine.get(), ReadFromFolder(), "");
    SetUpEngine(kWidth, kHeight);
    std::vector<unsigned char> text;
    ASSERT_TRUE(ReadFromFolder()(&text));
    dev.Start(0, text);
    Ticks() = 16;
    ASSERT_TRUE(dev.Step());

    // Forward through every part; the clock runs, so the frame drawn at
    // once is at the time sought.
    for (const Part& part : kParts) {
        dev.Seek(part.time);
        ExpectCaptured(part, "seek");
    }

    // Back from the top's part to the rings: the top's coloured lights are
    // gone, as they are in a capture that has not reached the top yet.
    dev.Seek(kParts[9].time);
    Frame(kParts[9].time);
    dev.Seek(kParts[3].time);
    ExpectCaptured(kParts[3], "seek back from the top");

    // Paused: the ball still shows its cones.
    dev.TogglePause();
    dev.Seek(kParts[5].time);
    ExpectCaptured(kParts[5], "paused seek");

    // A reload while paused in the dust's part.
    dev.Seek(kParts[2].time);
    Frame(kParts[2].time);
    dev.Reload();
    ExpectCaptured(kParts[2], "reload");
}

}  // namespace
