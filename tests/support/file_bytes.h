#ifndef QUORVEX_TESTS_SUPPORT_FILE_BYTES_H
#define QUORVEX_TESTS_SUPPORT_FILE_BYTES_H

// Header-only so that test programs linking only the layer under test can
// use it too.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The whole file; empty when it cannot be opened.
inline std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    unsigned char block[65536];
    size_t n;
    while ((n = fread(block, 1, sizeof block, f)) > 0)
        bytes.insert(bytes.end(), block, block + n);
    fclose(f);
    return bytes;
}

#endif
