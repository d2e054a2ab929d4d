#include <gtest/gtest.h>

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/disc_demo.h"
#include "tests/support/player_run.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

// An X server of its own with a 16:9 screen whose memory is a file, so the
// test sees what the screen shows.
class ScreenServer {
public:
    ScreenServer(int width, int height) : folder(screenFolder.Path())
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        std::vector<std::string> args = {"Xvfb",   "-displayfd", fd,          "-screen", "0",       screen,
                                         "-fbdir", folder,       "-nolisten", "tcp",     "-noreset"};
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        if (posix_spawnp(&pid, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) pid = 0;
        close(fds[1]);
        char number[32] = {};
        ssize_t got = pid ? read(fds[0], number, sizeof number - 1) : 0;
        close(fds[0]);
        if (got > 0) display = ":" + std::string(number, number + strcspn(number, "\n"));
    }
    ~ScreenServer()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    bool Ok() const { return !display.empty(); }

    // The screen as it is now (XWD: a big-endian header, the colour map,
    // then 32-bit pixels in the server's byte order).
    bool Read(RgbImage* image) const
    {
        std::ifstream in(folder + "/Xvfb_screen0", std::ios::binary);
        std::vector<unsigned char> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto field = [&f](int i) -> uint32_t {
            const unsigned char* p = &f[static_cast<size_t>(i) * 4];
            return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        };
        if (f.size() < 100) return false;
        const uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7);
        const uint32_t bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
        const size_t start = headerSize + static_cast<size_t>(colours) * 12;
        if (bitsPerPixel != 32 || f.size() < start + static_cast<size_t>(bytesPerLine) * height) return false;
        image->width = static_cast<int>(width);
        image->height = static_cast<int>(height);
        image->rgb.resize(static_cast<size_t>(width) * height * 3);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                const unsigned char* p = &f[start + static_cast<size_t>(y) * bytesPerLine + x * 4];
                const uint32_t v = byteOrder == 0
                                       ? (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0]
                                       : (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
                unsigned char* out = &image->rgb[(static_cast<size_t>(y) * width + x) * 3];
                out[0] = static_cast<unsigned char>(v >> 16);
                out[1] = static_cast<unsigned char>(v >> 8);
                out[2] = static_cast<unsigned char>(v);
            }
        return true;
    }

    std::string display;

private:
    TempFolder screenFolder{"quorvex-screen"};
    std::string folder;
    pid_t pid = 0;
};

// Kept as build/frames/picture_shape/NAME.png, to be looked at.
void SavePng(const RgbImage& image, const std::string& name)
{
    std::string path = std::string(QUORVEX_BINARY_DIR) + "/frames";
    mkdir(path.c_str(), 0755);
    path += "/picture_shape";
    mkdir(path.c_str(), 0755);
    path += "/" + name + ".png";
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGB;
    png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr);
}

// The player, live on `display`, in the background.
pid_t StartPlayer(const std::string& dir, const std::string& display, const std::string& errPath)
{
    const std::string command = "cd '" + dir + "' && exec env DISPLAY=" + display + " SDL_AUDIODRIVER=dummy '" +
                                std::string(QUORVEX_BINARY_DIR) + "/quorvex' --fullscreen 2>'" + errPath +
                                "' </dev/null >/dev/null";
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return 0;
    return pid;
}

// Waits up to `ms` for the process; its exit status, or -1 when it was
// still running (it is then ended).
int WaitFor(pid_t pid, int ms)
{
    for (int waited = 0; waited < ms; waited += 50) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(50000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// An 800 x 600 demo full screen on a 1280 x 720 screen: no question (it
// would hold the run until someone answers), the whole screen taken, the
// picture 960 x 720 in its middle with black bars beside it.
TEST(FullscreenRunTest, TakesTheDesktopAndCentresThePicture)
{
    ScreenServer server(1280, 720);
    if (!server.Ok()) GTEST_SKIP() << "Xvfb could not be started";
    TempFolder temp;
    const std::string& dir = temp.Path();
    ASSERT_TRUE(WriteDiscDemo(dir, 6000));
    const std::string errPath = dir + "/stderr.txt";
    pid_t player = StartPlayer(dir, server.display, errPath);
    ASSERT_GT(player, 0);

    // Looks at the screen while the demo runs, until it shows the same
    // twice (the player needs a moment to start, and a look may fall into
    // the middle of a frame being put on the screen). Before the window
    // shows, the screen is black but for the server's own 16-pixel cursor.
    RgbImage screen;
    Box disc, picture, discBefore, pictureBefore;
    auto same = [](const Box& a, const Box& b) {
        return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
    };
    int status = -2;  // still running
    for (int tries = 0; tries < 600 && status == -2; ++tries) {
        usleep(100000);
        int raw = 0;
        if (waitpid(player, &raw, WNOHANG) == player) status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        if (!server.Read(&screen)) continue;
        disc = DiscIn(screen);
        picture = PictureIn(screen, 0);
        if (disc.width > 100 && same(disc, discBefore) && same(picture, pictureBefore)) break;
        discBefore = disc;
        pictureBefore = picture;
    }
    if (status == -2) status = WaitFor(player, 30000);
    std::ifstream err(errPath);
    std::stringstream said;
    said << err.rdbuf();
    EXPECT_EQ(status, 0) << "the run did not end by itself (a question waiting for an answer?): " << said.str();
    EXPECT_EQ(said.str().find("Fullscreen Mode"), std::string::npos) << said.str();

    ASSERT_EQ(screen.width, 1280);
    ASSERT_EQ(screen.height, 720);
    SavePng(screen, "fullscreen_800x600_on_1280x720");
    EXPECT_EQ(picture.left, 160);
    EXPECT_EQ(picture.top, 0);
    EXPECT_EQ(picture.width, 960);
    EXPECT_EQ(picture.height, 720);
    EXPECT_EQ(LitOutside(screen, {160, 0, 960, 720}, 0), 0);
    EXPECT_NEAR(disc.left, 400, 2);
    EXPECT_NEAR(disc.top, 120, 2);
    EXPECT_NEAR(disc.width, 480, 2);
    EXPECT_NEAR(disc.height, 480, 2);
}

}  // namespace
