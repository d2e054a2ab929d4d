#ifndef QUORVEX_SCRIPT_TEMPO_H
#define QUORVEX_SCRIPT_TEMPO_H

#include <cstdint>

#include "script/grammar.h"

// The demo's tempo: what a beat and a row of the sync editor are in time.
// A script sets it with "tempo BPM ROWS_PER_BEAT"; below that line its
// times may also be written in beats ("16b", "2.5b") or rows ("96r").
struct Tempo {
    static constexpr float kDefaultBpm = 120.0f;
    static constexpr int32_t kDefaultRowsPerBeat = 8;
    static constexpr float kMaxBpm = 1000.0f;
    static constexpr int32_t kMaxRowsPerBeat = 256;

    float bpm = kDefaultBpm;
    int32_t rowsPerBeat = kDefaultRowsPerBeat;
    bool set = false;  // a tempo line has been read

    double RowsPerMs() const { return bpm / 60000.0 * rowsPerBeat; }
    // The fractional row at a time in ms, and the time at a row.
    double RowAt(int32_t ms) const { return ms * RowsPerMs(); }
    int32_t TimeAtRow(int32_t row) const;
};

// Whether a tempo line may set these values.
bool ValidTempo(float bpm, int32_t rowsPerBeat);

// Whether parameter `index` of a keyword is a time (in ms, or in beats or
// rows where a tempo is set).
bool IsTimeParameter(Opcode opcode, int index);

// "16b" or "2.5b" (beats), "96r" (rows), letter case ignored, as ms
// rounded to the nearest and held within 32 bits. False for a token that
// is not a number of beats or rows.
bool ParseBeatTime(const char* token, const Tempo& tempo, int32_t* ms);

#endif
