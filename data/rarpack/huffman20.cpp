#include "data/rarpack/huffman20.h"

#include <cstring>

void BuildHuffman(const unsigned char* lengths, HuffmanTable* table, uint32_t count)
{
    if (count > kMaxHuffmanElements) count = kMaxHuffmanElements;
    uint32_t perLength[16] = {};
    for (uint32_t i = 0; i < count; ++i) perLength[lengths[i] & 15]++;
    perLength[0] = 0;

    table->limit[0] = 0;
    table->first[0] = 0;
    uint32_t n = 0;
    for (int l = 1; l < 16; ++l) {
        n = 2 * (n + perLength[l]);
        uint32_t limit = n << (15 - l);
        table->limit[l] = limit > 0xFFFF ? 0xFFFF : limit;
        table->first[l] = table->first[l - 1] + perLength[l - 1];
    }

    uint32_t next[16];
    memcpy(next, table->first, sizeof next);
    // Codes a broken table leaves unassigned decode as symbol 0.
    memset(table->symbols, 0, sizeof table->symbols);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t l = lengths[i] & 15;
        if (l != 0) table->symbols[next[l]++] = static_cast<uint16_t>(i);
    }
    table->count = count;
}
