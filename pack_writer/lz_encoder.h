#ifndef QUORVEX_PACK_WRITER_LZ_ENCODER_H
#define QUORVEX_PACK_WRITER_LZ_ENCODER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pack_writer/match_finder.h"

// LZ parsing for RAR 2.0: turns bytes into literals and (length, distance)
// matches that the format can code: greedy matching (level 1), lazy matching
// (levels 2 and 3), a price-driven optimal parse (levels 4 and 5, the latter
// searching deeper).

struct LzToken {
    uint32_t length;  // 0: a literal
    uint32_t distance;
};

// The decoder's match history: the last four distances, the last length.
struct LzHistory {
    uint32_t ring[4] = {};
    uint32_t index = 0;
    uint32_t lastDistance = 0;
    uint32_t lastLength = 0;

    // Distance used r matches ago (r = 0 the latest).
    uint32_t Recent(int r) const { return ring[(index - 1 - r) & 3]; }
    void Push(uint32_t length, uint32_t distance)
    {
        ring[index & 3] = distance;
        ++index;
        lastDistance = distance;
        lastLength = length;
    }
};

// Bit costs (in 1/16 bits) of the symbols of the three LZ tables.
struct LzPrices {
    uint32_t main[298];
    uint32_t dist[48];
    uint32_t repLen[28];
    bool flatLiterals = false;  // every literal costs main[0]

    void FromLengths(const uint8_t* lzLengths);  // 374 lengths; unused ones get a high price
    void Default();
    uint32_t Literal(uint8_t b) const { return main[b]; }
    // Cost of coding (length, distance) after `h`, or 0 when it cannot be coded.
    uint32_t Match(const LzHistory& h, uint32_t length, uint32_t distance) const;
};

// The matches an optimal parse found at each position of its range. They
// depend on the bytes and the search depth only, not on the prices, so a
// second parse of the same range with the same finder input replays them.
struct LzMatchCache {
    struct Entry {
        uint32_t first;  // index into `matches`
        uint16_t count;  // 0xFFFF: position not searched
        uint16_t pair;   // distance of the nearest two-byte match if at most 256, else 0
    };
    static constexpr uint16_t kNotSearched = 0xFFFF;
    bool recorded = false;
    std::vector<Entry> at;  // by position from the start of the range
    std::vector<MatchFinder::Match> matches;
};

// Parses data[start, end) (earlier bytes of `data` are the window) and
// appends tokens. `history` is the state before and is left after the parse.
// An optimal parse (levels 4, 5) fills `cache` when it is empty and replays
// it otherwise.
void ParseLz(const uint8_t* data, size_t start, size_t end, int level, MatchFinder* finder, LzHistory* history,
             const LzPrices* prices, std::vector<LzToken>* out, LzMatchCache* cache = nullptr);

#endif
