// Members of archives made by the original archiver, recompressed by the
// pack writer: the same bytes come back, and at -m5 the sizes stay within
// 2 % of the original archiver's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "data/rarpack/pack_reader.h"
#include "pack_writer/rar_writer.h"
#include "tests/support/pak_corpus.h"
#include "tests/support/rar_fixtures.h"
#include "tests/support/temp_folder.h"

using namespace paktest;

namespace {

// Where a member comes from: the fixture archive, the name to request from the reader, and the
// name it is stored under in new packs.
struct FixtureMember {
    const char* archive;
    const char* request;
    const char* storeAs;
};

// The second member is requested with a slash and upper case but stored with a backslash and lower
// case.
const FixtureMember kMembers[] = {
    {"lz-three-members.rar", "exe\\test.exe", "exe\\test.exe"},
    {"lz-three-members.rar", "JPG/TEST.JPG", "jpg\\test.jpg"},
    {"lz-three-members.rar", "????.txt", "text.txt"},
    {"lz-wave.rar", "BoatModernEnglish.wav", "BoatModernEnglish.wav"},
    {"lz-wave.rar", "LICENSE.txt", "LICENSE.txt"},
};

// Extracts each member from its fixture with the reader and no password. It returns false at the
// first fixture that fails to load or extract, and members already appended stay in out.
bool LoadFixtureMembers(std::vector<PackInput>* out)
{
    for (const FixtureMember& f : kMembers) {
        Bytes archive;
        if (!LoadRarFixture(f.archive, &archive)) return false;
        PackMemory mem{archive.data(), static_cast<uint32_t>(archive.size()), 0};
        unsigned char* data = nullptr;
        uint32_t size = 0;
        if (!PackExtract(&data, &size, f.request, &mem, nullptr)) return false;
        PackInput in;
        in.name = f.storeAs;
        in.data.assign(data, data + size);
        free(data);
        out->push_back(std::move(in));
    }
    return true;
}

// report is optional. When given, it receives the writer's per-member details.
Bytes Pack(const std::vector<PackInput>& members, int level, bool solid, AudioChoice audio,
           std::vector<PackMemberReport>* report = nullptr)
{
    PackOptions o;
    o.level = level;
    o.solid = solid;
    o.audio = audio;
    Bytes archive;
    std::string error;
    EXPECT_TRUE(WritePack(members, o, &archive, report, &error)) << error;
    return archive;
}

}  // namespace

class FixtureRecompression : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture check comes before any fixture is loaded.
        REQUIRE_RAR_FIXTURES();
        ASSERT_TRUE(LoadFixtureMembers(&members_));
    }
    std::vector<PackInput> members_;
};

TEST_F(FixtureRecompression, MembersComeBackThroughTheReader)
{
    // Three levels with solid and non-solid give six archives, and every member must read back
    // from each of them with no password.
    for (int level : {1, 3, 5}) {
        for (bool solid : {false, true}) {
            Bytes archive = Pack(members_, level, solid, AudioChoice::kAuto);
            ExpectReaderExtractsAll(archive, members_, nullptr,
                                    "-m" + std::to_string(level) + (solid ? " --solid" : ""));
        }
    }
}

TEST_F(FixtureRecompression, MembersComeBackThroughNodeUnrar)
{
    std::string why;
    // Without the external extractor the test is skipped or failed, as SKIP_OR_FAIL_IN_CI decides.
    if (!UnrarAvailable(&why)) SKIP_OR_FAIL_IN_CI(why);
    const TempFolder scratch("quorvex-pak");
    const std::string& dir = scratch.Path();
    std::vector<UnrarJob> jobs;
    for (int level : {1, 3, 5}) {
        for (bool solid : {false, true}) {
            // Each archive gets its own output folder with the same stem. For example, m5s is
            // level 5 solid.
            std::string stem = dir + "/m" + std::to_string(level) + (solid ? "s" : "");
            ASSERT_TRUE(WriteFile(stem + ".rar", Pack(members_, level, solid, AudioChoice::kAuto)));
            jobs.push_back(UnrarJob{stem + ".rar", stem, ""});
        }
    }
    std::string log;
    EXPECT_TRUE(RunUnrar(jobs, &log)) << log;
    for (const UnrarJob& j : jobs)
        ExpectUnrarOutput(j.outDir, members_, j.archivePath);
}

// The original archiver's version-2 sizes of these members (LZ mode, and
// audio mode for the sound): -m5 may be at most 2 % larger.
TEST_F(FixtureRecompression, LevelFiveWithinTwoPercentOfTheOriginalArchiver)
{
    struct Target {
        size_t member;
        AudioChoice audio;
        double reference;
    };
    const Target targets[] = {
        {0, AudioChoice::kOff, 18349}, {1, AudioChoice::kOff, 38952}, {2, AudioChoice::kOff, 2706},
        {3, AudioChoice::kOff, 42551}, {3, AudioChoice::kOn, 27902},
    };
    for (const Target& t : targets) {
        std::vector<PackMemberReport> report;
        // Each target member is packed alone, non-solid, at level 5, with the given audio choice.
        Pack({members_[t.member]}, 5, false, t.audio, &report);
        ASSERT_EQ(report.size(), 1u);
        EXPECT_NE(report[0].method, 0x30);
        EXPECT_EQ(report[0].audio, t.audio == AudioChoice::kOn);
        // The limit is 102 % of the reference. For example, member 0 may take at most 18349 ×
        // 1.02, about 18716 bytes.
        EXPECT_LE(static_cast<double>(report[0].packed), t.reference * 1.02)
            << members_[t.member].name << (t.audio == AudioChoice::kOn ? " (audio)" : "");
    }
}
