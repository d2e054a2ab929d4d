#ifndef QUORVEX_SCRIPT_SCRIPT_CHECK_H
#define QUORVEX_SCRIPT_SCRIPT_CHECK_H

#include "script/script_finding.h"

// What a script check says: the compiler's findings and the lint's, in line
// order (the compiler's first on a line). A compiler finding that only
// follows from another (a line naming an instance whose "declare" failed) is
// left out: the failed line says it once.
ScriptFindings CheckFindings(const ScriptFindings& compiled, const ScriptFindings& linted);

// A finding as a check prints it: "FILE:LINE: text", or "FILE: text" for
// the script as a whole.
std::string FindingLine(const std::string& file, const ScriptFinding& finding);

#endif
