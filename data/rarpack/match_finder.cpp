/*
 * Finds earlier copies of the bytes at a position within one buffer for a RAR 2.0 match search.
 * Positions enter in increasing order through InsertUpTo into a hash chain and a table of the
 * latest place of each two-byte pair. Longest, All and NearestPair read those, so a caller inserts
 * up to a position before asking about it.
 */
#include "data/rarpack/match_finder.h"

#include "data/rarpack/rar20_codes.h"

MatchFinder::MatchFinder(const uint8_t* data, size_t size)
    : data_(data), size_(size), head_(1u << kHashBits, 0), chain_(kWindowMask + 1, 0), pair_(65536, 0)
{
}

// Entries hold position plus one, so 0 marks an empty slot: the pair at position 5 is stored as 6.
// A position with under three bytes left gets only the pair entry.
void MatchFinder::Insert(size_t pos)
{
    if (pos + 1 < size_) pair_[data_[pos] | (data_[pos + 1] << 8)] = static_cast<uint32_t>(pos + 1);
    if (pos + 2 >= size_) return;
    uint32_t h = Hash(pos);
    chain_[pos & kWindowMask] = head_[h];
    head_[h] = static_cast<uint32_t>(pos + 1);
}

// inserted_ only grows, so each position is inserted once however often this is called.
void MatchFinder::InsertUpTo(size_t pos)
{
    if (pos > size_) pos = size_;
    for (; inserted_ < pos; ++inserted_) Insert(inserted_);
}

// Distance back to the latest inserted earlier start of the same two bytes, or 0 when none is
// before pos.
uint32_t MatchFinder::NearestPair(size_t pos) const
{
    if (pos + 1 >= size_) return 0;
    uint32_t p = pair_[data_[pos] | (data_[pos + 1] << 8)];
    if (p == 0 || p - 1 >= pos) return 0;
    return static_cast<uint32_t>(pos - (p - 1));
}

MatchFinder::Match MatchFinder::Longest(size_t pos, int maxChain, uint32_t niceLength)
{
    Match best{0, 0};
    if (pos + 3 > size_) return best;
    uint32_t limit = static_cast<uint32_t>(size_ - pos);
    if (limit > rar20::kMaxStepLength) limit = rar20::kMaxStepLength;
    const uint8_t* cur = data_ + pos;
    uint32_t cand = head_[Hash(pos)];
    while (cand != 0 && maxChain-- > 0) {
        size_t c = cand - 1;
        uint32_t dist = static_cast<uint32_t>(pos - c);
        if (c >= pos || dist > rar20::kMaxDistance) break;
        // Testing the byte at the current best length first skips candidates that cannot beat it;
        // before any match, every candidate is measured.
        if (data_[c + best.length] == cur[best.length] || best.length == 0) {
            uint32_t len = MatchLength(data_ + c, cur, limit);
            if (len > best.length && len >= rar20::MinNewMatch(dist)) {
                best = Match{len, dist};
                if (len >= niceLength || len == limit) break;
            }
        }
        uint32_t next = chain_[c & kWindowMask];
        // chain_ is indexed by position modulo the window, so a slot may hold a newer link; only
        // strictly older candidates are followed, which also prevents loops.
        if (next >= cand) break;
        cand = next;
    }
    return best;
}

void MatchFinder::All(size_t pos, int maxChain, uint32_t niceLength, std::vector<Match>* out)
{
    out->clear();
    if (pos + 3 > size_) return;
    uint32_t limit = static_cast<uint32_t>(size_ - pos);
    if (limit > rar20::kMaxStepLength) limit = rar20::kMaxStepLength;
    const uint8_t* cur = data_ + pos;
    // Starting at 2 keeps only matches of three bytes or more, each recorded one longer than the
    // last.
    uint32_t bestLen = 2;
    uint32_t cand = head_[Hash(pos)];
    while (cand != 0 && maxChain-- > 0) {
        size_t c = cand - 1;
        uint32_t dist = static_cast<uint32_t>(pos - c);
        if (c >= pos || dist > rar20::kMaxDistance) break;
        if (data_[c + bestLen] == cur[bestLen]) {
            uint32_t len = MatchLength(data_ + c, cur, limit);
            if (len > bestLen && len >= rar20::MinNewMatch(dist)) {
                out->push_back(Match{len, dist});
                bestLen = len;
                if (len >= niceLength || len == limit) break;
            }
        }
        uint32_t next = chain_[c & kWindowMask];
        if (next >= cand) break;
        cand = next;
    }
}
