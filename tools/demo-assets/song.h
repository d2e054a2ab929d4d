#pragma once
// The sample demo's music: an A-minor piece at 125 BPM with four-on-the-floor
// drums, a bass line, pad chords, an arpeggio and a lead melody with echo.
#include <string>
#include <vector>

#include "tools/demo-assets/xm_writer.h"

struct SongSection {
    std::string name;
    int startRow;  // from the start of the song
    int rows;
};

struct SongLayout {
    int bpm;
    int speed;  // ticks per row
    int rowsPerBeat;
    int beatsPerBar;
    std::vector<SongSection> sections;

    double RowMs() const { return 2500.0 / bpm * speed; }
    double BeatMs() const { return RowMs() * rowsPerBeat; }
    double BarMs() const { return BeatMs() * beatsPerBar; }
    int TotalRows() const;
    double TotalMs() const { return TotalRows() * RowMs(); }
};

SongLayout MakeSongLayout();
XmModule ComposeSong(const SongLayout& layout);

// Human-readable timing for choreographing the script to the music.
std::string DescribeTiming(const SongLayout& layout);
