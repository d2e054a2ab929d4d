#ifndef QUORVEX_DATA_RARPACK_AUDIO20_H
#define QUORVEX_DATA_RARPACK_AUDIO20_H

#include <cstdint>
#include <cstdlib>

// Adaptive predictor of the RAR 2.0 audio mode, one record per channel. A
// byte is coded as its prediction minus the byte; the decoder and the pack
// writer's encoder run the same steps on the same bytes, so they make the
// same predictions. Inline: they run once per byte of an audio member.
struct AudioChannel {
    int32_t k1, k2, k3, k4, k5;  // weights
    int32_t d1, d2, d3, d4;      // recent deltas
    int32_t lastDelta;
    uint32_t dif[11];  // error sums of the weights' candidate moves
    uint32_t byteCount;
    uint8_t lastByte;
};

// Moves the channel's deltas on for its next byte and returns that byte's
// prediction. `channelDelta` is the delta of the byte before, whichever
// channel it was in.
inline int32_t PredictNextAudioByte(AudioChannel* v, int32_t channelDelta)
{
    v->byteCount++;
    v->d4 = v->d3;
    v->d3 = v->d2;
    v->d2 = v->lastDelta - v->d1;
    v->d1 = v->lastDelta;
    const int32_t sum =
        8 * v->lastByte + v->k1 * v->d1 + v->k2 * v->d2 + v->k3 * v->d3 + v->k4 * v->d4 + v->k5 * channelDelta;
    return (sum >> 3) & 0xFF;
}

// Learns from the byte `b` that was coded as `delta`: the error sums grow,
// every 32 bytes of the channel the weight whose move would have erred least
// moves by one, and `b` becomes the last byte of the channel and its delta
// the shared `channelDelta`.
inline void AdaptAudio(AudioChannel* v, int32_t* channelDelta, uint8_t delta, uint8_t b)
{
    const int32_t c = *channelDelta;
    const int32_t e = static_cast<int32_t>(static_cast<int8_t>(delta)) * 8;
    v->dif[0] += std::abs(e);
    v->dif[1] += std::abs(e - v->d1);
    v->dif[2] += std::abs(e + v->d1);
    v->dif[3] += std::abs(e - v->d2);
    v->dif[4] += std::abs(e + v->d2);
    v->dif[5] += std::abs(e - v->d3);
    v->dif[6] += std::abs(e + v->d3);
    v->dif[7] += std::abs(e - v->d4);
    v->dif[8] += std::abs(e + v->d4);
    v->dif[9] += std::abs(e - c);
    v->dif[10] += std::abs(e + c);

    const int32_t newDelta = static_cast<int8_t>(static_cast<uint8_t>(b - v->lastByte));
    v->lastDelta = newDelta;
    *channelDelta = newDelta;
    v->lastByte = b;

    if ((v->byteCount & 0x1F) == 0) {
        uint32_t smallest = v->dif[0];
        int which = 0;
        for (int i = 1; i < 11; ++i) {
            if (v->dif[i] < smallest) {
                smallest = v->dif[i];
                which = i;
            }
        }
        for (uint32_t& d : v->dif)
            d = 0;
        int32_t* weights[5] = {&v->k1, &v->k2, &v->k3, &v->k4, &v->k5};
        if (which > 0) {
            int32_t* k = weights[(which - 1) / 2];
            if (which & 1) {
                if (*k >= -16) --*k;
            } else {
                if (*k < 16) ++*k;
            }
        }
    }
}

// The decoder's step: the byte that `delta` decodes to.
inline uint8_t PredictAudio(AudioChannel* v, int32_t* channelDelta, uint32_t delta)
{
    const uint8_t b = static_cast<uint8_t>(PredictNextAudioByte(v, *channelDelta) - static_cast<int32_t>(delta));
    AdaptAudio(v, channelDelta, static_cast<uint8_t>(delta), b);
    return b;
}

#endif
