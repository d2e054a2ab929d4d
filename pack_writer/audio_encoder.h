#ifndef QUORVEX_PACK_WRITER_AUDIO_ENCODER_H
#define QUORVEX_PACK_WRITER_AUDIO_ENCODER_H

#include <cstddef>
#include <cstdint>
#include <vector>

// The adaptive predictor of RAR 2.0 audio mode, run on the encoder's side: it
// sees the same bytes the decoder produces, so it makes the same predictions,
// and each byte is coded as the prediction minus the byte.
struct AudioChannelState {
    int32_t k[5];
    int32_t d[4];
    int32_t lastDelta;
    uint32_t dif[12];  // the last one unused
    uint32_t count;
    uint8_t lastByte;
};

struct AudioState {
    AudioChannelState channel[4];
    int32_t channelDelta;
    int current;

    void Reset();
};

struct AudioOp {
    uint16_t symbol;
    uint8_t channel;
};

// Codes `size` bytes with `channels` interleaved channels, continuing `state`.
void EncodeAudio(AudioState* state, int channels, const uint8_t* data, size_t size, std::vector<AudioOp>* out);

// Counts the symbols EncodeAudio would give, by channel:
// counts[kAudioCountStride * channel + symbol].
constexpr int kAudioCountStride = 256;
void CountAudio(AudioState* state, int channels, const uint8_t* data, size_t size, uint32_t* counts);

// The decoder's step, for tests: the byte that `delta` decodes to.
uint8_t DecodeAudioByte(AudioState* state, int channels, uint8_t delta);

#endif
