// The direct lookup of short codes must decode every look-ahead exactly as
// the limit search does, for sound tables and for broken ones alike.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "data/rarpack/huffman20.h"

namespace {

struct LengthSet {
    const char* name;
    std::vector<unsigned char> lengths;
};

std::vector<unsigned char> Repeat(size_t n, unsigned char length) { return std::vector<unsigned char>(n, length); }

// A complete code over `n` symbols: two of each length up to 8, the rest 9
// (enough room for 298 symbols).
std::vector<unsigned char> Complete(size_t n)
{
    std::vector<unsigned char> l;
    for (unsigned char len = 1; len <= 8 && l.size() < n; ++len)
        l.push_back(len);
    while (l.size() < n)
        l.push_back(15);
    return l;
}

std::vector<unsigned char> RandomLengths(size_t n, unsigned seed, int maxLength)
{
    std::mt19937 rng(seed);
    std::vector<unsigned char> l(n);
    for (auto& x : l)
        x = static_cast<unsigned char>(rng() % (maxLength + 1));
    return l;
}

// A valid prefix code built the way a compressor would: lengths from a
// skewed frequency distribution, capped at 15 bits by Kraft balancing.
std::vector<unsigned char> Skewed(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<unsigned char> l(n);
    double kraft = 0;
    for (auto& x : l) {
        x = static_cast<unsigned char>(2 + rng() % 6 + (rng() % 4 == 0 ? rng() % 8 : 0));
        kraft += 1.0 / (1u << x);
    }
    for (size_t i = 0; kraft > 1.0; i = (i + 1) % n) {
        if (l[i] < 15) {
            kraft -= 1.0 / (1u << (l[i] + 1));
            ++l[i];
        }
    }
    return l;
}

TEST(DecompressHuffman, QuickLookupMatchesLimitSearchForEveryLookAhead)
{
    const LengthSet sets[] = {
        {"all zero", Repeat(298, 0)},
        {"single code", {0, 0, 1}},
        {"over-subscribed", Repeat(19, 1)},
        {"uniform 9 bits", Repeat(298, 9)},
        {"uniform 10 bits", Repeat(48, 10)},
        {"only long codes", Repeat(28, 14)},
        {"complete, mixed", Complete(298)},
        {"length table", Skewed(19, 1)},
        {"main table", Skewed(298, 2)},
        {"distance table", Skewed(48, 3)},
        {"audio table", Skewed(257, 4)},
        {"random broken", RandomLengths(298, 5, 15)},
        {"random short", RandomLengths(257, 6, 7)},
        {"upper bits ignored", RandomLengths(28, 7, 255)},
    };
    for (const LengthSet& set : sets) {
        SCOPED_TRACE(set.name);
        HuffmanTable t;
        BuildHuffman(set.lengths.data(), &t, static_cast<uint32_t>(set.lengths.size()));
        int mismatches = 0;
        for (uint32_t v = 0; v <= 0xFFFF; ++v) {
            uint32_t quickBits = 0, searchBits = 0;
            const uint32_t quick = DecodeHuffman(t, v, &quickBits);
            const uint32_t search = SearchHuffman(t, v & 0xFFFE, &searchBits);
            if (quick != search || quickBits != searchBits) ++mismatches;
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(DecompressHuffman, ShortCodesOfASoundTableAreLookedUpDirectly)
{
    // Lengths 1..8 and 15: every prefix whose code fits in the lookup bits
    // has an entry; the 15-bit codes share prefixes and are searched.
    const std::vector<unsigned char> lengths = Complete(298);
    HuffmanTable t;
    BuildHuffman(lengths.data(), &t, 298);
    uint32_t direct = 0;
    for (uint16_t q : t.quick)
        direct += q != 0;
    // Codes of 1..8 bits cover 1 - 2^-8 of the look-ahead space.
    EXPECT_EQ(direct, (1u << kQuickBits) - (1u << (kQuickBits - 8)));
    uint32_t bits = 0;
    EXPECT_EQ(DecodeHuffman(t, 0x0000, &bits), 0u);  // "0": symbol 0, 1 bit
    EXPECT_EQ(bits, 1u);
    EXPECT_EQ(DecodeHuffman(t, 0xFE00, &bits), 7u);  // "11111110": symbol 7, 8 bits
    EXPECT_EQ(bits, 8u);
}

}  // namespace
