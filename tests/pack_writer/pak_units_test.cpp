// The pack writer's parts: code lengths, slots, the audio predictor, the model
// of the reader's input buffer, and the chains around its 8 KB boundaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "pack_writer/audio_encoder.h"
#include "pack_writer/huffman_builder.h"
#include "pack_writer/rar20_codes.h"
#include "pack_writer/rar_writer.h"
#include "pack_writer/reader_model.h"
#include "tests/support/pak_corpus.h"
#include "tests/support/skip_or_fail.h"
#include "tests/support/temp_folder.h"

using namespace paktest;

namespace {

double Kraft(const uint8_t* lengths, int n)
{
    // The Kraft sum of the code lengths, skipping zero lengths, which stand for unused symbols. A
    // complete prefix code sums to exactly 1: lengths {1, 2, 2} give 1/2 + 1/4 + 1/4. The shift
    // needs each length to stay below 32.
    double k = 0;
    for (int i = 0; i < n; ++i) {
        if (lengths[i]) k += 1.0 / static_cast<double>(1u << lengths[i]);
    }
    return k;
}

// Field by field: the padding of the structs holds nothing to compare.
bool SameAudioState(const AudioState& a, const AudioState& b)
{
    // All four channels are compared even when a test uses fewer, so the unused ones must also
    // have stayed as Reset left them.
    for (int c = 0; c < 4; ++c) {
        const AudioChannel& x = a.channel[c];
        const AudioChannel& y = b.channel[c];
        // The scalar fields are gathered into arrays so one std::equal covers them; dif is
        // compared separately over its 11 entries.
        const int32_t xk[] = {x.k1, x.k2, x.k3, x.k4, x.k5, x.d1, x.d2, x.d3, x.d4, x.lastDelta};
        const int32_t yk[] = {y.k1, y.k2, y.k3, y.k4, y.k5, y.d1, y.d2, y.d3, y.d4, y.lastDelta};
        if (!std::equal(xk, xk + 10, yk) || !std::equal(x.dif, x.dif + 11, y.dif) || x.byteCount != y.byteCount ||
            x.lastByte != y.lastByte)
            return false;
    }
    return a.channelDelta == b.channelDelta && a.current == b.current;
}

}  // namespace

TEST(HuffmanBuilder, LimitsLengthsAndKeepsTheCodeComplete)
{
    // Fibonacci counts make an unlimited Huffman code as deep as the alphabet.
    uint32_t freq[40];
    // With Fibonacci counts each merge joins the newest node with the next symbol, giving a chain
    // 39 deep, so the limit of 15 passed below really binds.
    freq[0] = freq[1] = 1;
    for (int i = 2; i < 40; ++i)
        freq[i] = freq[i - 1] + freq[i - 2];
    uint8_t len[40];
    BuildCodeLengths(freq, 40, 15, len);
    for (int i = 0; i < 40; ++i) {
        EXPECT_GE(len[i], 1);
        EXPECT_LE(len[i], 15);
    }
    // Exactly 1 means the limited code still leaves no code space unused; a builder that only cut
    // long lengths would push the sum above 1.
    EXPECT_DOUBLE_EQ(Kraft(len, 40), 1.0);
    // Without a binding limit the result is an ordinary optimal code.
    uint32_t f2[5] = {1, 1, 2, 4, 8};
    uint8_t l2[5];
    BuildCodeLengths(f2, 5, 15, l2);
    EXPECT_EQ(CodedBits(f2, l2, 5), 4u + 4 + 6 + 8 + 8);
}

TEST(HuffmanBuilder, UnusedAndSingleSymbols)
{
    // Only one symbol is used: it is expected to get a length of 1, not 0, and every unused symbol
    // gets 0.
    uint32_t freq[6] = {0, 0, 7, 0, 0, 0};
    uint8_t len[6];
    BuildCodeLengths(freq, 6, 15, len);
    EXPECT_EQ(len[2], 1);
    EXPECT_EQ(len[0] + len[1] + len[3] + len[4] + len[5], 0);
    uint16_t codes[6];
    // Canonical order goes by length and then by symbol: symbol 2 (length 1) gets 0, symbol 0
    // (length 2) gets 10, and symbols 3 and 4 (length 3) get 110 and 111. Symbols of length 0 get
    // no code and are not checked.
    const uint8_t lens[6] = {2, 0, 1, 3, 3, 0};
    BuildCanonicalCodes(lens, 6, codes);
    EXPECT_EQ(codes[2], 0u);  // 0
    EXPECT_EQ(codes[0], 2u);  // 10
    EXPECT_EQ(codes[3], 6u);  // 110
    EXPECT_EQ(codes[4], 7u);  // 111
}

TEST(Rar20Codes, SlotsCoverEveryValueOnce)
{
    // For each length the extra value must fit in its bit count, and each step from v-1 to v
    // either counts up inside the same slot or opens the next slot at extra 0, so the slots cover
    // the values with no gap and no overlap.
    for (uint32_t v = 0; v < 256; ++v) {
        rar20::Slot s = rar20::LengthSlot(v);
        EXPECT_LT(s.extra, 1u << s.bits) << v;
        if (v > 0) {
            rar20::Slot p = rar20::LengthSlot(v - 1);
            EXPECT_TRUE(s.index == p.index ? s.extra == p.extra + 1 : (s.index == p.index + 1 && s.extra == 0)) << v;
        }
    }
    EXPECT_EQ(rar20::LengthSlot(255).index, 27);
    // Every distance below 4096 is checked, then every 97th; each sampled d is still compared with
    // d-1, so the step rule holds at every point that is checked.
    for (uint32_t d = 0; d < rar20::kWindowSize; d += (d < 4096 ? 1 : 97)) {
        rar20::Slot s = rar20::DistanceSlot(d);
        EXPECT_LT(s.extra, 1u << s.bits) << d;
        if (d > 0) {
            rar20::Slot p = rar20::DistanceSlot(d - 1);
            EXPECT_TRUE(s.index == p.index ? s.extra == p.extra + 1 : (s.index == p.index + 1 && s.extra == 0)) << d;
        }
    }
    EXPECT_EQ(rar20::DistanceSlot(rar20::kWindowSize - 1).index, 47);
    EXPECT_EQ(rar20::ShortSlot(255).index, 7);
    EXPECT_EQ(rar20::ShortSlot(191).index, 6);
}

TEST(AudioEncoder, DecoderStepsGiveTheBytesBack)
{
    const Bytes sound = Sound(3000, 16, 2, 9);
    // The same 16-bit stereo sound is coded with one to four channels, so the channel count need
    // not match the data.
    for (int channels = 1; channels <= 4; ++channels) {
        AudioState enc;
        enc.Reset();
        std::vector<AudioOp> ops;
        EncodeAudio(&enc, channels, sound.data(), sound.size(), &ops);
        // One op per input byte, with the channel going round as i % channels; feeding each symbol
        // to a fresh decoder state must give the byte back.
        ASSERT_EQ(ops.size(), sound.size());
        AudioState dec;
        dec.Reset();
        for (size_t i = 0; i < ops.size(); ++i) {
            ASSERT_EQ(ops[i].channel, static_cast<int>(i % channels));
            ASSERT_EQ(DecodeAudioByte(&dec, channels, static_cast<uint8_t>(ops[i].symbol)), sound[i]) << i;
        }
        // Equal end states show that encoder and decoder adapt their predictors in the same way,
        // step by step.
        EXPECT_TRUE(SameAudioState(enc, dec));
        // The weights adapt but stay inside the format's bounds.
        for (int c = 0; c < channels; ++c) {
            const AudioChannel& v = enc.channel[c];
            for (int32_t k : {v.k1, v.k2, v.k3, v.k4, v.k5}) {
                EXPECT_GE(k, -17);
                EXPECT_LE(k, 16);
            }
        }
    }
}

TEST(ReaderModel, FillFollowsTheSlidingBuffer)
{
    ReaderModel m;
    // Check takes a bit position, so 8162 * 8 is the start of byte 8162; Fill(n) is the number of
    // bytes the reader would hold for an input of n bytes, capped at 8192 before any slide.
    m.Check(8162 * 8, ReaderModel::kStepThreshold);  // not above: no slide
    EXPECT_EQ(m.Fill(20000), 8192u);
    EXPECT_EQ(m.Fill(100), 100u);
    m.Check(8163 * 8, ReaderModel::kStepThreshold);  // slides: 32 kept + up to 8160 read
    EXPECT_EQ(m.Fill(20000), 8192u);
    // After the slide the buffer holds the 32 bytes it kept plus what is left after the first
    // 8192: for 8200 bytes that is 32 + 8.
    EXPECT_EQ(m.Fill(8200), 32u + 8u);
    // A slide that reads nothing leaves the fill at the byte position (3).
    EXPECT_EQ(m.Fill(8192), 3u);
    // Byte 8170 counts as seen by the pack reader only when the input goes past the first 8192
    // bytes, while SeenByOthers reports it as seen already at 8192.
    EXPECT_FALSE(m.SeenByPackReader(8170 * 8, 8192));
    EXPECT_TRUE(m.SeenByPackReader(8170 * 8, 8200));
    EXPECT_TRUE(ReaderModel::SeenByOthers(8170 * 8, 8192));
    // Code-length symbols slide only past 8187.
    ReaderModel t;
    // 8187 * 8 + 7 is the last bit of byte 8187 and causes no slide; 8188 * 8, the first bit of
    // byte 8188, does, giving 32 kept + 808, which is 9000 - 8192.
    t.Check(8187 * 8 + 7, ReaderModel::kLengthThreshold);
    EXPECT_EQ(t.Fill(9000), 8192u);
    t.Check(8188 * 8, ReaderModel::kLengthThreshold);
    EXPECT_EQ(t.Fill(9000), 32u + 808u);
}

namespace {

std::vector<PackInput> BoundaryChain(size_t n)
{
    // Noise of n bytes, then a flat run and a short 8-bit mono sound, so the solid chain has
    // further members behind the end of the first member's packed data.
    std::vector<PackInput> members(3);
    members[0].name = "noise.bin";
    members[0].data = Noise(n, 1);
    members[1].name = "run.bin";
    members[1].data = Bytes(300, 'A');
    members[2].name = "tone.wav";
    members[2].data = Sound(300, 8, 1, 3);
    return members;
}

Bytes BoundaryArchive(const std::vector<PackInput>& members, bool encrypt)
{
    PackOptions o;
    o.level = 1;
    o.solid = true;
    o.encrypt = encrypt;
    // The password is always set but is used only when encrypt is true.
    o.password = "pw";
    o.audio = AudioChoice::kAuto;
    Bytes archive;
    std::string error;
    EXPECT_TRUE(WritePack(members, o, &archive, nullptr, &error)) << error;
    return archive;
}

}  // namespace

// Solid chains whose first member's packed data ends all around the reader's
// first buffer boundary: the table change behind it must always be found,
// and padding for the cipher must never be taken for one. A small table
// behind the first member can end inside the first buffer while the reader
// has already slid it (a slide that reads nothing).
TEST(SolidChain, TableChangesAroundTheBufferBoundary)
{
    // 101 noise sizes from 8060 to 8160, each packed open and encrypted, 202 archives in all.
    for (size_t n = 8060; n <= 8160; ++n) {
        for (int encrypt = 0; encrypt < 2; ++encrypt) {
            const auto members = BoundaryChain(n);
            ExpectReaderExtractsAll(BoundaryArchive(members, encrypt != 0), members, encrypt ? "pw" : nullptr,
                                    "noise of " + std::to_string(n) + (encrypt ? " encrypted" : ""));
        }
    }
}

TEST(SolidChain, TableChangesAroundTheBufferBoundaryThroughNodeUnrar)
{
    std::string why;
    if (!UnrarAvailable(&why)) SKIP_OR_FAIL_IN_CI(why);
    const TempFolder scratch("quorvex-pak");
    const std::string& dir = scratch.Path();
    std::vector<UnrarJob> jobs;
    for (size_t n = 8060; n <= 8160; ++n) {
        for (int encrypt = 0; encrypt < 2; ++encrypt) {
            std::string stem = dir + "/" + std::to_string(n) + (encrypt ? "e" : "");
            ASSERT_TRUE(WriteFile(stem + ".rar", BoundaryArchive(BoundaryChain(n), encrypt != 0)));
            jobs.push_back(UnrarJob{stem + ".rar", stem, encrypt ? "pw" : ""});
        }
    }
    std::string log;
    EXPECT_TRUE(RunUnrar(jobs, &log)) << log;
    // k follows the order the jobs were pushed, n outer and encrypt inner; BoundaryChain(n) is
    // rebuilt here and yields the same members again.
    for (size_t n = 8060, k = 0; n <= 8160; ++n) {
        for (int encrypt = 0; encrypt < 2; ++encrypt, ++k)
            ExpectUnrarOutput(jobs[k].outDir, BoundaryChain(n), jobs[k].archivePath);
    }
}

namespace {

// Solid chains with empty members where a chain can go wrong: at its start
// (the first member carries the tables of the first member with data), in
// the middle, at the end, and nothing but empty members.
std::vector<std::vector<PackInput>> EmptyMemberChains()
{
    auto member = [](const std::string& name, Bytes data) {
        PackInput in;
        in.name = name;
        in.data = std::move(data);
        return in;
    };
    // Five chains: empties first, empties in the middle, one empty at the end, only empties, and
    // members of one or two bytes around an empty one.
    return {
        {member("e1", {}), member("e2", {}), member("noise", Noise(5000, 1)), member("text", Text(3000, 2))},
        {member("text", Text(3000, 3)), member("e1", {}), member("e2", {}), member("tone", Sound(2000, 8, 1, 4))},
        {member("tone", Sound(2000, 16, 2, 5)), member("e1", {})},
        {member("e1", {}), member("e2", {})},
        {member("one", Bytes{7}), member("e1", {}), member("two", Bytes{1, 2})},
    };
}

Bytes SolidPack(const std::vector<PackInput>& m, bool encrypt, AudioChoice audio)
{
    PackOptions o;
    o.level = 3;
    o.solid = true;
    o.encrypt = encrypt;
    o.password = "pw";
    o.audio = audio;
    Bytes archive;
    std::string error;
    EXPECT_TRUE(WritePack(m, o, &archive, nullptr, &error)) << error;
    return archive;
}

}  // namespace

TEST(SolidChain, EmptyMembersAnywhere)
{
    const auto chains = EmptyMemberChains();
    for (size_t c = 0; c < chains.size(); ++c) {
        for (int encrypt = 0; encrypt < 2; ++encrypt) {
            for (AudioChoice audio : {AudioChoice::kAuto, AudioChoice::kOn, AudioChoice::kOff}) {
                // Every chain is packed open and encrypted with each of the three audio choices,
                // thirty archives in all.
                ExpectReaderExtractsAll(SolidPack(chains[c], encrypt != 0, audio), chains[c], encrypt ? "pw" : nullptr,
                                        "chain " + std::to_string(c) + (encrypt ? " encrypted" : "") + " audio " +
                                            std::to_string(static_cast<int>(audio)));
            }
        }
    }
}

TEST(SolidChain, EmptyMembersAnywhereThroughNodeUnrar)
{
    std::string why;
    if (!UnrarAvailable(&why)) SKIP_OR_FAIL_IN_CI(why);
    const auto chains = EmptyMemberChains();
    const TempFolder scratch("quorvex-pak");
    const std::string& dir = scratch.Path();
    std::vector<UnrarJob> jobs;
    // Maps each job back to its chain, since three nested loops create the jobs; job stems are
    // numbered by jobs.size() at push time.
    std::vector<size_t> chainOf;
    for (size_t c = 0; c < chains.size(); ++c) {
        for (int encrypt = 0; encrypt < 2; ++encrypt) {
            for (AudioChoice audio : {AudioChoice::kAuto, AudioChoice::kOn, AudioChoice::kOff}) {
                std::string stem = dir + "/" + std::to_string(jobs.size());
                ASSERT_TRUE(WriteFile(stem + ".rar", SolidPack(chains[c], encrypt != 0, audio)));
                jobs.push_back(UnrarJob{stem + ".rar", stem, encrypt ? "pw" : ""});
                chainOf.push_back(c);
            }
        }
    }
    std::string log;
    EXPECT_TRUE(RunUnrar(jobs, &log)) << log;
    for (size_t k = 0; k < jobs.size(); ++k)
        ExpectUnrarOutput(jobs[k].outDir, chains[chainOf[k]], jobs[k].archivePath);
}

namespace {

Bytes SegmentedPack(const std::vector<PackInput>& m, bool encrypt, size_t segment)
{
    PackOptions o;
    o.level = 3;
    o.solid = true;
    o.encrypt = encrypt;
    o.password = "pw";
    // The segment size in symbols; the test below tries 1, 500 and 5000.
    o.segmentSymbols = segment;
    Bytes archive;
    std::string error;
    EXPECT_TRUE(WritePack(m, o, &archive, nullptr, &error)) << error;
    return archive;
}

}  // namespace

// A long solid chain is written a segment at a time; each new segment opens
// with a table change inside its first member instead of behind the member
// before it.
TEST(SolidChain, SegmentsOpenWithAnInMemberTableChange)
{
    const auto members = VariedCorpus();
    for (size_t segment : {1u, 500u, 5000u}) {
        for (int encrypt = 0; encrypt < 2; ++encrypt) {
            ExpectReaderExtractsAll(SegmentedPack(members, encrypt != 0, segment), members, encrypt ? "pw" : nullptr,
                                    "segments of " + std::to_string(segment) + (encrypt ? " encrypted" : ""));
        }
    }
    // As in the other tests, the reader checks above run before the availability check, so they
    // are not skipped with it.
    std::string why;
    if (!UnrarAvailable(&why)) SKIP_OR_FAIL_IN_CI(why);
    const TempFolder scratch("quorvex-pak");
    const std::string& dir = scratch.Path();
    std::vector<UnrarJob> jobs;
    for (size_t segment : {1u, 500u, 5000u}) {
        for (int encrypt = 0; encrypt < 2; ++encrypt) {
            std::string stem = dir + "/" + std::to_string(segment) + (encrypt ? "e" : "");
            ASSERT_TRUE(WriteFile(stem + ".rar", SegmentedPack(members, encrypt != 0, segment)));
            jobs.push_back(UnrarJob{stem + ".rar", stem, encrypt ? "pw" : ""});
        }
    }
    std::string log;
    EXPECT_TRUE(RunUnrar(jobs, &log)) << log;
    for (const UnrarJob& j : jobs)
        ExpectUnrarOutput(j.outDir, members, j.archivePath);
}

TEST(AudioEncoder, CountsAreThoseOfTheCodedSymbols)
{
    const Bytes inputs[] = {Sound(2500, 16, 2, 4), Sound(3000, 8, 1, 5), Text(5000, 6)};
    for (const Bytes& in : inputs) {
        for (int channels = 1; channels <= 4; ++channels) {
            // Both start from a state already moved by a first part.
            AudioState coded;
            coded.Reset();
            std::vector<AudioOp> ops;
            // The first 777 bytes only move the state away from its reset values, so the
            // comparison below starts mid-stream, as the comment above says.
            EncodeAudio(&coded, channels, in.data(), 777, &ops);
            AudioState counted = coded;
            ops.clear();
            // The same remaining bytes go once through EncodeAudio and once through CountAudio,
            // each from its own copy of the moved state.
            EncodeAudio(&coded, channels, in.data() + 777, in.size() - 777, &ops);
            std::vector<uint32_t> expected(4 * kAudioCountStride, 0), counts(4 * kAudioCountStride, 0);
            // Histogram of the coded symbols, indexed as kAudioCountStride * channel + symbol,
            // which is the layout CountAudio has to fill.
            for (const AudioOp& op : ops)
                ++expected[kAudioCountStride * op.channel + op.symbol];
            CountAudio(&counted, channels, in.data() + 777, in.size() - 777, counts.data());
            EXPECT_EQ(counts, expected) << channels << " channels";
            // Counting must move the predictor exactly as coding does, or a later part would start
            // from a different state.
            EXPECT_TRUE(SameAudioState(coded, counted)) << channels << " channels";
            // Every channel in use got symbols.
            for (int c = 0; c < channels; ++c) {
                uint32_t n = 0;
                for (int k = 0; k < kAudioCountStride; ++k)
                    n += counts[kAudioCountStride * c + k];
                EXPECT_GT(n, 0u);
            }
        }
    }
}
