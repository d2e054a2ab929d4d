#include "pack_writer/audio_encoder.h"

#include <cstdlib>
#include <cstring>

namespace {

typedef int32_t Lanes __attribute__((vector_size(16)));
typedef uint32_t ULanes __attribute__((vector_size(16)));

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
    // The eleven error sums, four at a time (the twelfth lane is spare).
    const Lanes terms[3] = {{e, e - v.d[0], e + v.d[0], e - v.d[1]},
                            {e + v.d[1], e - v.d[2], e + v.d[2], e - v.d[3]},
                            {e + v.d[3], e - c, e + c, 0}};
    for (int j = 0; j < 3; ++j) {
        const Lanes sign = terms[j] >> 31;
        const ULanes magnitude = reinterpret_cast<ULanes>((terms[j] ^ sign) - sign);
        ULanes sum;
        memcpy(&sum, v.dif + 4 * j, sizeof sum);
        sum += magnitude;
        memcpy(v.dif + 4 * j, &sum, sizeof sum);
    }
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

// Codes the bytes and hands each symbol with its channel to `put`.
template <typename Put>
void Code(AudioState* state, int channels, const uint8_t* data, size_t size, Put put)
{
    if (state->current >= channels) state->current = 0;
    // A local copy: the byte-sized stores of the symbols could otherwise
    // touch the state, and it would be read back after each.
    AudioState s = *state;
    for (size_t i = 0; i < size; ++i) {
        const int32_t p = Shift(&s);
        const uint8_t delta = static_cast<uint8_t>(p - data[i]);
        put(i, delta, s.current);
        Step(&s, channels, delta, data[i]);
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
    const uint8_t b = static_cast<uint8_t>(Shift(state) - delta);
    Step(state, channels, delta, b);
    return b;
}
