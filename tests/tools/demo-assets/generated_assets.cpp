/*
 * Builds the demo's assets once per test process and looks files up by name; a failed build prints
 * its error and aborts.
 */
#include "tests/tools/demo-assets/generated_assets.h"

#include <cstdio>
#include <cstdlib>

const std::vector<AssetFile>& GeneratedAssets()
{
    static const std::vector<AssetFile> files = [] {
        std::vector<AssetFile> built;
        std::string error;
        if (!BuildAssets(built, error)) {
            std::fprintf(stderr, "BuildAssets failed: %s\n", error.c_str());
            std::abort();
        }
        return built;
    }();
    return files;
}

const std::vector<uint8_t>& AssetBytes(const std::string& name)
{
    // A static empty vector keeps the returned reference valid for an unknown name.
    static const std::vector<uint8_t> none;
    for (const AssetFile& f : GeneratedAssets())
        if (f.name == name) return f.bytes;
    return none;
}
