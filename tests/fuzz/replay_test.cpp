// Every input that once showed a fault (fuzz/regressions/TARGET/) runs again
// through the fuzz target's own entry point: it must finish, within the
// test's time limit, without the memory the fault took.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/entries/fuzz_entries.h"
#include "tests/support/file_bytes.h"
#include "tests/support/peak_memory.h"

namespace {

using Entry = void (*)(const uint8_t*, size_t);

struct Target {
    const char* name;
    Entry entry;
};

// A folder of fuzz/regressions is replayed once its target has a row here
// (and its entry point lives in fuzz/entries/).
const Target kTargets[] = {
    {"pack_reader", FuzzPackReader}, {"decompressor", FuzzDecompressor}, {"image", FuzzImage},
    {"script", FuzzScript},          {"music_stream", FuzzMusicStream},  {"music_module", FuzzMusicModule},
    {"sync_stream", FuzzSyncStream}, {"sync_track", FuzzSyncTrackFile},  {"sync_project", FuzzSyncProject},
};

std::vector<std::string> List(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name[0] == '.') continue;
            struct stat st;
            const bool folder = stat((dir + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            if (!folder) names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class FuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, SavedInputsRunWithinBounds)
{
    const std::string dir = std::string(QUORVEX_REGRESSIONS_DIR) + "/" + GetParam().name;
    const std::vector<std::string> files = List(dir);
    if (files.empty()) GTEST_SKIP() << "no saved inputs in " << dir;
    const long before = PeakMegabytes();
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::vector<uint8_t> input = ReadFileBytes(dir + "/" + file);
        ASSERT_FALSE(input.empty());
        GetParam().entry(input.data(), input.size());
        // The faults these inputs showed took gigabytes.
        EXPECT_LT(PeakMegabytes() - before, 256 + kSanitizerSlackMegabytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& p) { return std::string(p.param.name); });

}  // namespace
