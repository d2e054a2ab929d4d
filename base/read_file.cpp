/*
 * Appends a file to a vector in 64 KiB blocks. Earlier contents stay in place, and on a read error
 * the bytes already read stay appended.
 */
#include "base/read_file.h"

#include <cstdio>

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>* bytes)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char block[65536];
    size_t n;
    while ((n = fread(block, 1, sizeof block, f)) > 0)
        bytes->insert(bytes->end(), block, block + n);
    const bool ok = !ferror(f);
    fclose(f);
    return ok;
}
