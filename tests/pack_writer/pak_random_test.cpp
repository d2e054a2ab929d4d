// Random packs from a fixed seed: member counts, sizes (many tiny and empty
// ones), kinds and settings mixed at will, read back by both extractors, to
// catch what the planned cases do not think of.
#include <gtest/gtest.h>

#include <algorithm>

#include "pack_writer/rar_writer.h"
#include "tests/support/pak_corpus.h"
#include "tests/support/skip_or_fail.h"
#include "tests/support/temp_folder.h"

using namespace paktest;

namespace {

// One generated case: the members to pack and the options to pack them with.
struct RandomPack {
    std::vector<PackInput> members;
    PackOptions options;
};

std::vector<RandomPack> MakeRandomPacks(int count)
{
    // A fixed-seed xorshift, so both tests rebuild exactly the same packs; every choice below
    // draws from this one stream in order, so adding or moving a draw changes every later pack.
    uint32_t s = 31337;
    auto rnd = [&]() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    };
    std::vector<RandomPack> packs(count);
    for (RandomPack& p : packs) {
        // One to six members, named f0, f1 and so on.
        const int n = 1 + static_cast<int>(rnd() % 6);
        p.members.resize(n);
        for (int i = 0; i < n; ++i) {
            PackInput& m = p.members[i];
            m.name = "f" + std::to_string(i);
            // One member in five gets 0 to 3 bytes; the others get up to 2999 bytes, or up to
            // 39999 when the inner draw picks the larger bound, one time in three.
            const size_t size = rnd() % 5 == 0 ? rnd() % 4 : rnd() % (rnd() % 3 == 0 ? 40000 : 3000);
            switch (rnd() % 5) {
                case 0:
                    m.data = Text(size, rnd());
                    break;
                case 1:
                    m.data = Binary(size, rnd());
                    break;
                case 2:
                    m.data = Noise(size, rnd());
                    break;
                case 3:
                    // The sound has 8 or 16 bits and one or two channels and is asked for at half
                    // the size plus one; the resize below can only shorten it, so the member never
                    // exceeds size.
                    m.data = Sound(size / 2 + 1, 8 * (1 + static_cast<int>(rnd() % 2)), 1 + static_cast<int>(rnd() % 2),
                                   rnd());
                    m.data.resize(std::min(m.data.size(), size));
                    break;
                default:
                    // Case 4: a flat run of a single byte value, which can also come out empty.
                    m.data = Bytes(size, static_cast<uint8_t>(rnd()));
                    break;
            }
        }
        // Level 0 to 5; solid, encryption and the audio choice are drawn independently. A password
        // is drawn even when encryption is off, which keeps the sequence of draws the same either
        // way. The audio cast takes the enum values 0 to 2.
        p.options.level = static_cast<int>(rnd() % 6);
        p.options.solid = rnd() % 2 != 0;
        p.options.encrypt = rnd() % 2 != 0;
        p.options.password = "pw" + std::to_string(rnd() % 100);
        p.options.audio = static_cast<AudioChoice>(rnd() % 3);
    }
    return packs;
}

// A label for failure messages, for example "pack 7 -m3 --solid -p audio 1".
std::string Describe(const RandomPack& p, size_t index)
{
    return "pack " + std::to_string(index) + " -m" + std::to_string(p.options.level) +
           (p.options.solid ? " --solid" : "") + (p.options.encrypt ? " -p" : "") + " audio " +
           std::to_string(static_cast<int>(p.options.audio));
}

Bytes Build(const RandomPack& p)
{
    Bytes archive;
    std::string error;
    // A failed write counts as a test failure, and the archive is still returned for the
    // extraction checks.
    EXPECT_TRUE(WritePack(p.members, p.options, &archive, nullptr, &error)) << error;
    return archive;
}

// Shared by both tests, so they cover the same set of packs.
constexpr int kPacks = 150;

}  // namespace

TEST(RandomPacks, ExtractThroughTheReader)
{
    const auto packs = MakeRandomPacks(kPacks);
    for (size_t i = 0; i < packs.size(); ++i) {
        const RandomPack& p = packs[i];
        ExpectReaderExtractsAll(Build(p), p.members, p.options.encrypt ? p.options.password.c_str() : nullptr,
                                Describe(p, i));
    }
}

TEST(RandomPacks, ExtractThroughNodeUnrar)
{
    std::string why;
    if (!UnrarAvailable(&why)) SKIP_OR_FAIL_IN_CI(why);
    const auto packs = MakeRandomPacks(kPacks);
    const TempFolder scratch("quorvex-pak");
    const std::string& dir = scratch.Path();
    std::vector<UnrarJob> jobs;
    for (size_t i = 0; i < packs.size(); ++i) {
        const std::string stem = dir + "/" + std::to_string(i);
        ASSERT_TRUE(WriteFile(stem + ".rar", Build(packs[i])));
        // Each pack has its own archive and output folder named by its index; the password is
        // handed over only when that pack is encrypted.
        jobs.push_back(UnrarJob{stem + ".rar", stem, packs[i].options.encrypt ? packs[i].options.password : ""});
    }
    std::string log;
    EXPECT_TRUE(RunUnrar(jobs, &log)) << log;
    // Output is checked only after the one batch run has handled every pack.
    for (size_t i = 0; i < packs.size(); ++i)
        ExpectUnrarOutput(jobs[i].outDir, packs[i].members, Describe(packs[i], i));
}
