#ifndef QUORVEX_PACK_WRITER_MEMBER_CODER_H
#define QUORVEX_PACK_WRITER_MEMBER_CODER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pack_writer/audio_encoder.h"
#include "pack_writer/code_table_writer.h"
#include "pack_writer/lz_encoder.h"

// A member's coded form before any bit is written: the symbols of LZ or audio
// mode, cut into blocks that each carry their own code tables.

struct LzOp {
    uint16_t main;
    uint16_t aux;   // distance or repeat-length symbol; kNoAux when none
    uint8_t bitsA;  // extra bits right after the main symbol
    uint8_t bitsB;  // extra bits after the aux symbol
    uint32_t extraA;
    uint32_t extraB;
};
constexpr uint16_t kNoAux = 0xFFFF;

// Codes one token the way the decoder will read it back, updating `h`.
LzOp MakeLzOp(const uint8_t* data, size_t pos, const LzToken& t, LzHistory* h);

struct BlockPlan {
    size_t begin;
    size_t end;
    TableSet tables;
};

struct MemberPlan {
    bool audio = false;
    int channels = 1;
    std::vector<LzOp> lzOps;
    std::vector<AudioOp> audioOps;
    std::vector<BlockPlan> blocks;
    uint64_t bits = 0;  // estimated packed size in bits
    // Where the blocks were planned: with no tables before them, and
    // whether another table change may follow.
    bool plannedFirst = false;
    bool plannedChangeFollows = false;
    LzHistory historyAfter;
    AudioState audioAfter;
};

struct PlanContext {
    const TableSet* tablesBefore;  // tables in force before the member; none at a chain start
    bool changeFollows;            // another table change may come after the member
    int level;
};

void PlanLzBlocks(MemberPlan* plan, const PlanContext& ctx);
void PlanAudioBlocks(MemberPlan* plan, const PlanContext& ctx);

// Adds the symbols of `op` to counts indexed like TableSet::lengths.
void CountLzOp(const LzOp& op, uint32_t* counts);

// Lengths for one block from symbol counts (indexed like TableSet::lengths).
void LengthsFromCounts(const uint32_t* counts, TableSet* t);

#endif
