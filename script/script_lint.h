#ifndef QUORVEX_SCRIPT_SCRIPT_LINT_H
#define QUORVEX_SCRIPT_SCRIPT_LINT_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "script/script_finding.h"

class FileSystem;

// Whether `size` bytes of music play as a tracker module (`module`) or as a
// sampled stream. The script layer cannot play music; the caller answers.
using MusicProbe = std::function<bool(const unsigned char* data, uint32_t size, bool module)>;

// Reads the script's lines as the compiler reads them and finds what it lets
// pass in silence: unknown keywords, tokens after the last parameter, names
// of scene types and parameters that do not exist or do not fit the line,
// texts that need quotes, textures used but never loaded, and what the
// timeline will make of the times (hides before shows, events after the end,
// slides without length, a missing duration, two music lines). Lines the
// compiler refuses are left to its own findings. With `files`, it also looks
// there for the files the script and its scene types need (each open drops
// the file that reader held), and asks `musicPlays`, when given, whether the
// music plays as its line says. `where` names the source in messages
// ("data.pak", "the folder").
ScriptFindings LintScript(const unsigned char* data, uint32_t size, FileSystem* files, const std::string& where,
                          const MusicProbe& musicPlays = nullptr);

// The nearest of `candidates` to `word` (ASCII case ignored) when it is
// close enough to be a slip of the keyboard, else "".
std::string NearestName(const std::string& word, const std::vector<std::string>& candidates);

#endif
