/*
 * Reads a script's declare and synctrack lines, split and tokenized as the compiler does, to build
 * the "INSTANCE:parameter" track names the demo offers. SyncTrackNameProblem then explains why a
 * given track name matches none of the names in `all`.
 */
#include "app/sync_tracks.h"

#include <cstring>

#include "core/scene_type_info.h"
#include "script/grammar.h"
#include "script/script_lines.h"
#include "script/tokenizer.h"

SyncTrackNames ReadSyncTrackNames(const unsigned char* script, uint32_t size)
{
    SyncTrackNames names;
    ScriptLines lines(script, size);
    const char* bytes = nullptr;
    size_t length = 0;
    int32_t number = 0;
    while (lines.Next(&bytes, &length, &number)) {
        if (length > 254) continue;  // refused by the compiler
        char line[256];
        std::memcpy(line, bytes, length);
        line[length] = 0;
        const char* text = TrimLine(line);
        if (IsCommentLine(text)) continue;
        char token[kTokenSize];
        const char* rest = NextToken(text, token, sizeof token);
        const GrammarRow* row = FindGrammarRow(token);
        // Only declare and synctrack lines are read. Both carry a first token and then a quoted
        // name.
        if (!row || !rest || (row->opcode != kOpDeclare && row->opcode != kOpSyncTrack)) continue;
        char first[kTokenSize], second[kTokenSize];
        rest = NextToken(rest, first, sizeof first);
        if (!rest) continue;
        NextToken(rest, second, sizeof second);
        char quoted[kTokenSize];
        if (!ParseString(second, quoted, sizeof quoted)) continue;
        if (row->opcode == kOpSyncTrack) {
            // A synctrack line's first token is the bare instance and its second the quoted
            // parameter, so a synctrack line for instance Tun and parameter "speed" gives
            // "Tun:speed". The name is kept as written, without checking that the parameter
            // exists.
            names.asked.push_back(std::string(first) + ":" + quoted);
            continue;
        }
        char type[kTokenSize];
        if (!ParseString(first, type, sizeof type)) continue;
        const SceneTypeInfo* info = FindSceneTypeInfo(type);
        if (!info) continue;
        for (int i = 0; i < kMaxSceneParameters && info->parameters[i].name; ++i) {
            const SceneParameter& p = info->parameters[i];
            // Only number parameters that command lines set become tracks, joined as
            // instance:parameter from the declare line's quoted instance name.
            if (p.kind == kValueNumber && (p.slots & kCommandOnly))
                names.all.push_back(std::string(quoted) + ":" + p.name);
        }
    }
    // A script without synctrack lines asks the editor for every track it offers.
    if (names.asked.empty()) names.asked = names.all;
    return names;
}

std::string SyncTrackNameProblem(const std::string& name, const std::vector<std::string>& known)
{
    for (const std::string& k : known)
        if (k == name) return "";
    // The last colon splits the name, so "a:b:c" is read as instance "a:b" and parameter "c".
    const size_t colon = name.rfind(':');
    if (colon == std::string::npos)
        return "track \"" + name + "\" is not named INSTANCE:parameter, so it drives nothing";
    const std::string instance = name.substr(0, colon);
    for (const std::string& k : known)
        if (k.compare(0, colon + 1, instance + ":") == 0)
            return "track \"" + name + "\": instance " + instance + " has no number parameter \"" +
                   name.substr(colon + 1) + "\" that command lines set";
    return "track \"" + name + "\": no declared instance is named " + instance;
}
