#ifndef QUORVEX_DATA_RARPACK_PACK_LIST_H
#define QUORVEX_DATA_RARPACK_PACK_LIST_H

#include <cstdint>

#include "data/rarpack/pack_reader.h"

// What the block walk sees of one block, for tools that show an archive.
struct PackBlockInfo {
    uint32_t offset;
    uint8_t type;
    uint16_t flags;
    uint16_t headSize;
    uint32_t packSize;
    uint32_t unpSize;
    uint32_t fileCrc;
    uint8_t unpVer;
    uint8_t method;
    bool solidArchive;
    char name[260];  // file blocks only; at most 259 bytes of the stored name
};

using PackBlockVisitor = void (*)(const PackBlockInfo& block, void* context);

// Walks every block of the archive (marker and main header first) and calls
// `visit` for each. Returns the number of blocks seen, or -1 when the archive
// does not start with a RAR marker and main header. Stops at the first block
// that cannot be read whole or does not move forward.
int PackListBlocks(const PackMemory& archive, PackBlockVisitor visit, void* context);

#endif
