#include "data/rarpack/decompress20.h"

#include <algorithm>
#include <cstring>

#include "data/rarpack/audio20.h"
#include "data/rarpack/huffman20.h"
#include "data/rarpack/pack_log.h"
#include "data/rarpack/pack_state.h"

namespace {

constexpr uint32_t kInputSize = 8192;
constexpr uint32_t kInputKeep = 32;     // look-ahead carried over by a refill
constexpr uint32_t kStepReserve = 30;   // most input one decoding step uses
constexpr uint32_t kTableReserve = 25;  // ... a table header
constexpr uint32_t kLengthReserve = 5;  // ... one code-length symbol
constexpr uint32_t kFlushMargin = 270;  // a step writes at most 260 bytes
constexpr uint32_t kMaxStepInput = 7;   // bytes one LZ step can read
constexpr uint32_t kMaxStepOutput = 260;
// Bytes the decoder may read past the end of a member's packed data before
// it gives up (the bit reader's look-ahead; a sound stream never uses them).
constexpr uint32_t kInputSlack = 4;

constexpr uint32_t kMainCodes = 298;
constexpr uint32_t kDistanceCodes = 48;
constexpr uint32_t kRepeatCodes = 28;
constexpr uint32_t kLengthCodes = 19;
constexpr uint32_t kAudioCodes = 257;
constexpr uint32_t kRememberedLengths = 4 * kAudioCodes;

struct FixedTables {
    uint32_t lengthBase[28];
    uint8_t lengthBits[28];
    uint32_t distanceBase[48];
    uint8_t distanceBits[48];
    uint32_t shortBase[8];
    uint8_t shortBits[8];
};

constexpr FixedTables MakeFixedTables()
{
    FixedTables t{};
    for (int i = 0; i < 28; ++i)
        t.lengthBits[i] = static_cast<uint8_t>(i < 8 ? 0 : (i - 4) / 4);
    for (int i = 0; i < 48; ++i)
        t.distanceBits[i] = static_cast<uint8_t>(i < 4 ? 0 : i < 36 ? i / 2 - 1 : 16);
    const uint8_t shortBits[8] = {2, 2, 3, 4, 5, 6, 6, 6};
    for (int i = 0; i < 8; ++i)
        t.shortBits[i] = shortBits[i];
    for (int i = 0; i + 1 < 28; ++i)
        t.lengthBase[i + 1] = t.lengthBase[i] + (1u << t.lengthBits[i]);
    for (int i = 0; i + 1 < 48; ++i)
        t.distanceBase[i + 1] = t.distanceBase[i] + (1u << t.distanceBits[i]);
    for (int i = 0; i + 1 < 8; ++i)
        t.shortBase[i + 1] = t.shortBase[i] + (1u << t.shortBits[i]);
    return t;
}

constexpr FixedTables kFixed = MakeFixedTables();
static_assert(kFixed.lengthBase[27] == 224, "length bases");
static_assert(kFixed.shortBase[7] == 192, "short distance bases");

}  // namespace

struct Decompress20State {
    // Input: 8192 bytes plus slack so that the look-ahead at any position
    // the refill rules allow stays inside the buffer (the step loops read
    // eight bytes up to 8 bytes past a position of at most 8162).
    unsigned char input[kInputSize + 8];
    uint32_t inPos;
    uint32_t inBit;
    uint32_t inFill;
    // Where the buffer lies in the member's packed data, and how much of
    // that data has been read; once it has all been read the bytes behind
    // it in the buffer are zeros and reading far past it ends the member.
    uint64_t streamBase;
    uint64_t streamRead;
    bool inputDone;
    bool ranDry;

    uint32_t writePos;
    uint32_t flushedPos;
    int32_t toProduce;

    HuffmanTable mainTable;
    HuffmanTable distanceTable;
    HuffmanTable repeatTable;
    HuffmanTable lengthTable;
    HuffmanTable audioTable[4];
    unsigned char remembered[kRememberedLengths];

    uint32_t oldDist[4];
    uint32_t oldDistIndex;
    uint32_t lastDist;
    uint32_t lastLength;

    bool audio;
    // The window reads as zeros where nothing has been written since the
    // last reset. Rather than clearing 1 MB for every member, the part from
    // the write position to the end is cleared the first time a match
    // reaches into it; once the write position wraps, every byte is written.
    bool unwrittenTail;
    uint32_t channels;
    uint32_t channel;
    int32_t channelDelta;
    AudioChannel audioChannels[4];
};

namespace {

using DecoderState = Decompress20State;

DecoderState g_ownState;
// The state the calls work on: the reader's own, or the one an open pack
// keeps for its solid chain.
DecoderState* g_dec = &g_ownState;

inline uint32_t Peek16(const unsigned char* in, uint32_t pos, uint32_t bit)
{
    // Bytes pos..pos+3 in one load (the buffer has slack behind its end).
    uint32_t v;
    memcpy(&v, in + pos, 4);
    v = __builtin_bswap32(v);
    return (v >> (16 - bit)) & 0xFFFF;
}

inline void Skip(uint32_t& pos, uint32_t& bit, uint32_t n)
{
    bit += n;
    pos += bit >> 3;
    bit &= 7;
}

// Helpers over the state's own position (outside the hot loop).
uint32_t PeekBits() { return Peek16(g_dec->input, g_dec->inPos, g_dec->inBit); }
void SkipBits(uint32_t n) { Skip(g_dec->inPos, g_dec->inBit, n); }
uint32_t ReadBits(uint32_t n)
{
    if (n == 0) return 0;
    uint32_t v = PeekBits() >> (16 - n);
    SkipBits(n);
    return v;
}
uint32_t DecodeSymbol(const HuffmanTable& table)
{
    uint32_t bits;
    uint32_t s = DecodeHuffman(table, PeekBits(), &bits);
    SkipBits(bits);
    return s;
}

bool IsRequestedMember() { return g_pack.found && g_pack.result; }

// Notes what a read brought; after the last one, clears the buffer behind
// the data so that the look-ahead never sees stale bytes.
void NoteRead(uint32_t asked, uint32_t got)
{
    DecoderState& d = *g_dec;
    d.streamRead += got;
    if (got < asked || g_pack.packedLeft == 0) d.inputDone = true;
    if (!d.inputDone) return;
    const uint64_t end = d.streamRead > d.streamBase ? d.streamRead - d.streamBase : 0;
    if (end < sizeof d.input) memset(d.input + end, 0, sizeof d.input - end);
}

// Bytes of packed data left ahead of the input position, slack included;
// negative once the decoder has read past that.
int64_t InputLeft()
{
    const DecoderState& d = *g_dec;
    return static_cast<int64_t>(d.streamRead + kInputSlack) - static_cast<int64_t>(d.streamBase + d.inPos);
}

void RefillInput(bool first)
{
    DecoderState& d = *g_dec;
    if (first) {
        d.streamBase = 0;
        d.streamRead = 0;
        d.inputDone = false;
        d.ranDry = false;
        d.inFill = ReadPackedData(d.input, kInputSize);
        d.inPos = 0;
        NoteRead(kInputSize, d.inFill);
        return;
    }
    // Positions are above kInputSize - kInputKeep here, so the kept tail
    // still holds the bytes the position points at.
    memmove(d.input, d.input + kInputSize - kInputKeep, kInputKeep);
    d.inPos &= kInputKeep - 1;
    d.streamBase += kInputSize - kInputKeep;
    uint32_t n = d.inputDone ? 0 : ReadPackedData(d.input + kInputKeep, kInputSize - kInputKeep);
    d.inFill = n ? n + kInputKeep : d.inPos;
    NoteRead(kInputSize - kInputKeep, n);
}

void ResetDecoder()
{
    DecoderState& d = *g_dec;
    d.inPos = 0;
    d.inBit = 0;
    if (!g_pack.decodedInCall) {
        // A solid member with nothing decoded before it in this call would
        // continue from a fresh window and the state of an earlier call:
        // start it from a clean state instead, tables included.
        memset(&d.mainTable, 0, sizeof d.mainTable);
        memset(&d.distanceTable, 0, sizeof d.distanceTable);
        memset(&d.repeatTable, 0, sizeof d.repeatTable);
        memset(d.audioTable, 0, sizeof d.audioTable);
        memset(d.remembered, 0, sizeof d.remembered);
        d.audio = false;
        d.channels = 1;
    } else if (g_pack.file.flags & kFileSolid) {
        return;
    }
    d.channel = 0;
    d.channelDelta = 0;
    memset(d.audioChannels, 0, sizeof d.audioChannels);
    memset(d.oldDist, 0, sizeof d.oldDist);
    d.oldDistIndex = 0;
    d.lastDist = 0;
    d.lastLength = 0;
    d.writePos = 0;
    d.flushedPos = 0;
    d.unwrittenTail = true;
}

void ReadCodeLengths()
{
    DecoderState& d = *g_dec;
    if (d.inPos > kInputSize - kTableReserve) RefillInput(false);

    const uint32_t v = PeekBits();
    d.audio = (v & 0x8000) != 0;
    if (!(v & 0x4000)) memset(d.remembered, 0, sizeof d.remembered);
    SkipBits(2);

    uint32_t tableSize;
    if (d.audio) {
        d.channels = ((v >> 12) & 3) + 1;
        SkipBits(2);
        if (d.channel >= d.channels) d.channel = 0;
        tableSize = kAudioCodes * d.channels;
    } else {
        tableSize = kMainCodes + kDistanceCodes + kRepeatCodes;
    }

    unsigned char lengthCodeLengths[kLengthCodes];
    for (uint32_t i = 0; i < kLengthCodes; ++i)
        lengthCodeLengths[i] = static_cast<unsigned char>(ReadBits(4));
    BuildHuffman(lengthCodeLengths, &d.lengthTable, kLengthCodes);

    // Entries past the table size are not sent; they are remembered as 0.
    unsigned char lengths[kRememberedLengths] = {};
    uint32_t i = 0;
    while (i < tableSize) {
        if (d.inPos > kInputSize - kLengthReserve) RefillInput(false);
        const uint32_t s = DecodeSymbol(d.lengthTable);
        if (s < 16) {
            lengths[i] = static_cast<unsigned char>((s + d.remembered[i]) & 15);
            ++i;
        } else if (s == 16) {
            uint32_t n = ReadBits(2) + 3;
            // A repeat with nothing before it repeats a length of 0.
            const unsigned char previous = i > 0 ? lengths[i - 1] : 0;
            for (; n > 0 && i < tableSize; --n)
                lengths[i++] = previous;
        } else {
            uint32_t n = s == 17 ? ReadBits(3) + 3 : ReadBits(7) + 11;
            for (; n > 0 && i < tableSize; --n)
                lengths[i++] = 0;
        }
    }

    if (d.audio) {
        for (uint32_t c = 0; c < d.channels; ++c)
            BuildHuffman(lengths + kAudioCodes * c, &d.audioTable[c], kAudioCodes);
    } else {
        BuildHuffman(lengths, &d.mainTable, kMainCodes);
        BuildHuffman(lengths + kMainCodes, &d.distanceTable, kDistanceCodes);
        BuildHuffman(lengths + kMainCodes + kDistanceCodes, &d.repeatTable, kRepeatCodes);
    }
    memcpy(d.remembered, lengths, sizeof d.remembered);
}

void FlushWindow()
{
    DecoderState& d = *g_dec;
    if (!IsRequestedMember()) return;
    const unsigned char* window = g_pack.window;
    const uint32_t from = d.flushedPos & kWindowMask;
    const uint32_t to = d.writePos & kWindowMask;
    const uint32_t n = (to - from) & kWindowMask;
    const uint64_t total = static_cast<uint64_t>(*g_pack.byteCount) + n;
    if (total > g_pack.file.unpSize || total > g_pack.resultCapacity) {
        PACK_LOG("Fatal! Buffer overrun during decompression!");
        d.toProduce = -1;
        return;
    }
    unsigned char* out = g_pack.result + *g_pack.byteCount;
    if (to >= from) {
        memcpy(out, window + from, n);
    } else {
        const uint32_t head = kWindowSize - from;
        memcpy(out, window + from, head);
        memcpy(out + head, window, to);
    }
    *g_pack.byteCount += n;
}

void ReadTrailingTables()
{
    DecoderState& d = *g_dec;
    if (d.inFill < d.inPos + 5) return;
    if (d.audio) {
        if (DecodeSymbol(d.audioTable[d.channel]) == 256) ReadCodeLengths();
    } else {
        if (DecodeSymbol(d.mainTable) == 269) ReadCodeLengths();
    }
}

inline uint64_t Load64(const unsigned char* p)
{
    uint64_t v;
    memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}

// The input position as the step loops keep it: the bits ahead of it sit in
// a 64-bit register, topped up at the start of every step from the byte
// behind those it holds. That byte's place does not depend on the step
// before, so its load overlaps the decoding instead of waiting for it, and
// no branch is needed.
struct BitReader {
    const unsigned char* in;
    uint64_t ahead;      // the bits from the input position on, first bit highest
    uint32_t aheadBits;  // how many are valid (0 to 63); those after are 0 or valid too
    uint32_t next;       // the byte behind the valid bits

    explicit BitReader(const DecoderState& d) : in(d.input), ahead(0), aheadBits(0), next(d.inPos)
    {
        Refill();
        Skip(d.inBit);
    }
    void Store(DecoderState& d) const
    {
        const uint32_t bitPos = next * 8 - aheadBits;
        d.inPos = bitPos >> 3;
        d.inBit = bitPos & 7;
    }
    // At least 56 valid bits afterwards; a step uses at most 51. It reads
    // eight bytes from at most 8 bytes past the input position, which the
    // refill threshold and the buffer's slack keep inside the buffer.
    void Refill()
    {
        ahead |= Load64(in + next) >> aheadBits;
        next += (63 - aheadBits) >> 3;
        aheadBits |= 56;
    }
    void Skip(uint32_t n)
    {
        ahead <<= n;
        aheadBits -= n;
    }
    uint32_t Bits(uint32_t n)
    {
        const uint32_t v = static_cast<uint32_t>(ahead >> 48) >> (16 - n);
        Skip(n);
        return v;
    }
    uint32_t Symbol(const HuffmanTable& t)
    {
        uint32_t n;
        const uint32_t s = DecodeHuffman(t, static_cast<uint32_t>(ahead >> 48), &n);
        Skip(n);
        return s;
    }
};

// One to `steps` audio steps, or fewer when the data or a table ends them.
void AudioSteps(unsigned char* window, uint32_t steps)
{
    DecoderState& d = *g_dec;
    BitReader br(d);
    uint32_t wr = d.writePos;
    int32_t left = d.toProduce;
    // The first step runs even when an overrun has just ended the data: it
    // is the step whose checks found the overrun.
    do {
        br.Refill();
        const uint32_t s = br.Symbol(d.audioTable[d.channel]);
        if (s == 256) {
            br.Store(d);
            d.writePos = wr;
            d.toProduce = left;
            ReadCodeLengths();
            return;
        }
        window[wr++] = PredictAudio(&d.audioChannels[d.channel], &d.channelDelta, s);
        if (++d.channel >= d.channels) d.channel = 0;
        --left;
    } while (--steps > 0 && left >= 0);
    br.Store(d);
    d.writePos = wr;
    d.toProduce = left;
}

// One to `steps` LZ steps, or fewer when the data or a table ends them. The
// positions and the match history stay in locals: window stores would
// otherwise force them back to memory after every byte.
void LzSteps(unsigned char* window, uint32_t steps)
{
    DecoderState& d = *g_dec;
    BitReader br(d);
    uint32_t wr = d.writePos;
    int32_t left = d.toProduce;
    uint32_t oldDist[4] = {d.oldDist[0], d.oldDist[1], d.oldDist[2], d.oldDist[3]};
    uint32_t oldDistIndex = d.oldDistIndex;
    uint32_t lastDist = d.lastDist;
    uint32_t lastLength = d.lastLength;
    bool unwrittenTail = d.unwrittenTail;
    bool newTables = false;

    // The first step runs even when an overrun has just ended the data: it
    // is the step whose checks found the overrun.
    do {
        br.Refill();
        const uint32_t s = br.Symbol(d.mainTable);
        if (s < 256) {
            window[wr++] = static_cast<unsigned char>(s);
            --left;
            continue;
        }

        uint32_t length, distance;
        if (s >= 270) {
            const uint32_t i = s - 270;
            length = kFixed.lengthBase[i] + 3 + br.Bits(kFixed.lengthBits[i]);
            const uint32_t j = br.Symbol(d.distanceTable);
            distance = kFixed.distanceBase[j] + 1 + br.Bits(kFixed.distanceBits[j]);
            if (distance >= 0x2000) ++length;
            if (distance >= 0x40000) ++length;
        } else if (s == 269) {
            newTables = true;
            break;
        } else if (s == 256) {
            length = lastLength;
            distance = lastDist;
        } else if (s < 261) {
            distance = oldDist[(oldDistIndex - (s - 256)) & 3];
            const uint32_t i = br.Symbol(d.repeatTable);
            length = kFixed.lengthBase[i] + 2 + br.Bits(kFixed.lengthBits[i]);
            if (distance >= 0x101) ++length;
            if (distance >= 0x2000) ++length;
            if (distance >= 0x40000) ++length;
        } else {
            const uint32_t i = s - 261;
            distance = kFixed.shortBase[i] + 1 + br.Bits(kFixed.shortBits[i]);
            length = 2;
        }

        lastDist = distance;
        oldDist[oldDistIndex++ & 3] = distance;
        lastLength = length;
        left -= static_cast<int32_t>(length);

        // The window is a ring; the fast paths cover the usual case of a
        // source and destination that do not wrap.
        uint32_t from = (wr - distance) & kWindowMask;
        const uint32_t gap = (wr - from) & kWindowMask;
        if (unwrittenTail && from >= wr) {
            // Before the first wrap, a source at or past the write position
            // lies in never-written space, which reads as zeros.
            memset(window + wr, 0, kWindowSize - wr);
            unwrittenTail = false;
        }
        if (length <= 8 && gap >= 8 && from + 8 <= kWindowSize && wr + 8 <= kWindowSize) {
            // A short match: one 8-byte move, keeping the window bytes past
            // the match's end as they were.
            uint64_t src, old;
            memcpy(&src, window + from, 8);
            memcpy(&old, window + wr, 8);
            const uint64_t keep = length == 8 ? 0 : ~0ull << (8 * length);
            const uint64_t merged = (src & ~keep) | (old & keep);
            memcpy(window + wr, &merged, 8);
            wr += length;
        } else if (from + length <= kWindowSize && wr + length <= kWindowSize) {
            unsigned char* dst = window + wr;
            const unsigned char* src = window + from;
            uint32_t k = 0;
            if (gap == 1 && from < wr) {
                memset(dst, *src, length);  // a run of one byte
                k = length;
            } else if (from >= wr || gap >= 8) {
                // Eight bytes at a time read only bytes already written (or
                // bytes ahead of the destination), so the result is the
                // same as the byte-by-byte rule.
                for (; k + 8 <= length; k += 8) {
                    uint64_t chunk;
                    memcpy(&chunk, src + k, 8);
                    memcpy(dst + k, &chunk, 8);
                }
            }
            for (; k < length; ++k)
                dst[k] = src[k];
            wr += length;
        } else {
            const uint32_t start = wr;
            for (uint32_t k = 0; k < length; ++k) {
                window[wr] = window[from];
                wr = (wr + 1) & kWindowMask;
                from = (from + 1) & kWindowMask;
            }
            if (wr < start) unwrittenTail = false;
        }
    } while (--steps > 0 && left >= 0);

    br.Store(d);
    d.writePos = wr;
    d.toProduce = left;
    memcpy(d.oldDist, oldDist, sizeof oldDist);
    d.oldDistIndex = oldDistIndex;
    d.lastDist = lastDist;
    d.lastLength = lastLength;
    d.unwrittenTail = unwrittenTail;
    if (newTables) ReadCodeLengths();
}

// The three checks at the start of a step cannot fire for a while after
// they have run: a step reads at most 7 input bytes (51 bits: two codes and
// their extra bits) and writes at most 260 window bytes. The steps that are
// certainly clear run without them, in a loop of their own for each mode; a
// table read ends such a run.
void DecodeLoop(unsigned char* window)
{
    DecoderState& d = *g_dec;
    while (d.toProduce >= 0) {
        if (d.writePos >= kWindowSize) {
            d.writePos &= kWindowMask;
            d.unwrittenTail = false;
        }
        if (d.inPos > kInputSize - kStepReserve) RefillInput(false);
        // Data that ends long before the member does: whatever follows
        // would be decoded from nothing.
        uint32_t input = (kInputSize - kStepReserve - d.inPos) / kMaxStepInput;
        if (d.inputDone) {
            const int64_t left = InputLeft();
            if (left < 0) {
                d.ranDry = true;
                break;
            }
            input = std::min(input, static_cast<uint32_t>(left / kMaxStepInput));
        }
        if (((d.flushedPos - d.writePos) & kWindowMask) < kFlushMargin && d.flushedPos != d.writePos) {
            FlushWindow();
            d.flushedPos = d.writePos;
        }

        const uint32_t wr = d.writePos;
        const uint32_t room = d.flushedPos == wr ? kWindowSize : (d.flushedPos - wr) & kWindowMask;
        const uint32_t output = (room - kFlushMargin) / kMaxStepOutput;
        const uint32_t end = (kWindowSize - 1 - wr) / kMaxStepOutput;
        const uint32_t steps = 1 + std::min(input, std::min(output, end));
        if (d.audio) {
            AudioSteps(window, steps);
        } else {
            LzSteps(window, steps);
        }
    }
}

}  // namespace

bool Decompress20(unsigned char* window)
{
    DecoderState& d = *g_dec;
    ResetDecoder();
    g_pack.decodedInCall = true;
    RefillInput(true);
    if (!(g_pack.file.flags & kFileSolid)) ReadCodeLengths();
    d.toProduce = static_cast<int32_t>(g_pack.file.unpSize) - 1;
    DecodeLoop(window);
    if (!d.ranDry) ReadTrailingTables();
    FlushWindow();
    d.flushedPos = d.writePos;
    return !d.ranDry;
}

Decompress20State* CreateDecompress20State() { return new Decompress20State(); }

void DestroyDecompress20State(Decompress20State* state) { delete state; }

void UseDecompress20State(Decompress20State* state) { g_dec = state ? state : &g_ownState; }

uint64_t Decompress20MostOutput(uint32_t packedBytes)
{
    // Every step takes at least one bit and writes at most kMaxStepOutput
    // bytes; the decoder stops within one step of running past the slack.
    const uint64_t bits = (static_cast<uint64_t>(packedBytes) + kInputSlack + kMaxStepInput) * 8;
    return (bits + 1) * kMaxStepOutput;
}
