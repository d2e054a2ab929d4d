// A model with one flat-coloured and one textured object, made as a demo
// maker makes it (an OBJ converted by quorvex-model) and played in CubeScene
// by the player: each object keeps its own look whichever is drawn first.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "geometry/model.h"
#include "tests/support/player_run.h"
#include "tests/support/temp_folder.h"

namespace {

// The camera rests from scene time 32258 on, at GL (-230.17, 66.335, 0)
// looking along -x: +z is on the left of the picture.
const char kScript[] =
    "windowsize 160, 120\n"
    "duration 1000\n"
    "loadtexture \"teal.png\" \"teal.png\" yes yes no\n"
    "declare \"Clear\" \"bg\"\n"
    "declare \"CubeScene\" \"city\"\n"
    "show 0 bg 0\n"
    "show 0 city 25\n"
    "timer 0 city 40000\n";

// A cube of half size 6 at (-280, 66, z), its faces wound outward.
std::string Cube(float z, int first)
{
    std::string obj;
    for (int i = 0; i < 8; ++i) {
        obj += "v " + std::to_string(-280 + (i & 1 ? 6 : -6)) + " " + std::to_string(66 + (i & 2 ? 6 : -6)) + " " +
               std::to_string(z + (i & 4 ? 6 : -6)) + "\n";
    }
    obj += "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        obj += "f";
        for (int k = 0; k < 4; ++k)
            obj += " " + std::to_string(first * 8 + f[k] + 1) + "/" + std::to_string(first * 4 + k + 1);
        obj += "\n";
    }
    return obj;
}

bool WriteTeal(const std::string& path)
{
    std::vector<unsigned char> pixels(16 * 16 * 3);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = 40;
        pixels[i + 1] = 200;
        pixels[i + 2] = 240;
    }
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = 16;
    png.height = 16;
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

// Pixels of one half of the picture that a viewer would call red, and that
// show the teal texture untinted.
struct Looks {
    int red = 0;
    int teal = 0;
};

Looks Count(const RgbImage& im, bool leftHalf)
{
    Looks looks;
    for (int y = 0; y < im.height; ++y) {
        for (int x = leftHalf ? 0 : im.width / 2; x < (leftHalf ? im.width / 2 : im.width); ++x) {
            const unsigned char* p = im.At(x, y);
            if (p[0] > 80 && p[1] < 10 && p[2] < 10) ++looks.red;
            // Teal modulated by white light: green and blue well above red,
            // in the texture's own proportions.
            if (p[1] > 40 && p[1] > 3 * p[0] && p[2] > p[1]) ++looks.teal;
        }
    }
    return looks;
}

struct Order {
    const char* name;
    bool redFirst;
};

void PrintTo(const Order& order, std::ostream* os) { *os << order.name; }

class FlatAndTexturedTest : public ::testing::TestWithParam<Order> {};

TEST_P(FlatAndTexturedTest, EachObjectKeepsItsLookWhateverIsDrawnFirst)
{
    const bool redFirst = GetParam().redFirst;
    TempFolder temp;
    const std::string& dir = temp.Path();
    const std::string red = "o red\nusemtl red\n" + Cube(10, redFirst ? 0 : 1);
    const std::string teal = "o teal\nusemtl teal\n" + Cube(-10, redFirst ? 1 : 0);
    WriteTextFile(dir + "/cubes.obj", "mtllib cubes.mtl\n" + (redFirst ? red + teal : teal + red));
    WriteTextFile(dir + "/cubes.mtl", "newmtl red\nKd 1 0 0\nnewmtl teal\nKd 1 1 1\nmap_Kd teal.png\n");
    ASSERT_TRUE(WriteTeal(dir + "/teal.png"));
    const std::string convert = "cd '" + dir + "' && '" + std::string(QUORVEX_BINARY_DIR) +
                                "/quorvex-model' convert cubes.obj modelCubos.bin 2>convert.txt";
    ASSERT_EQ(system(convert.c_str()), 0) << "quorvex-model could not convert the cubes";

    // The converter keeps the objects in the file's order.
    std::ifstream in(dir + "/modelCubos.bin", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Model model;
    LoadModelFromMemory(model, bytes.data(), bytes.size());
    ASSERT_EQ(model.objects.size(), 2u);
    EXPECT_EQ(model.objects[0].textured, !redFirst);
    EXPECT_EQ(model.objects[1].textured, redFirst);

    WriteTextFile(dir + "/script.txt", kScript);
    PlayerResult r = RunPlayer(dir, {"--capture", "out", "--frames", "500"});
    ASSERT_EQ(r.status, 0) << r.err;
    RgbImage frame;
    ASSERT_TRUE(ReadPng(dir + "/out/frame-500.png", &frame));

    // The red cube on the left, lit red and not black; the teal one on the
    // right in its texture's colours, not red-tinted; neither spills over.
    const Looks left = Count(frame, true), right = Count(frame, false);
    EXPECT_GT(left.red, 300) << "the flat-coloured cube";
    EXPECT_GT(right.teal, 300) << "the textured cube";
    EXPECT_EQ(left.teal, 0);
    EXPECT_EQ(right.red, 0);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, FlatAndTexturedTest,
                         ::testing::Values(Order{"RedFirst", true}, Order{"TexturedFirst", false}),
                         [](const ::testing::TestParamInfo<Order>& order) { return std::string(order.param.name); });

}  // namespace
