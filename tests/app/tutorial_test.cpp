// docs/tutorial.md as a new demo maker follows it: its script, its --check
// example and its packing and password steps, read from the page itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/player_run.h"
#include "tests/support/tool_run.h"
#include "tests/support/wav_builder.h"
#include "tools/demo-assets/image_writers.h"

namespace {

std::string Tutorial() { return ReadWholeFile(std::string(QUORVEX_SOURCE_DIR) + "/docs/tutorial.md"); }

// The first fenced block that starts with `first`.
std::string Fenced(const std::string& page, const std::string& first)
{
    const size_t open = page.find("```\n" + first);
    if (open == std::string::npos) return "";
    const size_t start = open + 4;
    return page.substr(start, page.find("```", start) - start);
}

// The indented lines of the page (its commands and shown output), in order.
std::vector<std::string> Indented(const std::string& page)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < page.size()) {
        size_t end = page.find('\n', at);
        if (end == std::string::npos) end = page.size();
        const std::string line = page.substr(at, end - at);
        if (line.rfind("    ", 0) == 0 && line.size() > 4 && line[4] != ' ') lines.push_back(line.substr(4));
        at = end + 1;
    }
    return lines;
}

std::string LineStarting(const std::vector<std::string>& lines, const std::string& start)
{
    for (const std::string& l : lines) {
        if (l.rfind(start, 0) == 0) return l;
    }
    return "";
}

void Spit(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// The two pictures ImageMagick makes in the tutorial: an orange to purple
// gradient, and a white disc on transparency.
void WritePictures(const std::string& dir)
{
    std::vector<uint8_t> sky;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x)
            sky.insert(sky.end(), {static_cast<uint8_t>(255 - y * 3), static_cast<uint8_t>(128 - y * 2),
                                   static_cast<uint8_t>(y * 96 / 64)});
    }
    Spit(dir + "/sky.png", EncodePng(sky, 64, 64, 3));
    std::vector<uint8_t> logo;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool in = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 28 * 28;
            logo.insert(logo.end(), {255, 255, 255, static_cast<uint8_t>(in ? 255 : 0)});
        }
    }
    Spit(dir + "/logo.png", EncodePng(logo, 64, 64, 4));
}

class TutorialTest : public ToolFolderTest {};

TEST_F(TutorialTest, ItsCheckExampleIsWhatCheckSays)
{
    const std::string page = Tutorial();
    std::string script = Fenced(page, "# My first demo");
    ASSERT_FALSE(script.empty());
    // The mistakes the example shows: "alpah" on line 19, "shwo" on line 22,
    // and the music not made yet.
    std::vector<std::string> lines;
    for (size_t at = 0; at < script.size();) {
        const size_t end = script.find('\n', at);
        lines.push_back(script.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_GE(lines.size(), 22u);
    ASSERT_EQ(lines[18], "setup title \"alpha\" 0");
    ASSERT_EQ(lines[21].rfind("show ", 0), 0u);
    lines[18] = "setup title \"alpah\" 0";
    lines[21] = "shwo" + lines[21].substr(4);
    std::string typed;
    for (const std::string& l : lines)
        typed += l + "\n";
    WriteTextFile(dir + "/script.txt", typed);
    WritePictures(dir);

    std::string shown;
    for (const std::string& l : Indented(page)) {
        if (l.rfind("script.txt:", 0) == 0) shown += l + "\n";
    }
    PlayerResult r = RunPlayer(dir, {"--check"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, shown);
}

TEST_F(TutorialTest, ItsPackPlaysWithThePasswordItGives)
{
    const std::string page = Tutorial();
    const std::vector<std::string> commands = Indented(page);
    WriteTextFile(dir + "/script.txt", Fenced(page, "# My first demo"));
    WritePictures(dir);
    // The player reads a stream by what it holds, not by its name.
    Spit(dir + "/song.ogg", ToneWav(44100, 1, 6000.0));

    PlayerResult check = RunPlayer(dir, {"--check"});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.err, "");

    const std::string password = LineStarting(commands, "echo '");
    const std::string pack = LineStarting(commands, "quorvex-pak create data.pak");
    ASSERT_EQ(password, "echo 'my secret' > pw.txt");
    ASSERT_NE(pack.find("--from-script script.txt"), std::string::npos) << pack;
    ASSERT_EQ(system(("cd '" + dir + "' && " + password).c_str()), 0);
    ToolRun packed =
        RunTool("quorvex-pak", pack.substr(std::string("quorvex-pak ").size()), "pak-out.txt", "pak-err.txt", "");
    ASSERT_EQ(packed.status, 0) << packed.err;
    // Only the pack and the password stay: what plays comes from the pack.
    for (const char* loose : {"script.txt", "sky.png", "logo.png", "song.ogg", "pak-out.txt", "pak-err.txt"})
        ASSERT_EQ(remove((dir + "/" + loose).c_str()), 0) << loose;

    // The render step's options, with a capture in place of ffmpeg.
    const std::string render = LineStarting(commands, "quorvex --password-file pw.txt --render");
    ASSERT_FALSE(render.empty());
    PlayerResult play = RunPlayer(dir, {"--password-file", "pw.txt", "--capture", "out", "--frames", "10000"});
    ASSERT_EQ(play.status, 0) << play.err;
    EXPECT_EQ(play.err.find("cannot be read"), std::string::npos) << play.err;
    RgbImage frame;
    ASSERT_TRUE(ReadPng(dir + "/out/frame-10000.png", &frame));
    // The sky's orange at the top, and the logo's white somewhere.
    const unsigned char* top = frame.At(frame.width / 2, 2);
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 80);
    bool white = false;
    for (int y = 0; y < frame.height && !white; ++y) {
        for (int x = 0; x < frame.width && !white; ++x) {
            const unsigned char* p = frame.At(x, y);
            white = p[0] > 240 && p[1] > 240 && p[2] > 240;
        }
    }
    EXPECT_TRUE(white);
}

}  // namespace
