/*
 * Reads one script line into a ByteCode. ReadLineStart splits off the keyword and finds its
 * grammar row. ReadParameters then reads each later token against that row's types and records a
 * status for each parameter. The caller reports those statuses and acts on the line only when
 * every parameter was read.
 */
#include "script/parsed_line.h"

#include <cstring>

#include "base/name.h"

void ReadLineStart(const char* text, LineStart* start)
{
    start->rest = NextToken(text, start->keyword, sizeof start->keyword);
    // A line is bare when there is no keyword, nothing after it, or only spaces and tabs after it.
    start->bare = start->keyword[0] == 0 || !start->rest || start->rest[strspn(start->rest, " \t")] == 0;
    start->row = FindGrammarRow(start->keyword);
}

namespace {

ParameterStatus ReadValue(ParamType type, const char* token, SceneLookup findScene, ParsedParameter* p, Scene** scene)
{
    switch (type) {
        case kTypeStr:
            p->kind = kParamText;
            return ParseString(token, p->text, sizeof p->text) ? kParamRead : kParamWrongForm;
        case kTypeInt:
            p->kind = kParamInteger;
            return ParseInt(token, &p->intValue) ? kParamRead : kParamWrongForm;
        case kTypeFloat:
            p->kind = kParamFloat;
            return ParseFloat(token, &p->floatValue) ? kParamRead : kParamWrongForm;
        case kTypeBool:
            p->kind = kParamBool;
            return ParseBool(token, &p->boolValue) ? kParamRead : kParamWrongForm;
        // A var tries text first and then float, so a number such as 3 is kept as floatValue 3.0
        // with kind kParamFloat.
        case kTypeVar:
            if (ParseString(token, p->text, sizeof p->text)) {
                p->kind = kParamText;
                return kParamRead;
            }
            if (ParseFloat(token, &p->floatValue)) {
                p->kind = kParamFloat;
                return kParamRead;
            }
            return kParamWrongForm;
        // Every fx parameter writes the same line->scene; each grammar row has at most one such
        // parameter.
        case kTypeFx:
            p->kind = kParamText;
            CopyName(p->text, sizeof p->text, token);
            if (!findScene) return kParamRead;
            *scene = findScene(token);
            return *scene ? kParamRead : kParamUndeclared;
    }
    return kParamWrongForm;
}

}  // namespace

bool ReadParameters(const char* rest, const GrammarRow& row, SceneLookup findScene, ByteCode* line, const Tempo* tempo)
{
    line->opcode = row.opcode;
    line->scene = nullptr;
    bool ok = true;
    // Every parameter is tried even after an earlier one fails, so each gets its own status for
    // the report; ok only records whether all of them were read.
    for (int i = 0; i < row.count; ++i) {
        ParsedParameter& p = line->params[i];
        bool tooLong = false;
        rest = NextToken(rest, p.token, sizeof p.token, &tooLong);
        const ParamType type = row.types[i];
        // The checks run from absent, to too long, to lone quote, and only then to the type's
        // form, so each token gets exactly one status: the first that applies.
        if (p.token[0] == 0) {
            p.status = kParamMissing;
        } else if (tooLong) {
            p.status = kParamTooLong;
        } else if ((type == kTypeStr || type == kTypeVar) && IsLoneQuote(p.token)) {
            p.status = kParamLoneQuote;
        } else {
            p.status = ReadValue(type, p.token, findScene, &p, &line->scene);
            // Beats or rows are tried only after the plain integer form has failed, only for
            // parameters that IsTimeParameter marks, and only once a valid tempo has been set.
            if (p.status == kParamWrongForm && type == kTypeInt && tempo && tempo->set &&
                IsTimeParameter(row.opcode, i) && ParseBeatTime(p.token, *tempo, &p.intValue)) {
                p.status = kParamRead;
            }
        }
        ok = ok && p.status == kParamRead;
    }
    // rest points past the last parameter read, so the caller can see any trailing tokens.
    line->rest = rest;
    return ok;
}
