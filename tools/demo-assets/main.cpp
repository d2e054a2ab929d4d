// demo-assets OUTDIR: writes the sample demo's textures, music and timing.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/demo-assets/assets.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo-assets OUTDIR\n");
        return 2;
    }
    std::vector<AssetFile> files;
    std::string error;
    if (!BuildAssets(files, error) || !WriteAssets(files, argv[1], error)) {
        std::fprintf(stderr, "demo-assets: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
