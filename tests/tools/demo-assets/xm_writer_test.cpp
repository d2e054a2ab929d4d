// The XM writer, read back by libopenmpt: layout, packed cells, tuning.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/demo-assets/synth.h"
#include "tools/demo-assets/xm_writer.h"

namespace {

// One looped sine cycle of kCyclePeriod frames, tuned like the synth's
// samples: note C-4 should sound at 261.6 Hz.
XmInstrument SineInstrument()
{
    // Four whole cycles, so the loop's last frame runs into frame 0 at the same phase and the
    // looped tone has no seam.
    XmInstrument ins;
    ins.name = "sine";
    ins.relativeNote = kSampleRelativeNote;
    ins.finetune = kSampleFinetune;
    for (int i = 0; i < kCyclePeriod * 4; ++i)
        ins.pcm.push_back(static_cast<int16_t>(20000 * std::sin(6.283185307179586 * i / kCyclePeriod)));
    ins.loopStart = 0;
    // The loop covers every frame of pcm, and the refusal test pushes this length one frame past
    // the end.
    ins.loopLength = static_cast<uint32_t>(ins.pcm.size());
    return ins;
}

// XM numbers instruments from 1, so instrument 1 below picks instruments[0]. At speed 3 and tempo
// 150 a row lasts 3 x 2.5 / 150 = 0.05 s, so the 16 rows play for 0.8 s, more than the half second
// MeasuredFrequency renders.
XmModule OneNote(uint8_t note)
{
    XmModule m;
    m.name = "test";
    m.channels = 2;
    m.speed = 3;
    m.tempo = 150;
    // Arguments are rows then channels, and At takes row then channel, as the later tests that
    // index rows by mask rely on.
    XmPattern p(16, 2);
    p.At(0, 0).note = note;
    p.At(0, 0).instrument = 1;
    m.patterns.push_back(p);
    m.order = {0};
    m.instruments = {SineInstrument()};
    return m;
}

// Owns the libopenmpt module made from WriteXm's bytes. An empty result, which is how WriteXm
// refuses a module, leaves mod null, so each test asserts non-null before using it.
struct Loaded {
    openmpt_module* mod = nullptr;
    explicit Loaded(const std::vector<uint8_t>& bytes)
    {
        if (!bytes.empty())
            mod = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr);
    }
    ~Loaded()
    {
        if (mod) openmpt_module_destroy(mod);
    }
};

// Frequency from upward zero crossings over the rendered note.
double MeasuredFrequency(openmpt_module* mod)
{
    std::vector<float> mono(44100 / 2);
    // Half a second at 44100 Hz is 22050 frames; n can be smaller if the song ends first, so only
    // the first n frames are scanned.
    size_t n = openmpt_module_read_float_mono(mod, 44100, mono.size(), mono.data());
    int crossings = 0, first = -1, last = -1;
    // Starting at 4410 (0.1 s) also keeps i - 1 in range; if fewer than 4410 frames were rendered,
    // no crossings are found and the result is 0.
    for (size_t i = 4410; i < n; ++i)  // skip the attack
        if (mono[i - 1] < 0 && mono[i] >= 0) {
            if (first < 0) first = static_cast<int>(i);
            last = static_cast<int>(i);
            ++crossings;
        }
    // Two crossings are needed to span one whole period; 0 fails both the pitch check and the
    // greater-than-zero check.
    if (crossings < 2) return 0;
    // crossings - 1 periods lie between the first and last crossing. For A-4, 81 crossings spread
    // over 8018 frames give 80 x 44100 / 8018 = 440.0 Hz.
    return (crossings - 1) * 44100.0 / (last - first);
}

TEST(XmWriter, NotesSoundAtTheirPitch)
{
    struct Case {
        uint8_t note;
        double hz;
    };
    // XM note 1 is C-0, so C-4 is 12 x 4 + 1 = 49 and A-4 is 49 + 9 = 58; C-2 and C-6 lie two
    // octaves either side, at 261.63 / 4 and 261.63 x 4.
    const Case cases[] = {{49, 261.63}, {58, 440.0}, {25, 65.41}, {73, 1046.5}};  // C-4 A-4 C-2 C-6
    for (const Case& c : cases) {
        Loaded m(WriteXm(OneNote(c.note)));
        ASSERT_NE(nullptr, m.mod);
        // 0.6% is about a tenth of a semitone (a semitone is about 5.9%).
        EXPECT_NEAR(c.hz, MeasuredFrequency(m.mod), c.hz * 0.006) << "note " << int(c.note);
    }
}

TEST(XmWriter, HeaderFieldsReadBack)
{
    XmModule mod = OneNote(49);
    mod.patterns.push_back(XmPattern(32, 2));
    // Pattern 1 is the empty 32-row pattern; orders 0, 1, 0 play 16 + 32 + 16 = 64 rows, the 64 in
    // the duration check.
    mod.order = {0, 1, 0};
    Loaded m(WriteXm(mod));
    ASSERT_NE(nullptr, m.mod);
    EXPECT_EQ(2, openmpt_module_get_num_channels(m.mod));
    EXPECT_EQ(2, openmpt_module_get_num_patterns(m.mod));
    EXPECT_EQ(3, openmpt_module_get_num_orders(m.mod));
    EXPECT_EQ(32, openmpt_module_get_pattern_num_rows(m.mod, 1));
    // The API counts instruments from 0, so the one instrument is index 0 here but number 1 in the
    // pattern cells.
    EXPECT_EQ(1, openmpt_module_get_num_instruments(m.mod));
    const char* name = openmpt_module_get_instrument_name(m.mod, 0);
    EXPECT_STREQ("sine", name);
    openmpt_free_string(name);
    // 64 rows x 3 ticks x 2.5 / 150 s.
    EXPECT_NEAR(64 * 3 * 2.5 / 150, openmpt_module_get_duration_seconds(m.mod), 1e-6);
}

// Bit 1 of the row number sets a note, bit 2 the instrument, bit 4 the volume column and bit 8 an
// effect, so channel 1's 16 rows cover every subset of fields the writer's packed cells must keep.
TEST(XmWriter, PackedCellsKeepEveryField)
{
    XmModule mod = OneNote(49);
    XmPattern& p = mod.patterns[0];
    // Every combination of present fields, one per row.
    for (int mask = 0; mask < 16; ++mask) {
        XmCell& c = p.At(mask, 1);
        // Cleared first so that only the fields chosen by the mask are present.
        c = XmCell{};
        if (mask & 1) c.note = static_cast<uint8_t>(30 + mask);
        if (mask & 2) c.instrument = 1;
        // A volume column byte of 0x10 + v sets volume v, and the reader reports v: on row 5 the
        // byte 0x1F reads back as 15 = 5 x 3.
        if (mask & 4) c.volume = static_cast<uint8_t>(0x10 + mask * 3);
        if (mask & 8) {
            c.effect = 0x0C;  // set volume
            c.param = static_cast<uint8_t>(mask * 2);
        }
    }
    Loaded m(WriteXm(mod));
    ASSERT_NE(nullptr, m.mod);
    auto field = [&](int row, int command) {
        return openmpt_module_get_pattern_row_channel_command(m.mod, 0, row, 1, command);
    };
    // The reader numbers notes its own way; only the offset must be constant.
    const int noteOffset = field(1, OPENMPT_MODULE_COMMAND_NOTE) - 31;
    for (int mask = 0; mask < 16; ++mask) {
        SCOPED_TRACE(mask);
        EXPECT_EQ((mask & 1) ? 30 + mask + noteOffset : 0, field(mask, OPENMPT_MODULE_COMMAND_NOTE));
        EXPECT_EQ((mask & 2) ? 1 : 0, field(mask, OPENMPT_MODULE_COMMAND_INSTRUMENT));
        // Only the presence of a volume command is compared; the volume itself is checked on the
        // next line.
        EXPECT_EQ((mask & 4) != 0, field(mask, OPENMPT_MODULE_COMMAND_VOLUMEEFFECT) != 0);
        if (mask & 4) {
            EXPECT_EQ(mask * 3, field(mask, OPENMPT_MODULE_COMMAND_VOLUME));
        }
        EXPECT_EQ((mask & 8) != 0, field(mask, OPENMPT_MODULE_COMMAND_EFFECT) != 0);
        EXPECT_EQ((mask & 8) ? mask * 2 : 0, field(mask, OPENMPT_MODULE_COMMAND_PARAMETER));
    }
    // The note on row 0 of channel 0 is still there and plays.
    EXPECT_GT(MeasuredFrequency(m.mod), 0.0);
}

// Each case starts from a fresh OneNote, so exactly one field breaks the format, and an empty
// result is the refusal.
TEST(XmWriter, RefusesWhatTheFormatCannotHold)
{
    XmModule mod = OneNote(49);
    mod.order = {1};  // no such pattern
    EXPECT_TRUE(WriteXm(mod).empty());
    mod = OneNote(49);
    // The loop starts at frame 0, so this length ends one frame past the sample.
    mod.instruments[0].loopLength = static_cast<uint32_t>(mod.instruments[0].pcm.size() + 1);
    EXPECT_TRUE(WriteXm(mod).empty());
    mod = OneNote(49);
    mod.patterns[0] = XmPattern(16, 3);  // channel count differs from the header's
    EXPECT_TRUE(WriteXm(mod).empty());
    mod = OneNote(49);
    // An XM instrument header holds at most 12 envelope points, and 13 is one too many.
    mod.instruments[0].volumeEnvelope.assign(13, XmEnvelopePoint{0, 64});
    EXPECT_TRUE(WriteXm(mod).empty());
}

}  // namespace
