#include "data/rarpack/audio_encoder.h"

#include <cstdlib>
#include <cstring>

namespace {

int32_t Predict(const AudioChannelState& v, int32_t channelDelta)
{
    int32_t sum = 8 * static_cast<int32_t>(v.lastByte) + v.k[0] * v.d[0] + v.k[1] * v.d[1] + v.k[2] * v.d[2] +
                  v.k[3] * v.d[3] + v.k[4] * channelDelta;
    return (sum >> 3) & 0xFF;
}

// Advances one channel past the byte `b`, coded as `delta` (its prediction
// minus `b`). The encoder passes the byte it reads rather than working it
// out of the prediction, so that no byte waits for the one before.
void Step(AudioState* s, int channels, uint8_t delta, uint8_t b)
{
    AudioChannelState& v = s->channel[s->current];
    int32_t e = static_cast<int32_t>(static_cast<int8_t>(delta)) * 8;
    const int32_t c = s->channelDelta;
    const int32_t terms[11] = {e,          e - v.d[0], e + v.d[0], e - v.d[1], e + v.d[1], e - v.d[2],
                               e + v.d[2], e - v.d[3], e + v.d[3], e - c,      e + c};
    for (int i = 0; i < 11; ++i)
        v.dif[i] += static_cast<uint32_t>(std::abs(terms[i]));
    // The delta wraps like a signed byte.
    const int32_t wrapped = static_cast<uint8_t>(b - v.lastByte);
    v.lastDelta = wrapped >= 128 ? wrapped - 256 : wrapped;
    s->channelDelta = v.lastDelta;
    v.lastByte = b;
    if ((v.count & 31) == 0) {
        uint32_t best = v.dif[0];
        int which = 0;
        for (int i = 1; i < 11; ++i) {
            if (v.dif[i] < best) {
                best = v.dif[i];
                which = i;
            }
        }
        memset(v.dif, 0, sizeof v.dif);
        if (which > 0) {
            int32_t& w = v.k[(which - 1) / 2];
            if (which & 1) {
                if (w >= -16) --w;
            } else {
                if (w < 16) ++w;
            }
        }
    }
    if (++s->current >= channels) s->current = 0;
}

// Shifts the channel's deltas and returns its prediction for the next byte.
int32_t Shift(AudioState* s)
{
    AudioChannelState& v = s->channel[s->current];
    ++v.count;
    v.d[3] = v.d[2];
    v.d[2] = v.d[1];
    v.d[1] = v.lastDelta - v.d[0];
    v.d[0] = v.lastDelta;
    return Predict(v, s->channelDelta);
}

}  // namespace

void AudioState::Reset() { memset(this, 0, sizeof *this); }

void EncodeAudio(AudioState* state, int channels, const uint8_t* data, size_t size, std::vector<AudioOp>* out)
{
    if (state->current >= channels) state->current = 0;
    const size_t base = out->size();
    out->resize(base + size);
    AudioOp* ops = out->data() + base;
    // A local copy: the byte-sized stores of the symbols could otherwise
    // touch the state, and it would be read back after each.
    AudioState s = *state;
    for (size_t i = 0; i < size; ++i) {
        const int32_t p = Shift(&s);
        const uint8_t delta = static_cast<uint8_t>(p - data[i]);
        ops[i] = AudioOp{delta, static_cast<uint8_t>(s.current)};
        Step(&s, channels, delta, data[i]);
    }
    *state = s;
}

uint8_t DecodeAudioByte(AudioState* state, int channels, uint8_t delta)
{
    if (state->current >= channels) state->current = 0;
    const uint8_t b = static_cast<uint8_t>(Shift(state) - delta);
    Step(state, channels, delta, b);
    return b;
}
