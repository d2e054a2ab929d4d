/*
 * Splits RAR 2.0 match lengths and distances into a slot, its count of extra bits and the extra
 * value, using tables built at compile time. Each slot covers 2^bits values starting at its base,
 * and the slots' runs follow on with no gaps.
 */
#include "data/rarpack/rar20_codes.h"

namespace rar20 {

namespace {

struct SlotTables {
    uint8_t lengthSlot[256];
    uint8_t lengthBits[28];
    uint16_t lengthBase[28];
    uint8_t distBits[48];
    uint32_t distBase[48];
};

// Length bases end at 256 and distance bases end at 0x100000, with slot 36 at 0x40000.
constexpr SlotTables MakeTables()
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

constexpr SlotTables kTables = MakeTables();

constexpr uint8_t kShortBits[8] = {2, 2, 3, 4, 5, 6, 6, 6};
constexpr uint8_t kShortBase[8] = {0, 4, 8, 16, 32, 64, 128, 192};

}  // namespace

Slot LengthSlot(uint32_t code)
{
    int i = kTables.lengthSlot[code & 0xFF];
    return Slot{i, kTables.lengthBits[i], code - kTables.lengthBase[i]};
}

Slot DistanceSlot(uint32_t d)
{
    // Bases double every two slots from slot 4 up to slot 36, then step by 2^16.
    int i;
    if (d < 4) {
        i = static_cast<int>(d);
    } else if (d < kTables.distBase[36]) {
        int hi = 31 - __builtin_clz(d);  // 2..17
        // For d=100, hi is 6 and bit 5 is set, so the slot is 13: base 96, 5 bits, extra 4.
        i = 2 * hi + ((d >> (hi - 1)) & 1);
    } else {
        i = 36 + static_cast<int>((d - kTables.distBase[36]) >> 16);
        if (i > 47) i = 47;
    }
    return Slot{i, kTables.distBits[i], d - kTables.distBase[i]};
}

Slot ShortSlot(uint32_t d)
{
    int i = 7;
    while (i > 0 && d < kShortBase[i]) --i;
    // For d=200 the loop stops at slot 7: base 192, 6 bits, extra 8.
    return Slot{i, kShortBits[i], d - kShortBase[i]};
}

}  // namespace rar20
