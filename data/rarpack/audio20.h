#ifndef QUORVEX_DATA_RARPACK_AUDIO20_H
#define QUORVEX_DATA_RARPACK_AUDIO20_H

#include <cstdint>

// Adaptive predictor of the RAR 2.0 audio mode, one record per channel.
struct AudioChannel {
    int32_t k1, k2, k3, k4, k5;
    int32_t d1, d2, d3, d4;
    int32_t lastDelta;
    uint32_t dif[11];
    uint32_t byteCount;
    uint8_t lastByte;
};

// Turns one decoded delta into the output byte and adapts the channel's
// weights; `channelDelta` is shared by all channels.
uint8_t PredictAudio(AudioChannel* v, int32_t* channelDelta, uint32_t delta);

#endif
