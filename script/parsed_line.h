#ifndef QUORVEX_SCRIPT_PARSED_LINE_H
#define QUORVEX_SCRIPT_PARSED_LINE_H

#include <cstdint>

#include "script/grammar.h"
#include "script/tempo.h"
#include "script/tokenizer.h"

class Scene;

enum ParameterKind { kParamText = 0, kParamInteger = 1, kParamFloat = 2, kParamBool = 3 };

// How a parameter's token was read.
enum ParameterStatus {
    kParamRead,        // it has its type's form; the value of its kind holds it
    kParamMissing,     // no token
    kParamTooLong,     // more than kTokenMax characters
    kParamLoneQuote,   // a text of one double quote, which never closes
    kParamWrongForm,   // not of its type's form
    kParamUndeclared,  // an "fx" token that names no declared instance
};

struct ParsedParameter {
    int32_t kind;  // ParameterKind
    int32_t intValue;
    float floatValue;
    bool boolValue;
    char text[kTokenSize];
    char token[kTokenSize];  // as written, cut to kTokenMax characters
    ParameterStatus status;
};

// ByteCode: one line read into its keyword's opcode and its parameters, between
// reading them and acting on them. The compiler acts on it; the script check
// reads it.
struct ByteCode {
    Opcode opcode;
    ParsedParameter params[kMaxParameters];
    Scene* scene;      // the line's "fx" parameter
    const char* rest;  // the line after its last parameter, or null
};

// The start of a trimmed line that is not a comment: its first token, the
// grammar row of that keyword (null for none) and the text after it; `bare`
// when nothing but blanks follows the keyword.
struct LineStart {
    char keyword[kTokenSize];
    const GrammarRow* row;
    const char* rest;
    bool bare;
};
void ReadLineStart(const char* text, LineStart* start);

// Finds the instance an "fx" token names, or null.
typedef Scene* (*SceneLookup)(const char* name);

// Reads the parameters of `row` from `rest` (the text after the keyword)
// into `line`, each token against its type; tokens after the last one are
// left in `line->rest`. An "fx" token is looked up with `findScene`; without
// one it is taken as a name and no scene is set. True when every parameter
// was read.
// Where `tempo` is set, an integer time parameter may also be written in
// beats or rows.
bool ReadParameters(const char* rest, const GrammarRow& row, SceneLookup findScene, ByteCode* line,
                    const Tempo* tempo = nullptr);

#endif
