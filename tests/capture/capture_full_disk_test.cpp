// Captures and renders onto a full disk (a small tmpfs): the first write
// that fails ends the run with one message naming the file and the reason,
// nothing partial stays behind, and only whole files are counted.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/player_run.h"
#include "tests/support/temp_folder.h"

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Noise, which no PNG or H.264 encoder can make small: a few frames of it
// fill two megabytes.
void WriteNoiseTga(const std::string& path, int size)
{
    std::string file(18, '\0');
    file[2] = 2;
    file[12] = static_cast<char>(size & 255);
    file[13] = static_cast<char>(size >> 8);
    file[14] = static_cast<char>(size & 255);
    file[15] = static_cast<char>(size >> 8);
    file[16] = 24;
    uint32_t x = 2463534242u;
    for (int i = 0; i < size * size * 3; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        file.push_back(static_cast<char>(x));
    }
    WriteTextFile(path, file);
}

// A demo of turning noise at 512 x 512 (big frames), or of a small red
// picture (tiny frames; the sound is what grows).
std::string NoiseScript(int duration)
{
    return "windowsize 512 512\r\nduration " + std::to_string(duration) +
           "\r\nloadtexture \"noise.tga\" \"noise\" no no no\r\ndeclare \"Quad\" \"noise\"\r\n"
           "setup noise \"texture\" \"noise\"\r\nshow 0 noise 0\r\nslide 0 noise \"rotateZ\" 0 360 " +
           std::to_string(duration) + "\r\n";
}

const char kRedScript[] =
    "windowsize 32 24\r\nduration 60000\r\ndeclare \"Clear\" \"bg\"\r\nsetup bg \"colorR\" 1\r\nshow 0 bg 0\r\n";

// Whether `text` is `pattern`, in which '#' stands for one digit and '*' for
// one or more characters other than '/'.
bool Matches(const char* text, const char* pattern)
{
    switch (*pattern) {
        case 0:
            return *text == 0;
        case '*':
            for (const char* rest = text; *rest != 0 && *rest != '/';)
                if (Matches(++rest, pattern + 1)) return true;
            return false;
        case '#':
            return *text >= '0' && *text <= '9' && Matches(text + 1, pattern + 1);
        default:
            return *text == *pattern && Matches(text + 1, pattern + 1);
    }
}

bool Matches(const std::string& text, const std::string& pattern) { return Matches(text.c_str(), pattern.c_str()); }

// A 2 MB file system of its own in the test's folder, unmounted afterwards.
class FullDiskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = temp.Path();
        disk = dir + "/disk";
        ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
        if (geteuid() != 0) {
            GTEST_SKIP() << "a full disk is made by mounting a 2 MB tmpfs, which needs root; not root here";
        }
        if (system(("mount -t tmpfs -o size=2m tmpfs '" + disk + "' 2>/dev/null").c_str()) != 0) {
            GTEST_SKIP() << "a full disk is made by mounting a 2 MB tmpfs, and mounting is not allowed here";
        }
        mounted = true;
        WriteNoiseTga(dir + "/noise.tga", 512);
    }
    void TearDown() override
    {
        if (mounted) {
            EXPECT_EQ(system(("umount '" + disk + "'").c_str()), 0);
        }
    }

    // The one failure message, a line of its own: the file and the
    // system's reason, as one of `lines` (see Matches).
    void ExpectOneFailure(const PlayerResult& r, const std::string& what, const std::vector<std::string>& lines)
    {
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(Count(r.err, what + ": cannot"), 1u) << r.err;
        bool found = false;
        std::istringstream err(r.err);
        std::string line;
        while (std::getline(err, line))
            for (const std::string& wanted : lines)
                found = found || Matches(line, what + ": cannot write " + wanted);
        EXPECT_TRUE(found) << "wanted " << lines.front() << " in:\n" << r.err;
    }

    TempFolder temp;
    std::string dir;
    std::string disk;
    bool mounted = false;
};

// What a stopped capture left: whole PNGs only, as many as it says, and an
// audio.wav only when whole and said.
void ExpectOnlyWholeFiles(const PlayerResult& r, const std::string& folder, const std::string& said, int size)
{
    int frames = 0;
    bool wav = false;
    for (const std::string& name : Names(folder)) {
        const std::string path = folder + "/" + name;
        if (name == "audio.wav") {
            wav = true;
            const std::string bytes = ReadFile(path);
            ASSERT_GE(bytes.size(), 44u);
            const auto le32 = [&](size_t at) {
                return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
                       static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
                       static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
                       static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
            };
            EXPECT_EQ(le32(4), bytes.size() - 8) << "audio.wav is not whole";
            EXPECT_EQ(le32(40), bytes.size() - 44) << "audio.wav is not whole";
            continue;
        }
        ASSERT_EQ(name.rfind("frame-", 0), 0u) << name << " was left behind";
        RgbImage image;
        ASSERT_TRUE(ReadPng(path, &image)) << name << " is empty or cut off";
        EXPECT_EQ(image.width, size);
        ++frames;
    }
    // Nothing more is drawn or said after the failure but what was kept.
    const std::string summary = "capture: stopped; " + std::to_string(frames) + " frame(s)" +
                                (wav ? " and audio.wav" : "") + " written to " + said + "\n";
    const size_t failure = r.err.find("capture: cannot write ");
    ASSERT_NE(failure, std::string::npos) << r.err;
    const size_t after = r.err.find('\n', failure) + 1;
    EXPECT_EQ(r.err.substr(after), summary) << r.err;
}

TEST_F(FullDiskTest, CaptureStopsAtTheFirstFrameThatDoesNotFit)
{
    WriteTextFile(dir + "/script.txt", NoiseScript(10000));
    PlayerResult r = RunPlayer(dir, {"--capture", "disk/out"});
    ExpectOneFailure(r, "capture", {"disk/out/frame-######.png: No space left on device"});
    ExpectOnlyWholeFiles(r, disk + "/out", "disk/out", 512);
    EXPECT_EQ(r.err.find("frame 30 of"), std::string::npos) << "it went on after the failure:\n" << r.err;
}

TEST_F(FullDiskTest, CaptureStopsWhenTheSoundNoLongerFits)
{
    // Two listed frames: the first is written at once, the second lies
    // beyond where the sound (176 kB a second) fills the disk.
    WriteTextFile(dir + "/script.txt", kRedScript);
    PlayerResult r = RunPlayer(dir, {"--capture", "disk/out", "--frames", "100,50000"});
    ExpectOneFailure(r, "capture", {"disk/out/audio.wav: No space left on device"});
    EXPECT_FALSE(FileExists(disk + "/out/audio.wav")) << "the cut-off sound stays";
    EXPECT_TRUE(FileExists(disk + "/out/frame-100.png"));
    ExpectOnlyWholeFiles(r, disk + "/out", "disk/out", 32);
    EXPECT_EQ(r.err.find("never reached"), std::string::npos) << r.err;
}

TEST_F(FullDiskTest, RenderLeavesNoPartOfAVideoThatDidNotFit)
{
    if (system("ffmpeg -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed";
    WriteTextFile(dir + "/script.txt", NoiseScript(10000));
    PlayerResult r = RunPlayer(dir, {"--render", "disk/out.mp4", "--fps", "25"});
    ExpectOneFailure(r, "render", {"disk/out.mp4: *", "disk/out.mp4.video.mp4: *"});
    EXPECT_NE(r.err.find("render: stopped; disk/out.mp4 not written\n"), std::string::npos) << r.err;
    EXPECT_TRUE(Names(disk).empty()) << Names(disk).front() << " was left behind";
}

TEST_F(FullDiskTest, RenderStopsWhenItsScratchSoundDoesNotFit)
{
    if (system("ffmpeg -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed";
    WriteTextFile(dir + "/script.txt", kRedScript);
    PlayerResult r = RunPlayer(dir, {"--render", "out.mp4", "--fps", "10"}, PlayerDisplay::kNone, {"TMPDIR=" + disk});
    ExpectOneFailure(r, "render", {disk + "/quorvex-render-*/audio.wav: No space left on device"});
    EXPECT_NE(r.err.find("render: stopped; out.mp4 not written\n"), std::string::npos) << r.err;
    EXPECT_TRUE(Names(disk).empty()) << "the scratch folder stays";
    for (const char* left : {"out.mp4", "out.mp4.video.mp4", "out.mp4.part"})
        EXPECT_FALSE(FileExists(dir + "/" + left)) << left;
}

}  // namespace
