#pragma once
// A FastTracker 2 "Extended Module" (XM 1.04) built in memory and written
// byte by byte: header, packed patterns, instruments with one sample each.
#include <cstdint>
#include <string>
#include <vector>

constexpr uint8_t kXmKeyOff = 97;

struct XmCell {
    uint8_t note = 0;        // 1 = C-0 .. 96 = B-7, 97 key off, 0 none
    uint8_t instrument = 0;  // 1-based, 0 none
    uint8_t volume = 0;      // volume column byte (0x10-0x50 set volume), 0 none
    uint8_t effect = 0;
    uint8_t param = 0;
};

struct XmPattern {
    int rows = 64;
    int channels = 0;
    std::vector<XmCell> cells;  // rows x channels

    XmPattern(int rowCount, int channelCount)
        : rows(rowCount), channels(channelCount), cells(static_cast<size_t>(rowCount) * channelCount)
    {
    }
    XmCell& At(int row, int channel) { return cells[static_cast<size_t>(row) * channels + channel]; }
    const XmCell& At(int row, int channel) const { return cells[static_cast<size_t>(row) * channels + channel]; }
};

struct XmEnvelopePoint {
    uint16_t tick;
    uint16_t value;  // 0..64
};

struct XmInstrument {
    std::string name;
    // The one sample: signed 16-bit PCM.
    std::vector<int16_t> pcm;
    uint32_t loopStart = 0;   // in sample frames
    uint32_t loopLength = 0;  // 0: no loop
    uint8_t volume = 64;
    int8_t finetune = 0;
    uint8_t panning = 128;
    int8_t relativeNote = 0;
    std::vector<XmEnvelopePoint> volumeEnvelope;  // empty: none
    int sustainPoint = -1;                        // index, -1: none
    uint16_t fadeout = 0;
    uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
};

struct XmModule {
    std::string name;
    int channels = 8;
    int speed = 6;    // ticks per row
    int tempo = 125;  // BPM
    std::vector<uint8_t> order;
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

// The whole file. Empty when the module breaks a limit of the format.
std::vector<uint8_t> WriteXm(const XmModule& module);
