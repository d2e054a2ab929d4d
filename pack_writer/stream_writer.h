#ifndef QUORVEX_PACK_WRITER_STREAM_WRITER_H
#define QUORVEX_PACK_WRITER_STREAM_WRITER_H

#include <cstdint>
#include <vector>

#include "pack_writer/bit_writer.h"
#include "pack_writer/code_table_writer.h"
#include "pack_writer/member_coder.h"
#include "pack_writer/reader_model.h"

// Writes the packed data of the members of one chain (a single member, or all
// members of a solid archive) while keeping track of what the decoder holds:
// tables in force, remembered lengths, mode and audio channel.
class StreamWriter {
public:
    // Starts a member; `first` for the member that opens a chain, whose data
    // begins with its tables.
    void BeginMember(bool first);
    // Room for about `bytes` of output, when known, so that it does not
    // grow by copies.
    void Reserve(size_t bytes) { out_.Bytes().reserve(bytes); }
    // Writes `blocks`, whose ranges index the symbols of `symbols`.
    void WriteBlocks(const MemberPlan& symbols, const std::vector<BlockPlan>& blocks);
    // Ends the member. `next` is the tables the following member of the
    // chain starts with (none at the chain's end); a change is written behind
    // the member's data where the reader looks for it. `blockSize` 16 pads
    // for the cipher, and the padding is made harmless to that look.
    std::vector<uint8_t> EndMember(const TableSet* next, int blockSize);

    const TableSet* Current() const { return haveTables_ ? &current_ : nullptr; }

private:
    void ChangeTables(const TableSet& t, bool atChainStart);
    void PutChangeSymbol();
    void PutHarmlessSymbol();
    bool CanDelta(const TableSet& t) const;

    BitWriter out_;
    ReaderModel model_;
    bool atMemberStart_ = false;
    bool firstMember_ = false;
    TableSet current_;
    bool haveTables_ = false;
    uint8_t remembered_[rar20::kRememberedSize] = {};
    int channel_ = 0;
    uint16_t codes_[rar20::kRememberedSize] = {};
};

#endif
