// The loader's fuzz target, run on its seed files and on seeded mutations of
// them, so every test run (and the sanitizer build) exercises it.
#include <gtest/gtest.h>

#include <dirent.h>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "fuzz/entries/fuzz_entries.h"
#include "tests/support/file_bytes.h"

namespace {

std::vector<std::vector<uint8_t>> Seeds()
{
    const std::string dir = std::string(QUORVEX_SOURCE_DIR) + "/fuzz/corpus/model_loader";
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

TEST(ModelFuzzReplayTest, SeedsLoad)
{
    std::vector<std::vector<uint8_t>> seeds = Seeds();
    ASSERT_GE(seeds.size(), 4u);
    for (const std::vector<uint8_t>& s : seeds)
        FuzzModelLoader(s.data(), s.size());  // aborts on a broken check
}

TEST(ModelFuzzReplayTest, MutatedSeedsLoad)
{
    std::mt19937 random(12345);
    for (const std::vector<uint8_t>& seed : Seeds()) {
        for (int round = 0; round < 400; ++round) {
            std::vector<uint8_t> bytes = seed;
            const int edits = 1 + static_cast<int>(random() % 8);
            for (int e = 0; e < edits && !bytes.empty(); ++e) {
                size_t at = random() % bytes.size();
                switch (random() % 4) {
                    case 0:
                        bytes[at] = static_cast<uint8_t>(random());
                        break;
                    case 1:
                        bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
                        break;
                    case 2:
                        bytes.resize(at);
                        break;
                    default:
                        bytes[at] = (random() & 1) ? 0xff : 0x7f;
                        break;
                }
            }
            // A copy of exactly the input's size, so reading past it is caught.
            std::vector<uint8_t> exact(bytes.begin(), bytes.end());
            FuzzModelLoader(exact.empty() ? nullptr : exact.data(), exact.size());
        }
    }
}

}  // namespace
