/*
 * Tests a pack by extracting each member into memory in pack order, printing OK or FAILED with the
 * member's size, and then printing a count of failures. CollectMember keeps only the names of
 * blocks of type 0x74. One PackChain is shared by every extraction and destroyed at the end.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/rarpack/pack_list.h"
#include "tools/pak/commands.h"
#include "tools/pak/pak_common.h"

namespace {

void CollectMember(const PackBlockInfo& b, void* context)
{
    if (b.type == 0x74) static_cast<std::vector<std::string>*>(context)->push_back(b.name);
}

}  // namespace

int CommandTest(int argc, char** argv)
{
    PakOptions options;
    if (int status = ParsePakOptions(argc, argv, "pPv", 1, "test PACK [-p PASSWORD | -P FILE] [-v]", &options))
        return status;
    const char* packPath = options.positional[0];
    PackFile pack;
    if (!LoadPackFile(packPath, &pack)) return 1;
    std::vector<std::string> members;
    if (PackListBlocks(pack.memory, CollectMember, &members) < 0) {
        PrintError("%s is not a RAR archive", packPath);
        return 1;
    }

    int failed = 0;
    ShowReaderDiagnostics(options.verbose);
    // Members in pack order: a solid chain is decoded once.
    PackChain* chain = CreatePackChain();
    for (const std::string& name : members) {
        unsigned char* data = nullptr;
        uint32_t size = 0;
        const int ok = PackExtract(&data, &size, name.c_str(), &pack.memory, options.Password(), chain);
        printf("%-6s %s (%u bytes)\n", ok ? "OK" : "FAILED", PrintableName(name.c_str()).c_str(), size);
        // The buffer is freed whether the extraction succeeded or failed; when data is still null,
        // free does nothing.
        free(data);
        if (!ok) ++failed;
    }
    DestroyPackChain(chain);
    ShowReaderDiagnostics(false);
    printf("%d of %zu members failed\n", failed, members.size());
    // Exit status is 1 when even one member failed and 0 otherwise, so a pack with no members
    // passes.
    return failed ? 1 : 0;
}
