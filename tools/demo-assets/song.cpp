/*
 * Composes the demo's music as an XM module and describes its timing. kPlan lists the sections in
 * playing order. MakeSongLayout turns that list into start rows, and ComposeSong and
 * DescribeTiming both read the layout, so ComposeSong expects the sections in kPlan's order.
 * ComposeSong writes every section into one Score spanning the whole song, then cuts each section
 * out as its own pattern. The order list plays those patterns once, in sequence.
 */
#include "tools/demo-assets/song.h"

#include <cstdio>
#include <sstream>

#include "tools/demo-assets/synth.h"

namespace {

// Channel numbers double as column indexes into the Score grid; kChannels is their count.
enum Channel { kKick, kSnare, kHats, kBass, kLead, kEcho, kPad1, kPad2, kPad3, kArp, kChannels };
// Numbered from 1, in the same order as the instrument list ComposeSong builds, because XM cells
// refer to instruments from 1.
enum Instrument { kInsKick = 1, kInsSnare, kInsClosedHat, kInsOpenHat, kInsBass, kInsLead, kInsPad, kInsPluck };
constexpr uint8_t kEffectPanning = 0x08;
constexpr uint8_t kEffectGlobalVolumeSlide = 0x11;
// Four beats of four rows each. DescribeTiming counts bars from the layout's rowsPerBeat and
// beatsPerBar, not from this constant.
constexpr int kRowsPerBar = 16;

// Note name such as "A4" or "C#5" to the XM note number (C-0 = 1).
uint8_t Note(const std::string& name)
{
    // Semitones above C for each letter. "A4" gives 4 × 12 + 9 + 1 = 58, and "C#5" gives 5 × 12 +
    // 1 + 1 = 62. Expects an upper-case letter A to G and a single-digit octave.
    static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int semi = kSemis[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++semi;
        ++i;
    }
    if (name[i] == 'b') {
        --semi;
        ++i;
    }
    int octave = name[i] - '0';
    return static_cast<uint8_t>(octave * 12 + semi + 1);
}

// XM volume-column value: 0x10 plus a volume clamped to 0..64, so Volume(48) is 0x40 and
// Volume(70) is 0x50.
uint8_t Volume(int v) { return static_cast<uint8_t>(0x10 + (v < 0 ? 0 : (v > 64 ? 64 : v))); }

// A chord in three voicings: one bass root, a three-note pad and the four notes the arpeggio walks
// through.
struct Chord {
    const char* bass;  // low root
    const char* pad[3];
    const char* arp[4];
};

const Chord kAm{"A1", {"A3", "C4", "E4"}, {"A4", "C5", "E5", "A5"}};
const Chord kF{"F1", {"A3", "C4", "F4"}, {"F4", "A4", "C5", "F5"}};
const Chord kC{"C2", {"G3", "C4", "E4"}, {"G4", "C5", "E5", "G5"}};
const Chord kG{"G1", {"G3", "B3", "D4"}, {"G4", "B4", "D5", "G5"}};
const Chord kEm{"E2", {"G3", "B3", "E4"}, {"E4", "G4", "B4", "E5"}};
const Chord kDm{"D2", {"A3", "D4", "F4"}, {"D4", "F4", "A4", "D5"}};

// Four chords, one per bar; WriteSection picks entry bar % 4.
const Chord* const kProgressionA[4] = {&kAm, &kF, &kC, &kG};
const Chord* const kProgressionB[4] = {&kF, &kG, &kEm, &kAm};
const Chord* const kProgressionC[4] = {&kF, &kC, &kDm, &kAm};

// Melodies: "NOTE:rows" tokens, "r:rows" for a rest; 64 rows per phrase.
const char* const kMelodyA =
    "E5:3 D5:3 C5:2 D5:4 E5:4  F5:3 E5:3 C5:2 A4:8  G4:3 C5:3 E5:2 G5:4 E5:4  D5:3 B4:3 D5:2 G4:4 B4:2 D5:2";
const char* const kMelodyA2 =
    "E5:3 D5:3 C5:2 D5:2 E5:2 A5:4  A5:3 G5:3 F5:2 E5:4 C5:4  E5:3 G5:3 E5:2 C5:4 D5:2 E5:2  D5:3 B4:3 G4:2 B4:4 D5:2 "
    "r:2";
const char* const kMelodyB = "C6:4 A5:4 F5:4 A5:4  B5:4 G5:4 D5:4 G5:4  B5:3 G5:3 E5:2 G5:4 B5:4  C6:3 B5:3 A5:8 r:2";
const char* const kMelodyB2 = "A5:3 C6:3 A5:2 F5:4 A5:4  B5:3 D6:3 B5:2 G5:4 B5:4  G5:3 E5:3 B4:2 E5:4 G5:4  A5:14 r:2";
// The calm theme over F C Dm Am: long notes, then a livelier answer.
const char* const kMelodyC = "A5:8 C6:8  G5:8 E5:8  F5:8 A5:4 G5:4  E5:14 r:2";
const char* const kMelodyC2 = "C6:6 A5:2 F5:8  E5:6 G5:2 C6:8  D6:6 C6:2 A5:8  B5:4 C6:4 A5:6 r:2";

enum Hats { kNoHats, kEighthHats, kSixteenthHats, kSoftHats };
enum Snare { kNoSnare, kBackbeat, kRiser };

// One section of the song and which parts play in it. A null progression marks the ending, which
// WriteEnding writes instead. WriteSection lays out rows / 16 whole bars.
struct SectionPlan {
    const char* name;
    const Chord* const* progression;
    int rows;
    bool kick;
    Snare snare;
    Hats hats;
    bool drivingBass, longBass, pad, arp, arpFadeIn, fill;
    const char* melody;
    int leadVolume;
};

// Played in this order: 17 sections of 64 rows and a 32-row ending, 1120 rows in all.
const SectionPlan kPlan[] = {
    // name         prog           rows kick   snare      hats            drive  long   pad   arp   fade   fill   melody
    // lead
    {"intro", kProgressionA, 64, false, kNoSnare, kNoHats, false, false, true, true, true, true, nullptr, 0},
    {"build", kProgressionA, 64, true, kNoSnare, kEighthHats, true, false, true, true, false, true, nullptr, 0},
    {"theme A", kProgressionA, 64, true, kBackbeat, kEighthHats, true, false, true, true, false, false, kMelodyA, 48},
    {"theme A'", kProgressionA, 64, true, kBackbeat, kEighthHats, true, false, true, true, false, true, kMelodyA2, 48},
    {"drive", kProgressionA, 64, true, kBackbeat, kSixteenthHats, true, false, true, true, false, false, nullptr, 0},
    {"drive'", kProgressionB, 64, true, kBackbeat, kSixteenthHats, true, false, true, true, false, true, kMelodyB2, 44},
    {"breakdown", kProgressionB, 64, false, kNoSnare, kNoHats, false, true, true, true, false, false, kMelodyB, 48},
    {"landscape", kProgressionC, 64, false, kNoSnare, kNoHats, false, true, true, true, false, false, kMelodyC, 34},
    {"landscape'", kProgressionC, 64, false, kNoSnare, kSoftHats, false, true, true, true, false, false, kMelodyC2, 38},
    {"rise", kProgressionA, 64, true, kRiser, kEighthHats, true, false, true, true, true, false, nullptr, 0},
    {"theme B", kProgressionB, 64, true, kBackbeat, kEighthHats, true, false, true, true, false, false, kMelodyB, 48},
    {"theme B'", kProgressionB, 64, true, kBackbeat, kSixteenthHats, true, false, true, true, false, true, kMelodyB2,
     48},
    {"theme A''", kProgressionA, 64, true, kBackbeat, kEighthHats, true, false, true, true, false, true, kMelodyA2, 48},
    {"helix", kProgressionC, 64, true, kBackbeat, kSixteenthHats, true, false, true, true, false, false, kMelodyC2, 48},
    {"helix'", kProgressionC, 64, true, kBackbeat, kSixteenthHats, true, false, true, true, false, true, kMelodyC, 48},
    {"finale", kProgressionA, 64, true, kBackbeat, kSixteenthHats, true, false, true, true, false, true, kMelodyA, 52},
    {"outro", kProgressionA, 64, true, kNoSnare, kEighthHats, true, false, true, true, false, false, nullptr, 0},
    {"ending", nullptr, 32, false, kNoSnare, kNoHats, false, false, false, false, false, false, nullptr, 0},
};

// The whole song as one long grid of rows, cut into patterns at the end.
class Score {
public:
    // Row-major grid of rows × kChannels cells, all empty at first.
    explicit Score(int rows) : rows_(rows), cells_(static_cast<size_t>(rows) * kChannels) {}
    // Unchecked: Put tests Valid first, and Cut reads only the rows of a section.
    XmCell& At(int row, int channel) { return cells_[static_cast<size_t>(row) * kChannels + channel]; }
    bool Valid(int row) const { return row >= 0 && row < rows_; }
    // Overwrites the whole cell, so a later Put on the same row and channel replaces an earlier
    // one. Rows outside the song are ignored, and a key-off never carries an instrument.
    void Put(int row, int channel, uint8_t note, uint8_t ins, uint8_t vol = 0, uint8_t fx = 0, uint8_t param = 0)
    {
        if (!Valid(row)) return;
        XmCell& c = At(row, channel);
        c.note = note;
        c.instrument = note == kXmKeyOff ? 0 : ins;
        c.volume = vol;
        c.effect = fx;
        c.param = param;
    }
    void KeyOff(int row, int channel) { Put(row, channel, kXmKeyOff, 0); }
    // Copies rows start to start + rows - 1 into a new pattern.
    XmPattern Cut(int start, int rows)
    {
        XmPattern p(rows, kChannels);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < kChannels; ++c)
                p.At(r, c) = At(start + r, c);
        return p;
    }

private:
    int rows_;
    std::vector<XmCell> cells_;
};

// Each token moves the row on by its length. A rest keys off both the lead and the echo. An echo
// or rest that falls past the section's end lands in the first rows of the next section, which is
// written and cut after this one.
void WriteMelody(Score& score, int start, const char* melody, int volume)
{
    std::istringstream in(melody);
    std::string token;
    int row = start;
    while (in >> token) {
        size_t colon = token.find(':');
        std::string name = token.substr(0, colon);
        int length = std::stoi(token.substr(colon + 1));
        if (name == "r") {
            score.KeyOff(row, kLead);
            score.KeyOff(row + 3, kEcho);
        } else {
            uint8_t note = Note(name);
            // The lead plays at the section's volume; the echo gets 3/8 of it, 18 for a volume of
            // 48.
            score.Put(row, kLead, note, kInsLead, Volume(volume));
            // A dotted-eighth echo, quieter and to the right.
            score.Put(row + 3, kEcho, note, kInsLead, Volume(volume * 3 / 8), kEffectPanning, 0xD8);
        }
        row += length;
    }
}

void WriteSection(Score& score, const SectionPlan& plan, int start)
{
    // A 64-row section has 4 bars, and each bar takes the next chord of the progression.
    const int bars = plan.rows / kRowsPerBar;
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& chord = *plan.progression[bar % 4];
        const int b = start + bar * kRowsPerBar;
        const bool lastBar = bar == bars - 1;
        for (int step = 0; step < kRowsPerBar; ++step) {
            const int row = b + step;
            // A fill takes the second half of the last bar. The backbeat snare gives way to the
            // roll below, and the kick skips the last beat (steps 12 to 15).
            const bool inFill = plan.fill && lastBar && step >= 8;
            // The riser's kick drops out for the last beat before the next section.
            const bool kickGap = plan.snare == kRiser && lastBar && step >= 12;
            if (plan.kick && step % 4 == 0 && !(inFill && step >= 12) && !kickGap)
                score.Put(row, kKick, Note("C4"), kInsKick);
            if (plan.snare == kBackbeat && (step == 4 || step == 12) && !inFill)
                score.Put(row, kSnare, Note("C4"), kInsSnare);
            if (plan.snare == kRiser) {
                // Quarters, then eighths, then sixteenths, swelling all the way.
                const int every = bar < 2 ? 4 : (bar == 2 ? 2 : 1);
                const int progress = bar * kRowsPerBar + step;
                if (step % every == 0)
                    score.Put(row, kSnare, Note("C4"), kInsSnare, Volume(14 + progress * 44 / plan.rows));
            }
            if (inFill) {
                // A roll that speeds up and swells into the next section.
                static const bool kHits[8] = {true, false, true, false, true, true, true, true};
                // Steps 8 to 15 hit wherever kHits is true, rising from volume 26 to 61.
                if (kHits[step - 8]) score.Put(row, kSnare, Note("C4"), kInsSnare, Volume(26 + (step - 8) * 5));
            }
            // Both hat patterns put a hat on every row: open on the off-beat eighth (step % 4 ==
            // 2), closed elsewhere with even rows louder. Sixteenth hats are the same pattern,
            // played louder.
            if (plan.hats == kEighthHats) {
                if (step % 4 == 2) score.Put(row, kHats, Note("C4"), kInsOpenHat, Volume(30));
                else score.Put(row, kHats, Note("C4"), kInsClosedHat, Volume(step % 2 ? 22 : 36));
            } else if (plan.hats == kSixteenthHats) {
                if (step % 4 == 2) score.Put(row, kHats, Note("C4"), kInsOpenHat, Volume(34));
                else score.Put(row, kHats, Note("C4"), kInsClosedHat, Volume(step % 2 ? 26 : 40));
            } else if (plan.hats == kSoftHats && step % 4 == 2) {
                // Soft hats are only a quiet closed hat on each off-beat eighth.
                score.Put(row, kHats, Note("C4"), kInsClosedHat, Volume(20));
            }
            // Bass plays on every even row, with the root raised an octave at steps 4, 10 and 14.
            // It is keyed off on each odd row, so every note lasts one row.
            if (plan.drivingBass && step % 2 == 0) {
                static const bool kHigh[8] = {false, false, true, false, false, true, false, true};
                uint8_t note = Note(chord.bass);
                if (kHigh[step / 2]) note = static_cast<uint8_t>(note + 12);
                score.Put(row, kBass, note, kInsBass, Volume(step % 4 == 0 ? 64 : 52));
            }
            if (plan.drivingBass && step % 2 == 1) score.KeyOff(row, kBass);
            if (plan.arp) {
                // A six-step up-down walk over four notes, so its cycle drifts against the 16-row
                // bar; progress keeps it running on across bars.
                static const int kUpDown[6] = {0, 1, 2, 3, 2, 1};
                int progress = (bar * kRowsPerBar + step);
                int vol = step % 4 == 0 ? 30 : 21;
                // Fades in from a tenth of full volume: progress 0 gives 30 × 8 / 72 = 3, and the
                // last row gives 21 × 71 / 72 = 20.
                if (plan.arpFadeIn) vol = vol * (8 + progress) / (8 + plan.rows);
                score.Put(row, kArp, Note(chord.arp[kUpDown[progress % 6]]), kInsPluck, Volume(vol), kEffectPanning,
                          step % 2 ? 0xA0 : 0x60);
            }
        }
        if (plan.longBass) score.Put(b, kBass, Note(chord.bass), kInsBass, Volume(56));
        // Three pad voices, each on its own channel; their volume column holds a pan, not a
        // volume.
        if (plan.pad) {
            static const uint8_t kPan[3] = {0xC3, 0xC8, 0xCC};  // volume column: set panning
            for (int v = 0; v < 3; ++v)
                score.Put(b, kPad1 + v, Note(chord.pad[v]), kInsPad, kPan[v]);
        }
    }
    if (plan.melody) WriteMelody(score, start, plan.melody, plan.leadVolume);
    // Written after the step loop, so this accent replaces the hat that step 0 put in the same
    // cell.
    if (plan.kick && plan.hats != kNoHats)  // a cymbal-like accent on the first beat
        score.Put(start, kHats, Note("C4"), kInsOpenHat, Volume(56));
}

// Everything except the fade starts on the ending's first row: a last hit, the root and an A-minor
// pad.
void WriteEnding(Score& score, int start, int rows)
{
    score.Put(start, kKick, Note("C4"), kInsKick);
    score.Put(start, kHats, Note("C4"), kInsOpenHat, Volume(60));
    score.Put(start, kBass, Note("A1"), kInsBass, Volume(60));
    score.Put(start, kLead, Note("A5"), kInsLead, Volume(44));
    score.Put(start + 3, kEcho, Note("A5"), kInsLead, Volume(18), kEffectPanning, 0xD8);
    static const uint8_t kPan[3] = {0xC3, 0xC8, 0xCC};
    for (int v = 0; v < 3; ++v)
        score.Put(start, kPad1 + v, Note(kAm.pad[v]), kInsPad, kPan[v]);
    // Fade everything out over the pattern: 5 steps of global volume on
    // each slide row, from 64 to 0 over 13 rows spread across the bars.
    for (int r = 4; r < rows && r < 4 + 2 * 13; r += 2)
        score.Put(start + r, kArp, 0, 0, 0, kEffectGlobalVolumeSlide, 0x01);
}

}  // namespace

int SongLayout::TotalRows() const
{
    // The sum of all section lengths: 1120 for kPlan.
    int total = 0;
    for (const SongSection& s : sections)
        total += s.rows;
    return total;
}

SongLayout MakeSongLayout()
{
    SongLayout layout{125, 6, 4, 4, {}};
    // Sections follow each other without gaps, in kPlan order.
    int row = 0;
    for (const SectionPlan& plan : kPlan) {
        layout.sections.push_back({plan.name, row, plan.rows});
        row += plan.rows;
    }
    return layout;
}

XmModule ComposeSong(const SongLayout& layout)
{
    XmModule m;
    m.name = "Quorvex Sunset";
    m.channels = kChannels;
    m.speed = layout.speed;
    m.tempo = layout.bpm;
    m.instruments = {MakeKick(), MakeSnare(), MakeClosedHat(), MakeOpenHat(),
                     MakeBass(), MakeLead(),  MakePad(),       MakePluck()};
    Score score(layout.TotalRows());
    size_t index = 0;
    for (const SectionPlan& plan : kPlan) {
        // The layout is indexed in step with kPlan, so it must come from MakeSongLayout or match
        // it.
        const SongSection& section = layout.sections[index];
        if (plan.progression) WriteSection(score, plan, section.startRow);
        else WriteEnding(score, section.startRow, section.rows);
        // Each section is cut right after it is written, and its pattern index equals its
        // position, so the order list reads 0, 1, 2 and so on.
        m.patterns.push_back(score.Cut(section.startRow, section.rows));
        m.order.push_back(static_cast<uint8_t>(index));
        ++index;
    }
    return m;
}

std::string DescribeTiming(const SongLayout& layout)
{
    std::ostringstream out;
    char line[160];
    out << "# Timing of music.xm / music.ogg (all times in milliseconds from the start)\n";
    // All times come from the layout's row length; a section's start and end are its row numbers
    // times RowMs.
    std::snprintf(line, sizeof line, "bpm %d\nrow %.0f\nbeat %.0f\nbar %.0f\nduration %.0f\n", layout.bpm,
                  layout.RowMs(), layout.BeatMs(), layout.BarMs(), layout.TotalMs());
    out << line;
    out << "# section  start  end  bars\n";
    for (const SongSection& s : layout.sections) {
        // The quoted name is left-aligned in 13 columns; bars are the section's rows divided by
        // rows per beat times beats per bar.
        std::snprintf(line, sizeof line, "section %-13s %6.0f %6.0f %2d\n", ("\"" + s.name + "\"").c_str(),
                      s.startRow * layout.RowMs(), (s.startRow + s.rows) * layout.RowMs(),
                      s.rows / (layout.rowsPerBeat * layout.beatsPerBar));
        out << line;
    }
    return out.str();
}
