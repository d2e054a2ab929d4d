// The quick look that decides which trials a member gets: audio mode where
// sound prediction wins, LZ where the data repeats or runs flat, and never a
// member packed worse than the better of the two forced modes.
#include <gtest/gtest.h>

#include <algorithm>

#include "pack_writer/mode_probe.h"
#include "pack_writer/rar_writer.h"
#include "tests/support/pak_corpus.h"

using namespace paktest;

namespace {

// A sound whose second half repeats its first: LZ codes the copy almost free.
Bytes RepeatedSound()
{
    Bytes b = Sound(40000, 16, 2, 21);
    const size_t half = b.size() / 2;
    std::copy(b.begin() + 44, b.begin() + static_cast<long>(half), b.begin() + static_cast<long>(half));
    return b;
}

// A sound with long stretches of digital silence between its notes.
Bytes SilentSound()
{
    Bytes b = Sound(60000, 16, 1, 22);
    for (size_t i = 44; i + 4000 < b.size(); i += 12000)
        std::fill(b.begin() + static_cast<long>(i), b.begin() + static_cast<long>(i + 8000), 0);
    return b;
}

struct Case {
    const char* name;
    Bytes data;
};

std::vector<Case> Cases()
{
    return {
        {"stereo16", Sound(30000, 16, 2, 1)},
        {"mono16", Sound(40000, 16, 1, 2)},
        {"stereo8", Sound(50000, 8, 2, 3)},
        {"mono8", Sound(80000, 8, 1, 4)},
        {"repeated", RepeatedSound()},
        {"silent", SilentSound()},
        {"text", Text(90000, 5)},
        {"binary", Binary(90000, 6)},
        {"noise", Noise(70000, 7)},
    };
}

size_t Packed(const Bytes& data, int level, AudioChoice audio)
{
    return CompressChain({&data}, level, audio, 1)[0].size();
}

}  // namespace

TEST(PackModeChoice, AutoIsNeverWorseThanEitherForcedMode)
{
    for (const Case& c : Cases()) {
        for (int level : {3, 5}) {
            const size_t lz = Packed(c.data, level, AudioChoice::kOff);
            const size_t audio = Packed(c.data, level, AudioChoice::kOn);
            const size_t chosen = Packed(c.data, level, AudioChoice::kAuto);
            // kOn tries every channel count; the quick look tries fewer, so a
            // hair of slack, far below what a wrong mode or count costs.
            EXPECT_LE(chosen, std::min(lz, audio) + std::min(lz, audio) / 200 + 16)
                << c.name << " -m" << level << ": lz " << lz << ", audio " << audio;
        }
    }
}

TEST(PackModeChoice, ProbeSeesChannelsRepeatsAndFlatRuns)
{
    struct Want {
        const char* name;
        Bytes data;
        int channels;  // 0: any
        bool audioClearly;
    };
    const Want wants[] = {
        {"stereo16", Sound(30000, 16, 2, 1), 4, true}, {"mono16", Sound(40000, 16, 1, 2), 2, true},
        {"mono8", Sound(80000, 8, 1, 4), 1, true},     {"repeated", RepeatedSound(), 4, false},
        {"silent", SilentSound(), 0, false},           {"text", Text(90000, 5), 0, false},
        {"noise", Noise(70000, 7), 0, false},
    };
    AudioState fresh;
    fresh.Reset();
    for (const Want& w : wants) {
        ModeProbe p;
        ProbeModes(w.data.data(), w.data.size(), fresh, &p);
        if (w.channels) {
            EXPECT_EQ(p.BestChannels(), w.channels) << w.name;
        }
        EXPECT_EQ(p.AudioClearlyWins(), w.audioClearly) << w.name << ": audio " << p.audioBits[p.BestChannels()]
                                                        << " lz " << p.lzBits << " repeated " << p.repeated;
        EXPECT_TRUE(p.WorthTrying(p.BestChannels())) << w.name;
    }
    ModeProbe repeated;
    const Bytes r = RepeatedSound();
    ProbeModes(r.data(), r.size(), fresh, &repeated);
    EXPECT_GT(repeated.repeated, 0.3);
    ModeProbe silent;
    const Bytes s = SilentSound();
    ProbeModes(s.data(), s.size(), fresh, &silent);
    EXPECT_GT(silent.repeated, 0.3);
}

TEST(PackModeChoice, EmptyAndTinyInputsProbeSafely)
{
    AudioState fresh;
    fresh.Reset();
    for (size_t n : {0u, 1u, 3u, 40u, 1000u}) {
        Bytes d = Text(n, 9);
        ModeProbe p;
        ProbeModes(d.data(), d.size(), fresh, &p);
        EXPECT_FALSE(p.AudioClearlyWins()) << n;
        EXPECT_GE(p.repeated, 0.0);
    }
}
