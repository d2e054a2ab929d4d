/*
 * Splits a short match's distance minus one into eight slots by scanning bases downward; 40 gives
 * slot 4, extra 8.
 */
#include "pack_writer/rar20_codes.h"

namespace rar20 {

namespace {

constexpr uint8_t kShortBits[8] = {2, 2, 3, 4, 5, 6, 6, 6};
constexpr uint8_t kShortBase[8] = {0, 4, 8, 16, 32, 64, 128, 192};

}  // namespace

Slot ShortSlot(uint32_t d)
{
    int i = 7;
    while (i > 0 && d < kShortBase[i])
        --i;
    return Slot{i, kShortBits[i], d - kShortBase[i]};
}

}  // namespace rar20
