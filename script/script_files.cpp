#include "script/script_files.h"

#include <algorithm>
#include <cstring>

#include "script/grammar.h"
#include "script/script_lines.h"
#include "script/tokenizer.h"

namespace {

// One parameter taken off `*rest` as the compiler takes it; false where the
// compiler would refuse it and so the whole line. Texts land in `text`.
bool ReadParameter(const char** rest, ParamType type, char (&text)[kTokenSize])
{
    char token[kTokenSize];
    bool tooLong = false;
    *rest = NextToken(*rest, token, sizeof token, &tooLong);
    text[0] = 0;
    if (token[0] == 0 || tooLong) return false;
    if ((type == kTypeStr || type == kTypeVar) && IsLoneQuote(token)) return false;
    int32_t i;
    float f;
    bool b;
    switch (type) {
        case kTypeStr:
            return ParseString(token, text, sizeof text);
        case kTypeInt:
            return ParseInt(token, &i);
        case kTypeFloat:
            return ParseFloat(token, &f);
        case kTypeBool:
            return ParseBool(token, &b);
        case kTypeVar:
            return ParseString(token, text, sizeof text) || ParseFloat(token, &f);
        case kTypeFx:
            return true;  // an instance; the lines read here name none
    }
    return false;
}

}  // namespace

std::vector<ScriptFileUse> FindScriptFileUses(const unsigned char* data, size_t size)
{
    std::vector<ScriptFileUse> uses;
    ScriptLines lines(data, size);
    const char* bytes = nullptr;
    size_t length = 0;
    int32_t number = 0;
    while (lines.Next(&bytes, &length, &number)) {
        if (length > kScriptLineMax) continue;
        char line[kScriptLineMax + 1];
        memcpy(line, bytes, length);
        line[length] = 0;
        const char* text = TrimLine(line);
        if (IsCommentLine(text)) continue;

        char keyword[kTokenSize];
        const char* rest = NextToken(text, keyword, sizeof keyword);
        if (keyword[0] == 0 || !rest || rest[strspn(rest, " \t")] == 0) continue;
        const GrammarRow* row = FindGrammarRow(keyword);
        if (!row || (row->opcode != kOpMusic && row->opcode != kOpLoadTexture && row->opcode != kOpDeclare)) continue;
        char first[kTokenSize];
        bool ok = ReadParameter(&rest, row->types[0], first);
        for (int i = 1; i < row->count; ++i) {
            char ignored[kTokenSize];
            ok = ReadParameter(&rest, row->types[i], ignored) && ok;
        }
        if (!ok) continue;

        // Each music line replaces the one before; an empty name reads nothing.
        if (row->opcode == kOpMusic) {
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
