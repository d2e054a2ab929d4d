/*
 * Collects the files a script makes the player read, each with its line: music, loaded textures
 * and declared scene types. Lines come from ScriptLines and are trimmed, and comment lines are
 * passed over. Each remaining line is read with ReadLineStart and ReadParameters, as the compiler
 * reads it, so a line those refuse adds nothing. Only the last music line's file is kept, because
 * each music line drops the music uses before it.
 */
#include "script/script_files.h"

#include <algorithm>
#include <cstring>

#include "script/grammar.h"
#include "script/parsed_line.h"
#include "script/script_lines.h"
#include "script/tokenizer.h"

std::vector<ScriptFileUse> FindScriptFileUses(const unsigned char* data, size_t size)
{
    std::vector<ScriptFileUse> uses;
    ScriptLines lines(data, size);
    const char* bytes = nullptr;
    size_t length = 0;
    int32_t number = 0;
    while (lines.Next(&bytes, &length, &number)) {
        // A line longer than kScriptLineMax would not fit the buffer below, so it names nothing.
        if (length > kScriptLineMax) continue;
        char line[kScriptLineMax + 1];
        memcpy(line, bytes, length);
        // The zero end makes the copy a C string for TrimLine and the readers after it.
        line[length] = 0;
        const char* text = TrimLine(line);
        if (IsCommentLine(text)) continue;

        LineStart start;
        ReadLineStart(text, &start);
        // A keyword with no parameters names no file.
        if (start.bare) continue;
        const GrammarRow* row = start.row;
        if (!row || (row->opcode != kOpMusic && row->opcode != kOpLoadTexture && row->opcode != kOpDeclare)) continue;
        // Parameters are read as the compiler reads them; these lines name
        // no instance, so none is looked up.
        ByteCode parsed;
        if (!ReadParameters(start.rest, *row, nullptr, &parsed)) continue;
        const ParsedParameter& name = parsed.params[0];
        // A first parameter that is not a text counts as an empty name, which the check below
        // drops.
        const char* first = name.kind == kParamText ? name.text : "";

        // Each music line replaces the one before; an empty name reads nothing.
        if (row->opcode == kOpMusic) {
            // The removal comes before the empty-name check, so music "a" followed by music ""
            // leaves no music use at all.
            uses.erase(std::remove_if(uses.begin(), uses.end(),
                                      [](const ScriptFileUse& u) { return u.kind == ScriptFileUse::kMusic; }),
                       uses.end());
        }
        if (first[0] == 0) continue;
        const ScriptFileUse::Kind kind = row->opcode == kOpMusic         ? ScriptFileUse::kMusic
                                         : row->opcode == kOpLoadTexture ? ScriptFileUse::kTexture
                                                                         : ScriptFileUse::kSceneType;
        uses.push_back({kind, number, first});
    }
    return uses;
}
