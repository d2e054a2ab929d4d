// quorvex-pak: lists, tests, extracts and creates data packs.
#include <cstdio>
#include <cstring>

#include "app/pack_log_files.h"
#include "app/register_scene_types.h"
#include "tools/pak/commands.h"

namespace {

// One subcommand: the name as typed, a usage line shared by the usage listing and --help, the
// longer help text, and the function that receives the arguments after the name.
struct PakCommand {
    const char* name;
    const char* usage;
    const char* about;
    int (*run)(int argc, char** argv);
};

// The order of entries sets both the order of the usage lines and the order in which main matches
// the command name.
const PakCommand kCommands[] = {
    {"list", "list PACK", "Shows every block of PACK: members with their sizes, method and CRC.", CommandList},
    {"extract", "extract PACK MEMBER [-p PASSWORD | -P FILE] [-o FILE] [-v]",
     "Writes MEMBER of PACK to FILE (-o) or to standard output. -p gives the password,\n"
     "-P reads it from the first line of FILE, -v shows the reader's diagnostics.",
     CommandExtract},
    {"test", "test PACK [-p PASSWORD | -P FILE] [-v]",
     "Extracts every member of PACK in memory and reports OK or FAILED for each;\n"
     "exit status 1 when any failed.",
     CommandTest},
    {"create",
     "create PACK [-m0..-m5] [--audio auto|on|off] [--solid] [-p PASSWORD | -P FILE] [-C DIR] [-v]\n"
     "                   [--from-script SCRIPT [--allow-missing]] FILE...",
     "Packs the FILEs (folders with everything in them) into PACK. -m0 stores, -m5\n"
     "packs hardest (default -m3); --audio chooses the audio coder for WAV data;\n"
     "--solid packs the members as one stream; -p/-P encrypt with a password;\n"
     "-C DIR names the members relative to DIR.\n"
     "--from-script SCRIPT packs the script as script.txt and every file it makes the\n"
     "player read, from the script's folder: its music and textures, the files its\n"
     "scene types read (models, the landscape's modulator) and the overlay's files\n"
     "the folder has; FILEs are then optional. Missing files are listed at their\n"
     "lines and no pack is written (exit status 1), unless --allow-missing.\n"
     "See docs/pak-create.md.",
     CommandCreate},
};

bool IsHelp(const char* a) { return strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0; }

void PrintUsage(FILE* out)
{
    fprintf(out, "usage:\n");
    for (const PakCommand& c : kCommands)
        fprintf(out, "  quorvex-pak %s\n", c.usage);
    fprintf(out, "  quorvex-pak COMMAND --help\n  quorvex-pak --version\n");
}

// Exit status 2 marks a bad command line, which is the same status ParsePakOptions returns for
// one.
int Usage()
{
    PrintUsage(stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // --from-script reads the files each scene type needs from its table.
    RegisterSceneTypes();
    UsePackLogFiles();
    // With no command, usage goes to standard error with status 2. An explicit --help or -h prints
    // it to standard output with status 0.
    if (argc < 2) return Usage();
    if (IsHelp(argv[1])) {
        PrintUsage(stdout);
        return 0;
    }
    if (strcmp(argv[1], "--version") == 0) {
        printf("quorvex-pak %s\n", QUORVEX_VERSION);
        return 0;
    }
    for (const PakCommand& c : kCommands) {
        if (strcmp(argv[1], c.name) != 0) continue;
        // A --help or -h anywhere after the command name takes precedence and nothing runs, even
        // when it sits where an option value would go, as in "extract a.rar m -p -h".
        for (int i = 2; i < argc; ++i) {
            if (IsHelp(argv[i])) {
                printf("usage: quorvex-pak %s\n\n%s\n", c.usage, c.about);
                return 0;
            }
        }
        // The command sees only its own arguments. For "list a.rar" it gets argc 1 and argv
        // {"a.rar"}.
        return c.run(argc - 2, argv + 2);
    }
    // Reached only when no table entry matches argv[1].
    fprintf(stderr, "quorvex-pak: unknown command %s\n", argv[1]);
    return Usage();
}
