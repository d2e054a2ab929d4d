/*
 * Shared helpers for the pack tests. Extract runs PackExtract on an archive held in memory and
 * collects every log line through a temporary sink. It then copies the result into an Extraction
 * and frees the block PackExtract returned. Text turns a string into Bytes. DumpArchive optionally
 * saves each archive that Extract is given.
 */
#ifndef QUORVEX_TESTS_DATA_PACK_TEST_UTIL_H
#define QUORVEX_TESTS_DATA_PACK_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/rarpack/pack_reader.h"
#include "tests/support/rar_builder.h"
#include "tests/support/rar_fixtures.h"

namespace packtest {

using rartest::Bytes;

struct Extraction {
    int ok = 0;
    bool outputNull = true;
    // Starts nonzero so the tests' size checks show that PackExtract wrote the size.
    uint32_t size = 0xDEADBEEF;
    Bytes data;
    std::vector<std::string> log;

    // True when one log line equals line exactly; Count gives how many do.
    bool Logged(const std::string& line) const
    {
        for (const auto& l : log)
            if (l == line) return true;
        return false;
    }
    int Count(const std::string& line) const
    {
        int n = 0;
        for (const auto& l : log)
            n += l == line;
        return n;
    }
};

// Log sink callback; context is the vector of strings handed to SetPackLogSink.
inline void CollectLine(const char* message, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(message);
}

// With QUORVEX_DUMP_ARCHIVES=DIR every archive a test extracts from is also
// written to DIR, for comparing with an independent extractor.
inline void DumpArchive(const Bytes& archive)
{
    // Numbers the dumped files so archives from the same test do not overwrite each other.
    static int counter = 0;
    const char* dir = getenv("QUORVEX_DUMP_ARCHIVES");
    if (!dir) return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string path =
        std::string(dir) + "/" + (info ? info->name() : "archive") + "-" + std::to_string(counter++) + ".rar";
    if (FILE* f = fopen(path.c_str(), "wb")) {
        fwrite(archive.data(), 1, archive.size(), f);
        fclose(f);
    }
}

inline Extraction Extract(const Bytes& archive, const char* name, const char* password = nullptr)
{
    DumpArchive(archive);
    Extraction e;
    // An empty archive passes a null data pointer along with a size of 0.
    PackMemory pack{archive.empty() ? nullptr : archive.data(), static_cast<uint32_t>(archive.size()), 77};
    // Starts non-null so outputNull shows whether PackExtract set the output to null.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    // The sink points at e.log only for this call. Clearing it afterwards keeps later log lines
    // from reaching this local Extraction once it is gone.
    SetPackLogSink(CollectLine, &e.log);
    e.ok = PackExtract(&out, &e.size, name, &pack, password);
    SetPackLogSink(nullptr, nullptr);
    e.outputNull = out == nullptr;
    if (out) {
        e.data.assign(out, out + e.size);
        // The result block is owned by the caller and released with free.
        free(out);
    }
    return e;
}

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace packtest

#endif
