#ifndef QUORVEX_SCRIPT_GRAMMAR_H
#define QUORVEX_SCRIPT_GRAMMAR_H

// The script's keywords as data: a flat list of texts, row after row of
// opcode, keyword, parameter count and that many parameter type names
// ("str", "int", "float", "bool", "var", "fx"), ended by the opcode "-1".
extern const char* const kGrammar[];

enum { kMaxParameters = 15 };

struct GrammarRow {
    int opcode;
    const char* keyword;
    int count;
    const char* types[kMaxParameters];
};

// Finds the first row whose keyword equals `keyword` (ASCII case ignored) by
// walking the table. False when no row has it.
bool FindGrammarRow(const char* keyword, GrammarRow* row);

#endif
