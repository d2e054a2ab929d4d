/*
 * Runs the built quorvex binary on scratch folders, through RunPlayer or a shell, and checks its
 * exit status, its standard error and the frames and MP4 files it writes. Captures and renders
 * need no display and run everywhere; live runs go through NEED_DISPLAY, which skips or fails in
 * CI without the tests' X server, and render tests skip when ffmpeg is missing. In these tests
 * status 0 ends a finished run, 1 a run or check that failed, and 2 a refused command line.
 * Output, FrameIsRed and Pak are helpers shared by several tests.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <sys/wait.h>
#include <time.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tests/support/player_run.h"
#include "tests/support/skip_or_fail.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wav_builder.h"

namespace {

// Counts entries starting "frame-"; a folder that was never made counts 0, as an empty capture
// expects.
int CountFrames(const std::string& folder)
{
    int n = 0;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            if (std::string(e->d_name).rfind("frame-", 0) == 0) ++n;
        }
        closedir(d);
    }
    return n;
}

// Live runs open their window on the tests' X server.
#define NEED_DISPLAY()                                                                                  \
    do {                                                                                                \
        if (!TestsHaveDisplay()) {                                                                      \
            SKIP_OR_FAIL_IN_CI("a live run needs the tests' X server (run them through scripts/test)"); \
        }                                                                                               \
    } while (0)

// A folder with no script is not an error: status 0 and exactly one line.
TEST(PlayerTest, EmptyFolderOpensAndClosesAtOnce)
{
    NEED_DISPLAY();
    TempFolder temp;
    const std::string& dir = temp.Path();
    PlayerResult r = RunPlayer(dir, {}, PlayerDisplay::kTests);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "script.txt: not found; nothing to play\n");
}

TEST(PlayerTest, CaptureOfAnEmptyFolderDrawsNothingAndSaysSo)
{
    TempFolder temp;
    const std::string& dir = temp.Path();
    PlayerResult r = RunPlayer(dir, {"--capture", "out"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("nothing to draw"), std::string::npos) << r.err;
    EXPECT_EQ(CountFrames(dir + "/out"), 0);
}

// The capture folder's parents do not exist, so it cannot be made; no "frame 30 of" progress line
// shows that the run stopped before drawing.
TEST(PlayerTest, CaptureIntoAFolderThatCannotBeMadeFailsAtOnce)
{
    TempFolder temp;
    const std::string& dir = temp.Path();
    WriteTextFile(dir + "/script.txt", "duration 100000\r\n");
    PlayerResult r = RunPlayer(dir, {"--capture", "no/such/folder"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("capture: cannot create no/such/folder"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("frame 30 of"), std::string::npos) << "it should not play on";
}

TEST(PlayerTest, MusicWithAnAbsurdSampleRateIsNamedAndSkipped)
{
    // A 16-bit mono WAV whose header claims 1442849314 Hz.
    const uint32_t rate = 1442849314u, dataBytes = 775;
    // A header, then dataBytes of filler from i * 7 cut to a byte, then AppendWavPad.
    std::vector<uint8_t> wav;
    AppendWavHeader(&wav, rate, 1, 16, dataBytes);
    for (uint32_t i = 0; i < dataBytes; ++i)
        wav.push_back(static_cast<uint8_t>(i * 7));
    AppendWavPad(&wav, dataBytes);

    TempFolder temp;
    const std::string& dir = temp.Path();
    WriteTextFile(dir + "/bad.wav", std::string(wav.begin(), wav.end()));
    WriteTextFile(dir + "/script.txt", "windowsize 64, 64\r\nduration 200\r\nmusic \"bad.wav\" no\r\n");
    // Checked after the files are built, before the one live run.
    NEED_DISPLAY();
    PlayerResult r = RunPlayer(dir, {}, PlayerDisplay::kTests);
    EXPECT_EQ(r.status, 0) << r.err;
    // The message names the file and the rate, and the run still ends with status 0: the music is
    // skipped, not the demo.
    EXPECT_NE(r.err.find("quorvex: music bad.wav: a sample rate of 1442849314 Hz is outside 1000 to 768000 Hz"),
              std::string::npos)
        << r.err;
}

TEST(PlayerTest, TheLibrariesSpeakOnlyWithVerbose)
{
    if (!TestsHaveDisplay()) GTEST_SKIP() << "a live run needs the tests' X server";
    TempFolder temp;
    const std::string& dir = temp.Path();
    WriteTextFile(dir + "/script.txt", "windowsize 64 48\nduration 200\ndeclare \"Clear\" \"bg\"\nshow 0 bg 0\n");
    // A sound configuration naming a card no machine has: ALSA complains.
    WriteTextFile(dir + "/asound.conf", "pcm.!default {\n type hw\n card \"nosuchcard\"\n}\n");
    const std::vector<std::string> env = {"SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=" + dir + "/asound.conf"};
    PlayerResult verbose = RunPlayer(dir, {"--verbose"}, PlayerDisplay::kTests, env);
    EXPECT_EQ(verbose.status, 0) << verbose.err;
    // If even the verbose run shows no ALSA text, the build does not play through ALSA and the
    // rest proves nothing.
    if (verbose.err.find("ALSA lib") == std::string::npos) GTEST_SKIP() << "this SDL does not play through ALSA";
    PlayerResult quiet = RunPlayer(dir, {}, PlayerDisplay::kTests, env);
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err.find("ALSA lib"), std::string::npos) << quiet.err;
    // The player's own word on it still comes.
    EXPECT_NE(quiet.err.find("quorvex: no audio device could be opened"), std::string::npos) << quiet.err;
}

// --help gives 0, and each refused command line gives 2; "10,x" is a frame list with a word in it.
TEST(PlayerTest, HelpAndBadOptions)
{
    TempFolder temp;
    const std::string& dir = temp.Path();
    EXPECT_EQ(RunPlayer(dir, {"--help"}).status, 0);
    PlayerResult bad = RunPlayer(dir, {"--frobnicate"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("unknown option --frobnicate"), std::string::npos);
    // An --fps of 0 is refused as a bad command line.
    EXPECT_EQ(RunPlayer(dir, {"--capture", "out", "--fps", "0"}).status, 2);
    EXPECT_EQ(RunPlayer(dir, {"--frames", "10"}).status, 2);  // needs --capture
    EXPECT_EQ(RunPlayer(dir, {"--capture", "out", "--frames", "10,x"}).status, 2);
}

// Declared here because tests above its definition use it.
std::string Output(const std::string& command);

// A small script that clears the frame to red.
const char kRedScript[] =
    "windowsize 32 24\r\nduration 200\r\ndeclare \"Clear\" \"bg\"\r\n"
    "setup bg \"colorR\" 1\r\nshow 0 bg 0\r\n";

// Checks the size and that the centre pixel is close to pure red: red above 240, green and blue
// below 15.
bool FrameIsRed(const std::string& path, int width, int height)
{
    RgbImage image;
    if (!ReadPng(path, &image)) return false;
    EXPECT_EQ(image.width, width) << path;
    EXPECT_EQ(image.height, height) << path;
    const unsigned char* p = image.At(width / 2, height / 2);
    return p[0] > 240 && p[1] < 15 && p[2] < 15;
}

// `args` is pasted in unquoted, so callers quote words with spaces themselves, as the password
// below is; the result is system()'s raw status, 0 on success.
int Pak(const std::string& dir, const std::string& args)
{
    return system(
        ("cd '" + dir + "' && '" + std::string(QUORVEX_BINARY_DIR) + "/quorvex-pak' " + args + " >/dev/null 2>&1")
            .c_str());
}

TEST(PlayerTest, PlaysTheFolderNamedOnTheCommandLineAtAnySize)
{
    TempFolder temp;
    const std::string& dir = temp.Path();
    // A folder name with a space checks that one argument reaches the player whole.
    ASSERT_EQ(system(("mkdir '" + dir + "/my demo'").c_str()), 0);
    WriteTextFile(dir + "/my demo/script.txt", kRedScript);
    // --size 40x30 overrides the script's windowsize of 32 by 24.
    PlayerResult r = RunPlayer(dir, {"my demo", "--size", "40x30", "--capture", "out", "--frames", "50"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(FrameIsRed(dir + "/out/frame-50.png", 40, 30));

    // A missing folder is a refused command line, status 2, with one exact line.
    PlayerResult missing = RunPlayer(dir, {"no-such-folder"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "quorvex: no folder no-such-folder\n");
}

TEST(PlayerTest, PackWithAnotherPasswordFromAFileOrTheEnvironment)
{
    TempFolder temp;
    const std::string& dir = temp.Path();
    WriteTextFile(dir + "/script.txt", kRedScript);
    // The loose script is deleted after packing, so red frames can only come from the pack.
    ASSERT_EQ(Pak(dir, "create other.pak -p 's3cret words' script.txt"), 0);
    ASSERT_EQ(remove((dir + "/script.txt").c_str()), 0);
    // The file ends with a newline, and the run below still opens the pack, so the newline is not
    // taken as part of the password.
    WriteTextFile(dir + "/pw.txt", "s3cret words\n");

    PlayerResult r =
        RunPlayer(dir, {"--pack", "other.pak", "--password-file", "pw.txt", "--capture", "a", "--frames", "50"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(FrameIsRed(dir + "/a/frame-50.png", 32, 24)) << r.err;

    // Unset right after the run so later runs do not inherit the password.
    setenv("QUORVEX_PACK_PASSWORD", "s3cret words", 1);
    r = RunPlayer(dir, {"--pack", "other.pak", "--capture", "b", "--frames", "50"});
    unsetenv("QUORVEX_PACK_PASSWORD");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(FrameIsRed(dir + "/b/frame-50.png", 32, 24)) << r.err;

    // The built-in password does not open it: said so, then loose files.
    NEED_DISPLAY();
    // Without the pack's password the player falls back to loose files and still ends with status
    // 0.
    r = RunPlayer(dir, {"--pack", "other.pak"}, PlayerDisplay::kTests);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "quorvex: other.pak cannot be read (wrong password, or the pack is damaged); reading loose "
              "files from the working directory instead\n"
              "script.txt: not found; nothing to play\n");

    // A missing pack gives its own message; only the text is checked here.
    r = RunPlayer(dir, {"--pack", "none.pak"}, PlayerDisplay::kTests);
    EXPECT_EQ(r.err,
              "quorvex: pack none.pak: no such file; reading loose files from the working directory\n"
              "script.txt: not found; nothing to play\n");
    // A password file that does not exist is a refused command line.
    EXPECT_EQ(RunPlayer(dir, {"--password-file", "nothing.txt"}).status, 2);
}

TEST(PlayerTest, DamagedPackFallsBackToLooseFilesAndSaysWhy)
{
    TempFolder temp;
    const std::string& dir = temp.Path();
    WriteTextFile(dir + "/script.txt", kRedScript);
    WriteTextFile(dir + "/data.pak", "this is not an archive");
    // A broken data.pak is named, and the capture still draws red from the loose script.
    PlayerResult r = RunPlayer(dir, {"--capture", "out", "--frames", "50"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("quorvex: data.pak cannot be read (not a RAR archive); reading loose files "
                         "from the working directory instead\n"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(FrameIsRed(dir + "/out/frame-50.png", 32, 24));
}

TEST(PlayerTest, MusicThatCannotPlayIsNamed)
{
    NEED_DISPLAY();
    TempFolder temp;
    const std::string& dir = temp.Path();
    WriteTextFile(dir + "/bad.xm", "no module in here at all");
    // Each bad music line gives exactly one line and the demo plays on with status 0; "yes" on the
    // music line asks for a tracker module.
    struct {
        const char* line;
        const char* says;
    } cases[] = {
        {"music \"none.ogg\" no", "quorvex: music file \"none.ogg\" not found; the demo plays without sound\n"},
        {"music \"bad.xm\" yes",
         "quorvex: music file \"bad.xm\" cannot be played as a tracker module (the music line says yes: a "
         "module); the demo plays without sound\n"},
    };
    for (const auto& c : cases) {
        WriteTextFile(dir + "/script.txt", std::string("duration 50\r\n") + c.line + "\r\n");
        PlayerResult r = RunPlayer(dir, {}, PlayerDisplay::kTests);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.says);
    }
}

TEST(PlayerTest, NoAudioDeviceIsOneLine)
{
    NEED_DISPLAY();
    TempFolder temp;
    const std::string& dir = temp.Path();
    WriteTextFile(dir + "/script.txt", "duration 50\r\n");
    std::string err = dir + "/err.txt";
    // Run through the shell so only standard error goes to err.txt; WEXITSTATUS takes the exit
    // code out of system()'s status.
    int raw = system(("cd '" + dir + "' && env SDL_AUDIODRIVER=no-such-driver '" + std::string(QUORVEX_BINARY_DIR) +
                      "/quorvex' 2>err.txt")
                         .c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    FILE* f = fopen(err.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char text[512] = {};
    // At most 511 bytes are read, enough for the one line expected.
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    std::string said(text, n);
    EXPECT_EQ(said.rfind("quorvex: no audio device could be opened (", 0), 0u) << said;
    EXPECT_NE(said.find("); the demo plays without sound\n"), std::string::npos) << said;
    // One newline in all: the message must not come with extra driver output.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST(PlayerTest, StartBeginsLivePlayAtThatTime)
{
    TempFolder temp;
    const std::string& dir = temp.Path();
    WriteTextFile(dir + "/script.txt", kRedScript);
    // The frame at 100 ms lies before the 120 ms start, so the run ends with 1, yet frame 150 is
    // still drawn red.
    PlayerResult r = RunPlayer(dir, {"--start", "120", "--capture", "out", "--frames", "100,150"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the frame at 100 ms lies before the start (120 ms)"), std::string::npos) << r.err;
    EXPECT_TRUE(FrameIsRed(dir + "/out/frame-150.png", 32, 24));
}

TEST(PlayerTest, VersionAndHelpGoToStandardOutput)
{
    const std::string player = "'" + std::string(QUORVEX_BINARY_DIR) + "/quorvex'";
    // Standard error is thrown away, so the text checked here came on standard output.
    std::string version = Output(player + " --version 2>/dev/null");
    EXPECT_EQ(version.rfind("quorvex ", 0), 0u) << version;
    EXPECT_EQ(version.back(), '\n');
    std::string help = Output(player + " --help 2>/dev/null");
    for (const char* option :
         {"--pack FILE", "--password-file FILE", "QUORVEX_PACK_PASSWORD", "--size WxH", "--fullscreen", "--windowed",
          "--stretch", "--start MS", "--dev", "--render OUT.mp4", "--verbose", "[DIR]"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(PlayerTest, CheckNamesEveryMistakeAtItsLine)
{
    TempFolder temp;
    const std::string& dir = temp.Path();
    ASSERT_EQ(system(("mkdir '" + dir + "/d'").c_str()), 0);
    struct Case {
        std::string script;  // null-free; "<none>" writes no script at all
        std::vector<std::string> args;
        std::string err;
        int status;
    } cases[] = {
        {"windowsize 64 48\nduration 100\ndeclare \"Clear\" \"bg\"\nshow 0 bg 0\n", {"--check", "d"}, "", 0},
        {"duration 100\nhdie 0 bg\n",
         {"--check", "d"},
         "d/script.txt:2: unknown keyword \"hdie\" (did you mean \"hide\"?); the line is ignored\n",
         1},
        {"declare \"Quad\" \"q\"\r\nsetup q \"alpah\" 1\r\nwindowsize 800 abc\r\n",
         {"d", "--check"},
         "d/script.txt: no \"duration\" line: the duration is 0 and the demo ends at once\n"
         "d/script.txt:2: Quad has no parameter \"alpah\", did you mean \"alpha\"?\n"
         "d/script.txt:3: Expected INTEGER parameter 1 (abc)\n",
         1},
        {"music \"song.ogg\" no\r\nduration 8,000\r\n",
         {"--check", "d"},
         "d/script.txt:1: music file \"song.ogg\" is not in the folder d\n"
         "d/script.txt:2: unexpected \"000\" after the last parameter of \"duration\" (a comma separates "
         "parameters: 8,000 is read as 8; write 8000); it is not read\n",
         1},
        {"<none>", {"--check", "d"}, "d/script.txt: not found; nothing to play\n", 1},
    };
    for (const Case& c : cases) {
        remove((dir + "/d/script.txt").c_str());
        if (c.script != "<none>") WriteTextFile(dir + "/d/script.txt", c.script);
        PlayerResult r = RunPlayer(dir, c.args);
        EXPECT_EQ(r.err, c.err) << c.script;
        EXPECT_EQ(r.status, c.status) << c.script;
    }
    // A pack that cannot be read is a finding even when loose files stand in.
    WriteTextFile(dir + "/d/script.txt", "duration 100\n");
    WriteTextFile(dir + "/d/data.pak", "Rar! but not really");
    PlayerResult r = RunPlayer(dir, {"--check", "d"});
    EXPECT_EQ(r.status, 1);
    // Status 1 though the script itself is fine: the broken pack alone is the finding.
    EXPECT_EQ(r.err, "quorvex: d/data.pak cannot be read (not a RAR archive); reading loose files from d instead\n");
}

// What a command prints on standard output.
std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// Both tools are needed: ffmpeg to make and decode the video, ffprobe to read its streams.
bool HaveFfmpeg() { return system("ffmpeg -version >/dev/null 2>&1 && ffprobe -version >/dev/null 2>&1") == 0; }

TEST(PlayerTest, RenderMakesAnMp4WithTheMusicAtAnySize)
{
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    TempFolder temp;
    const std::string& dir = temp.Path();
    std::vector<unsigned char> tone = ToneWav(44100, 2, 12000.0);
    WriteTextFile(dir + "/tone.wav", std::string(tone.begin(), tone.end()));
    WriteTextFile(dir + "/script.txt",
                  "windowsize 32 24\nduration 1000\nmusic \"tone.wav\" no\n"
                  "declare \"Clear\" \"bg\"\nsetup bg \"colorB\" 1\nshow 0 bg 0\n");
    // 1000 ms at 20 fps makes the 20 frames the message names; the odd width 97 tests the padding.
    PlayerResult r = RunPlayer(dir, {"--render", "out.mp4", "--fps", "20", "--size", "97x64"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("render: 20 frame(s) with their music written to out.mp4"), std::string::npos) << r.err;
    const std::string mp4 = "'" + dir + "/out.mp4'";
    std::string streams = Output("ffprobe -v error -show_entries stream=codec_type,width,height -of csv=p=0 " + mp4);
    // The odd width is padded by one column for the 4:2:0 colour of H.264.
    EXPECT_NE(streams.find("video,98,64"), std::string::npos) << streams;
    EXPECT_NE(streams.find("audio"), std::string::npos) << streams;
    double length = atof(Output("ffprobe -v error -show_entries format=duration -of csv=p=0 " + mp4).c_str());
    // The script's duration of 1000 ms should give about one second of video, within 0.1 s.
    EXPECT_NEAR(length, 1.0, 0.1);

    // Blue pictures, and the tone in the sound.
    ASSERT_EQ(system(("ffmpeg -loglevel error -y -ss 0.5 -i " + mp4 + " -frames:v 1 '" + dir + "/f.png'").c_str()), 0);
    RgbImage frame;
    ASSERT_TRUE(ReadPng(dir + "/f.png", &frame));
    const unsigned char* p = frame.At(48, 32);
    EXPECT_LT(p[0], 30);
    EXPECT_GT(p[2], 220);
    // The sound decoded as mono signed 16-bit samples, least significant byte first, to measure
    // its loudness.
    std::string pcm = Output("ffmpeg -loglevel error -i " + mp4 + " -f s16le -ac 1 -");
    double sum = 0;
    size_t n = pcm.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        // The two bytes are joined unsigned, then read as int16_t so the sample keeps its sign.
        const uint16_t bits = static_cast<uint16_t>(static_cast<unsigned char>(pcm[2 * i]) |
                                                    (static_cast<unsigned char>(pcm[2 * i + 1]) << 8));
        const int16_t v = static_cast<int16_t>(bits);
        sum += static_cast<double>(v) * v;
    }
    // Over 40000 samples, so most of the second of sound must be there.
    ASSERT_GT(n, 40000u);
    // The root mean square over all samples must pass 4000 of the 32767 full scale, which silence
    // would not.
    EXPECT_GT(std::sqrt(sum / n), 4000.0) << "the tone should be heard";
}

TEST(PlayerTest, RenderWithoutFfmpegSaysSo)
{
    TempFolder temp;
    const std::string& dir = temp.Path();
    WriteTextFile(dir + "/script.txt", kRedScript);
    // QUORVEX_FFMPEG names the ffmpeg the player runs; a path that does not exist stands for a
    // machine without it.
    setenv("QUORVEX_FFMPEG", "/no/such/ffmpeg", 1);
    PlayerResult r = RunPlayer(dir, {"--render", "out.mp4"});
    unsetenv("QUORVEX_FFMPEG");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("quorvex: --render needs ffmpeg, which was not found"), std::string::npos) << r.err;
    // Nothing is left at the output path when the render cannot start.
    EXPECT_FALSE(FileExists(dir + "/out.mp4"));
}

}  // namespace

TEST(PlayerTest, FirstFrameTimeIsSaidOnceAndOnlyWhenAsked)
{
    TempFolder temp;
    const std::string& dir = temp.Path();
    WriteTextFile(dir + "/script.txt", "windowsize 32, 24\r\nduration 100\r\n");
    // Wall-clock times before and after the run bound the time the player reports.
    timespec before;
    clock_gettime(CLOCK_REALTIME, &before);
    PlayerResult asked = RunPlayer(dir, {"--capture", "out", "--to", "50", "--first-frame-time"});
    timespec after;
    clock_gettime(CLOCK_REALTIME, &after);
    ASSERT_EQ(asked.status, 0) << asked.err;
    const size_t at = asked.err.find("first frame: ");
    ASSERT_NE(at, std::string::npos) << asked.err;
    // A search from just past the first match finds no second line.
    EXPECT_EQ(asked.err.find("first frame: ", at + 1), std::string::npos) << asked.err;
    // 13 is the length of "first frame: ", so atof reads the number after it as seconds since the
    // epoch.
    const double said = atof(asked.err.c_str() + at + 13);
    EXPECT_GE(said, before.tv_sec + before.tv_nsec / 1e9);
    EXPECT_LE(said, after.tv_sec + after.tv_nsec / 1e9);

    PlayerResult plain = RunPlayer(dir, {"--capture", "out2", "--to", "50"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    // Without the flag the player says nothing about the first frame.
    EXPECT_EQ(plain.err.find("first frame"), std::string::npos) << plain.err;
}
