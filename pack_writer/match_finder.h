#ifndef QUORVEX_PACK_WRITER_MATCH_FINDER_H
#define QUORVEX_PACK_WRITER_MATCH_FINDER_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Hash chains over the 1 MB window: every position is inserted once, and a
// search walks back through earlier positions with the same three bytes.
// For deep searches, binary trees instead: positions with the same four
// bytes are kept sorted by what follows, newest on top, so a search meets
// the nearest match of each length in a few steps; there every insert is a
// search, so they pay only where nearly every position is searched.
class MatchFinder {
public:
    struct Match {
        uint32_t length;
        uint32_t distance;
    };

    MatchFinder() = default;
    MatchFinder(const uint8_t* data, size_t size, bool tree = false);
    // Starts over on new input; the tables keep their memory, so a run of
    // members does not take fresh pages for each.
    void Reset(const uint8_t* data, size_t size, bool tree = false);

    // Inserts every position from the last inserted one up to `pos` (exclusive).
    void InsertUpTo(size_t pos);
    // Longest match at `pos` (inserted afterwards); length 0 when none of 3+.
    Match Longest(size_t pos, int maxChain, uint32_t niceLength);
    // All matches at `pos` with growing length, nearest first for each length.
    void All(size_t pos, int maxChain, uint32_t niceLength, std::vector<Match>* out);
    size_t Size() const { return size_; }
    // Nearest earlier position with the same two bytes, for length-2 matches.
    uint32_t NearestPair(size_t pos) const;

    static uint32_t MatchLength(const uint8_t* a, const uint8_t* b, uint32_t limit)
    {
        uint32_t n = 0;
        while (n + 8 <= limit) {
            uint64_t x, y;
            memcpy(&x, a + n, 8);
            memcpy(&y, b + n, 8);
            if (x != y) return n + static_cast<uint32_t>(__builtin_ctzll(x ^ y) >> 3);
            n += 8;
        }
        while (n < limit && a[n] == b[n])
            ++n;
        return n;
    }

private:
    static constexpr uint32_t kMinHashBits = 12;
    static constexpr uint32_t kMaxHashBits = 20;
    static constexpr uint32_t kHash3Bits = 15;
    static constexpr size_t kAhead = 8;
    static constexpr int kTreeDepth = 256;
    static constexpr uint32_t kWindowMask = 0xFFFFF;

    // Chains link positions with the same four bytes; the nearest position
    // with the same three bytes is kept aside for the shortest matches.
    uint32_t Hash4(size_t pos) const
    {
        uint32_t v;
        memcpy(&v, data_ + pos, 4);
        return (v * 2654435761u) >> hashShift_;
    }
    uint32_t Hash3(size_t pos) const
    {
        uint32_t v = data_[pos] | (data_[pos + 1] << 8) | (data_[pos + 2] << 16);
        return (v * 2246822519u) >> (32 - kHash3Bits);
    }
    // The match at the nearest earlier position with the same first three
    // bytes, when the format can code it; length 0 otherwise.
    Match Near3Match(size_t pos, uint32_t limit) const;
    // Walks the hash chain from `cand` (position + 1 of the newest four-byte
    // match) and hands each match longer than `bestLen` that the format can
    // code to `found`, until one reaches `niceLength` or `limit`.
    template <typename Found>
    void WalkChain(size_t pos, uint32_t cand, int maxChain, uint32_t bestLen, uint32_t niceLength, uint32_t limit,
                   Found found) const;
    void Insert(size_t pos);
    void InsertShort(size_t pos);  // the two- and three-byte tables
    void Allocate();
    // Adds `pos` to its tree, appending to `out` (when given) the matches
    // longer than `bestLen` met on the way.
    void TreeStep(size_t pos, int depth, uint32_t bestLen, std::vector<Match>* out);

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    bool ready_ = false;
    bool tree_ = false;
    size_t inserted_ = 0;
    uint32_t hashShift_ = 0;
    std::vector<uint32_t> head_;   // position + 1, 0 = empty
    std::vector<uint32_t> chain_;  // by position modulo the window (or the input, when shorter)
    uint32_t chainMask_ = 0;
    std::vector<uint32_t> son_;    // tree mode: smaller and larger subtree of each position, by chain slot
    std::vector<uint32_t> pair_;   // last position + 1 of each two-byte value
    std::vector<uint32_t> head3_;  // last position + 1 of each three-byte hash
};

#endif
