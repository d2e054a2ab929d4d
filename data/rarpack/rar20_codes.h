#ifndef QUORVEX_DATA_RARPACK_RAR20_CODES_H
#define QUORVEX_DATA_RARPACK_RAR20_CODES_H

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

constexpr int kSymRepeatLast = 256;   // repeat the last match
constexpr int kSymRepFirst = 257;     // 257..260: one of the last four distances
constexpr int kSymShortFirst = 261;   // 261..268: length-2 match, distance <= 256
constexpr int kSymNewTable = 269;     // new code tables follow
constexpr int kSymMatchFirst = 270;   // 270..297: length slot of a new match
constexpr int kAudioNewTable = 256;

constexpr uint32_t kWindowSize = 0x100000;
constexpr uint32_t kMaxDistance = kWindowSize - 1;
constexpr int kMaxStepLength = 260;

struct Slot {
    int index;
    int bits;
    uint32_t extra;
};

// Length codes 0..255 (after the format's offsets are taken away).
Slot LengthSlot(uint32_t code);
// Distance - 1 in 0 .. 0xFFFFF.
Slot DistanceSlot(uint32_t distanceMinusOne);
// Distance - 1 in 0 .. 255, for the short matches.
Slot ShortSlot(uint32_t distanceMinusOne);

// What a new match (270..) adds to the coded length for its distance.
inline uint32_t NewMatchBonus(uint32_t distance)
{
    return (distance >= 0x2000 ? 1u : 0u) + (distance >= 0x40000 ? 1u : 0u);
}
// The same for a match on a remembered distance (257..260).
inline uint32_t RepMatchBonus(uint32_t distance)
{
    return (distance >= 0x101 ? 1u : 0u) + NewMatchBonus(distance);
}
inline uint32_t MinNewMatch(uint32_t distance) { return 3 + NewMatchBonus(distance); }
inline uint32_t MaxNewMatch(uint32_t distance) { return 258 + NewMatchBonus(distance); }
inline uint32_t MinRepMatch(uint32_t distance) { return 2 + RepMatchBonus(distance); }
inline uint32_t MaxRepMatch(uint32_t distance) { return 257 + RepMatchBonus(distance); }

}  // namespace rar20

#endif
