/*
 * Drives ParsePlayerOptions with argument lists as a shell would pass them and checks the options
 * it fills in or the error it gives. Parse puts a program name in front and builds a writable argv
 * pointing into its own copies of the strings. Accepted pins the defaults and many combinations,
 * RenderQuality the --quality names, SyncEditorAddress how --sync takes an optional address, and
 * Refused a piece of each error message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/player_options.h"

namespace {

// One parse: `ok` is ParsePlayerOptions' result and `error` its message when it fails.
struct Parsed {
    bool ok;
    std::string error;
    PlayerOptions options;
};

// Taken by value so its strings can lend writable char pointers; argv points into `args`, which
// lives until the parse has returned.
Parsed Parse(std::vector<std::string> args)
{
    // argv[0] is the program name, as on a real command line, so options start at index 1; the
    // insert comes before any pointer is taken, so no later change moves the strings.
    args.insert(args.begin(), "quorvex");
    std::vector<char*> argv;
    argv.reserve(args.size());
    for (std::string& a : args)
        argv.push_back(&a[0]);
    Parsed p;
    p.ok = ParsePlayerOptions(static_cast<int>(argv.size()), argv.data(), &p.options, &p.error);
    return p;
}

TEST(PlayerOptions, Accepted)
{
    // Defaults: no folder, width 0 for no size, and fullscreen -1 for neither flag; the later
    // cases show 0 for --windowed and 1 for --fullscreen.
    Parsed p = Parse({});
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.options.dir, "");
    EXPECT_EQ(p.options.width, 0);
    EXPECT_EQ(p.options.fullscreen, -1);
    EXPECT_FALSE(p.options.stretch);
    EXPECT_FALSE(p.options.hasStart);
    EXPECT_FALSE(p.options.firstFrameTime);
    // Parsed separately so `p` keeps the defaults for the lines after it.
    EXPECT_TRUE(Parse({"--first-frame-time"}).options.firstFrameTime);
    EXPECT_FALSE(p.options.verbose);
    EXPECT_TRUE(Parse({"--verbose", "--check"}).options.verbose);

    // Options and the positional folder mix in any order; "2500" is a start time in milliseconds.
    p = Parse({"demos/first", "--size", "1920x1080", "--windowed", "--start", "2500", "--pack", "other.pak",
               "--password-file", "pw.txt"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.dir, "demos/first");
    EXPECT_EQ(p.options.width, 1920);
    EXPECT_EQ(p.options.height, 1080);
    EXPECT_EQ(p.options.fullscreen, 0);
    EXPECT_TRUE(p.options.hasStart);
    EXPECT_EQ(p.options.start, 2500);
    EXPECT_EQ(p.options.pack, "other.pak");
    EXPECT_EQ(p.options.passwordFile, "pw.txt");

    // The "." after --dev becomes the folder, so --dev takes no value of its own.
    p = Parse({"--fullscreen", "--dev", "."});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.fullscreen, 1);
    EXPECT_TRUE(p.options.dev);
    EXPECT_EQ(p.options.dir, ".");

    // --from fills the same `start` field as --start, while --to goes into captureOptions; a
    // render without --quality gets kNormal.
    p = Parse({"--render", "out.mp4", "--fps", "30", "--from", "1000", "--to", "5000", "--size", "640x360"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.render, "out.mp4");
    EXPECT_EQ(p.options.captureOptions.fps, 30);
    EXPECT_EQ(p.options.start, 1000);
    EXPECT_EQ(p.options.captureOptions.to, 5000);
    EXPECT_FALSE(p.options.stretch);
    EXPECT_EQ(p.options.captureOptions.quality, VideoQuality::kNormal);

    // Checked on the render parse above, which had no --frame-sums.
    EXPECT_FALSE(p.options.captureOptions.frameSums);
    // The word after --capture becomes captureOptions.dir.
    p = Parse({"--capture", "sums", "--frame-sums", "--size", "1920x1080"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.captureOptions.frameSums);
    EXPECT_EQ(p.options.captureOptions.dir, "sums");

    // --stretch is accepted with a render and with a live fullscreen run.
    p = Parse({"--render", "out.mp4", "--size", "1920x1080", "--stretch"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.stretch);
    p = Parse({"--stretch", "--fullscreen"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.stretch);
    EXPECT_EQ(p.options.fullscreen, 1);

    EXPECT_TRUE(Parse({"--version"}).options.version);
    EXPECT_TRUE(Parse({"-h"}).options.help);
    // hasStart tells an explicit 0 from no --start at all.
    EXPECT_TRUE(Parse({"--start", "0"}).options.hasStart);
}

// --quality may come before or after --render, even after the folder; Refused shows that the names
// are lower case only.
TEST(PlayerOptions, RenderQuality)
{
    struct Case {
        std::vector<std::string> args;
        VideoQuality quality;
    } cases[] = {
        {{"--render", "a.mp4"}, VideoQuality::kNormal},
        {{"--render", "a.mp4", "--quality", "small"}, VideoQuality::kSmall},
        {{"--quality", "normal", "--render", "a.mp4"}, VideoQuality::kNormal},
        {{"--render", "a.mp4", "--quality", "high", "--size", "1920x1080"}, VideoQuality::kHigh},
        {{"demo", "--quality", "lossless", "--render", "master.mp4"}, VideoQuality::kLossless},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.args);
        ASSERT_TRUE(p.ok) << c.args.back() << ": " << p.error;
        EXPECT_EQ(p.options.captureOptions.quality, c.quality) << c.args.back();
    }
}

// A word with a colon after --sync is taken as the address, while "demo" becomes the folder;
// ":4000" keeps the default host, brackets around an IPv6 host are dropped, and an option after
// --sync is left alone.
TEST(PlayerOptions, SyncEditorAddress)
{
    struct Case {
        std::vector<std::string> args;
        std::string host;
        int port;
        std::string dir;
    } cases[] = {
        {{"--sync"}, "127.0.0.1", 1338, ""},
        {{"--sync", "demo"}, "127.0.0.1", 1338, "demo"},
        {{"--sync", "192.168.1.20:1339"}, "192.168.1.20", 1339, ""},
        {{"--sync", ":4000", "demo"}, "127.0.0.1", 4000, "demo"},
        {{"--sync", "[::1]:1338"}, "::1", 1338, ""},
        {{"--sync", "editor.local:1338", "--dev"}, "editor.local", 1338, ""},
        {{"--capture", "out", "--sync", "--fps", "30"}, "127.0.0.1", 1338, ""},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.args);
        ASSERT_TRUE(p.ok) << c.args.back() << ": " << p.error;
        EXPECT_TRUE(p.options.sync);
        EXPECT_EQ(p.options.syncHost, c.host) << c.args.back();
        EXPECT_EQ(p.options.syncPort, c.port) << c.args.back();
        EXPECT_EQ(p.options.dir, c.dir) << c.args.back();
    }
    // Without --sync the editor link is off.
    EXPECT_FALSE(Parse({}).options.sync);
}

// Each message only has to contain `says`, so it may carry more detail; "8x600" is refused though
// its form is right, so a width as small as 8 is out of range.
TEST(PlayerOptions, Refused)
{
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"a", "b"}, "one demo folder only (a and b)"},
        {{"--size", "800"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "800x"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "8x600"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "-800x600"}, "--size needs WIDTHxHEIGHT"},
        {{"--start"}, "--start needs a time in ms"},
        {{"--start", "-5"}, "--start needs a time in ms"},
        {{"--from", "1s"}, "--from needs a time in ms"},
        {{"--pack"}, "--pack needs a pack file"},
        {{"--password-file"}, "--password-file needs a file"},
        {{"--render"}, "--render needs an output file"},
        {{"--fps", "30"}, "go with --capture or --render"},
        {{"--to", "30"}, "go with --capture or --render"},
        {{"--render", "a.mp4", "--frames", "10"}, "--frames goes with --capture"},
        {{"--frame-sums"}, "--frame-sums goes with --capture"},
        {{"--render", "a.mp4", "--frame-sums"}, "--frame-sums goes with --capture"},
        {{"--check", "--dev"}, "cannot be combined"},
        {{"--render", "a.mp4", "--capture", "x"}, "cannot be combined"},
        {{"--capture", "x", "--fullscreen"}, "--fullscreen needs a screen"},
        {{"--fullscreen", "--render", "a.mp4"}, "--fullscreen needs a screen"},
        {{"--sync", "host:0"}, "--sync needs HOST:PORT with a port from 1 to 65535"},
        {{"--sync", "host:70000"}, "--sync needs HOST:PORT"},
        {{"--check", "--sync"}, "--sync goes with a run"},
        {{"--render", "a.mp4", "--quality"}, "--quality needs small, normal, high or lossless"},
        {{"--render", "a.mp4", "--quality", "best"}, "--quality needs small, normal, high or lossless"},
        {{"--quality", "Lossless", "--render", "a.mp4"}, "--quality needs small, normal, high or lossless"},
        {{"--quality", "high"}, "--quality goes with --render"},
        {{"--capture", "x", "--quality", "lossless"}, "--quality goes with --render"},
        {{"--check", "--quality", "small"}, "--quality goes with --render"},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.args);
        // The first argument labels a failure, since several cases share the same message.
        EXPECT_FALSE(p.ok) << c.args[0];
        EXPECT_NE(p.error.find(c.says), std::string::npos) << c.args[0] << ": " << p.error;
    }
}

}  // namespace
