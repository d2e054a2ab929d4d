#ifndef QUORVEX_TOOLS_PAK_FROM_SCRIPT_H
#define QUORVEX_TOOLS_PAK_FROM_SCRIPT_H

#include <cstdint>
#include <string>
#include <vector>

// A file of a demo that its script makes the player read.
struct DemoFile {
    std::string path;   // where it lies
    std::string name;   // what the player asks for: the member's name
    std::string where;  // "SCRIPT:LINE" of the line that names it; empty for the script and the overlay's files
};

// A file the script names that is not in the demo's folder.
struct MissingDemoFile {
    int32_t line;
    std::string text;  // "SCRIPT:LINE: what is missing"
};

// Reads the script at `scriptPath` and finds, in its folder (where the player
// looks for loose files), the files a run reads: the script itself (named
// "script.txt", whatever its own name), each "loadtexture" file, the files
// each declared scene type's Init reads, the overlay's files the folder has
// (the player has its own for those it lacks) and the music. A file named
// twice comes once. False when the script cannot be read.
bool FindDemoFiles(const std::string& scriptPath, std::vector<DemoFile>* found, std::vector<MissingDemoFile>* missing);

#endif
