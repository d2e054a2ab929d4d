#ifndef QUORVEX_SCRIPT_GRAMMAR_H
#define QUORVEX_SCRIPT_GRAMMAR_H

// The script's keywords as a table: each row is a keyword with its opcode and
// the types of its parameters. The compiler walks it row by row and the
// first row whose keyword matches is used.

enum { kMaxParameters = 15 };

// The numbers are those of the compiled form and fixed with it: "start",
// which sets up the run like the lines above it, is 12, after "slide".
enum Opcode {
    kOpWindowTitle = 0,
    kOpWindowSize = 1,
    kOpFullscreen = 2,
    kOpDuration = 3,
    kOpMusic = 4,
    kOpLoadTexture = 5,
    kOpDeclare = 6,
    kOpSetup = 7,
    kOpShow = 8,
    kOpHide = 9,
    kOpCommand = 10,
    kOpSlide = 11,
    kOpStart = 12,
    kOpTimer = 13,
    kOpTempo = 14,
    kOpSyncTrack = 15,
};

enum ParamType {
    kTypeStr,    // "text" between double quotes
    kTypeInt,    // digits and '-'
    kTypeFloat,  // digits, '-' and '.'
    kTypeBool,   // yes or no
    kTypeVar,    // a text, or failing that a number
    kTypeFx,     // a declared instance, named bare
};

struct GrammarRow {
    Opcode opcode;
    const char* keyword;
    int count;
    ParamType types[kMaxParameters];
};

extern const GrammarRow kGrammar[];
extern const int kGrammarRowCount;

// The type's name as the language's reference gives it ("str", "int", ...).
const char* ParamTypeName(ParamType type);

// The first row whose keyword equals `keyword` (ASCII case ignored), or null.
const GrammarRow* FindGrammarRow(const char* keyword);

#endif
