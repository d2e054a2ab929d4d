// RAR 2.0 audio mode: the predictor, channel interleaving and table changes.
#include <gtest/gtest.h>

#include <random>

#include "base/read_file.h"
#include "data/rarpack/audio20.h"
#include "tests/data/pack_test_util.h"

using packtest::Bytes;
using packtest::Extract;
using rartest::ArchiveBuilder;
using rartest::Compressed;
using rartest::Rar20Writer;

namespace {

// While a channel's weights are still zero (its first 31 bytes) the
// predictor only carries the last byte: out = last - delta.
struct RunningChannels {
    // Up to four channels; unsigned char makes the subtraction wrap, so 0 - 3 gives 253.
    unsigned char last[4] = {};
    unsigned char Next(int channel, uint32_t delta)
    {
        last[channel] = static_cast<unsigned char>(last[channel] - delta);
        return last[channel];
    }
};

// The mixed-mode member of fixtures/audio-mixed.rar: three audio channels,
// a change to four (lengths kept as deltas), a change to LZ and back.
Bytes MixedStream(Bytes* expected)
{
    // Expected audio bytes come from PredictAudio on local channel state, so they follow the full
    // predictor rather than the RunningChannels model.
    Rar20Writer w;
    AudioChannel ch[4] = {};
    int32_t shared = 0;
    int channels = 3, channel = 0;
    std::mt19937 rng(2024);
    auto audioBytes = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // Small deltas around zero, like sampled sound.
            const uint32_t delta = static_cast<uint32_t>(static_cast<int>(rng() % 15) - 7) & 0xFF;
            w.AudioDelta(delta);
            expected->push_back(PredictAudio(&ch[channel], &shared, delta));
            // channel outlives each call, so every later audio part starts on the channel the
            // previous one left.
            channel = (channel + 1) % channels;
        }
    };
    w.AudioTables(3);
    audioBytes(3001);  // ends on channel 1 of 3
    // 257 lengths per channel; only the first three channels' lengths are set, so the fourth
    // channel's deltas are sent against zero.
    unsigned char remembered[1028] = {};
    for (int i = 0; i < 257 * 3; ++i)
        remembered[i] = Rar20Writer::kAudioBits;
    w.NewTables();
    w.AudioTables(4, true, remembered);
    channels = 4;
    audioBytes(4000);
    w.NewTables();
    w.LzTables();
    const char* text = "an LZ part inside a sound member; ";
    for (const char* p = text; *p; ++p) {
        w.Literal(static_cast<unsigned char>(*p));
        expected->push_back(static_cast<unsigned char>(*p));
    }
    // Copies 30 bytes from 34 back, inside the text just written; the loop below appends the same
    // bytes one at a time.
    w.Match(30, 34);
    for (int i = 0; i < 30; ++i)
        expected->push_back((*expected)[expected->size() - 34]);
    w.NewTables();
    w.AudioTables(2);
    channels = 2;
    // After 4000 bytes on four channels the next channel is still 1, which a two-channel set
    // keeps; a channel at or past the new count restarts at 0.
    if (channel >= channels) channel = 0;
    audioBytes(2000);
    return w.Finish();
}

std::string MixedFixturePath() { return std::string(QUORVEX_SOURCE_DIR) + "/tests/data/fixtures/audio-mixed.rar"; }

}  // namespace

TEST(PredictAudio, WeightsMoveByAtMostOneEvery32Bytes)
{
    std::mt19937 rng(1);
    AudioChannel v = {};
    int32_t shared = 0;
    for (int block = 0; block < 2000; ++block) {
        const int32_t before[5] = {v.k1, v.k2, v.k3, v.k4, v.k5};
        for (int i = 0; i < 32; ++i)
            PredictAudio(&v, &shared, rng() & 0xFF);
        const int32_t after[5] = {v.k1, v.k2, v.k3, v.k4, v.k5};
        int moved = 0;
        for (int k = 0; k < 5; ++k) {
            const int32_t step = after[k] - before[k];
            ASSERT_LE(std::abs(step), 1);
            // Counts the weights changed in this block; at most one may move, and each stays
            // within -17..16.
            moved += step != 0;
            ASSERT_GE(after[k], -17);
            ASSERT_LE(after[k], 16);
        }
        ASSERT_LE(moved, 1);
        for (uint32_t d : v.dif)
            ASSERT_EQ(d, 0u);  // sums start again
    }
}

TEST(PredictAudio, FreshChannelSubtractsFromTheLastByte)
{
    AudioChannel v = {};
    int32_t shared = 0;
    // Each output is the last byte minus the delta: 0 - 0 = 0, 0 - 1 = 255, 255 - 255 = 0, 0 -
    // 0x80 = 0x80.
    EXPECT_EQ(PredictAudio(&v, &shared, 0), 0);
    EXPECT_EQ(PredictAudio(&v, &shared, 1), 255);
    EXPECT_EQ(PredictAudio(&v, &shared, 0xFF), 0);
    EXPECT_EQ(PredictAudio(&v, &shared, 0x80), 0x80);
    EXPECT_EQ(v.byteCount, 4u);
    EXPECT_EQ(v.lastByte, 0x80);
    EXPECT_EQ(shared, -128);  // 0x80 - 0 as a signed byte
}

TEST(AudioMode, FourChannelsAlternateEveryByte)
{
    Rar20Writer w;
    w.AudioTables(4);
    RunningChannels run;
    Bytes expected;
    // 28 deltas, seven per channel, stay under the 31 bytes in which RunningChannels matches the
    // predictor.
    for (int i = 0; i < 4 * 7; ++i) {
        const uint32_t delta = static_cast<uint32_t>(i * 13 + 5) & 0xFF;
        w.AudioDelta(delta);
        expected.push_back(run.Next(i % 4, delta));
    }
    auto e = Extract(ArchiveBuilder().File(Compressed("a", w.Finish(), expected)).bytes, "a");
    ASSERT_EQ(e.ok, 1);
    EXPECT_EQ(e.data, expected);
}

TEST(AudioMode, TableChangeKeepsTheChannelWhileItExists)
{
    struct Case {
        int newChannels;
        int firstChannelAfter;
    };
    // Six bytes over four channels leave channel 2 next.
    for (const Case c : {Case{4, 2}, Case{3, 2}, Case{2, 0}, Case{1, 0}}) {
        SCOPED_TRACE(c.newChannels);
        Rar20Writer w;
        w.AudioTables(4);
        RunningChannels run;
        Bytes expected;
        for (int i = 0; i < 6; ++i) {
            w.AudioDelta(3);
            expected.push_back(run.Next(i % 4, 3));
        }
        w.NewTables();
        w.AudioTables(c.newChannels);
        // The channel carries over when the new set has it (2 of 4 or 3 channels) and restarts at
        // 0 otherwise (2 or 1 channels).
        int channel = c.firstChannelAfter;
        for (int i = 0; i < 8; ++i) {
            const uint32_t delta = static_cast<uint32_t>(10 + i);
            w.AudioDelta(delta);
            // run keeps each channel's last byte across the table change, so the decoder must keep
            // it too.
            expected.push_back(run.Next(channel, delta));
            channel = (channel + 1) % c.newChannels;
        }
        auto e = Extract(ArchiveBuilder().File(Compressed("a", w.Finish(), expected)).bytes, "a");
        ASSERT_EQ(e.ok, 1);
        EXPECT_EQ(e.data, expected);
    }
}

TEST(AudioMode, MixedMemberMatchesTheIndependentExtractor)
{
    // audio-mixed.rar was written by DISABLED_WriteMixedFixture below and
    // accepted, CRC included, by an independent RAR extractor: the same
    // bytes here prove the predictor's adaptation over thousands of bytes.
    Bytes archive;
    ASSERT_TRUE(ReadWholeFile(MixedFixturePath(), &archive)) << MixedFixturePath();
    Bytes expected;
    // Only the expected bytes are needed; the returned stream is ignored.
    MixedStream(&expected);
    auto e = Extract(archive, "mixed.raw");
    ASSERT_EQ(e.ok, 1);
    EXPECT_EQ(e.data, expected);
}

// gtest runs a DISABLED_ test only on request; this one rewrites the fixture file that the test
// above reads.
TEST(AudioMode, DISABLED_WriteMixedFixture)
{
    Bytes expected;
    Bytes stream = MixedStream(&expected);
    Bytes archive = ArchiveBuilder().File(Compressed("mixed.raw", stream, expected)).End().bytes;
    FILE* f = fopen(MixedFixturePath().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(archive.data(), 1, archive.size(), f);
    fclose(f);
}
