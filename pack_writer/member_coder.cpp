/*
 * Turns parsed LZ tokens into coded symbols and cuts a member's symbol stream, LZ or audio, into
 * blocks that each carry code tables. MakeLzOp codes each token against LzHistory, and CountLzOp
 * and LengthsFromCounts supply the counts and code lengths that the shared Splitter prices. The
 * Splitter grows a block chunk by chunk while merging costs no more bits than starting new tables,
 * then may reuse the tables already in force before the member. PlanLzBlocks and PlanAudioBlocks
 * set up a splitter for their mode from the PlanContext and store the blocks and the estimated bit
 * total in the MemberPlan, whose ops must already be filled in.
 */
#include "pack_writer/member_coder.h"

#include <algorithm>
#include <cstring>

#include "pack_writer/huffman_builder.h"
#include "pack_writer/rar20_codes.h"

using namespace rar20;

// Tries the cheapest forms first: a repeat of the last match, then a remembered distance, then a
// length-2 short match, else a new match; every match form pushes (len, d) into the history, while
// a literal leaves it untouched.
LzOp MakeLzOp(const uint8_t* data, size_t pos, const LzToken& t, LzHistory* h)
{
    LzOp op{0, kNoAux, 0, 0, 0, 0};
    const uint32_t len = t.length;
    const uint32_t d = t.distance;
    if (len == 0) {
        op.main = data[pos];
        return op;
    }
    if (len == h->lastLength && d == h->lastDistance) {
        op.main = kSymRepeatLast;
        h->Push(len, d);
        return op;
    }
    for (int r = 0; r < 4; ++r) {
        if (h->Recent(r) != d) continue;
        // A remembered distance whose length its symbol cannot code stops the search and falls
        // through to the short or new-match forms below.
        if (len < MinRepMatch(d) || len > MaxRepMatch(d)) break;
        // Example: distance 512 has RepMatchBonus 1, so length 10 codes as 7, which is slot 7 with
        // no extra bits.
        Slot s = LengthSlot(len - 2 - RepMatchBonus(d));
        op.main = static_cast<uint16_t>(kSymRepFirst + r);
        op.aux = static_cast<uint16_t>(s.index);
        op.bitsB = static_cast<uint8_t>(s.bits);
        op.extraB = s.extra;
        h->Push(len, d);
        return op;
    }
    if (len == 2) {
        // Relies on length 2 reaching here only with a distance of at most 256, the range
        // ShortSlot covers.
        Slot s = ShortSlot(d - 1);
        op.main = static_cast<uint16_t>(kSymShortFirst + s.index);
        op.bitsA = static_cast<uint8_t>(s.bits);
        op.extraA = s.extra;
        h->Push(len, d);
        return op;
    }
    // Example: distance 0x3000 has NewMatchBonus 1, so length 20 codes as 16, which is slot 12
    // with 2 extra bits holding 0, giving main symbol 282.
    Slot s = LengthSlot(len - 3 - NewMatchBonus(d));
    Slot ds = DistanceSlot(d - 1);
    op.main = static_cast<uint16_t>(kSymMatchFirst + s.index);
    op.bitsA = static_cast<uint8_t>(s.bits);
    op.extraA = s.extra;
    op.aux = static_cast<uint16_t>(ds.index);
    op.bitsB = static_cast<uint8_t>(ds.bits);
    op.extraB = ds.extra;
    h->Push(len, d);
    return op;
}

void LengthsFromCounts(const uint32_t* counts, TableSet* t)
{
    // Audio tables sit one after another, kAudioSymbols per channel; LZ keeps the main, distance
    // and repeat-length tables back to back in that order, the layout CountLzOp counts into.
    if (t->audio) {
        for (int c = 0; c < t->channels; ++c)
            BuildCodeLengths(counts + kAudioSymbols * c, kAudioSymbols, kMaxCodeLength, t->lengths + kAudioSymbols * c);
    } else {
        BuildCodeLengths(counts, kMainSymbols, kMaxCodeLength, t->lengths);
        BuildCodeLengths(counts + kMainSymbols, kDistSymbols, kMaxCodeLength, t->lengths + kMainSymbols);
        BuildCodeLengths(counts + kMainSymbols + kDistSymbols, kRepLenSymbols, kMaxCodeLength,
                         t->lengths + kMainSymbols + kDistSymbols);
    }
}

void CountLzOp(const LzOp& op, uint32_t* c)
{
    ++c[op.main];
    if (op.aux == kNoAux) return;
    // The aux symbol counts in the distance table for a new match and in the repeat-length table
    // for a remembered-distance match; extra bits are left to the caller.
    if (op.main >= kSymMatchFirst) ++c[kMainSymbols + op.aux];
    else ++c[kMainSymbols + kDistSymbols + op.aux];
}

namespace {

using Counts = std::vector<uint32_t>;  // kRememberedSize entries

// Greedy block splitter shared by both modes; subclasses say how to count a range of ops and what
// each block adds.
struct Splitter {
    const TableSet* before;
    bool audio;
    int channels;
    // Called per block to add what the block must hold beyond its own symbols.
    virtual void Bump(size_t begin, size_t end, bool last, uint32_t* counts) const = 0;
    virtual void Count(size_t begin, size_t end, uint32_t* counts) const = 0;
    virtual ~Splitter() = default;

    // Prices one block: its symbols under tables built from its own counts, plus the table and 8
    // bits more unless it equals prev, when nothing is sent. The table is delta-coded against prev
    // only in the same mode and, for audio, with no more channels than prev. The built tables are
    // left in t.
    uint64_t Cost(const uint32_t* counts, size_t end, bool last, const TableSet* prev, TableSet* t) const
    {
        uint32_t c[kRememberedSize];
        memcpy(c, counts, sizeof c);
        Bump(0, end, last, c);
        t->audio = audio;
        t->channels = channels;
        memset(t->lengths, 0, sizeof t->lengths);
        LengthsFromCounts(c, t);
        uint64_t bits = CodedBits(c, t->lengths, t->Size());
        bool delta = prev && prev->audio == audio && (!audio || channels <= prev->channels);
        uint8_t remembered[kRememberedSize] = {};
        if (prev) memcpy(remembered, prev->lengths, kRememberedSize);
        if (!(prev && SameTables(*prev, *t))) bits += TableBits(*t, remembered, delta) + 8;
        return bits;
    }

    // Grows the current block a chunk at a time, and merging wins ties. Closing a block recosts it
    // as not last, since a block follows it, and prices the next chunk against those closing
    // tables. For total 0, blocks stay empty and bits stay 0.
    void Split(size_t total, size_t chunk, std::vector<BlockPlan>* blocks, uint64_t* bits) const
    {
        blocks->clear();
        *bits = 0;
        if (total == 0) return;
        auto add = [](Counts* a, const Counts& b) {
            for (int i = 0; i < kRememberedSize; ++i)
                (*a)[i] += b[i];
        };
        auto chunkCounts = [&](size_t b, size_t e) {
            Counts c(kRememberedSize, 0);
            Count(b, e, c.data());
            return c;
        };
        TableSet prevStore;
        const TableSet* prev = before;
        size_t begin = 0;
        size_t end = std::min(total, chunk);
        Counts cur = chunkCounts(begin, end);
        TableSet curTables;
        uint64_t curCost = Cost(cur.data(), end, end == total, prev, &curTables);
        while (end < total) {
            size_t next = std::min(total, end + chunk);
            Counts nextCounts = chunkCounts(end, next);
            Counts merged = cur;
            add(&merged, nextCounts);
            TableSet mergedTables, curNotLast, alone;
            uint64_t mergedCost = Cost(merged.data(), next, next == total, prev, &mergedTables);
            uint64_t curNotLastCost = Cost(cur.data(), end, false, prev, &curNotLast);
            uint64_t aloneCost = Cost(nextCounts.data(), next, next == total, &curNotLast, &alone);
            if (mergedCost <= curNotLastCost + aloneCost) {
                cur = merged;
                curTables = mergedTables;
                curCost = mergedCost;
                end = next;
                continue;
            }
            blocks->push_back(BlockPlan{begin, end, curNotLast});
            *bits += curNotLastCost;
            // Copied because curNotLast ends with this iteration while prev must stay valid.
            prevStore = curNotLast;
            prev = &prevStore;
            begin = end;
            end = next;
            cur = nextCounts;
            curTables = alone;
            curCost = aloneCost;
        }
        blocks->push_back(BlockPlan{begin, end, curTables});
        *bits += curCost;
        KeepTablesBefore(blocks, bits);
    }

    // A first block that codes as well with the tables already in force
    // (typical of small members in a solid chain) keeps them and saves a
    // table. They must give a code to every symbol the block needs.
    void KeepTablesBefore(std::vector<BlockPlan>* blocks, uint64_t* bits) const
    {
        if (!before || before->audio != audio || (audio && before->channels != channels)) return;
        BlockPlan& first = blocks->front();
        if (SameTables(first.tables, *before)) return;
        Counts c(kRememberedSize, 0);
        Count(first.begin, first.end, c.data());
        // Counted as last only when it is the member's only block.
        Bump(first.begin, first.end, blocks->size() == 1, c.data());
        const int size = before->Size();
        // A needed symbol that has no code under the earlier tables rules them out.
        for (int i = 0; i < size; ++i) {
            if (c[i] && !before->lengths[i]) return;
        }
        uint64_t withBefore = CodedBits(c.data(), before->lengths, size);
        uint8_t remembered[kRememberedSize] = {};
        memcpy(remembered, before->lengths, kRememberedSize);
        uint64_t withOwn =
            CodedBits(c.data(), first.tables.lengths, size) + TableBits(first.tables, remembered, true) + 8;
        // The block's own tables win ties.
        if (withBefore >= withOwn) return;
        first.tables = *before;
        *bits -= withOwn - withBefore;
    }
};

struct LzSplitter : Splitter {
    const MemberPlan* plan;
    bool changeFollows;
    void Count(size_t b, size_t e, uint32_t* c) const override
    {
        for (size_t i = b; i < e; ++i)
            CountLzOp(plan->lzOps[i], c);
    }
    void Bump(size_t, size_t, bool last, uint32_t* c) const override
    {
        // One new-table symbol for each block that another table follows, whether inside the
        // member or after it.
        if (!last || changeFollows) ++c[kSymNewTable];
    }
};

struct AudioSplitter : Splitter {
    const MemberPlan* plan;
    bool changeFollows;
    void Count(size_t b, size_t e, uint32_t* c) const override
    {
        for (size_t i = b; i < e; ++i) {
            const AudioOp& op = plan->audioOps[i];
            ++c[kAudioSymbols * op.channel + op.symbol];
        }
    }
    void Bump(size_t, size_t e, bool last, uint32_t* c) const override
    {
        // The channel the decoder is on after the block: a table change or
        // the look past the member's end decode with its table.
        int ch = (plan->audioOps[e - 1].channel + 1) % channels;
        uint32_t* t = c + kAudioSymbols * ch;
        if (!last || changeFollows) ++t[kAudioNewTable];
        bool any = false;
        for (int s = 0; s < 256 && !any; ++s)
            any = t[s] != 0;
        // A channel with no byte counted gets one count on symbol 0, so its table still codes a
        // byte value.
        if (!any) ++t[0];
    }
};

size_t ChunkFor(int level, size_t total)
{
    // Higher levels try smaller chunks, so block boundaries can fall nearer to where the
    // statistics change.
    size_t chunk = level >= 5 ? 2048 : level >= 3 ? 8192 : 32768;
    // Small members: one table unless the data is long enough to pay for more.
    return total < chunk ? total : chunk;
}

}  // namespace

void PlanLzBlocks(MemberPlan* plan, const PlanContext& ctx)
{
    LzSplitter s;
    s.before = ctx.tablesBefore;
    s.audio = false;
    s.channels = 1;
    s.plan = plan;
    s.changeFollows = ctx.changeFollows;
    s.Split(plan->lzOps.size(), ChunkFor(ctx.level, plan->lzOps.size()), &plan->blocks, &plan->bits);
    plan->plannedFirst = ctx.tablesBefore == nullptr;
    plan->plannedChangeFollows = ctx.changeFollows;
    // Cost counted only Huffman symbol bits; the extra bits of every op are added here.
    for (const auto& op : plan->lzOps)
        plan->bits += op.bitsA + op.bitsB;
}

void PlanAudioBlocks(MemberPlan* plan, const PlanContext& ctx)
{
    AudioSplitter s;
    s.before = ctx.tablesBefore;
    s.audio = true;
    s.channels = plan->channels;
    s.plan = plan;
    s.changeFollows = ctx.changeFollows;
    // Audio chunks hold four times as many ops as LZ chunks at the same level.
    s.Split(plan->audioOps.size(), ChunkFor(ctx.level, plan->audioOps.size()) * 4, &plan->blocks, &plan->bits);
    plan->plannedFirst = ctx.tablesBefore == nullptr;
    plan->plannedChangeFollows = ctx.changeFollows;
}
