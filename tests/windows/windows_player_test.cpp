// quorvex.exe under Wine: a live run in a window, demo folders named the
// Windows way, and the sync editor's tracks fetched over Winsock.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/player_run.h"
#include "tests/support/scripted_editor.h"
#include "tests/support/skip_or_fail.h"
#include "tests/support/sync_wire.h"
#include "tests/support/temp_folder.h"
#include "tests/windows/wine_run.h"

namespace {

const char kClearScript[] =
    "windowsize 64 48\r\nduration 1500\r\ndeclare \"Clear\" \"bg\"\r\nshow 0 bg 0\r\n"
    "command 0 bg \"colorR\" 1\r\n";

bool Red(const std::string& png)
{
    RgbImage image;
    if (!ReadPng(png, &image) || image.width == 0) return false;
    const unsigned char* p = image.At(image.width / 2, image.height / 2);
    return p[0] > 200 && p[1] < 50 && p[2] < 50;
}

class WindowsPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = WineMissing();
        if (!missing.empty()) SKIP_OR_FAIL_IN_CI(missing);
        dir = folder.Path();
    }
    TempFolder folder;
    std::string dir;
};

TEST_F(WindowsPlayer, LiveRunEndsByItsDurationAndPlaysOnWithoutSound)
{
    WriteTextFile(dir + "/script.txt", kClearScript);
    // Wine without its sound drivers: Windows sees no audio device.
    const WineResult r = RunWine(dir, WindowsProgram("quorvex.exe"), {},
                                 {"WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe,winealsa.drv,winepulse.drv,"
                                  "wineoss.drv="},
                                 120);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.rfind("quorvex: no audio device could be opened (", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("); the demo plays without sound\n"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(WindowsPlayer, LiveRunEndsOnEscape)
{
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) SKIP_OR_FAIL_IN_CI("xdotool is not installed");
    // Ten minutes of demo: only Escape ends it within the run's time limit.
    WriteTextFile(dir + "/script.txt",
                  "windowtitle \"quorvex escape test\"\r\nwindowsize 64 48\r\nduration 600000\r\n"
                  "declare \"Clear\" \"bg\"\r\nshow 0 bg 0\r\n");
    std::atomic<bool> ended{false};
    std::atomic<bool> pressed{false};
    // Keys typed at the X server reach the window that has the focus, as a
    // viewer's would; pressed again until the player has seen one.
    std::thread viewer([&] {
        while (!ended) {
            if (std::system("xdotool search --name '^quorvex escape test$' windowfocus --sync key Escape "
                            ">/dev/null 2>&1") == 0) {
                pressed = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    });
    const auto began = std::chrono::steady_clock::now();
    const WineResult r = RunWine(dir, WindowsProgram("quorvex.exe"), {}, {}, 180);
    ended = true;
    viewer.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_LT(seconds, 170) << r.err;
}

TEST_F(WindowsPlayer, LiveRunEndsOnCtrlCWithItsStatus)
{
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) SKIP_OR_FAIL_IN_CI("xdotool is not installed");
    WriteTextFile(dir + "/script.txt",
                  "windowtitle \"quorvex ctrl-c test\"\r\nwindowsize 64 48\r\nduration 600000\r\n"
                  "declare \"Clear\" \"bg\"\r\nshow 0 bg 0\r\n");
    // Ctrl-C at a terminal is SIGINT, which Wine hands to the program as the
    // console's Ctrl-C. It is sent once the window is up, when the player is
    // in its frame loop, to the one process whose command line starts with
    // the program and this run's folder.
    const std::string folder = WindowsPath(dir);
    std::atomic<bool> sent{false};
    std::thread console([&] {
        if (std::system("timeout 170 xdotool search --sync --name '^quorvex ctrl-c test$' >/dev/null 2>&1") != 0)
            return;
        std::string pattern = "'^[^ ]*quorvex\\.exe ";
        for (char c : folder) {
            if (std::string("\\.^$*+?()[]{}|").find(c) != std::string::npos) pattern += '\\';
            if (c == '\'') pattern += "'\\''";
            else pattern += c;
        }
        sent = std::system(("pkill -INT -f " + pattern + "'").c_str()) == 0;
    });
    const WineResult r = RunWine(dir, WindowsProgram("quorvex.exe"), {folder}, {}, 180);
    console.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(r.status, 130) << r.err;
}

TEST_F(WindowsPlayer, RenderWithoutFfmpegSaysHowAWindowsUserGetsIt)
{
    WriteTextFile(dir + "/script.txt", kClearScript);
    const WineResult r = RunWine(dir, WindowsProgram("quorvex.exe"), {"--render", "out.mp4"},
                                 {"QUORVEX_FFMPEG=C:\\no such folder\\ffmpeg.exe"}, 120);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "quorvex: --render needs ffmpeg, which was not found (install it, for example by putting ffmpeg.exe "
              "from ffmpeg.org on the PATH, or name it in QUORVEX_FFMPEG)\n");
}

TEST_F(WindowsPlayer, BoxesOfARunNobodyWatchesGoToStandardError)
{
    // A texture the player cannot read is told in a box; a capture, which
    // nobody watches, must never wait on one.
    WriteTextFile(dir + "/script.txt",
                  "windowsize 64 48\r\nduration 100\r\nloadtexture \"bad.tga\" \"bad\" yes no no\r\n"
                  "declare \"Clear\" \"bg\"\r\nshow 0 bg 0\r\n");
    WriteTextFile(dir + "/bad.tga", "this is no picture at all");
    const WineResult r = RunWine(dir, WindowsProgram("quorvex.exe"), {"--capture", "out", "--frames", "50"}, {}, 120);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.rfind("Script Parse Error: Error, line 3: Texture format unknown (bad.tga)\n", 0), 0u) << r.err;
    EXPECT_TRUE(FileExists(dir + "/out/frame-50.png"));
}

TEST_F(WindowsPlayer, PlaysADemoFolderNamedWithADriveOrBackslashes)
{
    // The folders are on Wine's C: drive, where a Windows user keeps them.
    const std::string base = WineDriveC() + "/quorvex-path-test";
    std::system(("rm -rf '" + base + "' && mkdir -p '" + base + "/sub/demo one'").c_str());
    WriteTextFile(base + "/sub/demo one/script.txt", kClearScript);
    struct Case {
        const char* name;
        std::string cwd;
        std::string folder;
    };
    const Case cases[] = {
        {"a drive and backslashes", dir, "C:\\quorvex-path-test\\sub\\demo one"},
        {"a drive and a final backslash", dir, "C:\\quorvex-path-test\\sub\\demo one\\"},
        {"relative, with backslashes", base, "sub\\demo one"},
        {"relative, with slashes", base, "sub/demo one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::system(("rm -rf '" + dir + "/out'").c_str());
        const WineResult r = RunWine(c.cwd, WindowsProgram("quorvex.exe"),
                                     {"--capture", WindowsPath(dir + "/out"), "--frames", "1000", c.folder});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(Red(dir + "/out/frame-1000.png")) << r.err;
    }
    // A mistake in the script is named by the path as given.
    WriteTextFile(base + "/sub/demo one/script.txt", "windowsize 64 48\r\nduration 100\r\nfrobnicate\r\n");
    const WineResult check = RunWine(base, WindowsProgram("quorvex.exe"), {"--check", "sub\\demo one"});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.err.rfind("sub\\demo one\\script.txt:3: ", 0), 0u) << check.err;
    std::system(("rm -rf '" + base + "'").c_str());
}

TEST_F(WindowsPlayer, FetchesTheSyncEditorsTracks)
{
    WriteTextFile(dir + "/script.txt",
                  "windowsize 64 48\r\nduration 1500\r\ndeclare \"Clear\" \"bg\"\r\nsynctrack bg \"colorG\"\r\n"
                  "show 0 bg 0\r\ncommand 0 bg \"colorR\" 1\r\n");
    ScriptedEditor editor;
    bool served = false;
    std::thread serve([&] {
        // Wine takes a while to start the player.
        if (!editor.Accept(120000)) return;
        if (editor.Read(DemoGreeting().size(), 10000) != DemoGreeting()) return;
        editor.Send(EditorGreeting());
        if (editor.Read(GetTrack("bg:colorG").size(), 10000) != GetTrack("bg:colorG")) return;
        editor.Send(SetKey(0, 0, 1.0f, 0));
        served = true;
        editor.DemoClosed(30000);
    });
    const WineResult r =
        RunWine(dir, WindowsProgram("quorvex.exe"),
                {"--capture", "out", "--frames", "1000", "--sync", "127.0.0.1:" + std::to_string(editor.Port())});
    serve.join();
    EXPECT_TRUE(served);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("sync: 1 track(s) fetched from the editor at 127.0.0.1:"), std::string::npos) << r.err;
    // Red from the script, green from the editor's key.
    RgbImage image;
    ASSERT_TRUE(ReadPng(dir + "/out/frame-1000.png", &image));
    const unsigned char* p = image.At(32, 24);
    EXPECT_GT(p[0], 200);
    EXPECT_GT(p[1], 200);
    EXPECT_LT(p[2], 50);
}

}  // namespace
