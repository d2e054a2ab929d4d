#include <cstdlib>
#include <string>
#include <vector>

#include "data/rarpack/pack_list.h"
#include "data/rarpack/pack_reader.h"
#include "fuzz/entries/fuzz_entries.h"

namespace {

void CollectName(const PackBlockInfo& block, void* context)
{
    if (block.type == 0x74) static_cast<std::vector<std::string>*>(context)->push_back(block.name);
}

void ExtractOne(PackMemory* pack, const char* name, const char* password)
{
    unsigned char* out = nullptr;
    uint32_t size = 0;
    if (PackExtract(&out, &size, name, pack, password)) {
        // Touch every byte, so that a size larger than the block shows.
        volatile unsigned char sum = 0;
        for (uint32_t i = 0; i < size; ++i)
            sum = static_cast<unsigned char>(sum + out[i]);
    }
    free(out);
}

}  // namespace

void FuzzPackReader(const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX) return;
    PackMemory pack{data, static_cast<uint32_t>(size), 0};
    std::vector<std::string> names;
    PackListBlocks(pack, CollectName, &names);
    // A hostile pack may hold many members; each extraction walks from the
    // start, so a few dozen are enough to reach every kind of block.
    if (names.size() > 32) names.resize(32);
    for (const std::string& name : names)
        ExtractOne(&pack, name.c_str(), QUORVEX_PACK_PASSWORD);
    ExtractOne(&pack, "no such member", nullptr);
}
