#ifndef QUORVEX_TESTS_SUPPORT_RAR_FIXTURES_H
#define QUORVEX_TESTS_SUPPORT_RAR_FIXTURES_H

#include <cstdint>
#include <string>
#include <vector>

#include "base/read_file.h"
#include "tests/support/skip_or_fail.h"

// Archives made by the original archiver, in ../shared/fixtures/rar20 beside
// the source tree (its MANIFEST.md says what each one holds): the reader's
// tests extract them, the writer's repack their members and the pack tool's
// run on them.
inline std::string RarFixturePath(const std::string& name)
{
    return std::string(QUORVEX_FIXTURES_DIR) + "/rar20/" + name;
}

// The whole archive; false when it cannot be read.
inline bool LoadRarFixture(const std::string& name, std::vector<uint8_t>* bytes)
{
    bytes->clear();
    return ReadWholeFile(RarFixturePath(name), bytes);
}

// Skips a test where the fixtures are missing (fails it in CI).
#define REQUIRE_RAR_FIXTURES()                                                     \
    do {                                                                           \
        std::vector<uint8_t> manifest_;                                            \
        if (!LoadRarFixture("MANIFEST.md", &manifest_))                            \
            SKIP_OR_FAIL_IN_CI("RAR fixtures not found in " + RarFixturePath("")); \
    } while (0)

#endif
