#ifndef QUORVEX_PACK_WRITER_RAR20_CODES_H
#define QUORVEX_PACK_WRITER_RAR20_CODES_H

#include <cstddef>
#include <cstdint>

// Fixed code tables of RAR 2.0 compression, as the encoder needs them: how a
// length or a distance splits into a table slot and extra bits.

namespace rar20 {

constexpr int kMainSymbols = 298;
constexpr int kDistSymbols = 48;
constexpr int kRepLenSymbols = 28;
constexpr int kLengthCodeSymbols = 19;
constexpr int kAudioSymbols = 257;
constexpr int kLzTableSize = kMainSymbols + kDistSymbols + kRepLenSymbols;  // 374
constexpr int kRememberedSize = 4 * kAudioSymbols;                          // 1028
constexpr int kMaxCodeLength = 15;

constexpr int kSymRepeatLast = 256;  // repeat the last match
constexpr int kSymRepFirst = 257;    // 257..260: one of the last four distances
constexpr int kSymShortFirst = 261;  // 261..268: length-2 match, distance <= 256
constexpr int kSymNewTable = 269;    // new code tables follow
constexpr int kSymMatchFirst = 270;  // 270..297: length slot of a new match
constexpr int kAudioNewTable = 256;

constexpr uint32_t kWindowSize = 0x100000;
constexpr uint32_t kMaxDistance = kWindowSize - 1;
constexpr int kMaxStepLength = 260;

// The longest match that may start where `left` bytes are still to code.
constexpr uint32_t StepLimit(size_t left)
{
    return left < kMaxStepLength ? static_cast<uint32_t>(left) : kMaxStepLength;
}

struct Slot {
    int index;
    int bits;
    uint32_t extra;
};

struct SlotTables {
    uint8_t lengthSlot[256];
    uint8_t lengthBits[28];
    uint16_t lengthBase[28];
    uint8_t distBits[48];
    uint32_t distBase[48];
};

constexpr SlotTables MakeSlotTables()
{
    SlotTables t{};
    uint32_t base = 0;
    for (int i = 0; i < 28; ++i) {
        t.lengthBits[i] = static_cast<uint8_t>(i < 8 ? 0 : (i - 4) / 4);
        t.lengthBase[i] = static_cast<uint16_t>(base);
        for (uint32_t v = base; v < base + (1u << t.lengthBits[i]) && v < 256; ++v)
            t.lengthSlot[v] = static_cast<uint8_t>(i);
        base += 1u << t.lengthBits[i];
    }
    base = 0;
    for (int i = 0; i < 48; ++i) {
        t.distBits[i] = static_cast<uint8_t>(i < 4 ? 0 : (i < 36 ? i / 2 - 1 : 16));
        t.distBase[i] = base;
        base += 1u << t.distBits[i];
    }
    return t;
}

inline constexpr SlotTables kSlotTables = MakeSlotTables();

// Length codes 0..255 (after the format's offsets are taken away).
inline Slot LengthSlot(uint32_t code)
{
    int i = kSlotTables.lengthSlot[code & 0xFF];
    return Slot{i, kSlotTables.lengthBits[i], code - kSlotTables.lengthBase[i]};
}

// Distance - 1 in 0 .. 0xFFFFF. Bases double every two slots from slot 4 up
// to slot 36, then step by 2^16.
inline Slot DistanceSlot(uint32_t d)
{
    int i;
    if (d < 4) {
        i = static_cast<int>(d);
    } else if (d < kSlotTables.distBase[36]) {
        int hi = 31 - __builtin_clz(d);
        i = 2 * hi + static_cast<int>((d >> (hi - 1)) & 1);
    } else {
        i = 36 + static_cast<int>((d - kSlotTables.distBase[36]) >> 16);
        if (i > 47) i = 47;
    }
    return Slot{i, kSlotTables.distBits[i], d - kSlotTables.distBase[i]};
}

// Distance - 1 in 0 .. 255, for the short matches.
Slot ShortSlot(uint32_t distanceMinusOne);

// What a new match (270..) adds to the coded length for its distance.
inline uint32_t NewMatchBonus(uint32_t distance)
{
    return (distance >= 0x2000 ? 1u : 0u) + (distance >= 0x40000 ? 1u : 0u);
}
// The same for a match on a remembered distance (257..260).
inline uint32_t RepMatchBonus(uint32_t distance) { return (distance >= 0x101 ? 1u : 0u) + NewMatchBonus(distance); }
inline uint32_t MinNewMatch(uint32_t distance) { return 3 + NewMatchBonus(distance); }
inline uint32_t MaxNewMatch(uint32_t distance) { return 258 + NewMatchBonus(distance); }
inline uint32_t MinRepMatch(uint32_t distance) { return 2 + RepMatchBonus(distance); }
inline uint32_t MaxRepMatch(uint32_t distance) { return 257 + RepMatchBonus(distance); }

}  // namespace rar20

#endif
