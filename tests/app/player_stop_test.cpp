// A run that cannot be seen is not started, and every run stops cleanly when
// asked to from outside (Ctrl-C, a request to terminate): what it wrote is
// whole, and the status says how it ended.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/player_run.h"
#include "tests/support/skip_or_fail.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wav_builder.h"

namespace {

// Compared whole with the run's standard error, so any change to this wording must be made here
// too.
const char kNoDisplay[] =
    "quorvex: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set); to make a video use "
    "--render OUT.mp4, to write the frames use --capture DIR\n";

// Ten minutes of red with a tone: a run that is not stopped goes on and on.
TempFolder LongDemo()
{
    TempFolder demo;
    const std::string& dir = demo.Path();
    std::vector<unsigned char> tone = ToneWav(44100, 2, 8000.0);
    WriteTextFile(dir + "/tone.wav", std::string(tone.begin(), tone.end()));
    // CRLF line ends; 600000 ms is the ten minutes, and the Clear layer with colorR 1 paints the
    // frames red.
    WriteTextFile(dir + "/script.txt",
                  "windowsize 64 48\r\nduration 600000\r\nmusic \"tone.wav\" no\r\n"
                  "declare \"Clear\" \"bg\"\r\nsetup bg \"colorR\" 1\r\nshow 0 bg 0\r\n");
    return demo;
}

// A missing file gives an empty string, which ExpectWholeProfile's first assertion catches.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Sorted names starting "frame-"; a folder that does not exist yet gives an empty list, so polling
// can start before the capture makes it.
std::vector<std::string> FramesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            if (std::string(e->d_name).rfind("frame-", 0) == 0) names.push_back(e->d_name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Reads four bytes least significant first; the caller must keep at + 4 within the string, which
// ExpectWholeWav's size assertion does for offsets 4 and 40.
uint32_t Le32(const std::string& s, size_t at)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

// A CSV whose every line is ended and has the header's columns.
void ExpectWholeProfile(const std::string& path)
{
    const std::string csv = ReadFile(path);
    ASSERT_FALSE(csv.empty()) << path;
    // A run stopped in the middle of a row would leave a last line with no '\n'.
    EXPECT_EQ(csv.back(), '\n') << "the last row is cut off";
    std::istringstream lines(csv);
    std::string header;
    std::getline(lines, header);
    EXPECT_EQ(header.rfind("time_ms,frame_ms,pass_us,", 0), 0u) << header;
    // Every row must have as many commas as the header, so a row cut short fails with its number.
    const auto columns = std::count(header.begin(), header.end(), ',');
    int rows = 0;
    for (std::string row; std::getline(lines, row); ++rows)
        EXPECT_EQ(std::count(row.begin(), row.end(), ','), columns) << "row " << rows << ": " << row;
    EXPECT_GT(rows, 0) << "frames were drawn before the stop";
}

// A WAV whose header gives the sizes the file really has.
void ExpectWholeWav(const std::string& path)
{
    const std::string wav = ReadFile(path);
    // The standard 44-byte header: a 1044-byte file needs 1036 at offset 4 (the RIFF size) and
    // 1000 at offset 40 (the data size). A header never updated after the stop fails these.
    ASSERT_GT(wav.size(), 44u) << path;
    EXPECT_EQ(wav.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(Le32(wav, 40), wav.size() - 44);
}

TEST(PlayerStopTest, WithoutADisplayALiveRunSaysWhatToDoInsteadAndEndsAtOnce)
{
    const TempFolder demo = LongDemo();
    const std::string& dir = demo.Path();
    // Three kinds of live run, plain, --dev and one with a start and a profile, each exit with 1
    // and the exact message.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"--dev"}, {"--start", "1000", "--profile", "p.csv"}}) {
        PlayerResult r = RunPlayer(dir, args, PlayerDisplay::kNone);
        EXPECT_EQ(r.status, 1) << args.size();
        EXPECT_EQ(r.err, kNoDisplay);
    }
    // The profile file would exist had the run begun anything before the display check.
    EXPECT_FALSE(FileExists(dir + "/p.csv")) << "nothing is begun";
    // Runs that draw for files need no display.
    PlayerResult capture = RunPlayer(dir, {"--capture", "out", "--frames", "50"}, PlayerDisplay::kNone);
    EXPECT_EQ(capture.status, 0) << capture.err;
    // Frames are named by number, so the 50th frame is frame-50.png.
    EXPECT_TRUE(FileExists(dir + "/out/frame-50.png"));
}

// One stop case: the arguments, the signal sent and the display the run gets.
struct StopCase {
    const char* what;
    std::vector<std::string> args;
    int signal;
    PlayerDisplay display;
};

// Lets gtest print a case by its name.
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.what; }

class PlayerStopsWhenAsked : public ::testing::TestWithParam<StopCase> {};

TEST_P(PlayerStopsWhenAsked, EndsCleanlyWithTheConventionalStatus)
{
    const StopCase& c = GetParam();
    // Live cases need the tests' X server; capture and render cases run with no display.
    if (c.display == PlayerDisplay::kTests && !TestsHaveDisplay()) {
        SKIP_OR_FAIL_IN_CI("a live run needs the tests' X server (run them through scripts/test)");
    }
    const bool render = std::find(c.args.begin(), c.args.end(), "--render") != c.args.end();
    // A render needs ffmpeg on the path, so without it the case is skipped.
    if (render && system("ffmpeg -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed";
    const TempFolder demo = LongDemo();
    const std::string& dir = demo.Path();
    std::vector<std::string> args = c.args;
    // With this flag the player prints "first frame: " once, which the wait below takes as the
    // sign that drawing has begun.
    args.push_back("--first-frame-time");
    RunningPlayer player(dir, args, c.display);
    ASSERT_TRUE(player.Started());
    ASSERT_TRUE(player.WaitFor("first frame: ", 120)) << player.Err();
    // Let it write for a while, as a demo maker would before pressing Ctrl-C.
    const bool capture = std::find(c.args.begin(), c.args.end(), "--capture") != c.args.end();
    // A capture case waits up to 200 polls of 50 ms for five frames, then every case runs a
    // further 300 ms before the signal.
    for (int i = 0; i < 200 && capture && FramesIn(dir + "/out").size() < 5; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Ctrl-C reaches everything the terminal runs; kill names one process.
    if (c.signal == SIGINT) {
        player.SignalGroup(c.signal);
    } else {
        player.Signal(c.signal);
    }
    PlayerResult r = player.Wait(60);
    // 128 plus the signal number: 143 for SIGTERM (15), 130 for SIGINT (2).
    EXPECT_EQ(r.status, 128 + c.signal) << r.err;

    if (std::find(c.args.begin(), c.args.end(), "--profile") != c.args.end()) ExpectWholeProfile(dir + "/p.csv");
    if (capture) {
        // Every frame on disk must read as a whole PNG of the script's 64-pixel width; a frame cut
        // off mid-write fails ReadPng.
        const std::vector<std::string> frames = FramesIn(dir + "/out");
        EXPECT_GE(frames.size(), 5u);
        for (const std::string& f : frames) {
            RgbImage image;
            ASSERT_TRUE(ReadPng(dir + "/out/" + f, &image)) << f << " is not a whole PNG";
            EXPECT_EQ(image.width, 64);
        }
        ExpectWholeWav(dir + "/out/audio.wav");
        // The count in the message must equal the frames actually found in the folder.
        EXPECT_NE(r.err.find("capture: interrupted; " + std::to_string(frames.size()) +
                             " frame(s) and audio.wav written to out\n"),
                  std::string::npos)
            << r.err;
    }
    if (render) {
        EXPECT_NE(r.err.find("render: interrupted; out.mp4 not written\n"), std::string::npos) << r.err;
        // An interrupted render leaves neither the output nor its intermediate video or partial
        // file.
        for (const char* left : {"out.mp4", "out.mp4.video.mp4", "out.mp4.part"})
            EXPECT_FALSE(FileExists(dir + "/" + left)) << left;
    }
}

// The lambda names each instance by `what`, so each `what` has to be a valid gtest name of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Runs, PlayerStopsWhenAsked,
    ::testing::Values(StopCase{"LiveTerm", {"--profile", "p.csv"}, SIGTERM, PlayerDisplay::kTests},
                      StopCase{"LiveInt", {"--profile", "p.csv"}, SIGINT, PlayerDisplay::kTests},
                      StopCase{"DevTerm", {"--dev", "--profile", "p.csv"}, SIGTERM, PlayerDisplay::kTests},
                      StopCase{"CaptureInt", {"--capture", "out", "--profile", "p.csv"}, SIGINT, PlayerDisplay::kNone},
                      StopCase{"CaptureTerm", {"--capture", "out"}, SIGTERM, PlayerDisplay::kNone},
                      StopCase{"RenderTerm", {"--render", "out.mp4"}, SIGTERM, PlayerDisplay::kNone},
                      StopCase{"RenderInt", {"--render", "out.mp4"}, SIGINT, PlayerDisplay::kNone}),
    [](const ::testing::TestParamInfo<StopCase>& run) { return std::string(run.param.what); });

}  // namespace
