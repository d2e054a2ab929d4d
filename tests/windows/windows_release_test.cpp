// scripts/release-windows: a demo's folder becomes a zip holding one Windows
// program with the demo inside, which plays from wherever it is unpacked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/player_run.h"
#include "tests/support/skip_or_fail.h"
#include "tests/support/temp_folder.h"
#include "tests/windows/wine_run.h"

namespace {

// What a command wrote on standard output, and whether it succeeded.
bool Output(const std::string& command, std::string* out)
{
    FILE* p = popen(command.c_str(), "r");
    if (!p) return false;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        out->append(buffer, n);
    return pclose(p) == 0;
}

TEST(WindowsRelease, ADemoFolderBecomesAZipOfOneProgramThatPlaysIt)
{
    const std::string missing = WineMissing();
    if (!missing.empty()) SKIP_OR_FAIL_IN_CI(missing);
    if (std::system("command -v zip >/dev/null && command -v unzip >/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI("zip and unzip are not installed");
    const TempFolder folder;
    const std::string demo = folder.Path() + "/Red Dawn";
    ASSERT_EQ(std::system(("mkdir -p " + ShellQuote(demo)).c_str()), 0);
    // The picture it names must come from the pack: a missing one is a box.
    WriteTextFile(demo + "/script.txt",
                  "windowsize 64 48\r\nduration 1500\r\nloadtexture \"wall.tga\" \"wall\" no no no\r\n"
                  "declare \"Clear\" \"bg\"\r\nshow 0 bg 0\r\ncommand 0 bg \"colorR\" 1\r\n");
    const unsigned char tga[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 0, 0, 255};
    FILE* f = std::fopen((demo + "/wall.tga").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(tga, 1, sizeof tga, f);
    std::fclose(f);

    const std::string zip = folder.Path() + "/red.zip";
    std::string said;
    ASSERT_TRUE(Output("cd " + ShellQuote(QUORVEX_SOURCE_DIR) + " && scripts/release-windows " + ShellQuote(demo) +
                           " " + ShellQuote(zip) + " 2>&1",
                       &said))
        << said;
    std::string listing;
    ASSERT_TRUE(Output("unzip -Z1 " + ShellQuote(zip), &listing)) << listing;
    EXPECT_EQ(listing, "Red_Dawn.exe\nREADME.txt\n");

    // Unpacked where no demo files are: everything comes from the program.
    const std::string unpacked = folder.Path() + "/unpacked";
    ASSERT_EQ(std::system(("unzip -q " + ShellQuote(zip) + " -d " + ShellQuote(unpacked)).c_str()), 0);
    const WineResult r =
        RunWine(unpacked, unpacked + "/Red_Dawn.exe", {"--capture", "out", "--frames", "1000"}, {}, 300);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("wall.tga"), std::string::npos) << r.err;
    RgbImage image;
    ASSERT_TRUE(ReadPng(unpacked + "/out/frame-1000.png", &image)) << r.err;
    const unsigned char* p = image.At(32, 24);
    EXPECT_GT(p[0], 200);
    EXPECT_LT(p[1], 50);
    EXPECT_LT(p[2], 50);
    EXPECT_FALSE(FileExists(unpacked + "/script.txt"));

    // The readme opens in Notepad: lines end in CR LF.
    std::string readme;
    ASSERT_TRUE(Output("cat " + ShellQuote(unpacked + "/README.txt"), &readme));
    EXPECT_EQ(readme.rfind("Red_Dawn\r\n", 0), 0u) << readme;
    EXPECT_NE(readme.find("Double-click Red_Dawn.exe"), std::string::npos) << readme;
}

}  // namespace
