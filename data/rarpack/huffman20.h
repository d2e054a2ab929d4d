#ifndef QUORVEX_DATA_RARPACK_HUFFMAN20_H
#define QUORVEX_DATA_RARPACK_HUFFMAN20_H

#include <cstdint>

// Canonical Huffman table of the RAR 2.0 method, decoded from a 16-bit
// look-ahead by searching the per-length limits.
constexpr int kMaxHuffmanElements = 298;

// Codes of up to this many bits are also found by a direct lookup on the
// look-ahead's leading bits, which spares the data-dependent branches of the
// limit search for the common, short codes.
constexpr int kQuickBits = 10;
constexpr uint32_t kQuickLengthShift = 12;  // entry: length << 12 | symbol

struct HuffmanTable {
    uint32_t count;  // element count
    uint32_t limit[16];
    uint32_t first[16];
    uint16_t symbols[kMaxHuffmanElements];
    // Indexed by the leading kQuickBits bits of the look-ahead: the result
    // of the limit search when every look-ahead with those leading bits has
    // the same one, else 0 (search).
    uint16_t quick[1u << kQuickBits];
};

// `lengths` holds `count` code lengths (low 4 bits used); count is at most
// kMaxHuffmanElements.
void BuildHuffman(const unsigned char* lengths, HuffmanTable* table, uint32_t count);

// The limit search: the smallest l with v below limit[l] (15 when none of
// limits 1 to 14 is above v), then the symbol at first[l] plus the code's
// offset from limit[l - 1]. `v` must have its lowest bit cleared.
inline uint32_t SearchHuffman(const HuffmanTable& t, uint32_t v, uint32_t* bits)
{
    uint32_t l;
    if (v < t.limit[8]) {
        if (v < t.limit[4]) {
            l = v < t.limit[2] ? (v < t.limit[1] ? 1 : 2) : (v < t.limit[3] ? 3 : 4);
        } else {
            l = v < t.limit[6] ? (v < t.limit[5] ? 5 : 6) : (v < t.limit[7] ? 7 : 8);
        }
    } else if (v < t.limit[12]) {
        l = v < t.limit[10] ? (v < t.limit[9] ? 9 : 10) : (v < t.limit[11] ? 11 : 12);
    } else {
        l = v < t.limit[14] ? (v < t.limit[13] ? 13 : 14) : 15;
    }
    *bits = l;
    uint32_t k = t.first[l] + ((v - t.limit[l - 1]) >> (16 - l));
    if (k >= t.count) k = 0;
    return t.symbols[k];
}

// Decodes one symbol from the look-ahead `v` (16 bits, most significant
// first); *bits receives the code length to skip.
inline uint32_t DecodeHuffman(const HuffmanTable& t, uint32_t v, uint32_t* bits)
{
    const uint32_t q = t.quick[(v & 0xFFFF) >> (16 - kQuickBits)];
    if (q != 0) {
        *bits = q >> kQuickLengthShift;
        return q & ((1u << kQuickLengthShift) - 1);
    }
    return SearchHuffman(t, v & 0xFFFE, bits);
}

#endif
