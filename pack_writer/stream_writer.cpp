/*
 * Writes each member's packed bit stream in a chain. BeginMember resets the bit buffer and the
 * reader model for each member, while the tables in force, their codes and the audio channel carry
 * over from one member to the next. WriteBlocks emits each block's symbols and switches tables
 * through ChangeTables only where a block's tables differ. EndMember settles what follows the last
 * symbol: a table change for the next member, padding the reader model says will be looked at, and
 * padding to the cipher block size. Each member takes BeginMember, optionally WriteBlocks, then
 * EndMember.
 */
#include "pack_writer/stream_writer.h"

#include "pack_writer/huffman_builder.h"

using namespace rar20;

void StreamWriter::BeginMember(bool first)
{
    out_ = BitWriter();
    model_ = ReaderModel();
    atMemberStart_ = true;
    firstMember_ = first;
}

bool StreamWriter::CanDelta(const TableSet& t) const
{
    // A delta against the remembered lengths needs tables already written and the same mode; audio
    // also needs no more channels than are in force now.
    return haveTables_ && current_.audio == t.audio && (!t.audio || t.channels <= current_.channels);
}

void StreamWriter::PutChangeSymbol()
{
    model_.Check(out_.BitCount(), ReaderModel::kStepThreshold);
    if (current_.audio) {
        // In audio mode each channel has its own table, so the change symbol is coded in the table
        // of the channel due next.
        int at = kAudioSymbols * channel_ + kAudioNewTable;
        out_.Put(codes_[at], current_.lengths[at]);
    } else {
        out_.Put(codes_[kSymNewTable], current_.lengths[kSymNewTable]);
    }
}

void StreamWriter::PutHarmlessSymbol()
{
    // Takes the first symbol with a code in the table in force (the current channel's, for audio),
    // skipping the LZ table-change symbol.
    int base = current_.audio ? kAudioSymbols * channel_ : 0;
    int count = current_.audio ? 256 : kMainSymbols;
    for (int s = 0; s < count; ++s) {
        if (!current_.audio && s == kSymNewTable) continue;
        if (current_.lengths[base + s]) {
            out_.Put(codes_[base + s], current_.lengths[base + s]);
            return;
        }
    }
}

void StreamWriter::ChangeTables(const TableSet& t, bool atChainStart)
{
    // At the chain's start the reader takes tables with no change symbol before them, and they
    // cannot be a delta.
    if (!atChainStart) PutChangeSymbol();
    WriteTable(&out_, &model_, t, remembered_, !atChainStart && CanDelta(t));
    current_ = t;
    haveTables_ = true;
    if (t.audio) {
        // A channel index past the new channel count starts again at 0.
        if (channel_ >= t.channels) channel_ = 0;
        for (int c = 0; c < t.channels; ++c)
            BuildCanonicalCodes(t.lengths + kAudioSymbols * c, kAudioSymbols, codes_ + kAudioSymbols * c);
    } else {
        BuildCanonicalCodes(t.lengths, kMainSymbols, codes_);
        BuildCanonicalCodes(t.lengths + kMainSymbols, kDistSymbols, codes_ + kMainSymbols);
        BuildCanonicalCodes(t.lengths + kMainSymbols + kDistSymbols, kRepLenSymbols,
                            codes_ + kMainSymbols + kDistSymbols);
    }
}

void StreamWriter::WriteBlocks(const MemberPlan& plan, const std::vector<BlockPlan>& blocks)
{
    for (const BlockPlan& b : blocks) {
        // Only the first member's first block opens the chain; later blocks change tables only
        // when theirs differ from those in force.
        bool chainStart = atMemberStart_ && firstMember_;
        if (chainStart || !haveTables_ || !SameTables(current_, b.tables)) ChangeTables(b.tables, chainStart);
        atMemberStart_ = false;
        if (plan.audio) {
            for (size_t i = b.begin; i < b.end; ++i) {
                const AudioOp& op = plan.audioOps[i];
                model_.Check(out_.BitCount(), ReaderModel::kStepThreshold);
                int at = kAudioSymbols * op.channel + op.symbol;
                out_.Put(codes_[at], current_.lengths[at]);
                // Channels take turns, so after each op the next is op.channel + 1, wrapping at
                // the channel count.
                channel_ = op.channel + 1 < current_.channels ? op.channel + 1 : 0;
            }
        } else {
            const uint16_t* distCodes = codes_ + kMainSymbols;
            const uint16_t* repCodes = codes_ + kMainSymbols + kDistSymbols;
            const uint8_t* distLens = current_.lengths + kMainSymbols;
            const uint8_t* repLens = current_.lengths + kMainSymbols + kDistSymbols;
            for (size_t i = b.begin; i < b.end; ++i) {
                const LzOp& op = plan.lzOps[i];
                model_.Check(out_.BitCount(), ReaderModel::kStepThreshold);
                out_.Put(codes_[op.main], current_.lengths[op.main]);
                out_.Put(op.extraA, op.bitsA);
                if (op.aux != kNoAux) {
                    // Main symbols from kSymMatchFirst on take their aux code from the distance
                    // table, lower ones from the repeat-length table.
                    if (op.main >= kSymMatchFirst) out_.Put(distCodes[op.aux], distLens[op.aux]);
                    else out_.Put(repCodes[op.aux], repLens[op.aux]);
                }
                out_.Put(op.extraB, op.bitsB);
            }
        }
    }
}

std::vector<uint8_t> StreamWriter::EndMember(const TableSet* next, int blockSize)
{
    if (atMemberStart_ && firstMember_) {
        // A chain that opens with an empty member still starts with tables:
        // those the next member needs, or an empty set.
        TableSet empty;
        ChangeTables(next ? *next : empty, true);
        atMemberStart_ = false;
    }
    const uint64_t endBit = out_.BitCount();
    // The change goes behind the data, judged by a copy of the model as it stood at the member's
    // last symbol.
    if (next && !(haveTables_ && SameTables(current_, *next))) {
        ReaderModel atEnd = model_;
        ChangeTables(*next, false);
        out_.Align();
        // The reader looks behind the data only when its buffer shows five
        // more bytes; a slide that found nothing to read shows too few, and
        // a few more bytes make it read something.
        while (!atEnd.SeenByPackReader(endBit, out_.Bytes().size()))
            out_.Put(0, 8);
    } else if (blockSize > 1) {
        // E.g. 100 bytes with blockSize 16 pad to 112; if a reader would then find five bytes past
        // endBit, it decodes one more symbol, so a coded symbol is put there rather than zeros.
        uint64_t size = (out_.BitCount() + 7) / 8;
        uint64_t padded = (size + blockSize - 1) / blockSize * blockSize;
        if (haveTables_ && (model_.SeenByPackReader(endBit, padded) || ReaderModel::SeenByOthers(endBit, padded)))
            PutHarmlessSymbol();
    }
    out_.Align();
    // Zero bytes bring the size to a multiple of blockSize for the cipher.
    if (blockSize > 1)
        while (out_.Bytes().size() % blockSize)
            out_.Put(0, 8);
    return std::move(out_.Bytes());
}
