/*
 * quorvex-pak extract: loads a whole pack, decodes one member with PackExtract using the password
 * from -p or -P, and writes the bytes to the file named by -o or else to standard output. The
 * reader's diagnostics are switched on only around that one call when -v is given, and the buffer
 * PackExtract returns is freed once it has been written, whether or not the write succeeded.
 */
#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "tools/pak/commands.h"
#include "tools/pak/pak_common.h"

namespace {

// A null path means standard output. It is switched to binary first so the bytes pass unchanged,
// and it is flushed rather than closed.
bool WriteOutput(const char* path, const unsigned char* data, uint32_t size)
{
    if (!path) UseBinaryStandardOutput();
    FILE* f = path ? fopen(path, "wb") : stdout;
    if (!f) {
        PrintError("cannot create %s", path);
        return false;
    }
    // A zero-size member writes nothing, which still leaves an empty file when a path is given.
    bool ok = size == 0 || fwrite(data, 1, size, f) == size;
    ok = (path ? fclose(f) : fflush(f)) == 0 && ok;
    if (!ok) PrintError("cannot write %s", path ? path : "standard output");
    return ok;
}

}  // namespace

int CommandExtract(int argc, char** argv)
{
    PakOptions options;
    if (int status = ParsePakOptions(argc, argv, "pPov", 2,
                                     "extract PACK MEMBER [-p PASSWORD | -P FILE] [-o FILE] [-v]", &options))
        return status;
    const char* packPath = options.positional[0];
    const char* member = options.positional[1];
    PackFile pack;
    if (!LoadPackFile(packPath, &pack)) return 1;

    ShowReaderDiagnostics(options.verbose);
    unsigned char* data = nullptr;
    uint32_t size = 0;
    const int ok = PackExtract(&data, &size, member, &pack.memory, options.Password());
    ShowReaderDiagnostics(false);
    if (!ok) {
        PrintError("cannot extract %s from %s (missing member, wrong password or damaged data%s)",
                   PrintableName(member).c_str(), packPath, options.verbose ? "" : "; -v shows why");
        return 1;
    }
    const bool written = WriteOutput(options.output, data, size);
    free(data);
    return written ? 0 : 1;
}
