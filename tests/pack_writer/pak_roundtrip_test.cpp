// Archives written by the pack writer, read back by the project's reader and
// by an independent extractor: every mode, level, solid and cipher setting.
#include <gtest/gtest.h>

#include <tuple>

#include "pack_writer/rar_writer.h"
#include "tests/support/pak_corpus.h"
#include "tests/support/skip_or_fail.h"
#include "tests/support/temp_folder.h"

using namespace paktest;

namespace {

// The password for every encrypted archive in this file; it is only used when a Setting has
// encrypt set.
const char kPassword[] = "l4ntern-Pak";

// One point of the option matrix; the level is varied separately.
struct Setting {
    bool solid;
    bool encrypt;
    AudioChoice audio;
};

std::string Describe(const Setting& s, int level)
{
    // Indexed by the enum's integer value, so the names have to follow the order of AudioChoice's
    // values.
    static const char* kAudio[] = {"auto", "on", "off"};
    return std::string("-m") + std::to_string(level) + (s.solid ? " --solid" : "") + (s.encrypt ? " -p" : "") +
           " --audio " + kAudio[static_cast<int>(s.audio)];
}

std::vector<PackInput> MatrixCorpus()
{
    // The varied corpus with twelve small files appended, so each archive mixes large and tiny
    // members.
    std::vector<PackInput> v = VariedCorpus();
    std::vector<PackInput> small = SmallFiles(12, 3);
    v.insert(v.end(), small.begin(), small.end());
    return v;
}

Bytes Build(const std::vector<PackInput>& members, const Setting& s, int level)
{
    PackOptions o;
    o.level = level;
    o.solid = s.solid;
    o.encrypt = s.encrypt;
    // An empty password whenever encryption is off, so the reader and the extractor are never
    // given one for an open archive.
    o.password = s.encrypt ? kPassword : "";
    o.audio = s.audio;
    Bytes archive;
    std::string error;
    EXPECT_TRUE(WritePack(members, o, &archive, nullptr, &error)) << error;
    return archive;
}

// The parameter tuple is (solid, encrypt, audio), and Current unpacks it in that order into a
// Setting.
class PackMatrix : public ::testing::TestWithParam<std::tuple<bool, bool, AudioChoice>> {
protected:
    Setting Current() const
    {
        return Setting{std::get<0>(GetParam()), std::get<1>(GetParam()), std::get<2>(GetParam())};
    }
};

std::string ParamName(const ::testing::TestParamInfo<std::tuple<bool, bool, AudioChoice>>& info)
{
    // Builds names such as "SolidOpenAudioOn"; like Describe, it indexes by the enum's integer
    // value, and the twelve combinations get twelve different names.
    static const char* kAudio[] = {"AudioAuto", "AudioOn", "AudioOff"};
    return std::string(std::get<0>(info.param) ? "Solid" : "Plain") + (std::get<1>(info.param) ? "Encrypted" : "Open") +
           kAudio[static_cast<int>(std::get<2>(info.param))];
}

}  // namespace

TEST_P(PackMatrix, EveryLevelExtractsThroughTheReader)
{
    const Setting s = Current();
    const auto members = MatrixCorpus();
    // Every level from 0 to 5 is packed with the same setting and read back with the password only
    // when encrypted.
    for (int level = 0; level <= 5; ++level) {
        Bytes archive = Build(members, s, level);
        ExpectReaderExtractsAll(archive, members, s.encrypt ? kPassword : nullptr, Describe(s, level));
    }
}

TEST_P(PackMatrix, EveryLevelExtractsThroughNodeUnrar)
{
    std::string why;
    if (!UnrarAvailable(&why)) SKIP_OR_FAIL_IN_CI(why);
    const Setting s = Current();
    const auto members = MatrixCorpus();
    const TempFolder scratch("quorvex-pak");
    const std::string& dir = scratch.Path();
    std::vector<UnrarJob> jobs;
    // Jobs are pushed in level order, so jobs[level] below refers to the archive of that level.
    for (int level = 0; level <= 5; ++level) {
        UnrarJob job{dir + "/m" + std::to_string(level) + ".rar", dir + "/m" + std::to_string(level),
                     s.encrypt ? kPassword : ""};
        ASSERT_TRUE(WriteFile(job.archivePath, Build(members, s, level)));
        jobs.push_back(job);
    }
    std::string log;
    EXPECT_TRUE(RunUnrar(jobs, &log)) << log;
    for (int level = 0; level <= 5; ++level)
        ExpectUnrarOutput(jobs[level].outDir, members, Describe(s, level));
}

// Two solid values, two encrypt values and three audio choices give twelve instances of each
// matrix test.
INSTANTIATE_TEST_SUITE_P(AllSettings, PackMatrix,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool(),
                                            ::testing::Values(AudioChoice::kAuto, AudioChoice::kOn, AudioChoice::kOff)),
                         ParamName);

namespace {

// The 3 MB file goes last so that a solid pack does not decode it again for
// every small file in front of it.
std::vector<PackInput> BigCorpus()
{
    // Two hundred small files first, then the large one, in the order the comment above asks for.
    std::vector<PackInput> v = SmallFiles(200, 77);
    PackInput big;
    big.name = "music\\long.bin";
    big.data = Large(5);
    v.push_back(std::move(big));
    return v;
}

// kBigSettings[i] goes with kBigLevels[i]: an open pack without audio at level 1, a solid
// encrypted pack with automatic audio at 3, and a solid open pack at 4. Both arrays must keep the
// three entries the loops count on.
const Setting kBigSettings[] = {
    {false, false, AudioChoice::kOff},
    {true, true, AudioChoice::kAuto},
    {true, false, AudioChoice::kOff},
};
const int kBigLevels[] = {1, 3, 4};

}  // namespace

TEST(PackLarge, ThreeMegabytesAndTwoHundredFilesThroughTheReader)
{
    const auto members = BigCorpus();
    // Each of the three setting and level pairs is packed and read back; the password goes only to
    // the encrypted pair.
    for (int i = 0; i < 3; ++i) {
        Bytes archive = Build(members, kBigSettings[i], kBigLevels[i]);
        ExpectReaderExtractsAll(archive, members, kBigSettings[i].encrypt ? kPassword : nullptr,
                                Describe(kBigSettings[i], kBigLevels[i]));
    }
}

TEST(PackLarge, ThreeMegabytesAndTwoHundredFilesThroughNodeUnrar)
{
    std::string why;
    if (!UnrarAvailable(&why)) SKIP_OR_FAIL_IN_CI(why);
    const auto members = BigCorpus();
    const TempFolder scratch("quorvex-pak");
    const std::string& dir = scratch.Path();
    std::vector<UnrarJob> jobs;
    // Archives and output folders are named by the pair's index, so jobs[i] matches
    // kBigSettings[i] in the checks below.
    for (int i = 0; i < 3; ++i) {
        UnrarJob job{dir + "/" + std::to_string(i) + ".rar", dir + "/" + std::to_string(i),
                     kBigSettings[i].encrypt ? kPassword : ""};
        ASSERT_TRUE(WriteFile(job.archivePath, Build(members, kBigSettings[i], kBigLevels[i])));
        jobs.push_back(job);
    }
    std::string log;
    EXPECT_TRUE(RunUnrar(jobs, &log)) << log;
    for (int i = 0; i < 3; ++i)
        ExpectUnrarOutput(jobs[i].outDir, members, Describe(kBigSettings[i], kBigLevels[i]));
}
