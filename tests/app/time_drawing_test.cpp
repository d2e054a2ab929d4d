// --time-drawing: a scene's time in the profile runs until the GL has drawn
// it. The GL here (a software rasterizer) returns from the calls long before
// it has filled the pixels, so a demo of many full-window quads shows far
// more time with the option than without.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/player_run.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kQuads = 12;

// A 64 x 64 grey picture, uncompressed TGA.
void WriteGreyTga(const std::string& path)
{
    std::string file(18, '\0');
    file[2] = 2;
    file[12] = 64;
    file[14] = 64;
    file[16] = 24;
    file.append(64 * 64 * 3, static_cast<char>(0x80));
    WriteTextFile(path, file);
}

TempFolder FillHeavyDemo()
{
    TempFolder demo;
    const std::string& dir = demo.Path();
    WriteGreyTga(dir + "/grey.tga");
    std::string script = "windowsize 800, 600\r\nduration 1000\r\nloadtexture \"grey.tga\" \"grey\" yes no no\r\n";
    for (int i = 0; i < kQuads; ++i) {
        std::string name = "q" + std::to_string(i);
        script += "declare \"Quad\" \"" + name + "\"\r\n";
        script += "setup " + name + " \"texture\" \"grey\"\r\n";
        script += "setup " + name + " \"alpha\" 0.5\r\n";
        script += "show 0 " + name + " 0\r\n";
    }
    WriteTextFile(dir + "/script.txt", script);
    return demo;
}

// The sum of all scene times over the frames after the first (which draws
// nothing: its event shows the scenes).
int64_t SceneMicroseconds(const std::string& csvPath)
{
    std::ifstream in(csvPath);
    std::string line;
    std::getline(in, line);  // header
    std::getline(in, line);  // first frame
    int64_t total = 0;
    int rows = 0;
    while (std::getline(in, line)) {
        std::stringstream cells(line);
        std::string cell;
        for (int column = 0; std::getline(cells, cell, ','); ++column) {
            if (column >= 3) total += atoll(cell.c_str());
        }
        ++rows;
    }
    EXPECT_GT(rows, 3);
    return total;
}

TEST(TimeDrawingTest, SceneTimesIncludeTheDrawing)
{
    const TempFolder demo = FillHeavyDemo();
    const std::string& dir = demo.Path();
    const std::vector<std::string> common = {"--size", "1920x1080", "--to", "200"};
    std::vector<std::string> plain = {"--capture", "plain", "--profile", "plain.csv"};
    std::vector<std::string> waited = {"--capture", "waited", "--profile", "waited.csv", "--time-drawing"};
    plain.insert(plain.end(), common.begin(), common.end());
    waited.insert(waited.end(), common.begin(), common.end());
    PlayerResult a = RunPlayer(dir, plain);
    ASSERT_EQ(a.status, 0) << a.err;
    PlayerResult b = RunPlayer(dir, waited);
    ASSERT_EQ(b.status, 0) << b.err;
    int64_t withoutWaiting = SceneMicroseconds(dir + "/plain.csv");
    int64_t withWaiting = SceneMicroseconds(dir + "/waited.csv");
    // Twelve blended quads over two million pixels each are tens of
    // milliseconds of filling; their calls take a fraction of that.
    EXPECT_GT(withWaiting, 3 * withoutWaiting) << "without " << withoutWaiting << " us, with " << withWaiting << " us";
    // Waiting changes the measurement, never the picture.
    std::ifstream p(dir + "/plain/frame-000006.png", std::ios::binary),
        w(dir + "/waited/frame-000006.png", std::ios::binary);
    std::stringstream ps, ws;
    ps << p.rdbuf();
    ws << w.rdbuf();
    EXPECT_FALSE(ps.str().empty());
    EXPECT_EQ(ps.str(), ws.str());
}

}  // namespace
