#ifndef QUORVEX_DATA_RARPACK_CRC32_H
#define QUORVEX_DATA_RARPACK_CRC32_H

#include <cstddef>
#include <cstdint>

// CRC-32 of IEEE 802.3 and zlib (reflected polynomial 0xEDB88320).

// The 256-entry table; the cipher's key schedule uses it as well.
const uint32_t* Crc32Table();

// Running register: start from kCrc32Start, feed bytes, complement at the end
// (Crc32Final). Crc32 does all three for one buffer.
constexpr uint32_t kCrc32Start = 0xFFFFFFFFu;
uint32_t Crc32Update(uint32_t state, const void* data, size_t length);
inline uint32_t Crc32Final(uint32_t state) { return ~state; }
uint32_t Crc32(const void* data, size_t length);

#endif
