#ifndef QUORVEX_TESTS_SUPPORT_RAR_BUILDER_H
#define QUORVEX_TESTS_SUPPORT_RAR_BUILDER_H

// Hand-made RAR 2.0 archives and compressed streams for tests and
// benchmarks: every field can be set, so that damaged and unusual archives
// are as easy to write as sound ones. Header-only so benchmarks can use it.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "data/rarpack/crc32.h"
#include "data/rarpack/rar_cipher.h"

namespace rartest {

using Bytes = std::vector<unsigned char>;

inline uint32_t CrcOf(const Bytes& b) { return Crc32(b.data(), b.size()); }

struct FileEntry {
    std::string name;
    Bytes packed;  // packed data as stored
    uint32_t unpSize = 0;
    uint32_t fileCrc = 0;
    uint8_t method = 0x30;
    uint8_t unpVer = 20;
    uint16_t flags = 0x8000;
    uint8_t type = 0x74;
    int32_t headSize = -1;  // -1: 32 + name (+ extra)
    int64_t packSize = -1;  // -1: packed.size()
    int32_t nameSize = -1;  // -1: name.size()
    Bytes extra;            // header bytes behind the name
    bool breakHeaderCrc = false;
};

// A stored member of `data`.
inline FileEntry Stored(const std::string& name, const Bytes& data)
{
    FileEntry f;
    f.name = name;
    f.packed = data;
    f.unpSize = static_cast<uint32_t>(data.size());
    f.fileCrc = CrcOf(data);
    return f;
}

// Encrypts packed data with the RAR 2.0 cipher, padding to whole blocks.
inline Bytes Encrypt(Bytes data, const char* password)
{
    while (data.size() % 16)
        data.push_back(0);
    RarCipherKey key;
    SetKeyFromPassword(&key, password);
    for (size_t i = 0; i < data.size(); i += 16)
        EncryptBlock16(&key, &data[i]);
    return data;
}

class ArchiveBuilder {
public:
    // mainHeadSize counts the 13 bytes of the main header plus any comment.
    explicit ArchiveBuilder(uint16_t mainFlags = 0, uint16_t mainHeadSize = 13, bool pellax = false)
    {
        static const unsigned char kRar[7] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
        bytes.reserve(256);
        for (int i = 0; i < 7; ++i)
            bytes.push_back(pellax ? static_cast<unsigned char>("Pellax!"[i]) : kRar[i]);
        Bytes h;
        h.push_back(0x73);
        Put16(&h, mainFlags);
        Put16(&h, mainHeadSize);
        Put16(&h, 0);
        Put32(&h, 0);
        Put16(&bytes, CrcOf(h) & 0xFFFF);
        for (unsigned char c : h)
            bytes.push_back(c);
        for (int i = 13; i < mainHeadSize; ++i)
            bytes.push_back(0);
    }

    ArchiveBuilder& File(const FileEntry& f)
    {
        Bytes h;
        h.push_back(f.type);
        Put16(&h, f.flags);
        const uint32_t nameSize = f.nameSize >= 0 ? static_cast<uint32_t>(f.nameSize) : f.name.size();
        const uint32_t headSize =
            f.headSize >= 0 ? static_cast<uint32_t>(f.headSize) : 32 + f.name.size() + f.extra.size();
        Put16(&h, headSize);
        Put32(&h, f.packSize >= 0 ? static_cast<uint32_t>(f.packSize) : static_cast<uint32_t>(f.packed.size()));
        Put32(&h, f.unpSize);
        h.push_back(2);  // host system
        Put32(&h, f.fileCrc);
        Put32(&h, 0x3C2B1A00);  // file time
        h.push_back(f.unpVer);
        h.push_back(f.method);
        Put16(&h, nameSize);
        Put32(&h, 0x20);
        h.insert(h.end(), f.name.begin(), f.name.end());
        uint32_t crc = CrcOf(h) & 0xFFFF;
        if (f.breakHeaderCrc) crc ^= 0x5A5A;
        Put16(&bytes, crc);
        bytes.insert(bytes.end(), h.begin(), h.end());
        bytes.insert(bytes.end(), f.extra.begin(), f.extra.end());
        bytes.insert(bytes.end(), f.packed.begin(), f.packed.end());
        return *this;
    }

    // A block of another type: 7-byte header plus `body` (a long block when
    // `addSize` is set: the body then counts as its packed data).
    ArchiveBuilder& Block(uint8_t type, const Bytes& body = {}, bool addSize = false)
    {
        Bytes h;
        h.push_back(type);
        Put16(&h, addSize ? 0x8000 : 0);
        if (addSize) {
            Put16(&h, 11);
            Put32(&h, body.size());
        } else {
            Put16(&h, 7 + body.size());
        }
        Put16(&bytes, CrcOf(h) & 0xFFFF);
        bytes.insert(bytes.end(), h.begin(), h.end());
        bytes.insert(bytes.end(), body.begin(), body.end());
        return *this;
    }

    ArchiveBuilder& End() { return Block(0x7B); }

    Bytes bytes;
};

// Bits most significant first, as the RAR 2.0 decoder reads them.
class BitWriter {
public:
    void Put(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            acc = (acc << 1) | ((value >> i) & 1);
            if (++used == 8) {
                out.push_back(static_cast<unsigned char>(acc));
                acc = 0;
                used = 0;
            }
        }
    }
    Bytes Finish()
    {
        Bytes b = out;
        if (used) b.push_back(static_cast<unsigned char>(acc << (8 - used)));
        return b;
    }

private:
    Bytes out;
    uint32_t acc = 0;
    int used = 0;
};

// A RAR 2.0 stream writer with fixed, uniform code lengths: every table
// symbol gets the same length, so a symbol's code is its index. Enough to
// state any sequence of codes exactly; not a compressor.
class Rar20Writer {
public:
    static constexpr int kMainBits = 9, kDistBits = 6, kRepBits = 5, kAudioBits = 9, kLenCodeBits = 5;

    // LZ tables. `keep` sets bit 14 (lengths are deltas to the remembered
    // ones); `remembered` gives those for the delta (374 entries used).
    void LzTables(bool keep = false, const unsigned char* remembered = nullptr)
    {
        bits.Put(keep ? 1 : 0, 2);  // bit 15 clear: LZ; bit 14: keep
        LengthCodeHeader();
        for (int i = 0; i < 374; ++i) {
            const int len = i < 298 ? kMainBits : i < 346 ? kDistBits : kRepBits;
            const int old = keep && remembered ? remembered[i] : 0;
            bits.Put(static_cast<uint32_t>((len - old) & 15), kLenCodeBits);
        }
        audio = false;
    }

    // Audio tables for `channels` (1 to 4).
    void AudioTables(int channels, bool keep = false, const unsigned char* remembered = nullptr)
    {
        bits.Put(2 | (keep ? 1 : 0), 2);
        bits.Put(static_cast<uint32_t>(channels - 1), 2);
        LengthCodeHeader();
        for (int i = 0; i < 257 * channels; ++i) {
            const int old = keep && remembered ? remembered[i] : 0;
            bits.Put(static_cast<uint32_t>((kAudioBits - old) & 15), kLenCodeBits);
        }
        audio = true;
    }

    void Literal(unsigned char b) { bits.Put(b, kMainBits); }
    void AudioDelta(uint32_t delta) { bits.Put(delta, kAudioBits); }
    void NewTables() { bits.Put(audio ? 256 : 269, audio ? kAudioBits : kMainBits); }
    void RepeatLast() { bits.Put(256, kMainBits); }

    // A new match (codes 270..297). `length` is the length before the
    // distance bonus; the caller picks lengths the code can express.
    void Match(uint32_t length, uint32_t distance)
    {
        const uint32_t l = length - 3;
        const int li = LengthIndex(l);
        bits.Put(270 + li, kMainBits);
        bits.Put(l - LengthBase(li), LengthBitsOf(li));
        const uint32_t d = distance - 1;
        int di = 0;
        while (di + 1 < 48 && DistBase(di + 1) <= d)
            ++di;
        bits.Put(di, kDistBits);
        bits.Put(d - DistBase(di), DistBitsOf(di));
    }

    // Repeat the distance `back` (1..4) matches ago (codes 257..260) with a
    // length code giving base length + 2 (+ distance bonus).
    void OldDistance(int back, uint32_t lengthBeforeBonus)
    {
        bits.Put(256 + back, kMainBits);
        const uint32_t l = lengthBeforeBonus - 2;
        const int li = LengthIndex(l);
        bits.Put(li, kRepBits);
        bits.Put(l - LengthBase(li), LengthBitsOf(li));
    }

    // A short match of length 2 (codes 261..268).
    void ShortMatch(uint32_t distance)
    {
        static const uint32_t base[8] = {0, 4, 8, 16, 32, 64, 128, 192};
        static const int nbits[8] = {2, 2, 3, 4, 5, 6, 6, 6};
        const uint32_t d = distance - 1;
        int i = 0;
        while (i + 1 < 8 && base[i + 1] <= d)
            ++i;
        bits.Put(261 + i, kMainBits);
        bits.Put(d - base[i], nbits[i]);
    }

    void Raw(uint32_t value, int count) { bits.Put(value, count); }

    // The stream, padded with a few zero bytes as a compressor's output is
    // followed by at least its last code's bits.
    Bytes Finish(size_t padding = 4)
    {
        Bytes b = bits.Finish();
        b.insert(b.end(), padding, 0);
        return b;
    }

    static int LengthBitsOf(int i) { return i < 8 ? 0 : (i - 4) / 4; }
    static uint32_t LengthBase(int i)
    {
        uint32_t b = 0;
        for (int k = 0; k < i; ++k)
            b += 1u << LengthBitsOf(k);
        return b;
    }
    static int DistBitsOf(int i) { return i < 4 ? 0 : i < 36 ? i / 2 - 1 : 16; }
    static uint32_t DistBase(int i)
    {
        uint32_t b = 0;
        for (int k = 0; k < i; ++k)
            b += 1u << DistBitsOf(k);
        return b;
    }

private:
    static int LengthIndex(uint32_t l)
    {
        int i = 0;
        while (i + 1 < 28 && LengthBase(i + 1) <= l)
            ++i;
        return i;
    }
    void LengthCodeHeader()
    {
        // All 19 code-length codes get length 5: code = symbol.
        for (int i = 0; i < 19; ++i)
            bits.Put(kLenCodeBits, 4);
    }

    BitWriter bits;
    bool audio = false;
};

// A compressed member from a stream and the bytes it must produce.
inline FileEntry Compressed(const std::string& name, const Bytes& stream, const Bytes& expected,
                            uint16_t extraFlags = 0)
{
    FileEntry f;
    f.name = name;
    f.packed = stream;
    f.unpSize = static_cast<uint32_t>(expected.size());
    f.fileCrc = CrcOf(expected);
    f.method = 0x33;
    // Flags 0x0080: a dictionary of 1 MB, as the RAR 2.0 method uses (other
    // extractors size their window from it).
    f.flags = static_cast<uint16_t>(0x8000 | 0x0080 | extraFlags);
    return f;
}

}  // namespace rartest

#endif
