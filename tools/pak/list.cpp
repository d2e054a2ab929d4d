/*
 * Lists every block of a pack that is read whole into memory. PackListBlocks walks the blocks and
 * calls CollectBlock for each one, which appends a copy to the vector passed as context. After the
 * header row, PrintBlock prints the blocks in the order they were collected. Blocks of type 0x74
 * get a full member row; every other type gets a one-line bracketed note with its offset and
 * header size.
 */
#include <cstdio>
#include <vector>

#include "data/rarpack/pack_list.h"
#include "tools/pak/commands.h"
#include "tools/pak/pak_common.h"

namespace {

void CollectBlock(const PackBlockInfo& b, void* context)
{
    static_cast<std::vector<PackBlockInfo>*>(context)->push_back(b);
}

void PrintBlock(const PackBlockInfo& b)
{
    if (b.type != 0x74) {
        printf("[block type 0x%02x at %u, header %u bytes%s]\n", b.type, b.offset, b.headSize,
               b.type == 0x77 ? ", sub-block" : "");
        return;
    }
    // The version value is shown as tens and units, so 29 prints as 2.9. Flag bit 0x0010 shows
    // "solid" and bit 0x0004 shows "encrypted".
    printf("%-32s %10u %10u  %s  %u.%u  %-5s %-9s %08x\n", PrintableName(b.name).c_str(), b.packSize, b.unpSize,
           b.method == 0x30 ? "stored" : "lz    ", b.unpVer / 10, b.unpVer % 10, (b.flags & 0x0010) ? "solid" : "-",
           (b.flags & 0x0004) ? "encrypted" : "-", b.fileCrc);
}

}  // namespace

int CommandList(int argc, char** argv)
{
    PakOptions options;
    if (int status = ParsePakOptions(argc, argv, "", 1, "list PACK", &options)) return status;
    PackFile pack;
    if (!LoadPackFile(options.positional[0], &pack)) return 1;
    std::vector<PackBlockInfo> blocks;
    // A negative result stops the command before the header row, so a pack that cannot be parsed
    // prints only the error.
    if (PackListBlocks(pack.memory, CollectBlock, &blocks) < 0) {
        PrintError("%s is not a RAR archive", options.positional[0]);
        return 1;
    }
    printf("%-32s %10s %10s  %-6s  %-3s  %-5s %-9s %-8s\n", "Name", "Packed", "Unpacked", "Method", "Ver", "Solid",
           "Encrypted", "CRC-32");
    for (const PackBlockInfo& b : blocks)
        PrintBlock(b);
    return 0;
}
