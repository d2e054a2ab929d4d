#include "data/rarpack/huffman20.h"

#include <cstring>

namespace {

// A limit clamped to 0xFFFF is above every look-ahead the search compares
// (their lowest bit is clear), just as 0x10000 would be.
uint32_t Bound(uint32_t limit) { return limit >= 0xFFFF ? 0x10000 : limit; }

// The search picks length l for look-aheads from limit[l - 1] up to
// limit[l]. For l up to kQuickBits both ends are multiples of 2^(16 - l),
// so those look-aheads form whole prefixes, each code of length l filling
// 2^(kQuickBits - l) of them in order of its symbol index.
void BuildQuick(HuffmanTable* table)
{
    constexpr uint32_t kTail = 16 - kQuickBits;
    uint32_t p = 0;
    for (uint32_t l = 1; l <= static_cast<uint32_t>(kQuickBits); ++l) {
        const uint32_t end = Bound(table->limit[l]) >> kTail;
        const uint32_t run = 1u << (kQuickBits - l);
        for (uint32_t k = table->first[l]; p + run <= end; ++k) {
            const uint32_t symbol = table->symbols[k < table->count ? k : 0];
            const uint16_t entry = static_cast<uint16_t>(l << kQuickLengthShift | symbol);
            for (uint32_t i = 0; i < run; ++i)
                table->quick[p + i] = entry;
            p += run;
        }
    }
    for (; p < (1u << kQuickBits); ++p)
        table->quick[p] = 0;
}

}  // namespace

void BuildHuffman(const unsigned char* lengths, HuffmanTable* table, uint32_t count)
{
    if (count > kMaxHuffmanElements) count = kMaxHuffmanElements;
    uint32_t perLength[16] = {};
    for (uint32_t i = 0; i < count; ++i)
        perLength[lengths[i] & 15]++;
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
    BuildQuick(table);
}
