// Whatever an archive holds, extraction stays inside the archive, the input
// buffer, the window and the result block (meant to run under the address
// and undefined-behaviour sanitizers as well).
#include <gtest/gtest.h>

#include <random>

#include "tests/data/pack_test_util.h"

using packtest::Bytes;
using packtest::Extract;
using rartest::ArchiveBuilder;
using rartest::Compressed;
using rartest::Rar20Writer;

TEST(PackRobustness, MutatedFixturesFailCleanly)
{
    REQUIRE_FIXTURES();
    struct Source {
        const char* file;
        const char* member;
        const char* password;
    };
    const Source sources[] = {
        {"lz-three-members.rar", "????.txt", nullptr},
        {"lz-wave.rar", "LICENSE.txt", nullptr},
        {"encrypted-compressed.rar", "SECRET.TXT", "password"},
        {"encrypted-stored.rar", "SECRET.TXT", "password"},
        {"comments-encrypted.rar", "FILE2.TXT", "password"},
        {"trailing-blocks.rar", "file.txt", nullptr},
    };
    std::mt19937 rng(99);
    for (const Source& src : sources) {
        SCOPED_TRACE(src.file);
        Bytes original;
        ASSERT_TRUE(packtest::LoadFile(packtest::FixturesDir() + "/" + src.file, &original));
        for (int round = 0; round < 40; ++round) {
            Bytes a = original;
            const int kind = round % 4;
            if (kind == 0) {
                a.resize(rng() % a.size());  // truncated anywhere
            } else {
                const int flips = 1 + static_cast<int>(rng() % 8);
                for (int i = 0; i < flips; ++i) {
                    // Mostly the headers and the start of the data.
                    const size_t at = kind == 1 ? rng() % std::min<size_t>(a.size(), 120) : rng() % a.size();
                    a[at] = static_cast<unsigned char>(kind == 3 ? rng() : a[at] ^ (1u << (rng() % 8)));
                }
            }
            auto e = Extract(a, src.member, src.password);
            if (e.ok) {
                EXPECT_FALSE(e.outputNull);
                EXPECT_EQ(e.data.size(), e.size);
            } else {
                EXPECT_TRUE(e.outputNull);
                EXPECT_EQ(e.size, 0u);
            }
        }
    }
}

TEST(PackRobustness, SolidMemberWithNothingBeforeItStartsClean)
{
    // A member flagged solid at the start of the walk has no earlier member
    // in this call; it must not continue whatever an earlier call left (a
    // decoded archive in between changes nothing).
    Rar20Writer w;  // codes only, no tables: they would come from before
    for (int i = 0; i < 40; ++i) w.Raw(0x5A5A, 15);
    const Bytes zeros(37, 0);  // empty tables decode every code as byte 0
    Bytes solidFirst = ArchiveBuilder(0x0008).File(Compressed("s", w.Finish(), zeros, 0x0010)).bytes;

    Rar20Writer other;
    other.LzTables();
    for (int i = 0; i < 100; ++i) other.Literal(static_cast<unsigned char>('A' + i % 26));
    Bytes out;
    for (int i = 0; i < 100; ++i) out.push_back(static_cast<unsigned char>('A' + i % 26));
    Bytes otherArchive = ArchiveBuilder().File(Compressed("o", other.Finish(), out)).bytes;

    auto first = Extract(solidFirst, "s");
    ASSERT_EQ(Extract(otherArchive, "o").ok, 1);
    auto second = Extract(solidFirst, "s");
    EXPECT_EQ(first.ok, 1);
    EXPECT_EQ(second.ok, 1);
    EXPECT_EQ(first.data, zeros);
    EXPECT_EQ(second.data, zeros);
}

TEST(PackRobustness, HugeClaimedSizesFailWithoutReadingPastTheData)
{
    // A tiny stream claiming 16 MB: the decoder runs over stale input to
    // the end, writes only inside its window and the result block, and the
    // CRC rejects it.
    Rar20Writer w;
    w.LzTables();
    w.Literal('x');
    rartest::FileEntry f = Compressed("big", w.Finish(), Bytes{'x'});
    f.unpSize = 16u << 20;
    auto e = Extract(ArchiveBuilder().File(f).bytes, "big");
    EXPECT_EQ(e.ok, 0);
    // Beyond the signed 32-bit range the member is refused outright.
    f.unpSize = 0x90000000u;
    auto g = Extract(ArchiveBuilder().File(f).bytes, "big");
    EXPECT_EQ(g.ok, 0);
    EXPECT_TRUE(g.Logged("can't allocate memory for the file decompression"));
}
