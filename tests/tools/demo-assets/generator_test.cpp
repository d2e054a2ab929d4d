// The generator as a whole: every file, same bytes on every run, written out
// whole.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/tools/demo-assets/generated_assets.h"

namespace {

TEST(DemoAssets, WritesEveryFileTheDemoNeeds)
{
    const char* expected[] = {
        "logo.tga",       "sunset.tga",   "plasma.jpg",     "greets.png", "flare.png",    "flare_sun.png",
        "env_sunset.jpg", "env_ice.jpg",  "tunnel.jpg",     "cone.jpg",   "landgrid.jpg", "landscape_modulator.jpg",
        "facade.jpg",     "pavement.jpg", "modelCubos.bin", "music.xm",   "music.ogg",    "timing.txt"};
    for (const char* name : expected)
        EXPECT_FALSE(AssetBytes(name).empty()) << name;
    // With every name present and exactly as many files as names, each name is built exactly once
    // and no other file exists.
    EXPECT_EQ(sizeof expected / sizeof expected[0], GeneratedAssets().size());
}

TEST(DemoAssets, TwoRunsGiveIdenticalBytes)
{
    // A second build in the same process must match the cached one entry for entry, names and
    // order included.
    std::vector<AssetFile> again;
    std::string error;
    ASSERT_TRUE(BuildAssets(again, error)) << error;
    const std::vector<AssetFile>& first = GeneratedAssets();
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].name, again[i].name);
        EXPECT_TRUE(first[i].bytes == again[i].bytes) << first[i].name << " differs between runs";
    }
}

// Reads the whole file in 64 KiB chunks; returns empty when the file cannot be opened, which also
// fails the byte comparison for a non-empty asset.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

TEST(DemoAssets, WriteAssetsCreatesTheFolderAndLeavesNoPartialFiles)
{
    const TempFolder base("quorvex-assets");
    ASSERT_TRUE(base.Made());
    // dir names a subfolder the test has not created, so WriteAssets must make it.
    const std::string dir = base.Path() + "/out";
    std::string error;
    ASSERT_TRUE(WriteAssets(GeneratedAssets(), dir, error)) << error;
    // Writing again over existing files works too (the build re-runs it).
    ASSERT_TRUE(WriteAssets(GeneratedAssets(), dir, error)) << error;
    for (const AssetFile& f : GeneratedAssets()) {
        EXPECT_TRUE(ReadFile(dir + "/" + f.name) == f.bytes) << f.name;
        // Each named file is removed once checked, so any entry still in the folder, such as a
        // temporary file left by writing, counts as a leftover.
        std::remove((dir + "/" + f.name).c_str());
    }
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(nullptr, d);
    int leftovers = 0;
    while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++leftovers;
    closedir(d);
    EXPECT_EQ(0, leftovers) << "only the named files are written";
}

TEST(DemoAssets, WriteAssetsReportsAFolderThatCannotBeMade)
{
    std::string error;
    // A folder under /proc cannot be created; the call must fail and fill in error.
    EXPECT_FALSE(WriteAssets(GeneratedAssets(), "/proc/no-such-place/out", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
