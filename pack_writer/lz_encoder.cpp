/*
 * Turns a byte range into RAR 2.0 literal and match tokens, priced in sixteenths of a bit by
 * LzPrices. ParseLz clamps the level, falls back to default prices and runs a Parser either
 * greedily with an optional one-step lookahead (levels 1 to 3) or as a shortest path over 32 KiB
 * segments (levels 4 and 5). Both paths ask the MatchFinder for candidates after inserting
 * positions up to the current one. They price each candidate with the LzHistory the decoder would
 * hold there and push every emitted match into the caller's history.
 */
#include "pack_writer/lz_encoder.h"

#include <algorithm>
#include <limits>

#include "pack_writer/rar20_codes.h"

namespace {

// Price of a symbol missing from the table: 16 bits, in sixteenths.
constexpr uint32_t kUnusedPrice = 16 * 16;

struct LevelParams {
    int chain;
    uint32_t nice;
    bool lazy;
};

// Chain depth, nice length and lazy flag for each level; ParseLz clamps the level to 1..5 before
// indexing.
constexpr LevelParams kLevels[6] = {
    {0, 0, false}, {2, 16, false}, {6, 32, true}, {8, 64, true}, {32, 128, true}, {256, 258, true},
};

struct Candidate {
    uint32_t length;
    uint32_t distance;
    int32_t saving;  // in 1/16 bits against coding the bytes as literals
};

class Parser {
public:
    Parser(const uint8_t* data, size_t end, MatchFinder* finder, const LzPrices* prices, const LevelParams& p)
        : data_(data), end_(end), finder_(finder), prices_(prices), params_(p)
    {
        // Both tables are indexed by the argument LengthSlot takes, so Optimal can price every
        // length of a match with one lookup; a new match of length l whose distance adds no bonus
        // reads newLength_[l - 3].
        for (uint32_t k = 0; k < 256; ++k) {
            const rar20::Slot s = rar20::LengthSlot(k);
            newLength_[k] = prices_->main[rar20::kSymMatchFirst + s.index] + 16u * s.bits;
            repLength_[k] = prices_->repLen[s.index] + 16u * s.bits;
        }
    }

    uint32_t MaxLength(size_t pos) const { return rar20::StepLimit(end_ - pos); }

    uint32_t LiteralCost(size_t pos, uint32_t length) const
    {
        // With default prices every literal is priced as main[0], so the bytes need not be read.
        if (prices_->flatLiterals) return length * prices_->main[0];
        uint32_t c = 0;
        for (uint32_t i = 0; i < length; ++i)
            c += prices_->Literal(data_[pos + i]);
        return c;
    }

    void Consider(size_t pos, const LzHistory& h, uint32_t length, uint32_t distance, Candidate* best) const
    {
        uint32_t price = prices_->Match(h, length, distance);
        // Zero marks a (length, distance) pair that the format cannot code.
        if (price == 0) return;
        int32_t saving = static_cast<int32_t>(LiteralCost(pos, length)) - static_cast<int32_t>(price);
        // Strictly greater: best starts at zero saving, so a match must beat the literals. On a
        // tie the earlier candidate stays, and remembered distances are tried first.
        if (saving > best->saving) *best = Candidate{length, distance, saving};
    }

    // Inline: a result handed back from a call is stored in halves and
    // read back whole, which stalls.
    __attribute__((always_inline)) Candidate BestAt(size_t pos, const LzHistory& h, int chain)
    {
        Candidate best{0, 0, 0};
        uint32_t maxLen = MaxLength(pos);
        // With fewer than two bytes left, no match can be coded.
        if (maxLen < 2) return best;
        for (int r = 0; r < 4; ++r) {
            uint32_t d = h.Recent(r);
            // Comparing the first two bytes rejects most remembered distances before the full
            // length is measured; d > pos would reach before the data.
            if (d == 0 || d > pos || data_[pos - d] != data_[pos] || data_[pos + 1 - d] != data_[pos + 1]) continue;
            uint32_t len =
                MatchFinder::MatchLength(data_ + pos - d, data_ + pos, std::min(maxLen, rar20::MaxRepMatch(d)));
            if (len >= rar20::MinRepMatch(d)) Consider(pos, h, len, d, &best);
        }
        MatchFinder::Match m = finder_->Longest(pos, chain, params_.nice);
        if (m.length > 0) {
            uint32_t len = std::min({m.length, maxLen, rar20::MaxRepMatch(m.distance)});
            if (len >= rar20::MinNewMatch(m.distance)) Consider(pos, h, len, m.distance, &best);
        }
        // Two-byte matches are coded only for distances up to 256, and they are tried only when
        // nothing of three or more bytes was found.
        if (best.length < 3) {
            uint32_t d = finder_->NearestPair(pos);
            if (d > 0 && d <= 256) Consider(pos, h, 2, d, &best);
        }
        return best;
    }

    void Greedy(size_t start, LzHistory* h, std::vector<LzToken>* out)
    {
        size_t pos = start;
        Candidate pending{0, 0, 0};
        bool havePending = false;
        while (pos < end_) {
            Candidate c;
            if (havePending) {
                c = pending;
                havePending = false;
            } else {
                finder_->InsertUpTo(pos);
                c = BestAt(pos, *h, params_.chain);
            }
            // The lookahead runs only for matches shorter than half the nice length, and only when
            // a byte follows pos.
            if (c.length > 0 && params_.lazy && c.length < params_.nice / 2 && pos + 1 < end_) {
                finder_->InsertUpTo(pos + 1);
                // Behind a good match a short look is enough.
                Candidate next = BestAt(pos + 1, *h, c.length >= 16 ? params_.chain / 4 + 1 : params_.chain);
                // Taking the next match first costs a literal for data_[pos], so its saving drops
                // by that price. A literal leaves the history unchanged, so the pending
                // candidate's price still holds at pos + 1.
                int32_t nextSaving = next.saving - static_cast<int32_t>(prices_->Literal(data_[pos]));
                if (next.length > c.length && nextSaving > c.saving) {
                    out->push_back(LzToken{0, 0});
                    ++pos;
                    pending = next;
                    havePending = true;
                    continue;
                }
            }
            if (c.length == 0) {
                out->push_back(LzToken{0, 0});
                ++pos;
                continue;
            }
            out->push_back(LzToken{c.length, c.distance});
            h->Push(c.length, c.distance);
            pos += c.length;
        }
    }

    struct Step {
        uint32_t from;  // position in the segment the step starts at
        uint32_t length;
        uint32_t distance;
    };
    // The costs stand apart: relaxing a long match walks many of them and
    // touches the rest only where a cost falls.
    struct Nodes {
        std::vector<uint32_t> cost;
        std::vector<Step> step;
        std::vector<LzHistory> history;
    };

    // Shortest path over the segment [start, segEnd) with the given prices;
    // steps may not pass the segment's end.
    void Optimal(size_t start, LzHistory* h, std::vector<LzToken>* out, LzMatchCache* cache)
    {
        // A cache filled by an earlier parse is read; an empty one is filled during this parse.
        const bool replay = cache && cache->recorded;
        const bool record = cache && !cache->recorded;
        if (record) {
            // Every position starts as not searched. Positions skipped after a long match keep
            // that mark and are searched live on replay.
            cache->at.assign(end_ - start, LzMatchCache::Entry{0, LzMatchCache::kNotSearched, 0});
            cache->matches.clear();
            cache->matches.reserve(2 * (end_ - start));
        }
        // Segments of 32 KiB bound the node arrays. Each segment's path is fixed and emitted
        // before the next segment starts from the history it leaves.
        constexpr size_t kSegment = 1 << 15;
        Nodes nodes;
        std::vector<MatchFinder::Match> matches;
        std::vector<LzToken> path;
        size_t seg = start;
        while (seg < end_) {
            size_t segEnd = std::min(end_, seg + kSegment);
            size_t n = segEnd - seg;
            // The uint32 maximum marks a position not yet reached.
            nodes.cost.assign(n + 1, std::numeric_limits<uint32_t>::max());
            nodes.step.assign(n + 1, Step{0, 0, 0});
            nodes.history.resize(n + 1);
            nodes.cost[0] = 0;
            nodes.history[0] = *h;
            size_t skipUntil = 0;
            for (size_t i = 0; i < n; ++i) {
                if (nodes.cost[i] == std::numeric_limits<uint32_t>::max()) continue;
                size_t pos = seg + i;
                // The history is taken once the node's best step is final,
                // not copied on every improvement.
                if (i > 0) {
                    // Steps only go forward and nodes are visited in order, so the step into i is
                    // final here.
                    const Step& st = nodes.step[i];
                    nodes.history[i] = nodes.history[st.from];
                    if (st.length > 0) nodes.history[i].Push(st.length, st.distance);
                }
                const LzHistory hist = nodes.history[i];
                const uint32_t base = nodes.cost[i];
                // The literal edge is added at every reached node, which keeps the next position
                // reachable even inside a skipped stretch.
                Relax(&nodes, i + 1, base + prices_->Literal(data_[pos]), static_cast<uint32_t>(i), 0, 0);
                // Inside a match that reached the nice length, only literal edges are added.
                if (i < skipUntil) continue;
                uint32_t maxLen = rar20::StepLimit(segEnd - pos);
                if (maxLen < 2) continue;
                uint32_t longest = 0;
                for (int r = 0; r < 4; ++r) {
                    uint32_t d = hist.Recent(r);
                    if (d == 0 || d > pos) continue;
                    // A distance held in two slots is priced once, at its first and most recent
                    // slot, as LzPrices::Match does.
                    bool seen = false;
                    for (int q = 0; q < r; ++q)
                        seen = seen || hist.Recent(q) == d;
                    if (seen) continue;
                    uint32_t len =
                        MatchFinder::MatchLength(data_ + pos - d, data_ + pos, std::min(maxLen, rar20::MaxRepMatch(d)));
                    longest = std::max(longest, len);
                    // What LzPrices::Match gives for the r-th remembered
                    // distance, one sum per length.
                    const uint32_t repBase = base + prices_->main[rar20::kSymRepFirst + r];
                    const uint32_t bonus = 2 + rar20::RepMatchBonus(d);
                    // For a distance with no bonus, length 5 reads repLength_[3], the same slot
                    // that LengthSlot(5 - 2) gives in LzPrices::Match.
                    for (uint32_t l = rar20::MinRepMatch(d); l <= len; ++l) {
                        // A step with the same length and distance as the last match takes the
                        // single repeat symbol instead.
                        const uint32_t price = l == hist.lastLength && d == hist.lastDistance
                                                   ? base + prices_->main[rar20::kSymRepeatLast]
                                                   : repBase + repLength_[l - bonus];
                        Relax(&nodes, i + l, price, static_cast<uint32_t>(i), l, d);
                    }
                }
                const size_t at = pos - start;
                uint32_t pairDist;
                const MatchFinder::Match* list;
                size_t count;
                // Replay takes the recorded list, and positions never searched while recording
                // fall back to a live search.
                if (replay && cache->at[at].count != LzMatchCache::kNotSearched) {
                    const LzMatchCache::Entry& e = cache->at[at];
                    pairDist = e.pair;
                    list = cache->matches.data() + e.first;
                    count = e.count;
                } else {
                    finder_->InsertUpTo(pos);
                    pairDist = finder_->NearestPair(pos);
                    finder_->All(pos, params_.chain, params_.nice, &matches);
                    list = matches.data();
                    count = matches.size();
                    if (record) {
                        // The pair distance is stored only when it can be coded (at most 256), so
                        // 0 means none on replay.
                        cache->at[at] = LzMatchCache::Entry{static_cast<uint32_t>(cache->matches.size()),
                                                            static_cast<uint16_t>(matches.size()),
                                                            static_cast<uint16_t>(pairDist <= 256 ? pairDist : 0)};
                        cache->matches.insert(cache->matches.end(), matches.begin(), matches.end());
                    }
                }
                // The two-byte pair goes through the full pricing, which may code it as a
                // remembered distance.
                if (pairDist > 0 && pairDist <= 256) TryMatch(&nodes, i, 2, pairDist, hist);
                // Lengths grow along the list, and lengths up to `done` were already relaxed by an
                // earlier entry, so each later entry adds only its longer lengths; matches of 5
                // then 9 relax 3..5 and then 6..9.
                uint32_t done = 2;
                for (size_t k = 0; k < count; ++k) {
                    const MatchFinder::Match& m = list[k];
                    uint32_t len = std::min({m.length, maxLen, rar20::MaxRepMatch(m.distance)});
                    uint32_t from = std::max(done + 1, rar20::MinNewMatch(m.distance));
                    if (len >= params_.nice) from = std::max(from, len);  // long runs: only the whole match
                    // A remembered distance may code cheaper as a repeat, so each of its lengths
                    // is priced by LzPrices::Match.
                    if (IsRecent(hist, m.distance)) {
                        for (uint32_t l = from; l <= len; ++l)
                            TryMatch(&nodes, i, l, m.distance, hist);
                    } else {
                        // A distance not remembered codes as a new match at
                        // every length: its price is one sum per length.
                        const rar20::Slot ds = rar20::DistanceSlot(m.distance - 1);
                        // The distance part is summed once, and only the length code changes per
                        // length.
                        const uint32_t distPrice = base + prices_->dist[ds.index] + 16u * ds.bits;
                        const uint32_t bonus = 3 + rar20::NewMatchBonus(m.distance);
                        for (uint32_t l = from; l <= len; ++l)
                            Relax(&nodes, i + l, distPrice + newLength_[l - bonus], static_cast<uint32_t>(i), l,
                                  m.distance);
                    }
                    done = std::max(done, len);
                    longest = std::max(longest, len);
                }
                // A match reaching the nice length makes the search skip the positions it covers.
                if (longest >= params_.nice) skipUntil = i + longest;
            }
            path.clear();
            // The walk goes back from the segment's end along the chosen steps, and the literal
            // edges ensure it reaches node 0.
            for (size_t i = n; i > 0;) {
                const Step& st = nodes.step[i];
                path.push_back(LzToken{st.length, st.distance});
                i = st.from;
            }
            for (auto it = path.rbegin(); it != path.rend(); ++it) {
                out->push_back(*it);
                if (it->length > 0) h->Push(it->length, it->distance);
            }
            // The finder holds every position of the segment before the next segment starts.
            if (!replay) finder_->InsertUpTo(segEnd);
            seg = segEnd;
        }
        // The cache is marked only after every segment, so it covers the whole range.
        if (record) cache->recorded = true;
    }

private:
    static void Relax(Nodes* nodes, size_t target, uint32_t cost, uint32_t from, uint32_t length, uint32_t distance)
    {
        // Only a strictly lower cost replaces a step, so on a tie the step relaxed first, from the
        // earlier node, stays.
        if (cost >= nodes->cost[target]) return;
        nodes->cost[target] = cost;
        nodes->step[target] = Step{from, length, distance};
    }

    static bool IsRecent(const LzHistory& h, uint32_t distance)
    {
        return h.ring[0] == distance || h.ring[1] == distance || h.ring[2] == distance || h.ring[3] == distance ||
               h.lastDistance == distance;
    }

    void TryMatch(Nodes* nodes, size_t i, uint32_t length, uint32_t distance, const LzHistory& hist)
    {
        // The price uses node i's history, so the remembered-distance and repeat forms are
        // considered.
        uint32_t price = prices_->Match(hist, length, distance);
        if (price == 0) return;
        Relax(nodes, i + length, nodes->cost[i] + price, static_cast<uint32_t>(i), length, distance);
    }

    const uint8_t* data_;
    size_t end_;
    MatchFinder* finder_;
    const LzPrices* prices_;
    LevelParams params_;
    uint32_t newLength_[256];  // price of each new-match length code
    uint32_t repLength_[256];  // the same for repeated distances, without the symbol
};

}  // namespace

void LzPrices::FromLengths(const uint8_t* lz)
{
    // Each code length becomes 16 per bit; the 374 lengths hold the main, distance and
    // repeat-length tables in that order.
    flatLiterals = false;
    for (int i = 0; i < 298; ++i)
        main[i] = lz[i] ? 16u * lz[i] : kUnusedPrice;
    for (int i = 0; i < 48; ++i)
        dist[i] = lz[298 + i] ? 16u * lz[298 + i] : kUnusedPrice;
    for (int i = 0; i < 28; ++i)
        repLen[i] = lz[346 + i] ? 16u * lz[346 + i] : kUnusedPrice;
}

void LzPrices::Default()
{
    // Before any table exists, fixed guesses apply: 9 bits per literal and 8 per other main
    // symbol, with main[256] and main[257] at 5.
    flatLiterals = true;
    for (int i = 0; i < 298; ++i)
        main[i] = i < 256 ? 16 * 9 : 16 * 8;
    main[256] = 16 * 5;
    main[257] = 16 * 5;
    for (int i = 0; i < 48; ++i)
        dist[i] = 16 * 5;
    for (int i = 0; i < 28; ++i)
        repLen[i] = 16 * 4;
}

uint32_t LzPrices::Match(const LzHistory& h, uint32_t length, uint32_t distance) const
{
    // The repeat-last form is checked first, and length > 0 keeps a zeroed history from matching.
    if (length == h.lastLength && distance == h.lastDistance && length > 0) return main[256];
    for (int r = 0; r < 4; ++r) {
        if (h.Recent(r) != distance) continue;
        // A remembered distance outside its length range falls through to the short and new-match
        // forms instead of failing.
        if (length < rar20::MinRepMatch(distance) || length > rar20::MaxRepMatch(distance)) break;
        rar20::Slot s = rar20::LengthSlot(length - 2 - rar20::RepMatchBonus(distance));
        return main[257 + r] + repLen[s.index] + 16u * s.bits;
    }
    // Length 2 at distance 300, when not remembered, returns 0 and cannot be coded.
    if (length == 2) {
        if (distance > 256) return 0;
        rar20::Slot s = rar20::ShortSlot(distance - 1);
        return main[261 + s.index] + 16u * s.bits;
    }
    if (length < rar20::MinNewMatch(distance) || length > rar20::MaxNewMatch(distance)) return 0;
    rar20::Slot s = rar20::LengthSlot(length - 3 - rar20::NewMatchBonus(distance));
    rar20::Slot d = rar20::DistanceSlot(distance - 1);
    return main[270 + s.index] + 16u * s.bits + dist[d.index] + 16u * d.bits;
}

void ParseLz(const uint8_t* data, size_t start, size_t end, int level, MatchFinder* finder, LzHistory* history,
             const LzPrices* prices, std::vector<LzToken>* out, LzMatchCache* cache)
{
    // The level is clamped so kLevels is indexed within 1..5.
    if (level < 1) level = 1;
    if (level > 5) level = 5;
    LzPrices defaults;
    // Without prices the parse uses Default, and LiteralCost then takes the flat path.
    if (!prices) {
        defaults.Default();
        prices = &defaults;
    }
    Parser parser(data, end, finder, prices, kLevels[level]);
    // Only the optimal parse uses the cache; greedy and lazy parsing ignore it.
    if (level >= 4) parser.Optimal(start, history, out, cache);
    else parser.Greedy(start, history, out);
}
