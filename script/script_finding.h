#ifndef QUORVEX_SCRIPT_SCRIPT_FINDING_H
#define QUORVEX_SCRIPT_SCRIPT_FINDING_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One thing wrong with a script: the line it is on (0 for the script as a
// whole) and what is wrong there, in words that do not repeat the line.
struct ScriptFinding {
    int32_t line;
    std::string text;
    // Not 0 when this finding only follows from the one at that line: a
    // line naming an instance whose "declare" failed there.
    int32_t causeLine = 0;
};

using ScriptFindings = std::vector<ScriptFinding>;

// Told of each finding of the compiler the moment it is made, before the
// compiler reads on: a normal run shows each in its box then.
using FindingListener = std::function<void(const ScriptFinding&)>;

// The caption and the text of the box a normal run shows for a finding of
// the compiler: "Error, line N: " and the finding's text.
extern const char kParseErrorCaption[];
std::string ParseErrorText(const ScriptFinding& finding);

#endif
