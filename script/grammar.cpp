#include "script/grammar.h"

#include <cstdlib>

#include "core/scene.h"

const char* const kGrammar[] = {
    "0",  "windowtitle", "1", "str",
    "1",  "windowsize",  "2", "int", "int",
    "2",  "fullscreen",  "1", "bool",
    "3",  "duration",    "1", "int",
    "4",  "music",       "2", "str", "bool",
    "12", "start",       "1", "int",
    "5",  "loadtexture", "5", "str", "str", "bool", "bool", "bool",
    "6",  "declare",     "2", "str", "str",
    "7",  "setup",       "3", "fx", "str", "var",
    "8",  "show",        "3", "int", "fx", "int",
    "9",  "hide",        "2", "int", "fx",
    "10", "command",     "4", "int", "fx", "str", "var",
    "11", "slide",       "6", "int", "fx", "str", "float", "float", "int",
    "13", "timer",       "3", "int", "fx", "int",
    "-1",
};

bool FindGrammarRow(const char* keyword, GrammarRow* row)
{
    const char* const* p = kGrammar;
    for (;;) {
        int opcode = atoi(p[0]);
        if (opcode == -1) return false;
        int count = atoi(p[2]);
        if (SameName(p[1], keyword)) {
            row->opcode = opcode;
            row->keyword = p[1];
            row->count = count < kMaxParameters ? count : kMaxParameters;
            for (int i = 0; i < row->count; ++i) row->types[i] = p[3 + i];
            return true;
        }
        p += 3 + count;
    }
}
