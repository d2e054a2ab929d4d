#include "data/rarpack/crc32.h"

namespace {

// Slice-by-4 tables: the first row is the ordinary byte table, the others let
// the update take four bytes per step.
struct Crc32Tables {
    uint32_t row[4][256];
};

constexpr Crc32Tables MakeTables()
{
    Crc32Tables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t.row[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i) {
        for (int r = 1; r < 4; ++r) {
            uint32_t prev = t.row[r - 1][i];
            t.row[r][i] = (prev >> 8) ^ t.row[0][prev & 0xFF];
        }
    }
    return t;
}

constexpr Crc32Tables kTables = MakeTables();

}  // namespace

const uint32_t* Crc32Table() { return kTables.row[0]; }

uint32_t Crc32Update(uint32_t state, const void* data, size_t length)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    uint32_t c = state;
    while (length >= 4) {
        c ^= static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
             static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
        c = kTables.row[3][c & 0xFF] ^ kTables.row[2][(c >> 8) & 0xFF] ^
            kTables.row[1][(c >> 16) & 0xFF] ^ kTables.row[0][c >> 24];
        p += 4;
        length -= 4;
    }
    while (length--) c = (c >> 8) ^ kTables.row[0][(c ^ *p++) & 0xFF];
    return c;
}

uint32_t Crc32(const void* data, size_t length)
{
    return Crc32Final(Crc32Update(kCrc32Start, data, length));
}
