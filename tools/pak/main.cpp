// quorvex-pak: lists, tests, extracts and creates data packs.
#include <cstdio>
#include <cstring>

#include "tools/pak/commands.h"

namespace {

struct PakCommand {
    const char* name;
    const char* usage;
    int (*run)(int argc, char** argv);
};

const PakCommand kCommands[] = {
    {"list", "list PACK", CommandList},
    {"extract", "extract PACK MEMBER [-p PASSWORD | -P FILE] [-o FILE] [-v]", CommandExtract},
    {"test", "test PACK [-p PASSWORD | -P FILE] [-v]", CommandTest},
    {"create", "create PACK [-m0..-m5] [--audio auto|on|off] [--solid] [-p PASSWORD | -P FILE] [-C DIR] [-v] FILE...", CommandCreate},
};

int Usage()
{
    fprintf(stderr, "usage:\n");
    for (const PakCommand& c : kCommands) fprintf(stderr, "  quorvex-pak %s\n", c.usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return Usage();
    for (const PakCommand& c : kCommands) {
        if (strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
    }
    fprintf(stderr, "quorvex-pak: unknown command %s\n", argv[1]);
    return Usage();
}
