// The sync readers' fuzz targets, run on their seed files and on seeded
// mutations of them, so every test run (and the sanitizer build) exercises
// them; the targets abort on any broken check.
#include <gtest/gtest.h>

#include <dirent.h>

#include <random>
#include <string>
#include <vector>

#include "fuzz/entries/fuzz_entries.h"
#include "tests/support/file_bytes.h"

namespace {

using Entry = void (*)(const uint8_t*, size_t);

// A fuzz target's corpus folder name and its entry point; the name also names the test instance.
struct Target {
    const char* name;
    Entry entry;
};

const Target kSyncTargets[] = {
    {"sync_stream", FuzzSyncStream},
    {"sync_track", FuzzSyncTrackFile},
    {"sync_project", FuzzSyncProject},
};

// Reads every file whose name does not start with '.' in the target's corpus folder. A folder that
// cannot be opened gives no seeds, and the test's ASSERT then fails.
std::vector<std::vector<uint8_t>> Seeds(const std::string& target)
{
    const std::string dir = std::string(QUORVEX_SOURCE_DIR) + "/fuzz/corpus/" + target;
    std::vector<std::vector<uint8_t>> seeds;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            seeds.push_back(ReadFileBytes(dir + "/" + e->d_name));
        }
        closedir(d);
    }
    return seeds;
}

class SyncFuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(SyncFuzzReplay, SeedsAndTheirMutationsRun)
{
    const std::vector<std::vector<uint8_t>> seeds = Seeds(GetParam().name);
    ASSERT_GE(seeds.size(), 3u);
    // A fixed seed makes every run try the same mutations, so a failure repeats.
    std::mt19937 random(2027);
    for (const std::vector<uint8_t>& seed : seeds) {
        // Each seed is run unmutated first.
        GetParam().entry(seed.data(), seed.size());
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> bytes = seed;
            // Each mutation makes 1 to 6 edits. The loop stops early once a truncation leaves no
            // bytes.
            const int edits = 1 + static_cast<int>(random() % 6);
            for (int e = 0; e < edits && !bytes.empty(); ++e) {
                const size_t at = random() % bytes.size();
                switch (random() % 4) {
                    case 0:
                        bytes[at] = static_cast<uint8_t>(random());
                        break;
                    case 1:
                        bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
                        break;
                    case 2:
                        // Truncates at position at, which empties the input when at is 0.
                        bytes.resize(at);
                        break;
                    default:
                        // Copies a randomly chosen byte to position at, growing the input by one.
                        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes[random() % bytes.size()]);
                        break;
                }
            }
            // A copy of exactly the input's size, so reading past it is caught.
            std::vector<uint8_t> exact(bytes.begin(), bytes.end());
            // An empty input is passed as nullptr with size 0.
            GetParam().entry(exact.empty() ? nullptr : exact.data(), exact.size());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, SyncFuzzReplay, ::testing::ValuesIn(kSyncTargets),
                         [](const ::testing::TestParamInfo<Target>& p) { return std::string(p.param.name); });

}  // namespace
