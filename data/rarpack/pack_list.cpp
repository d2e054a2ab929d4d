/*
 * Walks the blocks of a RAR archive image behind its main header, passing each block's base fields
 * and, for file blocks, the stored name to the visitor.
 */
#include "data/rarpack/pack_list.h"

#include <cstring>

#include "base/little_endian.h"
#include "data/rarpack/rar_format.h"

int PackListBlocks(const PackMemory& archive, PackBlockVisitor visit, void* context)
{
    const unsigned char* d = archive.data;
    const uint64_t size = archive.size;
    if (!d || size < 20) return -1;
    if (memcmp(d, kRarMarker, 7) != 0 && memcmp(d, kPellaxMarker, 7) != 0) return -1;
    const bool solid = (Get16(d + 10) & kMainSolid) != 0;
    // Bytes 10 and 12 are the main header's flags and size, as that header starts behind the
    // 7-byte marker; the walk begins right after it.
    uint64_t pos = 7 + static_cast<uint64_t>(Get16(d + 12));

    int count = 0;
    while (pos + 7 <= size) {
        const unsigned char* b = d + pos;
        PackBlockInfo info = {};
        info.offset = static_cast<uint32_t>(pos);
        info.type = b[2];
        info.flags = Get16(b + 3);
        info.headSize = Get16(b + 5);
        info.solidArchive = solid;
        if (info.headSize < 7) break;
        // Size fields are only read when 32 header bytes fit in the image; otherwise packSize
        // stays 0 and adds nothing to the step.
        const bool full = pos + 32 <= size;
        if (full) {
            info.packSize = Get32(b + 7);
            info.unpSize = Get32(b + 11);
            info.fileCrc = Get32(b + 16);
            info.unpVer = b[24];
            info.method = b[25];
        }
        if (info.type == kBlockFile) {
            if (!full) break;
            uint32_t take = Get16(b + 26);
            if (take > kMaxMemberName) take = kMaxMemberName;
            if (pos + 32 + take > size) break;
            memcpy(info.name, b + 32, take);
            info.name[take] = 0;
        }
        uint64_t next = pos + info.headSize;
        if (info.flags & kLongBlock) next += info.packSize;
        visit(info, context);
        ++count;
        if (next <= pos) break;
        pos = next;
    }
    return count;
}
