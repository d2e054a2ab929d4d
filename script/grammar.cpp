/*
 * Holds the keyword table that script lines are matched against, together with two lookups over
 * it: one names a parameter type and one finds the row for a keyword.
 */
#include "script/grammar.h"

#include "core/scene.h"

// Each row gives the opcode, the keyword, how many parameters are read and their types in order;
// only the first count entries of types are used, and the remaining entries are zero, which is
// kTypeStr.
const GrammarRow kGrammar[] = {
    {kOpWindowTitle, "windowtitle", 1, {kTypeStr}},
    {kOpWindowSize, "windowsize", 2, {kTypeInt, kTypeInt}},
    {kOpFullscreen, "fullscreen", 1, {kTypeBool}},
    {kOpDuration, "duration", 1, {kTypeInt}},
    {kOpMusic, "music", 2, {kTypeStr, kTypeBool}},
    {kOpStart, "start", 1, {kTypeInt}},
    {kOpLoadTexture, "loadtexture", 5, {kTypeStr, kTypeStr, kTypeBool, kTypeBool, kTypeBool}},
    {kOpDeclare, "declare", 2, {kTypeStr, kTypeStr}},
    {kOpSetup, "setup", 3, {kTypeFx, kTypeStr, kTypeVar}},
    {kOpShow, "show", 3, {kTypeInt, kTypeFx, kTypeInt}},
    {kOpHide, "hide", 2, {kTypeInt, kTypeFx}},
    {kOpCommand, "command", 4, {kTypeInt, kTypeFx, kTypeStr, kTypeVar}},
    {kOpSlide, "slide", 6, {kTypeInt, kTypeFx, kTypeStr, kTypeFloat, kTypeFloat, kTypeInt}},
    {kOpTimer, "timer", 3, {kTypeInt, kTypeFx, kTypeInt}},
    {kOpTempo, "tempo", 2, {kTypeFloat, kTypeInt}},
    {kOpSyncTrack, "synctrack", 2, {kTypeFx, kTypeStr}},
};

// Derived from the array's size, so adding a row needs no change here.
const int kGrammarRowCount = static_cast<int>(sizeof kGrammar / sizeof kGrammar[0]);

const char* ParamTypeName(ParamType type)
{
    switch (type) {
        case kTypeStr:
            return "str";
        case kTypeInt:
            return "int";
        case kTypeFloat:
            return "float";
        case kTypeBool:
            return "bool";
        case kTypeVar:
            return "var";
        case kTypeFx:
            return "fx";
    }
    // Reached only for a value outside the enumeration.
    return "?";
}

const GrammarRow* FindGrammarRow(const char* keyword)
{
    // A linear search in table order; every keyword in the table is distinct, and a keyword that
    // matches none gives null.
    for (int i = 0; i < kGrammarRowCount; ++i) {
        if (SameName(kGrammar[i].keyword, keyword)) return &kGrammar[i];
    }
    return nullptr;
}
