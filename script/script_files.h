#ifndef QUORVEX_SCRIPT_SCRIPT_FILES_H
#define QUORVEX_SCRIPT_SCRIPT_FILES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A file a script makes the player read, or a scene type whose files it
// reads, with the line that says so.
struct ScriptFileUse {
    enum Kind {
        kMusic,      // the file of the "music" line that plays: the last one
        kTexture,    // the file of a "loadtexture" line
        kSceneType,  // the type of a "declare" line: its Init reads the type's files
    };
    Kind kind;
    int32_t line;
    std::string name;
};

// Reads the script's lines as the compiler does (the same line ends, limits,
// tokens and parameter forms): a line the compiler refuses names nothing.
// Uses come in line order.
std::vector<ScriptFileUse> FindScriptFileUses(const unsigned char* data, size_t size);

#endif
