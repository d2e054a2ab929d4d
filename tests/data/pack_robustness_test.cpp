// Whatever an archive holds, extraction stays inside the archive, the input
// buffer, the window and the result block (meant to run under the address
// and undefined-behaviour sanitizers as well).
#include <gtest/gtest.h>

#include <malloc.h>

#include <random>

#include "tests/data/pack_test_util.h"
#include "tests/support/peak_memory.h"

using packtest::Bytes;
using packtest::Extract;
using rartest::ArchiveBuilder;
using rartest::Compressed;
using rartest::Rar20Writer;

TEST(PackRobustness, MutatedFixturesFailCleanly)
{
    REQUIRE_RAR_FIXTURES();
    struct Source {
        const char* file;
        const char* member;
        const char* password;
    };
    const Source sources[] = {
        {"lz-three-members.rar", "????.txt", nullptr},          {"lz-wave.rar", "LICENSE.txt", nullptr},
        {"encrypted-compressed.rar", "SECRET.TXT", "password"}, {"encrypted-stored.rar", "SECRET.TXT", "password"},
        {"comments-encrypted.rar", "FILE2.TXT", "password"},    {"trailing-blocks.rar", "file.txt", nullptr},
    };
    std::mt19937 rng(99);
    for (const Source& src : sources) {
        SCOPED_TRACE(src.file);
        Bytes original;
        ASSERT_TRUE(LoadRarFixture(src.file, &original));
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
    for (int i = 0; i < 40; ++i)
        w.Raw(0x5A5A, 15);
    const Bytes zeros(37, 0);  // empty tables decode every code as byte 0
    Bytes solidFirst = ArchiveBuilder(0x0008).File(Compressed("s", w.Finish(), zeros, 0x0010)).bytes;

    Rar20Writer other;
    other.LzTables();
    for (int i = 0; i < 100; ++i)
        other.Literal(static_cast<unsigned char>('A' + i % 26));
    Bytes out;
    for (int i = 0; i < 100; ++i)
        out.push_back(static_cast<unsigned char>('A' + i % 26));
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
    // A tiny stream claiming 16 MB: the decoder stops where the data ends,
    // writes only inside its window and the result block, and the CRC
    // rejects it.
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

namespace {

// The densest stream the method allows: a main table of two one-bit codes
// (repeat the last match, and the longest new match) and a one-bit distance
// code, then one 258-byte match of distance 1 and `repeats` one-bit repeats.
// Output: 258 * (1 + repeats) zero bytes.
Bytes DenseZeroStream(uint32_t repeats)
{
    Rar20Writer w;
    w.Raw(0, 2);  // LZ tables, nothing remembered
    // Code-length codes: 0 -> "0", 1 -> "10", 18 (a run of zeros) -> "11".
    for (int i = 0; i < 19; ++i)
        w.Raw(i == 0 ? 1 : (i == 1 || i == 18) ? 2 : 0, 4);
    auto zeros = [&w](uint32_t n) {
        while (n > 0) {
            const uint32_t run = n < 138 ? n : 138;
            w.Raw(3, 2);
            w.Raw(run - 11, 7);
            n -= run;
        }
    };
    zeros(256);
    w.Raw(2, 2);  // 256: length 1
    zeros(40);
    w.Raw(2, 2);  // 297: length 1
    w.Raw(2, 2);  // distance 0: length 1
    zeros(47 + 28);
    w.Raw(1, 1);  // 297: length 224 + 3 + 31
    w.Raw(31, 5);
    w.Raw(0, 1);  // distance 1
    for (uint32_t i = 0; i < repeats; ++i)
        w.Raw(0, 1);
    return w.Finish();
}

}  // namespace

TEST(PackRobustness, DensestStreamIsExtractedWhole)
{
    // The reader sizes its result block by what the packed data can yield;
    // that bound must never cut a sound member short.
    const uint32_t repeats = 16 * 1024;
    const Bytes expected(258u * (1 + repeats), 0);
    auto e = Extract(ArchiveBuilder().File(Compressed("dense", DenseZeroStream(repeats), expected)).bytes, "dense");
    ASSERT_EQ(e.ok, 1);
    EXPECT_EQ(e.data, expected);
}

TEST(PackRobustness, DataThatEndsEarlyFailsAtItsEnd)
{
    // Cut short, the dense stream would go on repeating its match from the
    // zeros behind the data and pass the CRC of a member of zeros: the
    // decoder must stop where the data does.
    const uint32_t repeats = 16 * 1024;
    const Bytes expected(258u * (1 + repeats), 0);
    Bytes stream = DenseZeroStream(repeats);
    stream.resize(stream.size() / 2);
    auto e = Extract(ArchiveBuilder().File(Compressed("dense", stream, expected)).bytes, "dense");
    EXPECT_EQ(e.ok, 0);
    EXPECT_TRUE(e.Logged("CRC32 error - file couldn't be decompressed correctly!"));
    EXPECT_FALSE(e.Logged("Fatal! Buffer overrun during decompression!"));
}

TEST(PackRobustness, HugeClaimsCostNoMoreThanTheirData)
{
    // A few packed bytes claiming hundreds of MB: the decoder stops within a
    // few bytes of their end, and the result block is no bigger than they
    // can decode to.
    const long before = PeakMegabytes();
    struct Claim {
        uint32_t unpSize;
        const char* line;
    } claims[] = {
        {300u << 20, "CRC32 error - file couldn't be decompressed correctly!"},
        {kDefaultPackMemberLimit, "CRC32 error - file couldn't be decompressed correctly!"},
        {kDefaultPackMemberLimit + 1, "can't allocate memory for the file decompression"},
        {0x7FFFFFFFu, "can't allocate memory for the file decompression"},
    };
    for (const Claim& c : claims) {
        SCOPED_TRACE(c.unpSize);
        for (bool solid : {false, true}) {
            Bytes stream = DenseZeroStream(100);
            rartest::FileEntry f = Compressed("big", stream, Bytes(258 * 101, 0));
            f.unpSize = c.unpSize;
            ArchiveBuilder archive(solid ? 0x0008 : 0);
            if (solid) {
                // Decoded into the window only, on the way to the next member.
                archive.File(f);
                f.name = "after";
                f.flags |= 0x0010;
            }
            auto e = Extract(archive.File(f).bytes, solid ? "after" : "big");
            EXPECT_EQ(e.ok, 0);
            EXPECT_TRUE(e.Logged(c.line));
            EXPECT_FALSE(e.Logged("Fatal! Buffer overrun during decompression!"));
        }
    }
    EXPECT_LT(PeakMegabytes() - before, 64 + kSanitizerSlackMegabytes);
}

TEST(PackRobustness, MemberLimitIsConfigurable)
{
    const Bytes data(5000, 'q');
    const Bytes archive = ArchiveBuilder().File(rartest::Stored("q.txt", data)).bytes;
    ASSERT_EQ(PackMemberLimit(), kDefaultPackMemberLimit);
    SetPackMemberLimit(4999);
    auto refused = Extract(archive, "q.txt");
    SetPackMemberLimit(5000);
    auto taken = Extract(archive, "q.txt");
    SetPackMemberLimit(kDefaultPackMemberLimit);
    EXPECT_EQ(refused.ok, 0);
    EXPECT_TRUE(refused.Logged("can't allocate memory for the file decompression"));
    ASSERT_EQ(taken.ok, 1);
    EXPECT_EQ(taken.data, data);
}

namespace {

// Bytes held in blocks of their own (large allocations) at the moment each
// diagnostic line is written: the result block is still held then.
size_t g_mostMapped = 0;

void NoteMapped(const char*, void*)
{
    const size_t mapped = mallinfo2().hblkhd;
    if (mapped > g_mostMapped) g_mostMapped = mapped;
}

}  // namespace

TEST(PackRobustness, PackedSizePastTheArchiveEndDoesNotSizeTheResult)
{
    // A header claiming 8 MB of packed data and 400 MB unpacked in an
    // archive of a few dozen bytes: only the bytes the archive holds count.
    rartest::FileEntry f = Compressed("big", DenseZeroStream(100), Bytes(258 * 101, 0));
    f.unpSize = 400u << 20;
    f.packSize = 8u << 20;
    const Bytes archive = ArchiveBuilder().File(f).bytes;
    PackMemory pack{archive.data(), static_cast<uint32_t>(archive.size()), 0};
    unsigned char* out = nullptr;
    uint32_t size = 0;
    g_mostMapped = 0;
    SetPackLogSink(NoteMapped, nullptr);
    const int ok = PackExtract(&out, &size, "big", &pack, nullptr);
    SetPackLogSink(nullptr, nullptr);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_LT(g_mostMapped, 32u << 20);
}
