#ifndef QUORVEX_TOOLS_PAK_PAK_COMMON_H
#define QUORVEX_TOOLS_PAK_PAK_COMMON_H

#include <string>
#include <vector>

#include "data/rarpack/pack_reader.h"

// Options shared by the commands: -p PASSWORD, -P FILE (password from the
// first line of FILE), -o FILE, -v. Each command names the ones it takes.
struct PakOptions {
    std::vector<const char*> positional;
    std::string password;
    bool hasPassword = false;
    const char* output = nullptr;
    bool verbose = false;
    bool ioFailed = false;  // a named file (the password file) could not be read

    PakOptions() = default;
    PakOptions(const PakOptions&) = delete;
    PakOptions& operator=(const PakOptions&) = delete;
    ~PakOptions();  // wipes the password

    const char* Password() const { return hasPassword ? password.c_str() : nullptr; }
};

// `allowed` lists the option letters the command accepts (for example "pPov")
// and `positional` the number of plain arguments. Returns 0 when the command
// can go on, else the exit status: 2 for a bad command line (after printing
// `usage`), 1 when a file named on it cannot be read.
int ParsePakOptions(int argc, char** argv, const char* allowed, size_t positional, const char* usage,
                    PakOptions* options);

// A pack file read whole into memory.
struct PackFile {
    std::vector<unsigned char> bytes;
    PackMemory memory{nullptr, 0, 0};
};

// Reads `path`; prints a message and returns false when it cannot.
bool LoadPackFile(const char* path, PackFile* pack);

// A member name as it may be shown on a terminal: control characters
// (which an archive could use to rewrite the screen) become '?'.
std::string PrintableName(const char* name);

// With -v, the reader's diagnostic lines go to standard error.
void ShowReaderDiagnostics(bool on);

void PrintError(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif
