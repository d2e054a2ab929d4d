// RAR 2.0 decoding, driven by hand-written code streams: each case states
// the codes and the bytes they must give.
#include <gtest/gtest.h>

#include <random>

#include "data/rarpack/audio20.h"
#include "tests/data/pack_test_util.h"

using packtest::Bytes;
using packtest::Extract;
using packtest::Text;
using rartest::ArchiveBuilder;
using rartest::Compressed;
using rartest::FileEntry;
using rartest::Rar20Writer;

namespace {

// Codes plus the output they stand for, kept side by side.
struct LzScript {
    Rar20Writer w;
    Bytes out;
    std::vector<uint32_t> history;  // distances, newest last
    uint32_t lastLength = 0, lastDistance = 0;

    LzScript() { w.LzTables(); }

    void Lit(unsigned char c)
    {
        w.Literal(c);
        out.push_back(c);
    }
    void Lits(const std::string& s)
    {
        for (char c : s)
            Lit(static_cast<unsigned char>(c));
    }
    void Copy(uint32_t length, uint32_t distance)
    {
        for (uint32_t i = 0; i < length; ++i)
            out.push_back(out[out.size() - distance]);
        history.push_back(distance);
        lastLength = length;
        lastDistance = distance;
    }
    // `copied` is the length the decoder must copy (code length plus bonus).
    void Match(uint32_t length, uint32_t distance, uint32_t copied)
    {
        w.Match(length, distance);
        Copy(copied, distance);
    }
    void Repeat()
    {
        w.RepeatLast();
        Copy(lastLength, lastDistance);
    }
    void Old(int back, uint32_t length, uint32_t copied)
    {
        w.OldDistance(back, length);
        Copy(copied, history[history.size() - back]);
    }
    void Short(uint32_t distance)
    {
        w.ShortMatch(distance);
        Copy(2, distance);
    }
};

Bytes OneMember(const Bytes& stream, const Bytes& expected)
{
    return ArchiveBuilder().File(Compressed("m", stream, expected)).End().bytes;
}

void ExpectDecodes(LzScript& s)
{
    auto e = Extract(OneMember(s.w.Finish(), s.out), "m");
    ASSERT_EQ(e.ok, 1);
    EXPECT_EQ(e.data, s.out);
}

}  // namespace

TEST(Decompress20, LiteralsOnly)
{
    LzScript s;
    s.Lits("Hello, packed world!");
    ExpectDecodes(s);
}

TEST(Decompress20, DistanceOneRepeatsThePreviousByte)
{
    LzScript s;
    s.Lit('z');
    s.Match(10, 1, 10);
    ExpectDecodes(s);
    EXPECT_EQ(s.out, Text("zzzzzzzzzzz"));
}

TEST(Decompress20, OverlappingPatternCopy)
{
    LzScript s;
    s.Lits("abc");
    s.Match(20, 3, 20);  // "abc" repeated
    s.Lits("XY");
    s.Match(7, 2, 7);
    ExpectDecodes(s);
    EXPECT_EQ(std::string(s.out.begin(), s.out.begin() + 23), "abcabcabcabcabcabcabcab");
}

TEST(Decompress20, FarDistancesAddToTheLength)
{
    // 0x1FFF: no bonus; 0x2000: one more byte; 0x40000: two more.
    LzScript s;
    std::mt19937 rng(5);
    for (int i = 0; i < 0x40010; ++i)
        s.Lit(static_cast<unsigned char>(rng()));
    s.Match(3, 0x1FFF, 3);
    s.Match(3, 0x2000, 4);
    s.Match(5, 0x3FFFF, 6);
    s.Match(5, 0x40000, 7);
    s.Match(258, 0x40001, 260);  // the longest step
    ExpectDecodes(s);
}

TEST(Decompress20, RepeatLastMatchPushesItsDistance)
{
    LzScript s;
    s.Lits("0123456789");
    s.Match(4, 3, 4);
    s.Match(5, 7, 5);
    s.Repeat();      // length 5, distance 7 again, into the history
    s.Old(3, 3, 3);  // three back: distance 3 only because 256 pushed 7
    s.Old(1, 4, 4);
    ExpectDecodes(s);
}

TEST(Decompress20, OldDistancesAndTheirBonuses)
{
    // Codes 257..260 reuse the last four distances; their lengths gain one
    // from 0x101, 0x2000 and 0x40000 on.
    LzScript s;
    std::mt19937 rng(9);
    for (int i = 0; i < 0x2100; ++i)
        s.Lit(static_cast<unsigned char>(rng()));
    s.Match(3, 0x100, 3);
    s.Match(3, 0x2000, 4);
    s.Match(3, 0x101, 3);
    s.Match(3, 5, 3);  // history: 0x100 0x2000 0x101 5
    s.Old(2, 2, 3);    // 0x101: +1
    s.Old(4, 2, 4);    // 0x2000: +2
    s.Old(1, 2, 4);    // 0x2000 again; ring now 5 0x101 0x2000 0x2000
    s.Old(4, 2, 2);    // 5: no bonus
    s.Old(3, 5, 7);    // 0x2000: +2
    ExpectDecodes(s);
}

TEST(Decompress20, ShortMatchesCoverEveryDistanceClass)
{
    LzScript s;
    for (int i = 0; i < 300; ++i)
        s.Lit(static_cast<unsigned char>(i * 31));
    for (uint32_t d : {1u, 4u, 5u, 8u, 9u, 16u, 17u, 32u, 33u, 64u, 65u, 128u, 129u, 192u, 193u, 256u})
        s.Short(d);
    ExpectDecodes(s);
}

TEST(Decompress20, NewTablesMidStreamAsDeltasOrFromZero)
{
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        LzScript s;
        s.Lits("before");
        s.w.NewTables();
        unsigned char remembered[374];
        for (int i = 0; i < 374; ++i)
            remembered[i] = i < 298 ? 9 : i < 346 ? 6 : 5;
        s.w.LzTables(keep, remembered);
        s.Lits("after");
        s.Match(6, 11, 6);
        ExpectDecodes(s);
    }
}

TEST(Decompress20, DeltaAgainstStaleLengthsGivesWrongBytes)
{
    // Sending "keep" deltas of 0 over a table that was cleared (bit 14
    // clear) must not decode as the old table did.
    LzScript s;
    s.Lits("abc");
    s.w.NewTables();
    s.w.Raw(0, 2);  // LZ, no keep: lengths start from zero...
    for (int i = 0; i < 19; ++i)
        s.w.Raw(5, 4);
    for (int i = 0; i < 374; ++i)
        s.w.Raw(0, 5);  // ...and stay zero
    s.Lits("def");
    auto e = Extract(OneMember(s.w.Finish(), s.out), "m");
    EXPECT_EQ(e.ok, 0);
}

TEST(Decompress20, RepeatCodeFirstInATableRepeatsZero)
{
    // Code 16 with no length before it: three entries of length 0, so the
    // literals 0..2 have no code and every other symbol moves up by three.
    Rar20Writer w;
    w.Raw(0, 2);
    for (int i = 0; i < 19; ++i)
        w.Raw(5, 4);
    w.Raw(16, 5);
    w.Raw(0, 2);  // 0 + 3 entries
    for (int i = 3; i < 374; ++i)
        w.Raw(i < 298 ? 9 : i < 346 ? 6 : 5, 5);
    const Bytes expected = Text("shifted");
    for (unsigned char c : expected)
        w.Raw(c - 3, 9);  // rank among the coded symbols
    auto e = Extract(OneMember(w.Finish(), expected), "m");
    ASSERT_EQ(e.ok, 1);
    EXPECT_EQ(e.data, expected);
}

TEST(Decompress20, LastStepPastTheSizeIsNeverCopiedOut)
{
    LzScript s;
    s.Lit('q');
    s.Match(10, 1, 10);  // 11 bytes in all
    const Bytes stream = s.w.Finish();
    for (uint32_t size : {5u, 10u}) {
        SCOPED_TRACE(size);
        Bytes truth(s.out.begin(), s.out.begin() + size);
        auto e = Extract(OneMember(stream, truth), "m");
        EXPECT_EQ(e.ok, 0);
        EXPECT_TRUE(e.Logged("Fatal! Buffer overrun during decompression!"));
        EXPECT_TRUE(e.outputNull);
        EXPECT_EQ(e.size, 0u);
    }
    auto exact = Extract(OneMember(stream, s.out), "m");
    EXPECT_EQ(exact.ok, 1);
    EXPECT_FALSE(exact.Logged("Fatal! Buffer overrun during decompression!"));
}

TEST(Decompress20, RandomProgramsAcrossTheWindowEnd)
{
    // 1.3 MB of mixed codes: the window wraps, matches straddle its end,
    // flushes happen in the middle of long runs.
    LzScript s;
    std::mt19937 rng(1234);
    while (s.out.size() < 1300000) {
        const uint32_t r = rng() % 100;
        const uint32_t have = static_cast<uint32_t>(s.out.size());
        if (r < 30 || have < 300) {
            s.Lit(static_cast<unsigned char>(rng()));
        } else if (r < 70) {
            const uint32_t maxDist = std::min<uint32_t>(have, 0xFFFFF);
            uint32_t d = 1 + rng() % (r < 50 ? std::min<uint32_t>(maxDist, 300) : maxDist);
            uint32_t len = 3 + rng() % 256;
            uint32_t copied = len + (d >= 0x2000) + (d >= 0x40000);
            s.Match(len, d, copied);
        } else if (r < 80) {
            s.Short(1 + rng() % std::min<uint32_t>(have, 256));
        } else if (r < 85 && !s.history.empty()) {
            s.Repeat();
        } else if (!s.history.empty() && s.history.size() >= 4) {
            const int back = 1 + rng() % 4;
            const uint32_t d = s.history[s.history.size() - back];
            uint32_t len = 2 + rng() % 200;
            s.Old(back, len, len + (d >= 0x101) + (d >= 0x2000) + (d >= 0x40000));
        } else {
            s.Lit('.');
        }
    }
    ExpectDecodes(s);
}

TEST(Decompress20, SolidChainDecodesEveryEarlierMember)
{
    // Member 1 sends the tables; members 2 and 3 are solid and copy from
    // what came before. Member 1's CRC is wrong on purpose: it is not checked.
    LzScript s;
    s.Lits("The first member's text. ");
    const size_t end1 = s.out.size();
    Bytes stream1 = s.w.Finish(8);
    Bytes out1(s.out.begin(), s.out.begin() + end1);

    Rar20Writer w2;   // no tables: a solid member continues with member 1's
    w2.Match(9, 25);  // "The first"
    w2.Literal('!');
    Bytes out2 = Text("The first!");
    Rar20Writer w3;
    w3.Match(10, 10);  // member 2 again
    w3.Match(6, 35);   // "member" from member 1
    Bytes out3 = Text("The first!member");

    FileEntry m1 = Compressed("one", stream1, out1);
    m1.fileCrc ^= 1;
    FileEntry m2 = Compressed("two", w2.Finish(8), out2, 0x0010);
    FileEntry m3 = Compressed("three", w3.Finish(8), out3, 0x0010);
    Bytes solid = ArchiveBuilder(0x0008).File(m1).File(m2).File(m3).End().bytes;
    auto e = Extract(solid, "three");
    ASSERT_EQ(e.ok, 1);
    EXPECT_EQ(e.data, out3);
    auto two = Extract(solid, "two");
    ASSERT_EQ(two.ok, 1);
    EXPECT_EQ(two.data, out2);
    EXPECT_EQ(Extract(solid, "one").ok, 0);  // its own CRC is wrong

    // The same members in an archive not marked solid: member 3 alone has
    // neither tables nor history.
    Bytes plain = ArchiveBuilder(0).File(m1).File(m2).File(m3).End().bytes;
    EXPECT_EQ(Extract(plain, "three").ok, 0);
}

TEST(Decompress20, StoredMemberInASolidChainIsSkipped)
{
    LzScript s;
    s.Lits("solid start, ");
    Bytes out1 = s.out;
    FileEntry m1 = Compressed("one", s.w.Finish(8), out1);
    FileEntry stored = rartest::Stored("stored", Text("STORED BYTES"));
    Rar20Writer w3;
    w3.Match(5, 13);  // "solid" from member 1: the stored bytes are not in the window
    Bytes out3 = Text("solid");
    FileEntry m3 = Compressed("three", w3.Finish(8), out3, 0x0010);
    Bytes solid = ArchiveBuilder(0x0008).File(m1).File(stored).File(m3).End().bytes;
    auto e = Extract(solid, "three");
    ASSERT_EQ(e.ok, 1);
    EXPECT_EQ(e.data, out3);
    auto st = Extract(solid, "stored");
    ASSERT_EQ(st.ok, 1);
    EXPECT_EQ(st.data, Text("STORED BYTES"));
}

TEST(Decompress20, TrailingTableChangeCarriesIntoTheNextSolidMember)
{
    // Member 1 ends with a table change to audio mode; member 2 (solid)
    // starts decoding audio deltas right away.
    LzScript s;
    s.Lits("lz part");
    s.w.NewTables();
    s.w.AudioTables(1);
    FileEntry m1 = Compressed("one", s.w.Finish(16), s.out);

    Rar20Writer deltas;  // 9-bit codes of the audio table member 1 sent
    AudioChannel ch = {};
    int32_t shared = 0;
    Bytes out2;
    for (int i = 0; i < 40; ++i) {
        const uint32_t delta = static_cast<uint32_t>((i * 37) & 0xFF);
        deltas.Raw(delta, 9);
        out2.push_back(PredictAudio(&ch, &shared, delta));
    }
    FileEntry m2 = Compressed("two", deltas.Finish(8), out2, 0x0010);
    Bytes solid = ArchiveBuilder(0x0008).File(m1).File(m2).End().bytes;
    auto e = Extract(solid, "two");
    ASSERT_EQ(e.ok, 1);
    EXPECT_EQ(e.data, out2);
}

TEST(Decompress20, GarbageNeverLeavesTheBuffers)
{
    // Random streams, random sizes: the result may be anything but a
    // success, and nothing may be touched outside the reader's buffers
    // (run under AddressSanitizer).
    std::mt19937 rng(77);
    for (int round = 0; round < 60; ++round) {
        Bytes stream(rng() % 20000);
        for (auto& b : stream)
            b = static_cast<unsigned char>(rng());
        if (round % 3 == 0 && !stream.empty()) stream[0] &= 0x3F;  // LZ tables
        if (round % 3 == 1 && !stream.empty()) stream[0] |= 0x80;  // audio tables
        Bytes claimed(rng() % 300000);
        FileEntry f = Compressed("g", stream, claimed);
        f.fileCrc = rng();
        if (round % 4 == 0) f.flags |= 0x0010;  // solid member without history
        auto e = Extract(ArchiveBuilder(round % 2 ? 0x0008 : 0).File(f).File(f).bytes, "g");
        EXPECT_EQ(e.ok, 0);
        EXPECT_TRUE(e.outputNull);
    }
}

TEST(Decompress20, LengthsPastAnLzSetAreRememberedAsZero)
{
    // An LZ set defines 374 lengths; an audio set that follows with "keep"
    // takes deltas against those for its first 374 entries and against 0
    // for the rest (channels 2 to 4 reach past 374).
    Rar20Writer w;
    w.LzTables();
    Bytes expected = Text("lz first");
    for (unsigned char c : expected)
        w.Literal(c);
    w.NewTables();
    unsigned char remembered[1028] = {};
    for (int i = 0; i < 374; ++i)
        remembered[i] = i < 298 ? 9 : i < 346 ? 6 : 5;
    w.AudioTables(4, true, remembered);
    unsigned char last[4] = {};
    for (int i = 0; i < 12; ++i) {
        const uint32_t delta = static_cast<uint32_t>(i + 1);
        w.AudioDelta(delta);
        last[i % 4] = static_cast<unsigned char>(last[i % 4] - delta);
        expected.push_back(last[i % 4]);
    }
    auto e = Extract(OneMember(w.Finish(), expected), "m");
    ASSERT_EQ(e.ok, 1);
    EXPECT_EQ(e.data, expected);
}

TEST(Decompress20, NeverWrittenWindowReadsAsZeros)
{
    // Distances reaching before the member's first byte (and distance 0 from
    // the empty history) read a cleared window, also when an earlier member
    // of the same call left its bytes there.
    Rar20Writer w;
    w.LzTables();
    w.Literal('a');
    w.Match(5, 100);  // five bytes from before the start
    w.Literal('b');
    w.OldDistance(2, 3);  // an empty history slot: distance 0, the byte itself
    Bytes expected = Text("a");
    expected.insert(expected.end(), 5, 0);
    expected.push_back('b');
    expected.insert(expected.end(), 3, 0);
    Bytes stream = w.Finish();
    auto alone = Extract(OneMember(stream, expected), "m");
    ASSERT_EQ(alone.ok, 1);
    EXPECT_EQ(alone.data, expected);

    // In a solid archive the first member fills the window with 'X'; the
    // second is not solid, so its window starts cleared again.
    LzScript first;
    first.Lit('X');
    first.Match(200, 1, 200);
    Bytes solid = ArchiveBuilder(0x0008)
                      .File(Compressed("first", first.w.Finish(8), first.out))
                      .File(Compressed("m", stream, expected))
                      .bytes;
    auto after = Extract(solid, "m");
    ASSERT_EQ(after.ok, 1);
    EXPECT_EQ(after.data, expected);
}
