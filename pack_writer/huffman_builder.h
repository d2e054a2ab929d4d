#ifndef QUORVEX_PACK_WRITER_HUFFMAN_BUILDER_H
#define QUORVEX_PACK_WRITER_HUFFMAN_BUILDER_H

#include <cstdint>

// Optimal prefix code lengths under a length limit (package-merge). Symbols of
// frequency 0 get length 0; a single used symbol gets length 1.
void BuildCodeLengths(const uint32_t* freq, int count, int maxLength, uint8_t* lengths);

// Canonical codes as the RAR decoder assigns them: shorter codes first, equal
// lengths in symbol order, consecutive values.
void BuildCanonicalCodes(const uint8_t* lengths, int count, uint16_t* codes);

// Bits needed to code the given frequencies with the given lengths.
uint64_t CodedBits(const uint32_t* freq, const uint8_t* lengths, int count);

#endif
