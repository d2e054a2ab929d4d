// quorvex-pak.exe under Wine against the Linux quorvex-pak: the same files
// and options make the same pack, byte for byte, and each tool lists, tests
// and extracts the other's packs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/player_run.h"
#include "tests/support/skip_or_fail.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wav_builder.h"
#include "tests/windows/wine_run.h"

namespace {

// One file of the test pack: the bytes it is written with in SetUp, and the bytes every extraction
// must give back.
struct Member {
    const char* name;  // as given on the command line, below the input folder
    std::string bytes;
};

// Builds the same four members on every call, so SetUp and the checks after extraction agree byte
// for byte: compressible CR LF text, partly random bytes, a WAV and an empty file.
std::vector<Member> Inputs()
{
    std::string text;
    // 400 lines, e.g. i = 1 gives "show 250 scene1 1\r\n".
    for (int i = 0; i < 400; ++i)
        text += "show " + std::to_string(i * 250) + " scene" + std::to_string(i % 7) + " " + std::to_string(i) + "\r\n";
    std::string noise;
    uint32_t x = 12345;
    for (int i = 0; i < 70000; ++i) {
        // A fixed-seed linear congruential step in uint32_t, wrapping modulo 2^32, so the noise is
        // identical on every run and in both tools' inputs.
        x = x * 1103515245u + 12345u;
        // Bytes where i % 3 == 0 keep all eight bits of x >> 16; the others keep only the low
        // four, so the data is neither all random nor all regular.
        noise.push_back(static_cast<char>((x >> 16) & (i % 3 == 0 ? 0xFF : 0x0F)));
    }
    const std::vector<uint8_t> wav = ToneWav(22050, 2, 9000);
    // Names with tex/ and music/ need those folders made before they are written; empty.txt checks
    // a zero-length member.
    return {{"script.txt", text},
            {"tex/noise.tga", noise},
            {"music/tone.wav", std::string(wav.begin(), wav.end())},
            {"empty.txt", ""}};
}

// The command runs through the shell; its exit status is returned, or -1 when it did not exit
// normally.
int Shell(const std::string& command)
{
    const int raw = system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string LinuxTool() { return "'" + std::string(QUORVEX_BINARY_DIR) + "/quorvex-pak'"; }

class WindowsPak : public ::testing::Test {
protected:
    // Skips, or fails in CI, before touching the folder when Wine cannot run; otherwise lays out
    // in/ and the password file that the -P cases read.
    void SetUp() override
    {
        const std::string missing = WineMissing();
        if (!missing.empty()) SKIP_OR_FAIL_IN_CI(missing);
        dir = folder.Path();
        Shell("mkdir -p '" + dir + "/in/tex' '" + dir + "/in/music'");
        for (const Member& m : Inputs())
            WriteTextFile(dir + "/in/" + m.name, m.bytes);
        WriteTextFile(dir + "/pw.txt", "Zebra-Secret-42\n");
    }

    // Both tools pack the inputs with `options`; true when both succeeded.
    bool PackWithBoth(const std::vector<std::string>& options, std::string* why)
    {
        // words holds the options quoted for the Linux shell command, args the same options
        // unquoted, because RunWine quotes each argument itself.
        std::string words;
        std::vector<std::string> args = {"create", "windows.pak"};
        for (const std::string& o : options) {
            words += " '" + o + "'";
            args.push_back(o);
        }
        // Both tools get the same order of options, then -C in, then the member names, so only the
        // output name differs.
        args.push_back("-C");
        args.push_back("in");
        std::string linuxCommand = LinuxTool() + " create linux.pak" + words + " -C in";
        for (const Member& m : Inputs()) {
            linuxCommand += std::string(" '") + m.name + "'";
            args.push_back(m.name);
        }
        // Run from dir so in, pw.txt and the pack paths resolve relative to it; when the Linux
        // tool fails, the Windows tool is not run.
        if (Shell("cd '" + dir + "' && " + linuxCommand + " >/dev/null 2>linux.err") != 0) {
            *why = "the Linux tool failed";
            return false;
        }
        const WineResult w = RunWine(dir, WindowsProgram("quorvex-pak.exe"), args);
        if (w.status != 0) {
            *why = "the Windows tool failed: " + w.err;
            return false;
        }
        return true;
    }

    TempFolder folder;
    std::string dir;
};

TEST_F(WindowsPak, CreatesTheSameBytesAsTheLinuxTool)
{
    // The cases vary -m, --solid, --audio and both -P and -p, so equality is checked with each of
    // them in play.
    const std::vector<std::vector<std::string>> cases = {
        {"-m0"},
        {"-m3"},
        {"-m3", "--solid", "--audio", "auto", "-P", "pw.txt"},
        {"-m5", "--audio", "on"},
        {"-m1", "--audio", "off", "-p", "an other secret"},
    };
    for (const auto& options : cases) {
        std::string name;
        // E.g. {"-m0"} gives the trace "-m0 ", naming the failing case.
        for (const std::string& o : options)
            name += o + " ";
        SCOPED_TRACE(name);
        std::string why;
        ASSERT_TRUE(PackWithBoth(options, &why)) << why;
        const std::vector<uint8_t> a = ReadFileBytes(dir + "/linux.pak");
        const std::vector<uint8_t> b = ReadFileBytes(dir + "/windows.pak");
        // Two missing or empty packs would otherwise compare equal and pass.
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a, b);
    }
}

TEST_F(WindowsPak, EachToolReadsTheOthersPacks)
{
    std::string why;
    ASSERT_TRUE(PackWithBoth({"-m3", "--solid", "-P", "pw.txt"}, &why)) << why;
    const std::vector<Member> inputs = Inputs();

    // The Windows tool on the Linux pack.
    WineResult list = RunWine(dir, WindowsProgram("quorvex-pak.exe"), {"list", "linux.pak"});
    EXPECT_EQ(list.status, 0) << list.err;
    // Both tools list member names with backslashes, whichever system made the pack.
    EXPECT_NE(list.out.find("tex\\noise.tga"), std::string::npos) << list.out;
    WineResult test = RunWine(dir, WindowsProgram("quorvex-pak.exe"), {"test", "linux.pak", "-P", "pw.txt"});
    EXPECT_EQ(test.status, 0) << test.out << test.err;
    for (const Member& m : inputs) {
        SCOPED_TRACE(m.name);
        WineResult x = RunWine(dir, WindowsProgram("quorvex-pak.exe"),
                               {"extract", "linux.pak", m.name, "-P", "pw.txt", "-o", "from-linux"});
        EXPECT_EQ(x.status, 0) << x.err;
        // -o names one output file reused for every member, so it is read right after each
        // extraction.
        const std::vector<uint8_t> got = ReadFileBytes(dir + "/from-linux");
        EXPECT_EQ(std::string(got.begin(), got.end()), m.bytes);
        // To standard output the bytes pass unchanged too.
        WineResult out =
            RunWine(dir, WindowsProgram("quorvex-pak.exe"), {"extract", "linux.pak", m.name, "-P", "pw.txt"});
        EXPECT_EQ(out.status, 0) << out.err;
        // out keeps carriage returns, unlike err, so the CR LF text must come through exactly.
        EXPECT_EQ(out.out, m.bytes);
    }

    // The Linux tool on the Windows pack.
    EXPECT_EQ(Shell("cd '" + dir + "' && " + LinuxTool() + " list windows.pak >list.txt 2>&1"), 0);
    const std::vector<uint8_t> listed = ReadFileBytes(dir + "/list.txt");
    EXPECT_NE(std::string(listed.begin(), listed.end()).find("music\\tone.wav"), std::string::npos);
    EXPECT_EQ(Shell("cd '" + dir + "' && " + LinuxTool() + " test windows.pak -P pw.txt >/dev/null 2>&1"), 0);
    for (const Member& m : inputs) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(Shell("cd '" + dir + "' && " + LinuxTool() + " extract windows.pak '" + m.name +
                        "' -P pw.txt -o from-windows 2>/dev/null"),
                  0);
        const std::vector<uint8_t> got = ReadFileBytes(dir + "/from-windows");
        EXPECT_EQ(std::string(got.begin(), got.end()), m.bytes);
    }
}

}  // namespace
