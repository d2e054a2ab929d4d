#pragma once
// Renders a module with libopenmpt and encodes audio as Ogg Vorbis.
#include <cstddef>
#include <cstdint>
#include <vector>

struct RenderedAudio {
    int sampleRate = 44100;
    double durationSeconds = 0.0;  // what libopenmpt reports for the module
    std::vector<float> stereo;     // interleaved left, right
    size_t Frames() const { return stereo.size() / 2; }
};

// Plays the module once, without looping, at `sampleRate` Hz stereo in
// floating point (no dither, so the output is the same on every run).
// False when libopenmpt cannot load the data.
bool RenderModule(const std::vector<uint8_t>& module, int sampleRate, RenderedAudio& out);

// Encodes the interleaved stereo audio with libsndfile as Ogg Vorbis. The
// stream's serial number, otherwise random, is fixed so that the same audio
// always gives the same bytes. Empty on failure.
std::vector<uint8_t> EncodeOggVorbis(const RenderedAudio& audio, double quality);
