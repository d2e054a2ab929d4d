#include "data/rarpack/pack_list.h"

#include <cstring>

namespace {

inline uint16_t Get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Get32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

int PackListBlocks(const PackMemory& archive, PackBlockVisitor visit, void* context)
{
    static const unsigned char kRar[7] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
    const unsigned char* d = archive.data;
    const uint64_t size = archive.size;
    if (!d || size < 20) return -1;
    if (memcmp(d, kRar, 7) != 0 && memcmp(d, "Pellax!", 7) != 0) return -1;
    const bool solid = (Get16(d + 10) & 0x0008) != 0;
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
        const bool full = pos + 32 <= size;
        if (full) {
            info.packSize = Get32(b + 7);
            info.unpSize = Get32(b + 11);
            info.fileCrc = Get32(b + 16);
            info.unpVer = b[24];
            info.method = b[25];
        }
        if (info.type == 0x74) {
            if (!full) break;
            uint32_t take = Get16(b + 26);
            if (take > 259) take = 259;
            if (pos + 32 + take > size) break;
            memcpy(info.name, b + 32, take);
            info.name[take] = 0;
        }
        uint64_t next = pos + info.headSize;
        if (info.flags & 0x8000) next += info.packSize;
        visit(info, context);
        ++count;
        if (next <= pos) break;
        pos = next;
    }
    return count;
}
