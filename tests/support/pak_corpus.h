#ifndef QUORVEX_TESTS_SUPPORT_PAK_CORPUS_H
#define QUORVEX_TESTS_SUPPORT_PAK_CORPUS_H

#include <cstdint>
#include <string>
#include <vector>

#include "pack_writer/rar_writer.h"
#include "tests/support/temp_folder.h"

// Generated test inputs for the pack writer, and the checks that read its
// archives back: through the project's reader and through node-unrar-js.
namespace paktest {

using Bytes = std::vector<uint8_t>;

Bytes Text(size_t size, uint32_t seed);
Bytes Binary(size_t size, uint32_t seed);
Bytes Noise(size_t size, uint32_t seed);  // stands for already-compressed data
// A WAV file of a few tones with some noise: 8 or 16 bits, 1 or 2 channels.
Bytes Sound(size_t frames, int bits, int channels, uint32_t seed);
// Three megabytes mixing text, code-like binary and sound, with repeats far
// back in the window (distances past 0x2000 and 0x40000).
Bytes Large(uint32_t seed);

// Text, binary, noise, the four kinds of sound, an empty and a one-byte file.
std::vector<PackInput> VariedCorpus();
// Many small files in a few folders.
std::vector<PackInput> SmallFiles(int count, uint32_t seed);

// Extracts every member through PackExtract and compares it; adds a gtest
// failure per mismatch.
void ExpectReaderExtractsAll(const Bytes& archive, const std::vector<PackInput>& members, const char* password,
                             const std::string& what);

// node-unrar-js, as scripts/install-deps installs it into .tools/node-unrar
// of the source tree. Returns false (with the reason) when it cannot run here.
bool UnrarAvailable(std::string* why);
struct UnrarJob {
    std::string archivePath;
    std::string outDir;
    std::string password;
};
// Extracts every archive of `jobs` in one run of the independent extractor;
// false when it reported an error.
bool RunUnrar(const std::vector<UnrarJob>& jobs, std::string* log);
// Compares the extractor's output folder with the members.
void ExpectUnrarOutput(const std::string& outDir, const std::vector<PackInput>& members, const std::string& what);

bool WriteFile(const std::string& path, const Bytes& data);
bool ReadFile(const std::string& path, Bytes* data);

}  // namespace paktest

#endif
