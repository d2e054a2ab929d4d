#ifndef QUORVEX_DATA_RARPACK_HUFFMAN20_H
#define QUORVEX_DATA_RARPACK_HUFFMAN20_H

#include <cstdint>

// Canonical Huffman table of the RAR 2.0 method, decoded from a 16-bit
// look-ahead by searching the per-length limits.
constexpr int kMaxHuffmanElements = 298;

struct HuffmanTable {
    uint32_t count;  // element count
    uint32_t limit[16];
    uint32_t first[16];
    uint16_t symbols[kMaxHuffmanElements];
};

// `lengths` holds `count` code lengths (low 4 bits used); count is at most
// kMaxHuffmanElements.
void BuildHuffman(const unsigned char* lengths, HuffmanTable* table, uint32_t count);

// Decodes one symbol from the look-ahead `v` (16 bits, most significant
// first); *bits receives the code length to skip.
inline uint32_t DecodeHuffman(const HuffmanTable& t, uint32_t v, uint32_t* bits)
{
    v &= 0xFFFE;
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

#endif
