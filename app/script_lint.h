#ifndef QUORVEX_APP_SCRIPT_LINT_H
#define QUORVEX_APP_SCRIPT_LINT_H

#include <cstdint>
#include <string>
#include <vector>

class FileSystem;

// One mistake the compiler lets pass: a line (0 for the script as a whole)
// and what is wrong there.
struct ScriptFinding {
    int32_t line;
    std::string text;
};

// Reads the script's bytes the way the compiler does and finds what it lets
// pass in silence: unknown keywords, tokens after the last parameter, names
// of scene types and parameters that do not exist or do not fit the line,
// texts that need quotes, textures used but never loaded. With `files`, it
// also looks there for the files the script and its scene types need (each
// open drops the file that reader held). `where` names the source in
// messages ("data.pak", "the folder").
std::vector<ScriptFinding> LintScript(const unsigned char* data, uint32_t size, FileSystem* files,
                                      const std::string& where);

// The nearest of `candidates` to `word` (ASCII case ignored) when it is
// close enough to be a slip of the keyboard, else "".
std::string NearestName(const std::string& word, const std::vector<std::string>& candidates);

#endif
