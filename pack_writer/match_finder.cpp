#include "pack_writer/match_finder.h"

#include "pack_writer/rar20_codes.h"

MatchFinder::MatchFinder(const uint8_t* data, size_t size, bool tree) : data_(data), size_(size), tree_(tree) {}

void MatchFinder::Reset(const uint8_t* data, size_t size, bool tree)
{
    data_ = data;
    size_ = size;
    inserted_ = 0;
    ready_ = false;
    tree_ = tree;
}

// The tables are made on first use: a member packed as sound never needs them.
void MatchFinder::Allocate()
{
    pair_.assign(65536, 0);
    head3_.assign(1u << kHash3Bits, 0);
    // About two heads per position: few unrelated positions share a chain,
    // and a small input clears a small table.
    uint32_t bits = kMinHashBits;
    while (bits < kMaxHashBits && (size_t{1} << bits) < 2 * size_)
        ++bits;
    hashShift_ = 32 - bits;
    head_.assign(size_t{1} << bits, 0);
    // Every chain entry is written when its position is inserted, before
    // any search can reach it, so a short input needs a short chain only.
    uint32_t n = 1024;
    while (n <= kWindowMask && n < size_)
        n <<= 1;
    chainMask_ = n - 1;
    // A tree node's links are both written when it is inserted.
    if (tree_ && son_.size() < 2 * n) son_.resize(2 * n);
    if (!tree_ && chain_.size() < n) chain_.resize(n);
    ready_ = true;
}

// Inline: they run for every byte of the input.
inline void MatchFinder::InsertShort(size_t pos)
{
    if (pos + 1 < size_) pair_[data_[pos] | (data_[pos + 1] << 8)] = static_cast<uint32_t>(pos + 1);
    if (pos + 2 >= size_) return;
    head3_[Hash3(pos)] = static_cast<uint32_t>(pos + 1);
}

inline void MatchFinder::Insert(size_t pos)
{
    InsertShort(pos);
    if (pos + 3 >= size_) return;
    if (tree_) {
        TreeStep(pos, kTreeDepth, 0, nullptr);
        return;
    }
    uint32_t h = Hash4(pos);
    chain_[pos & chainMask_] = head_[h];
    head_[h] = static_cast<uint32_t>(pos + 1);
}

void MatchFinder::InsertUpTo(size_t pos)
{
    if (!ready_) Allocate();
    if (pos > size_) pos = size_;
    if (!tree_) {
        // Away from the end every table takes the position: no checks.
        const size_t far = size_ >= kAhead + 4 ? size_ - kAhead - 3 : 0;
        const size_t until = pos < far ? pos : far;
        for (; inserted_ < until; ++inserted_) {
            const size_t p = inserted_ + kAhead;
            __builtin_prefetch(&head_[Hash4(p)], 1);
            __builtin_prefetch(&head3_[Hash3(p)], 1);
            __builtin_prefetch(&pair_[data_[p] | (data_[p + 1] << 8)], 1);
            const size_t q = inserted_;
            const uint32_t mark = static_cast<uint32_t>(q + 1);
            pair_[data_[q] | (data_[q + 1] << 8)] = mark;
            head3_[Hash3(q)] = mark;
            const uint32_t h = Hash4(q);
            chain_[q & chainMask_] = head_[h];
            head_[h] = mark;
        }
    }
    for (; inserted_ < pos; ++inserted_) {
        // The heads a few positions on are asked for soon, by a search or
        // an insert; fetching them now hides most of the wait.
        if (inserted_ + kAhead + 4 <= size_) {
            const size_t p = inserted_ + kAhead;
            __builtin_prefetch(&head_[Hash4(p)], 1);
            __builtin_prefetch(&head3_[Hash3(p)], 1);
            __builtin_prefetch(&pair_[data_[p] | (data_[p + 1] << 8)], 1);
        }
        Insert(inserted_);
    }
}

MatchFinder::Match MatchFinder::Near3Match(size_t pos, uint32_t limit) const
{
    const uint32_t p = head3_[Hash3(pos)];
    if (p == 0 || p - 1 >= pos || pos - (p - 1) > rar20::kMaxDistance) return Match{0, 0};
    const uint8_t* a = data_ + (p - 1);
    const uint8_t* b = data_ + pos;
    if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) return Match{0, 0};
    const uint32_t dist = static_cast<uint32_t>(pos - (p - 1));
    const uint32_t len = MatchLength(a, b, limit);
    return len >= rar20::MinNewMatch(dist) ? Match{len, dist} : Match{0, 0};
}

// Inline: the search of every position runs it.
template <typename Found>
inline void MatchFinder::WalkChain(size_t pos, uint32_t cand, int maxChain, uint32_t bestLen, uint32_t niceLength,
                                   uint32_t limit, Found found) const
{
    const uint8_t* cur = data_ + pos;
    while (cand != 0 && maxChain-- > 0) {
        size_t c = cand - 1;
        uint32_t dist = static_cast<uint32_t>(pos - c);
        if (c >= pos || dist > rar20::kMaxDistance) break;
        const uint32_t next = chain_[c & chainMask_];
        if (next != 0 && next < cand) {
            __builtin_prefetch(&chain_[(next - 1) & chainMask_]);
            __builtin_prefetch(data_ + next - 1 + bestLen);
        }
        // A longer match must agree at the byte that would extend the best.
        if (data_[c + bestLen] == cur[bestLen] && data_[c] == cur[0]) {
            uint32_t len = MatchLength(data_ + c, cur, limit);
            if (len > bestLen && len >= rar20::MinNewMatch(dist)) {
                found(Match{len, dist});
                bestLen = len;
                if (len >= niceLength || len == limit) break;
            }
        }
        if (next >= cand) break;
        cand = next;
    }
}

uint32_t MatchFinder::NearestPair(size_t pos) const
{
    if (pos + 1 >= size_ || !ready_) return 0;
    uint32_t p = pair_[data_[pos] | (data_[pos + 1] << 8)];
    if (p == 0 || p - 1 >= pos) return 0;
    return static_cast<uint32_t>(pos - (p - 1));
}

MatchFinder::Match MatchFinder::Longest(size_t pos, int maxChain, uint32_t niceLength)
{
    Match best{0, 0};
    if (tree_) {
        std::vector<Match> all;
        All(pos, maxChain, niceLength, &all);
        return all.empty() ? best : all.back();
    }
    if (pos + 3 > size_ || !ready_) return best;
    const uint32_t limit = rar20::StepLimit(size_ - pos);
    // The chains hold four-byte matches and longer.
    const uint32_t cand = pos + 4 <= size_ ? head_[Hash4(pos)] : 0;
    WalkChain(pos, cand, maxChain, 3, niceLength, limit, [&best](Match m) { best = m; });
    // No four bytes anywhere: the nearest three may still do.
    if (best.length == 0) best = Near3Match(pos, limit);
    return best;
}

void MatchFinder::All(size_t pos, int maxChain, uint32_t niceLength, std::vector<Match>* out)
{
    out->clear();
    if (tree_) InsertUpTo(pos);
    if (pos + 3 > size_ || !ready_) return;
    const uint32_t limit = rar20::StepLimit(size_ - pos);
    uint32_t bestLen = 2;
    const Match near = Near3Match(pos, limit);
    if (near.length != 0) {
        out->push_back(near);
        bestLen = near.length;
        if (near.length == limit) return;
    }
    if (pos + 4 > size_) return;
    if (tree_) {
        // The search inserts the position, after which the shorter tables
        // take it as well.
        if (inserted_ != pos) return;
        TreeStep(pos, maxChain, bestLen, out);
        InsertShort(pos);
        inserted_ = pos + 1;
        return;
    }
    WalkChain(pos, head_[Hash4(pos)], maxChain, bestLen, niceLength, limit, [out](Match m) { out->push_back(m); });
}

void MatchFinder::TreeStep(size_t pos, int depth, uint32_t bestLen, std::vector<Match>* out)
{
    const uint32_t limit = rar20::StepLimit(size_ - pos);
    const uint8_t* cur = data_ + pos;
    const uint32_t h = Hash4(pos);
    uint32_t cand = head_[h];
    head_[h] = static_cast<uint32_t>(pos + 1);
    // Where the next smaller and the next larger position found will hang;
    // everything below them agrees with `cur` on at least lenLess or
    // lenMore bytes.
    uint32_t* less = &son_[2 * (pos & chainMask_)];
    uint32_t* more = less + 1;
    uint32_t lenLess = 0, lenMore = 0;
    for (;;) {
        const size_t c = cand - 1;
        if (cand == 0 || depth-- <= 0 || pos - c > rar20::kMaxDistance) {
            *less = 0;
            *more = 0;
            return;
        }
        uint32_t* node = &son_[2 * (c & chainMask_)];
        uint32_t len = lenLess < lenMore ? lenLess : lenMore;
        len += MatchLength(data_ + c + len, cur + len, limit - len);
        const uint32_t dist = static_cast<uint32_t>(pos - c);
        if (len > bestLen && len >= rar20::MinNewMatch(dist)) {
            bestLen = len;
            if (out) out->push_back(Match{len, dist});
        }
        if (len == limit) {
            // The same bytes as far as they count: the new position takes
            // the old one's place, and the old one leaves the tree.
            *less = node[0];
            *more = node[1];
            return;
        }
        if (data_[c + len] < cur[len]) {
            *less = cand;
            less = node + 1;
            cand = *less;
            lenLess = len;
        } else {
            *more = cand;
            more = node;
            cand = *more;
            lenMore = len;
        }
    }
}
