/*
 * Builds the CRC-32 tables at compile time and folds data into a running register. Each main-loop
 * step takes eight bytes, and a byte-at-a-time loop handles the last one to seven bytes.
 */
#include "data/rarpack/crc32.h"

#include "base/little_endian.h"

namespace {

// Slice-by-8 tables: the first row is the ordinary byte table, the others let
// the update take eight bytes per step.
struct Crc32Tables {
    uint32_t row[8][256];
};

constexpr Crc32Tables MakeTables()
{
    Crc32Tables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t.row[0][i] = c;
    }
    // Row r at i is byte i's effect after r more zero bytes have been shifted through, which lets
    // each of the eight bytes in a step be looked up independently.
    for (uint32_t i = 0; i < 256; ++i) {
        for (int r = 1; r < 8; ++r) {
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
    while (length >= 8) {
        // The first four bytes meet the register and go through rows 7 to 4; the last four go
        // straight through rows 3 to 0.
        const uint32_t a = c ^ Get32(p);
        c = kTables.row[7][a & 0xFF] ^ kTables.row[6][(a >> 8) & 0xFF] ^ kTables.row[5][(a >> 16) & 0xFF] ^
            kTables.row[4][a >> 24] ^ kTables.row[3][p[4]] ^ kTables.row[2][p[5]] ^ kTables.row[1][p[6]] ^
            kTables.row[0][p[7]];
        p += 8;
        length -= 8;
    }
    while (length--)
        c = (c >> 8) ^ kTables.row[0][(c ^ *p++) & 0xFF];
    return c;
}

uint32_t Crc32(const void* data, size_t length) { return Crc32Final(Crc32Update(kCrc32Start, data, length)); }
