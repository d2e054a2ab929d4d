/*
 * Builds the text of the error box for a compiler finding.
 */
#include "script/script_finding.h"

const char kParseErrorCaption[] = "Script Parse Error";

std::string ParseErrorText(const ScriptFinding& finding)
{
    // A line of 0 or below stands for the whole script, so no line prefix is added.
    if (finding.line <= 0) return finding.text;
    return "Error, line " + std::to_string(finding.line) + ": " + finding.text;
}
