/*
 * Holds the helpers the pak commands share: parsing options into PakOptions, reading a pack whole
 * into memory, printing errors and terminal-safe member names, and switching the reader's
 * diagnostics on and off. A command calls ParsePakOptions first and then LoadPackFile.
 * LoadPackFile fills a PackFile whose memory view points into that PackFile's own byte vector.
 */
#include "tools/pak/pak_common.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

void PrintDiagnostic(const char* message, void*) { fprintf(stderr, "quorvex-pak: reader: %s\n", message); }

bool ReadPasswordFile(const char* path, std::string* password)
{
    FILE* f = fopen(path, "rb");
    if (!f) {
        PrintError("cannot open password file %s", path);
        return false;
    }
    password->clear();
    int c;
    // Only the first line counts, because reading stops at the first CR or LF. A file holding
    // "secret\r\n" gives "secret", and an empty file gives an empty password that still counts as
    // given.
    while ((c = fgetc(f)) != EOF && c != '\n' && c != '\r')
        password->push_back(static_cast<char>(c));
    fclose(f);
    return true;
}

}  // namespace

PakOptions::~PakOptions()
{
    // Each character is overwritten before the string's storage is released.
    for (char& c : password)
        c = 0;
}

void PrintError(const char* format, ...)
{
    fputs("quorvex-pak: ", stderr);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
}

namespace {

bool ParseArguments(int argc, char** argv, const char* allowed, PakOptions* options)
{
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        // A lone "-", and any argument that does not start with "-", is positional.
        if (arg[0] != '-' || arg[1] == 0) {
            options->positional.push_back(arg);
            continue;
        }
        const char letter = arg[1];
        // Only single-letter options are accepted, so "-pv" or any "--" option is rejected here as
        // unknown.
        if (arg[2] != 0 || !strchr(allowed, letter)) {
            PrintError("unknown option %s", arg);
            return false;
        }
        if (letter == 'v') {
            options->verbose = true;
            continue;
        }
        // Every allowed letter except v takes the following argument as its value, and the loop
        // then skips that argument.
        if (i + 1 >= argc) {
            PrintError("option %s needs a value", arg);
            return false;
        }
        const char* value = argv[++i];
        if (letter == 'p') {
            options->password = value;
            options->hasPassword = true;
        } else if (letter == 'P') {
            if (!ReadPasswordFile(value, &options->password)) {
                options->ioFailed = true;
                return false;
            }
            options->hasPassword = true;
        } else if (letter == 'o') {
            options->output = value;
        }
    }
    return true;
}

}  // namespace

int ParsePakOptions(int argc, char** argv, const char* allowed, size_t positional, const char* usage,
                    PakOptions* options)
{
    const bool ok = ParseArguments(argc, argv, allowed, options);
    // An unreadable password file gives status 1 without printing usage, because ReadPasswordFile
    // has already printed the reason.
    if (options->ioFailed) return 1;
    if (!ok || options->positional.size() != positional) {
        fprintf(stderr, "usage: quorvex-pak %s\n", usage);
        return 2;
    }
    return 0;
}

bool LoadPackFile(const char* path, PackFile* pack)
{
    FILE* f = fopen(path, "rb");
    if (!f) {
        PrintError("cannot open %s", path);
        return false;
    }
    pack->bytes.clear();
    unsigned char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) {
        pack->bytes.insert(pack->bytes.end(), buffer, buffer + n);
        // Reading stops once the size passes what the 32-bit length in PackMemory can hold, and
        // the check after the loop reports that as a read failure.
        if (pack->bytes.size() > UINT32_MAX) break;
    }
    const bool failed = ferror(f) != 0;
    fclose(f);
    if (failed || pack->bytes.size() > UINT32_MAX) {
        PrintError("cannot read %s", path);
        return false;
    }
    // The view borrows bytes.data(), so the vector must not grow or be replaced while memory is in
    // use.
    pack->memory = PackMemory{pack->bytes.data(), static_cast<uint32_t>(pack->bytes.size()), 0};
    return true;
}

std::string PrintableName(const char* name)
{
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
        out.push_back(*p < 0x20 || *p == 0x7F ? '?' : static_cast<char>(*p));
    return out;
}

// Passing false clears the sink, which the test command does once it has finished extracting.
void ShowReaderDiagnostics(bool on) { SetPackLogSink(on ? PrintDiagnostic : nullptr, nullptr); }
