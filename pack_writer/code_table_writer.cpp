/*
 * Sizes and writes table blocks. MakePlan turns the lengths into run-length symbols against a
 * base, builds a limited code for those symbols and sums the bits. TableBits and WriteTable make
 * the same two plans and take the delta one only when it is strictly shorter, so the size
 * predicted is the size written.
 */
#include "pack_writer/code_table_writer.h"

#include <cstring>
#include <vector>

#include "pack_writer/huffman_builder.h"

namespace {

struct LengthSym {
    uint8_t sym;
    uint8_t bits;
    uint8_t extra;
};

// Run-length form of the lengths: 0..15 add to the base, 16 repeats the
// previous length 3..6 times, 17 and 18 write runs of zeros.
void RunLengths(const uint8_t* len, const uint8_t* base, int n, std::vector<LengthSym>* out)
{
    out->clear();
    int i = 0;
    while (i < n) {
        uint8_t v = len[i];
        // Zero runs are tried first. Runs of 11 or more use symbol 18, at most 138 per symbol, so
        // 200 zeros give 138 and then 62. Runs of 3 to 10 use 17, and shorter runs fall through.
        if (v == 0) {
            int run = 1;
            while (i + run < n && len[i + run] == 0)
                ++run;
            if (run >= 11) {
                int r = run < 138 ? run : 138;
                out->push_back({18, 7, static_cast<uint8_t>(r - 11)});
                i += r;
                continue;
            }
            if (run >= 3) {
                int r = run < 10 ? run : 10;
                out->push_back({17, 3, static_cast<uint8_t>(r - 3)});
                i += r;
                continue;
            }
        }
        // The run counts from i itself, so three more copies of the previous length are needed,
        // and one symbol 16 covers at most 6.
        if (i > 0 && v == len[i - 1]) {
            int run = 0;
            while (i + run < n && len[i + run] == v)
                ++run;
            if (run >= 3) {
                int r = run < 6 ? run : 6;
                out->push_back({16, 2, static_cast<uint8_t>(r - 3)});
                i += r;
                continue;
            }
        }
        // Otherwise the symbol is the difference from the base modulo 16; for example, length 5 on
        // base 7 gives 14.
        out->push_back({static_cast<uint8_t>((v - base[i]) & 15), 0, 0});
        ++i;
    }
}

struct Plan {
    std::vector<LengthSym> syms;
    uint8_t codeLengths[rar20::kLengthCodeSymbols];
    uint64_t bits;
};

void MakePlan(const TableSet& t, const uint8_t* base, Plan* plan)
{
    RunLengths(t.lengths, base, t.Size(), &plan->syms);
    uint32_t freq[rar20::kLengthCodeSymbols] = {};
    uint64_t extra = 0;
    for (const auto& s : plan->syms) {
        ++freq[s.sym];
        extra += s.bits;
    }
    BuildCodeLengths(freq, rar20::kLengthCodeSymbols, rar20::kMaxCodeLength, plan->codeLengths);
    // Two flag bits, two channel bits for audio, four bits per code-length entry, the extra bits
    // of symbols 16 to 18, and the coded symbols.
    plan->bits = 2 + (t.audio ? 2 : 0) + 4 * rar20::kLengthCodeSymbols + extra +
                 CodedBits(freq, plan->codeLengths, rar20::kLengthCodeSymbols);
}

const uint8_t kZeros[rar20::kRememberedSize] = {};

}  // namespace

bool SameTables(const TableSet& a, const TableSet& b)
{
    // Channels count only for audio blocks, and lengths past a.Size() are not compared.
    if (a.audio != b.audio || (a.audio && a.channels != b.channels)) return false;
    return memcmp(a.lengths, b.lengths, a.Size()) == 0;
}

uint64_t TableBits(const TableSet& t, const uint8_t* remembered, bool deltaAllowed)
{
    Plan fresh;
    MakePlan(t, kZeros, &fresh);
    if (!deltaAllowed) return fresh.bits;
    Plan delta;
    MakePlan(t, remembered, &delta);
    return delta.bits < fresh.bits ? delta.bits : fresh.bits;
}

void WriteTable(BitWriter* out, ReaderModel* model, const TableSet& t, uint8_t* remembered, bool deltaAllowed)
{
    Plan fresh;
    MakePlan(t, kZeros, &fresh);
    Plan delta;
    bool useDelta = false;
    if (deltaAllowed) {
        MakePlan(t, remembered, &delta);
        useDelta = delta.bits < fresh.bits;
    }
    const Plan& p = useDelta ? delta : fresh;

    // The model sees the bit position at the block start and again before each length symbol.
    model->Check(out->BitCount(), ReaderModel::kTableThreshold);
    out->Put(t.audio ? 1 : 0, 1);
    out->Put(useDelta ? 1 : 0, 1);
    if (t.audio) out->Put(static_cast<uint32_t>(t.channels - 1), 2);
    for (int i = 0; i < rar20::kLengthCodeSymbols; ++i)
        out->Put(p.codeLengths[i], 4);
    uint16_t codes[rar20::kLengthCodeSymbols];
    BuildCanonicalCodes(p.codeLengths, rar20::kLengthCodeSymbols, codes);
    for (const auto& s : p.syms) {
        model->Check(out->BitCount(), ReaderModel::kLengthThreshold);
        out->Put(codes[s.sym], p.codeLengths[s.sym]);
        out->Put(s.extra, s.bits);
    }
    // Entries past this set's Size() are cleared rather than kept from an earlier, larger set.
    memset(remembered, 0, rar20::kRememberedSize);
    memcpy(remembered, t.lengths, t.Size());
}
