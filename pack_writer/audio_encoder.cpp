#include "pack_writer/audio_encoder.h"

#include <cstring>

namespace {

// Codes the bytes and hands each symbol with its channel to `put`.
template <typename Put>
void Code(AudioState* state, int channels, const uint8_t* data, size_t size, Put put)
{
    if (state->current >= channels) state->current = 0;
    // A local copy: the byte-sized stores of the symbols could otherwise
    // touch the state, and it would be read back after each.
    AudioState s = *state;
    for (size_t i = 0; i < size; ++i) {
        AudioChannel* channel = &s.channel[s.current];
        const uint8_t delta = static_cast<uint8_t>(PredictNextAudioByte(channel, s.channelDelta) - data[i]);
        put(i, delta, s.current);
        AdaptAudio(channel, &s.channelDelta, delta, data[i]);
        if (++s.current >= channels) s.current = 0;
    }
    *state = s;
}

}  // namespace

void AudioState::Reset() { memset(this, 0, sizeof *this); }

void EncodeAudio(AudioState* state, int channels, const uint8_t* data, size_t size, std::vector<AudioOp>* out)
{
    const size_t base = out->size();
    out->resize(base + size);
    AudioOp* ops = out->data() + base;
    Code(state, channels, data, size, [ops](size_t i, uint8_t delta, int channel) {
        ops[i] = AudioOp{delta, static_cast<uint8_t>(channel)};
    });
}

void CountAudio(AudioState* state, int channels, const uint8_t* data, size_t size, uint32_t* counts)
{
    Code(state, channels, data, size,
         [counts](size_t, uint8_t delta, int channel) { ++counts[kAudioCountStride * channel + delta]; });
}

uint8_t DecodeAudioByte(AudioState* state, int channels, uint8_t delta)
{
    if (state->current >= channels) state->current = 0;
    const uint8_t b = PredictAudio(&state->channel[state->current], &state->channelDelta, delta);
    if (++state->current >= channels) state->current = 0;
    return b;
}
