/*
 * Merges the compiler's findings with the lint's for a script check, and formats one finding for
 * printing.
 */
#include "script/script_check.h"

#include <algorithm>

ScriptFindings CheckFindings(const ScriptFindings& compiled, const ScriptFindings& linted)
{
    ScriptFindings all;
    all.reserve(compiled.size() + linted.size());
    for (const ScriptFinding& f : compiled) {
        // Findings that carry a causeLine follow from a failed declare and are dropped here.
        if (f.causeLine == 0) all.push_back(f);
    }
    all.insert(all.end(), linted.begin(), linted.end());
    // A stable sort on line alone keeps compiler findings ahead of lint findings on the same line,
    // and keeps each source's own order.
    std::stable_sort(all.begin(), all.end(),
                     [](const ScriptFinding& a, const ScriptFinding& b) { return a.line < b.line; });
    return all;
}

std::string FindingLine(const std::string& file, const ScriptFinding& finding)
{
    if (finding.line <= 0) return file + ": " + finding.text;
    return file + ":" + std::to_string(finding.line) + ": " + finding.text;
}
