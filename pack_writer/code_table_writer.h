#ifndef QUORVEX_PACK_WRITER_CODE_TABLE_WRITER_H
#define QUORVEX_PACK_WRITER_CODE_TABLE_WRITER_H

#include <cstdint>

#include "pack_writer/bit_writer.h"
#include "pack_writer/rar20_codes.h"
#include "pack_writer/reader_model.h"

// One set of code tables as a table block carries it: either the three LZ
// tables (374 lengths) or one audio table per channel (257 each).
struct TableSet {
    bool audio = false;
    int channels = 1;
    uint8_t lengths[rar20::kRememberedSize] = {};

    int Size() const { return audio ? rar20::kAudioSymbols * channels : rar20::kLzTableSize; }
};

bool SameTables(const TableSet& a, const TableSet& b);

// Bits of the table block for `t` (header, code-length code, lengths), coded
// as changes to `remembered` when `deltaAllowed` and that is shorter.
uint64_t TableBits(const TableSet& t, const uint8_t* remembered, bool deltaAllowed);

// Writes the table block and updates `remembered` the way the reader does.
void WriteTable(BitWriter* out, ReaderModel* model, const TableSet& t, uint8_t* remembered, bool deltaAllowed);

#endif
