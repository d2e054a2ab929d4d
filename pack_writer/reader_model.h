#ifndef QUORVEX_PACK_WRITER_READER_MODEL_H
#define QUORVEX_PACK_WRITER_READER_MODEL_H

#include <cstdint>

// Follows the pack reader's input buffer over one member's packed data while
// the encoder writes it: 8192 bytes first, then slides of 8160 bytes whenever
// the byte position passes a threshold at a step (8162), a table start (8167)
// or a code-length symbol (8187). Its fill level decides whether the reader
// looks for a table change behind the member's last byte, so the encoder asks
// it before ending a member.
class ReaderModel {
public:
    static constexpr int kStepThreshold = 8162;
    static constexpr int kTableThreshold = 8167;
    static constexpr int kLengthThreshold = 8187;

    void Check(uint64_t bitPos, int threshold)
    {
        uint64_t byte = bitPos >> 3;
        if (byte - base_ > static_cast<uint64_t>(threshold)) {
            base_ += 8160;
            ++slides_;
            lastSlidePos_ = byte - base_;
        }
    }

    // Whether the pack reader decodes one more symbol at bitPos when the
    // member's packed data is `size` bytes long. It looks when five bytes
    // remain by its fill level, which a slide that reads nothing sets short.
    bool SeenByPackReader(uint64_t bitPos, uint64_t size) const { return Fill(size) >= (bitPos >> 3) - base_ + 5; }
    // Other extractors count the five bytes from the data actually there.
    static bool SeenByOthers(uint64_t bitPos, uint64_t size) { return size >= (bitPos >> 3) + 5; }

    uint64_t Fill(uint64_t size) const
    {
        if (slides_ == 0) return size < 8192 ? size : 8192;
        uint64_t loaded = 8192 + 8160ull * (slides_ - 1);
        if (loaded > size) loaded = size;
        uint64_t read = size - loaded;
        if (read > 8160) read = 8160;
        return read > 0 ? read + 32 : lastSlidePos_;
    }

private:
    uint64_t base_ = 0;
    uint64_t slides_ = 0;
    uint64_t lastSlidePos_ = 0;
};

#endif
