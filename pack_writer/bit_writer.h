#ifndef QUORVEX_PACK_WRITER_BIT_WRITER_H
#define QUORVEX_PACK_WRITER_BIT_WRITER_H

#include <cstdint>
#include <vector>

// Bit output in the order the RAR 2.0 decoder reads: most significant first.
class BitWriter {
public:
    void Put(uint32_t value, int count)
    {
        if (count == 0) return;
        acc_ = (acc_ << count) | (value & ((1u << count) - 1u));
        pending_ += count;
        while (pending_ >= 8) {
            pending_ -= 8;
            bytes_.push_back(static_cast<uint8_t>(acc_ >> pending_));
        }
    }
    uint64_t BitCount() const { return bytes_.size() * 8ull + static_cast<unsigned>(pending_); }
    // Completes the last byte with zero bits.
    void Align()
    {
        if (pending_ > 0) Put(0, 8 - pending_);
    }
    std::vector<uint8_t>& Bytes() { return bytes_; }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_ = std::vector<uint8_t>();
    uint64_t acc_ = 0;
    int pending_ = 0;
};

#endif
