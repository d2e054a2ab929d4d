#include "pack_writer/rar_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/little_endian.h"
#include "data/rarpack/crc32.h"
#include "data/rarpack/rar_cipher.h"
#include "data/rarpack/rar_format.h"
#include "pack_writer/audio_encoder.h"
#include "pack_writer/huffman_builder.h"
#include "pack_writer/lz_encoder.h"
#include "pack_writer/match_finder.h"
#include "pack_writer/member_coder.h"
#include "pack_writer/mode_probe.h"
#include "pack_writer/stream_writer.h"

namespace {

constexpr size_t kMaxName = kMaxMemberName;  // what the reader takes of a name

// Memory kept from one member to the next. Fresh pages cost a fault each,
// which over a run of members weighs as much as a good part of the packing.
struct Scratch {
    MatchFinder finder;    // the chain's
    MatchFinder estimate;  // the price estimates'
    std::vector<LzToken> tokens;
    std::vector<LzOp> ops;  // a spare symbol list, handed back once written
    // Spare sound symbol lists: one for the plan chosen so far, one for the
    // trial that may beat it.
    std::vector<AudioOp> audioOps[2];

    // Takes back the lists of a plan that is done with.
    void Recycle(MemberPlan* p)
    {
        if (p->lzOps.capacity() > ops.capacity()) ops.swap(p->lzOps);
        std::vector<AudioOp>& smaller = audioOps[0].capacity() < audioOps[1].capacity() ? audioOps[0] : audioOps[1];
        if (p->audioOps.capacity() > smaller.capacity()) smaller.swap(p->audioOps);
    }
    std::vector<AudioOp> TakeAudioOps()
    {
        std::vector<AudioOp> v;
        v.swap(audioOps[0].capacity() >= audioOps[1].capacity() ? audioOps[0] : audioOps[1]);
        v.clear();
        return v;
    }
};

void OpsFromTokens(const uint8_t* data, size_t start, const std::vector<LzToken>& tokens, LzHistory* h,
                   std::vector<LzOp>* ops)
{
    ops->clear();
    ops->reserve(tokens.size());
    size_t pos = start;
    for (const LzToken& t : tokens) {
        ops->push_back(MakeLzOp(data, pos, t, h));
        pos += t.length ? t.length : 1;
    }
}

// Prices for the optimal parse from a trial parse of data[start, end), with up
// to 256 KB before it as its window (in a solid chain, matches reach back
// into earlier members, and prices taken without them would shun matches).
void EstimatePrices(const uint8_t* all, size_t start, size_t end, int level, const LzHistory& history, LzPrices* prices,
                    Scratch* s, LzMatchCache* cache = nullptr)
{
    const size_t windowStart = start > (256u << 10) ? start - (256u << 10) : 0;
    const uint8_t* data = all + windowStart;
    s->estimate.Reset(data, end - windowStart, level >= 5);
    LzHistory h = history;
    std::vector<LzToken>& tokens = s->tokens;
    tokens.clear();
    ParseLz(data, start - windowStart, end - windowStart, level, &s->estimate, &h, level >= 4 ? prices : nullptr,
            &tokens, cache);
    h = history;
    std::vector<uint32_t> counts(rar20::kRememberedSize, 0);
    size_t pos = start - windowStart;
    for (const LzToken& t : tokens) {
        CountLzOp(MakeLzOp(data, pos, t, &h), counts.data());
        pos += t.length ? t.length : 1;
    }
    TableSet t;
    LengthsFromCounts(counts.data(), &t);
    prices->FromLengths(t.lengths);
}

MemberPlan PlanLz(const uint8_t* all, size_t start, size_t end, int level, MatchFinder* finder,
                  const LzHistory& history, const AudioState& audio, const PlanContext& ctx, Scratch* s)
{
    MemberPlan p;
    p.audio = false;
    LzHistory h = history;
    std::vector<LzToken>& tokens = s->tokens;
    if (level >= 4) {
        // Prices for the optimal parse from a lazy trial parse, at -m5 from
        // a second, optimal one as well.
        LzPrices prices;
        EstimatePrices(all, start, end, 3, history, &prices, s);
        // The trial sees the same bytes as the final parse when its window
        // reaches back to the start and nothing follows the member; then its
        // matches serve the final parse too.
        LzMatchCache cache;
        const bool same = start <= (256u << 10) && end == finder->Size();
        if (level >= 5) EstimatePrices(all, start, end, 5, history, &prices, s, same ? &cache : nullptr);
        tokens.clear();
        ParseLz(all, start, end, level, finder, &h, &prices, &tokens, same ? &cache : nullptr);
    } else {
        tokens.clear();
        ParseLz(all, start, end, level, finder, &h, nullptr, &tokens);
    }
    h = history;
    p.lzOps.swap(s->ops);
    OpsFromTokens(all, start, tokens, &h, &p.lzOps);
    p.historyAfter = h;
    p.audioAfter = audio;
    PlanLzBlocks(&p, ctx);
    return p;
}

MemberPlan PlanAudio(const uint8_t* all, size_t start, size_t end, int channels, const LzHistory& history,
                     const AudioState& audio, const PlanContext& ctx, Scratch* scratch)
{
    MemberPlan p;
    p.audio = true;
    p.channels = channels;
    p.audioOps = scratch->TakeAudioOps();
    AudioState s = audio;
    EncodeAudio(&s, channels, all + start, end - start, &p.audioOps);
    p.audioAfter = s;
    p.historyAfter = history;
    PlanAudioBlocks(&p, ctx);
    return p;
}

// How a chain is compressed: the level, the audio choice, the cipher's block
// size the packed data is padded to, the segment length, and the progress
// report with the bytes done before this chain and in all.
struct CompressOptions {
    int level = 3;
    AudioChoice audio = AudioChoice::kAuto;
    int blockSize = 1;
    size_t segmentSymbols = PackOptions().segmentSymbols;
    const PackProgress* progress = nullptr;
    uint64_t doneBefore = 0;
    uint64_t total = 0;
};

// A chain being compressed: its members end to end, and what the members
// planned so far leave for the next one.
struct Chain {
    std::vector<uint8_t> joined;  // the members end to end, when more than one
    const uint8_t* all = nullptr;
    std::vector<size_t> offsets{0};
    LzHistory history;
    AudioState audio;
    std::vector<MemberPlan> plans;
    TableSet inForce;  // tables in force after the members planned so far
    bool haveInForce = false;

    bool Empty(size_t k) const { return offsets[k] == offsets[k + 1]; }
};

// Member k's mode (LZ, or audio with its channel count) and symbols.
void PlanMember(Chain* c, size_t k, Scratch* s, const CompressOptions& o)
{
    const size_t n = c->plans.size();
    const size_t start = c->offsets[k], end = c->offsets[k + 1];
    MemberPlan& chosen = c->plans[k];
    PlanContext ctx{c->haveInForce ? &c->inForce : nullptr, k + 1 < n, o.level};
    bool have = false;
    // A quick look first: it spares the LZ parse where sound prediction
    // wins by far, and the audio trials where they cannot win.
    ModeProbe probe;
    if (o.audio == AudioChoice::kAuto) ProbeModes(c->all + start, end - start, c->audio, &probe);
    if (o.audio == AudioChoice::kOff || (o.audio == AudioChoice::kAuto && !probe.AudioClearlyWins())) {
        chosen = PlanLz(c->all, start, end, o.level, &s->finder, c->history, c->audio, ctx, s);
        have = true;
    }
    bool tryAudio = o.audio == AudioChoice::kOn;
    if (o.audio == AudioChoice::kAuto) {
        // Audio mode only where it could win: data that LZ already packs far
        // better than sound prediction would (text, code) is spared the
        // trials, and so is data whose deltas look no better than storing.
        const double best = probe.audioBits[probe.BestChannels()];
        const double lzBitsPerByte = have ? static_cast<double>(chosen.bits) / static_cast<double>(end - start) : 1e9;
        tryAudio = best < lzBitsPerByte * 1.15 + 0.25 && best < 8.0 - 0.03;
    }
    if (tryAudio) {
        for (int ch = 1; ch <= 4; ++ch) {
            if (o.audio == AudioChoice::kAuto && !probe.WorthTrying(ch)) continue;
            MemberPlan a = PlanAudio(c->all, start, end, ch, c->history, c->audio, ctx, s);
            if (!have || a.bits < chosen.bits) {
                std::swap(chosen, a);
                have = true;
            }
            s->Recycle(&a);
        }
    }
    c->history = chosen.historyAfter;
    c->audio = chosen.audioAfter;
    c->inForce = chosen.blocks.back().tables;
    c->haveInForce = true;
}

// Plans the members from segBegin on until the segment holds enough
// symbols; returns the end of the segment.
size_t PlanSegment(Chain* c, size_t segBegin, Scratch* s, const CompressOptions& o)
{
    const size_t n = c->plans.size();
    size_t segEnd = segBegin;
    size_t symbols = 0;
    for (; segEnd < n && (segEnd == segBegin || symbols < o.segmentSymbols); ++segEnd) {
        if (c->Empty(segEnd)) continue;
        PlanMember(c, segEnd, s, o);
        const MemberPlan& chosen = c->plans[segEnd];
        symbols += chosen.audio ? chosen.audioOps.size() : chosen.lzOps.size();
        if (o.progress && *o.progress) (*o.progress)(o.doneBefore + c->offsets[segEnd + 1], o.total);
    }
    return segEnd;
}

// A segment's members grouped into runs of one mode, each run's symbols cut
// into blocks as one stream, and those blocks shared out to the members.
struct SegmentGroups {
    std::vector<MemberPlan> runs;
    std::vector<size_t> runOf;                         // by member, from segBegin
    std::vector<std::vector<BlockPlan>> memberBlocks;  // by member, from segBegin
};

// Members in a row that share a mode share code tables too, so a table
// change comes only where it pays, at a member's end or inside a member.
SegmentGroups GroupSegment(Chain* c, size_t segBegin, size_t segEnd, const TableSet* before, int level)
{
    const size_t n = c->plans.size();
    SegmentGroups g;
    g.runOf.assign(segEnd - segBegin, 0);
    g.memberBlocks.resize(segEnd - segBegin);
    std::vector<std::pair<size_t, size_t>> opRange(segEnd - segBegin, {0, 0});
    std::vector<MemberPlan>& plans = c->plans;
    size_t k = segBegin;
    while (k < segEnd) {
        if (c->Empty(k)) {
            ++k;
            continue;
        }
        MemberPlan run;
        run.audio = plans[k].audio;
        run.channels = plans[k].channels;
        std::vector<size_t> inRun;
        for (; k < segEnd; ++k) {
            if (c->Empty(k)) continue;
            if (plans[k].audio != run.audio || (run.audio && plans[k].channels != run.channels)) break;
            size_t begin = run.audio ? run.audioOps.size() : run.lzOps.size();
            if (begin == 0) {
                // The first member's symbols are taken over, not copied.
                if (run.audio) run.audioOps.swap(plans[k].audioOps);
                else run.lzOps.swap(plans[k].lzOps);
            } else if (run.audio) {
                run.audioOps.insert(run.audioOps.end(), plans[k].audioOps.begin(), plans[k].audioOps.end());
            } else {
                run.lzOps.insert(run.lzOps.end(), plans[k].lzOps.begin(), plans[k].lzOps.end());
            }
            std::vector<LzOp>().swap(plans[k].lzOps);
            std::vector<AudioOp>().swap(plans[k].audioOps);
            opRange[k - segBegin] = {begin, run.audio ? run.audioOps.size() : run.lzOps.size()};
            g.runOf[k - segBegin] = g.runs.size();
            inRun.push_back(k);
        }
        if (!g.runs.empty()) before = &g.runs.back().blocks.back().tables;
        PlanContext ctx{before, k < n, level};
        const MemberPlan& first = plans[inRun.front()];
        if (inRun.size() == 1 && !before && first.plannedFirst && first.plannedChangeFollows == ctx.changeFollows) {
            // A lone member at the chain's start: its own blocks were cut
            // in just this place already.
            run.blocks = first.blocks;
            run.bits = first.bits;
        } else if (run.audio) {
            PlanAudioBlocks(&run, ctx);
        } else {
            PlanLzBlocks(&run, ctx);
        }
        for (size_t m : inRun) {
            for (const BlockPlan& b : run.blocks) {
                size_t lo = std::max(b.begin, opRange[m - segBegin].first);
                size_t hi = std::min(b.end, opRange[m - segBegin].second);
                if (lo < hi) g.memberBlocks[m - segBegin].push_back(BlockPlan{lo, hi, b.tables});
            }
        }
        g.runs.push_back(std::move(run));
    }
    return g;
}

void WriteSegment(const SegmentGroups& g, size_t segBegin, size_t segEnd, int blockSize, StreamWriter* writer,
                  std::vector<std::vector<uint8_t>>* out)
{
    for (size_t m = segBegin; m < segEnd; ++m) {
        const std::vector<BlockPlan>& blocks = g.memberBlocks[m - segBegin];
        writer->BeginMember(m == 0);
        if (!blocks.empty()) {
            const MemberPlan& run = g.runs[g.runOf[m - segBegin]];
            const size_t ops = run.audio ? run.audioOps.size() : run.lzOps.size();
            // A member alone in its run: the run's estimate is the member's.
            if (blocks.front().begin == 0 && blocks.back().end == ops) writer->Reserve(run.bits / 8 + 1024);
            writer->WriteBlocks(run, blocks);
        }
        // Behind each member go the tables the next member with data starts
        // with. The first member of the next segment, not cut into blocks
        // yet, changes tables at its own start instead.
        const TableSet* next = nullptr;
        for (size_t j = m + 1; j < segEnd && !next; ++j) {
            if (!g.memberBlocks[j - segBegin].empty()) next = &g.memberBlocks[j - segBegin].front().tables;
        }
        (*out)[m] = writer->EndMember(next, blockSize);
    }
}

// Members are planned, grouped into blocks and written a segment at a time,
// so that memory stays bounded in a long solid chain.
std::vector<std::vector<uint8_t>> Compress(const std::vector<const std::vector<uint8_t>*>& members,
                                           const CompressOptions& o, std::vector<MemberPlan>* keep, Scratch* s)
{
    Chain c;
    for (const auto* m : members)
        c.offsets.push_back(c.offsets.back() + m->size());
    // A lone member is read where it lies rather than copied.
    if (members.size() == 1) {
        c.all = members[0]->data();
    } else {
        c.joined.reserve(c.offsets.back());
        for (const auto* m : members)
            c.joined.insert(c.joined.end(), m->begin(), m->end());
        c.all = c.joined.data();
    }
    const size_t n = members.size();
    s->finder.Reset(c.all, c.offsets.back(), o.level >= 5);
    c.audio.Reset();
    c.plans.resize(n);
    std::vector<std::vector<uint8_t>> out(n);
    StreamWriter writer;
    for (size_t segBegin = 0; segBegin < n;) {
        const size_t segEnd = PlanSegment(&c, segBegin, s, o);
        SegmentGroups groups = GroupSegment(&c, segBegin, segEnd, writer.Current(), o.level);
        WriteSegment(groups, segBegin, segEnd, o.blockSize, &writer, &out);
        for (MemberPlan& run : groups.runs)
            s->Recycle(&run);
        segBegin = segEnd;
    }
    if (keep) *keep = std::move(c.plans);
    return out;
}

void Encrypt(std::vector<uint8_t>* data, const std::string& password)
{
    while (data->size() % kRarCipherBlock)
        data->push_back(0);
    RarCipherKey key;
    SetKeyFromPassword(&key, password.c_str());
    for (size_t i = 0; i < data->size(); i += kRarCipherBlock)
        EncryptBlock16(&key, data->data() + i);
}

// A block header's first field: the low half of the CRC-32 of the rest.
void PatchHeaderCrc(std::vector<uint8_t>* header)
{
    Put16(header->data(), Crc32(header->data() + 2, header->size() - 2) & 0xFFFF);
}

void WriteFileHeader(std::vector<uint8_t>* out, const PackInput& in, uint16_t flags, uint32_t packedSize,
                     uint8_t method)
{
    std::vector<uint8_t> h;
    Put16(&h, 0);
    h.push_back(kBlockFile);
    Put16(&h, flags);
    Put16(&h, static_cast<uint32_t>(32 + in.name.size()));
    Put32(&h, packedSize);
    Put32(&h, static_cast<uint32_t>(in.data.size()));
    h.push_back(kHostWin32);
    Put32(&h, Crc32(in.data.data(), in.data.size()));
    Put32(&h, in.dosTime);
    h.push_back(kUnpackVersion20);
    h.push_back(method);
    Put16(&h, static_cast<uint32_t>(in.name.size()));
    Put32(&h, in.attributes);
    h.insert(h.end(), in.name.begin(), in.name.end());
    PatchHeaderCrc(&h);
    out->insert(out->end(), h.begin(), h.end());
}

}  // namespace

std::vector<std::vector<uint8_t>> CompressChain(const std::vector<const std::vector<uint8_t>*>& members, int level,
                                                AudioChoice audio, int blockSize, std::vector<bool>* audioUsed)
{
    std::vector<MemberPlan> plans;
    CompressOptions o;
    o.level = level;
    o.audio = audio;
    o.blockSize = blockSize;
    Scratch s;
    auto out = Compress(members, o, &plans, &s);
    if (audioUsed) {
        audioUsed->clear();
        for (size_t k = 0; k < plans.size(); ++k)
            audioUsed->push_back(plans[k].audio && !members[k]->empty());
    }
    return out;
}

namespace {

// Whether the format and the reader can take the members and the password;
// *total receives the bytes of all members.
bool CheckInputs(const std::vector<PackInput>& members, const PackOptions& options, uint64_t* total, std::string* error)
{
    *total = 0;
    for (const auto& m : members) {
        if (m.name.empty() || m.name.size() > kMaxName) {
            *error = "member name must have 1 to " + std::to_string(kMaxName) + " bytes: " + m.name;
            return false;
        }
        if (m.data.size() > 0x7FFFFFFFu) {
            *error = "member too large for the format: " + m.name;
            return false;
        }
        *total += m.data.size();
    }
    if (options.encrypt && options.password.empty()) {
        *error = "empty password";
        return false;
    }
    // The pack reader keys its cipher from at most this many characters;
    // a longer password would work with other extractors but not with it.
    if (options.encrypt && options.password.size() > static_cast<size_t>(kRarMaxPassword)) {
        *error = "the password may have at most " + std::to_string(kRarMaxPassword) + " characters";
        return false;
    }
    return true;
}

void WriteMainHeader(std::vector<uint8_t>* out, bool solid)
{
    out->insert(out->end(), kRarMarker, kRarMarker + 7);
    std::vector<uint8_t> mainHeader;
    Put16(&mainHeader, 0);
    mainHeader.push_back(kBlockMain);
    Put16(&mainHeader, solid ? kMainSolid : 0);
    Put16(&mainHeader, 13);
    Put16(&mainHeader, 0);
    Put32(&mainHeader, 0);
    PatchHeaderCrc(&mainHeader);
    out->insert(out->end(), mainHeader.begin(), mainHeader.end());
}

// Every member's packed data, method and plan: one chain when solid, else
// each member on its own, stored where compressing does not pay.
struct PackedMembers {
    std::vector<std::vector<uint8_t>> data;
    std::vector<uint8_t> methods;
    std::vector<MemberPlan> plans;
};

PackedMembers PackMembers(const std::vector<PackInput>& members, bool solid, const CompressOptions& base)
{
    PackedMembers p;
    p.data.resize(members.size());
    p.methods.assign(members.size(), kMethodStored);
    const uint8_t compressed = static_cast<uint8_t>(kMethodStored + base.level);
    if (solid) {
        std::vector<const std::vector<uint8_t>*> list;
        list.reserve(members.size());
        for (const auto& m : members)
            list.push_back(&m.data);
        Scratch s;
        p.data = Compress(list, base, &p.plans, &s);
        for (auto& m : p.methods)
            m = compressed;
        return p;
    }
    p.plans.resize(members.size());
    CompressOptions o = base;
    Scratch s;
    for (size_t i = 0; i < members.size(); ++i) {
        const auto& data = members[i].data;
        const size_t storedSize = (data.size() + o.blockSize - 1) / o.blockSize * o.blockSize;
        if (o.level > 0 && !data.empty()) {
            std::vector<MemberPlan> one;
            auto packed = Compress({&data}, o, &one, &s);
            if (packed[0].size() < storedSize) {
                p.data[i] = std::move(packed[0]);
                p.methods[i] = compressed;
                p.plans[i] = std::move(one[0]);
            }
        }
        // Stored members are written from the input itself.
        o.doneBefore += data.size();
        if (o.progress && *o.progress) (*o.progress)(o.doneBefore, o.total);
    }
    return p;
}

// The members' headers and packed data behind the main header.
bool WriteMembers(const std::vector<PackInput>& members, PackedMembers* packed, const PackOptions& options, bool solid,
                  std::vector<uint8_t>* out, std::vector<PackMemberReport>* report, std::string* error)
{
    auto stored = [&](size_t i) { return packed->methods[i] == kMethodStored; };
    uint64_t archiveSize = out->size();
    for (size_t i = 0; i < members.size(); ++i)
        archiveSize += 32 + members[i].name.size() + (stored(i) ? members[i].data : packed->data[i]).size() + 15;
    if (archiveSize > 0xFFFFFFFFu) {
        *error = "the pack would pass 4 GB, more than the reader can hold";
        return false;
    }
    out->reserve(archiveSize);
    for (size_t i = 0; i < members.size(); ++i) {
        if (stored(i) && options.encrypt) packed->data[i] = members[i].data;
        if (options.encrypt) Encrypt(&packed->data[i], options.password);
        const std::vector<uint8_t>& data = stored(i) && !options.encrypt ? members[i].data : packed->data[i];
        if (data.size() > 0xFFFFFFFFu) {
            *error = "packed member too large: " + members[i].name;
            return false;
        }
        uint16_t flags = kLongBlock | kFileDictionary1M;
        if (options.encrypt) flags |= kFileEncrypted;
        if (solid && i > 0) flags |= kFileSolid;
        WriteFileHeader(out, members[i], flags, static_cast<uint32_t>(data.size()), packed->methods[i]);
        out->insert(out->end(), data.begin(), data.end());
        if (report) {
            PackMemberReport r;
            r.name = members[i].name;
            r.unpacked = members[i].data.size();
            r.packed = data.size();
            r.method = packed->methods[i];
            r.audio = packed->methods[i] != kMethodStored && packed->plans[i].audio && !members[i].data.empty();
            r.channels = r.audio ? packed->plans[i].channels : 0;
            report->push_back(r);
        }
    }
    return true;
}

}  // namespace

bool WritePack(const std::vector<PackInput>& members, const PackOptions& options, std::vector<uint8_t>* archive,
               std::vector<PackMemberReport>* report, std::string* error, const PackProgress& progress)
{
    uint64_t total = 0;
    if (!CheckInputs(members, options, &total, error)) return false;
    CompressOptions o;
    o.level = options.level < 0 ? 0 : options.level > 5 ? 5 : options.level;
    o.audio = options.audio;
    o.blockSize = options.encrypt ? kRarCipherBlock : 1;
    o.segmentSymbols = options.segmentSymbols;
    o.progress = &progress;
    o.total = total;
    const bool solid = options.solid && o.level > 0;

    WriteMainHeader(archive, solid);
    PackedMembers packed = PackMembers(members, solid, o);
    return WriteMembers(members, &packed, options, solid, archive, report, error);
}
