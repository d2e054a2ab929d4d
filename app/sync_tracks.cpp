#include "app/sync_tracks.h"

#include <cstring>

#include "scenes/scene_parameters.h"
#include "script/grammar.h"
#include "script/script_lines.h"
#include "script/tokenizer.h"

std::vector<std::string> DefaultSyncTrackNames(const unsigned char* script, uint32_t size)
{
    std::vector<std::string> names;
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
        if (!row || row->opcode != kOpDeclare || !rest) continue;
        char typeToken[kTokenSize], instanceToken[kTokenSize];
        rest = NextToken(rest, typeToken, sizeof typeToken);
        if (!rest) continue;
        NextToken(rest, instanceToken, sizeof instanceToken);
        char type[kTokenSize], instance[kTokenSize];
        if (!ParseString(typeToken, type, sizeof type) || !ParseString(instanceToken, instance, sizeof instance))
            continue;
        const SceneTypeInfo* info = FindSceneTypeInfo(type);
        if (!info) continue;
        for (int i = 0; i < kMaxSceneParameters && info->parameters[i].name; ++i) {
            const SceneParameter& p = info->parameters[i];
            if (p.kind == kValueNumber && (p.slots & kCommandOnly))
                names.push_back(std::string(instance) + ":" + p.name);
        }
    }
    return names;
}

std::string SyncTrackNameProblem(const std::string& name, const std::vector<std::string>& known)
{
    for (const std::string& k : known)
        if (k == name) return "";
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
