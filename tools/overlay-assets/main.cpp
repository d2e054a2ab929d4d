// overlay-assets OUTDIR SOURCE: writes the overlay's default font and
// pictures under OUTDIR/debug/ and the C++ table that builds them into the
// player as SOURCE.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/overlay-assets/overlay_assets.h"

namespace {

// Through a temporary name and a rename, so an interrupted run leaves no
// half file for the build to take as done.
bool WriteFile(const std::string& path, const void* bytes, size_t size)
{
    std::string temp = path + ".tmp";
    FILE* f = fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(bytes, 1, size, f) == size;
    ok = fclose(f) == 0 && ok;
    if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) remove(temp.c_str());
    return ok;
}

bool MakeDir(const std::string& path) { return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: overlay-assets OUTDIR SOURCE.cpp\n");
        return 2;
    }
    std::vector<OverlayAsset> files;
    std::string error;
    if (!BuildOverlayAssets(files, error)) {
        fprintf(stderr, "overlay-assets: %s\n", error.c_str());
        return 1;
    }
    const std::string dir = argv[1];
    if (!MakeDir(dir) || !MakeDir(dir + "/debug")) {
        fprintf(stderr, "overlay-assets: cannot create %s/debug: %s\n", dir.c_str(), strerror(errno));
        return 1;
    }
    for (const OverlayAsset& f : files) {
        std::string path = dir + "/" + f.name;
        if (!WriteFile(path, f.bytes.data(), f.bytes.size())) {
            fprintf(stderr, "overlay-assets: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::string source = EmbeddedSource(files);
    if (!WriteFile(argv[2], source.data(), source.size())) {
        fprintf(stderr, "overlay-assets: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
