#include <cstdlib>
#include <cstring>

#include "data/rarpack/crc32.h"
#include "data/rarpack/pack_reader.h"
#include "data/rarpack/rar_format.h"
#include "fuzz/entries/fuzz_entries.h"
#include "tests/support/rar_builder.h"

// Input: 3 bytes of unpacked size (little-endian, so at most 16 MB), one
// byte of form, then the packed stream. Form bit 0: the stream is split in
// two members of a solid archive at the position given by the next two
// bytes, and the second (which continues the first one's state) is
// extracted. The member CRC is that of zeros, so nearly every stream fails
// its check: the point is everything before it.
void FuzzDecompressor(const uint8_t* data, size_t size)
{
    if (size < 4) return;
    const uint32_t unpSize = data[0] | data[1] << 8 | data[2] << 16;
    const bool solid = data[3] & 1;
    data += 4;
    size -= 4;
    size_t split = 0;
    if (solid) {
        if (size < 2) return;
        split = (data[0] | data[1] << 8);
        data += 2;
        size -= 2;
        if (split > size) split = size;
    }
    const rartest::Bytes first(data, data + split);
    const rartest::Bytes second(data + split, data + size);

    rartest::ArchiveBuilder archive(solid ? kMainSolid : 0);
    rartest::FileEntry f = rartest::Compressed("a", first, {});
    f.unpSize = unpSize;
    if (solid) {
        archive.File(f);
        f.flags |= kFileSolid;
    }
    f.name = "b";
    f.packed = second;
    archive.File(f);

    PackMemory pack{archive.bytes.data(), static_cast<uint32_t>(archive.bytes.size()), 0};
    unsigned char* out = nullptr;
    uint32_t got = 0;
    PackExtract(&out, &got, "b", &pack, nullptr);
    free(out);
}
