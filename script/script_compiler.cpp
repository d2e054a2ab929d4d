#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/scene.h"
#include "core/scene_registry.h"
#include "data/file_system.h"
#include "platform/message_box.h"
#include "script/byte_code.h"
#include "script/grammar.h"
#include "script/script.h"
#include "script/script_lines.h"
#include "script/tokenizer.h"
#include "script/trace_log.h"
#include "textures/texture_server.h"

namespace {

// The longest line, without its end.
enum { kLineMax = 254 };

// Names and texts of the language that are kept in fixed fields. A token holds
// at most 255 characters, so a quoted text never exceeds 253.
static_assert(sizeof(Script::title) >= kTokenSize - 2, "title holds any quoted token");
static_assert(sizeof(Script::musicFile) >= kTokenSize - 2, "music name holds any quoted token");

void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));

void Report(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ShowMessageBox("Script Parse Error", text);
}

}  // namespace

void Script::Compile(FileReader* reader, FileSystem* dataFiles)
{
    FreeRecords();
    if (!reader) return;
    compiling = reader;
    const uint32_t read = static_cast<uint32_t>(reader->Position());
    const unsigned char* data = reader->Data();
    CompileLines(data ? data + read : nullptr, data && read < reader->Size() ? reader->Size() - read : 0, dataFiles);
    compiling = nullptr;
}

void Script::CompileText(const unsigned char* data, uint32_t size, FileSystem* dataFiles)
{
    FreeRecords();
    CompileLines(data, size, dataFiles);
}

void Script::CompileLines(const unsigned char* data, uint32_t size, FileSystem* dataFiles)
{
    TraceLog compileLog("script_compile.log");
    ScriptLines lines(data, size);
    const char* bytes = nullptr;
    size_t length = 0;
    int32_t lineNumber = 0;
    while (lines.Next(&bytes, &length, &lineNumber)) {
        if (length > kLineMax) {
            Report("Error, line %d: Line too long (more than %d characters)", lineNumber, static_cast<int>(kLineMax));
            continue;
        }
        char line[kLineMax + 1];
        memcpy(line, bytes, length);
        line[length] = 0;
        char* text = TrimLine(line);
        if (!IsCommentLine(text)) {
            compileLog.Write("line %d", lineNumber);
            CompileLine(lineNumber, text, dataFiles);
        }
    }
    BuildArrays();
}

void Script::CompileLine(int32_t lineNumber, const char* text, FileSystem* dataFiles)
{
    char keyword[kTokenSize];
    const char* rest = NextToken(text, keyword, sizeof keyword);
    if (keyword[0] == 0 || !rest || rest[strspn(rest, " \t")] == 0) return;

    const GrammarRow* row = FindGrammarRow(keyword);
    if (!row) return;
    g_errLog.Write("%3d: %s", lineNumber, row->keyword);
    ByteCode* code = new (std::nothrow) ByteCode();
    if (!code) return;
    if (ReadParameters(lineNumber, rest, *row, code)) Execute(lineNumber, *code, dataFiles);
    delete code;
}

bool Script::ReadParameters(int32_t lineNumber, const char* rest, const GrammarRow& row, ByteCode* code)
{
    code->opcode = row.opcode;
    code->scene = nullptr;
    bool ok = true;
    for (int i = 0; i < row.count; ++i) {
        char token[kTokenSize];
        bool tooLong = false;
        rest = NextToken(rest, token, sizeof token, &tooLong);
        const ParamType type = row.types[i];
        g_errLog.Write("%3d: %s [%3d] [%s]: %s", lineNumber, row.keyword, i, ParamTypeName(type), token);
        ByteCodeParameter& p = code->params[i];
        if (token[0] == 0) {
            Report("Error, line %d: Parameter not found (%d)", lineNumber, i);
            ok = false;
            continue;
        }
        if (tooLong) {
            Report("Error, line %d: Parameter %d too long (more than %d characters)", lineNumber, i,
                   static_cast<int>(kTokenMax));
            ok = false;
            continue;
        }
        bool textual = type == kTypeStr || type == kTypeVar;
        if (textual && IsLoneQuote(token)) {
            Report("Error, line %d: Lone double quote in parameter %d, a text needs a closing quote", lineNumber, i);
            ok = false;
            continue;
        }
        switch (type) {
            case kTypeStr:
                p.kind = kParamText;
                if (!ParseString(token, p.text, sizeof p.text)) {
                    Report("Error, line %d: Expected STRING parameter %d (%s)", lineNumber, i, token);
                    ok = false;
                }
                break;
            case kTypeInt:
                p.kind = kParamInteger;
                if (!ParseInt(token, &p.intValue) &&
                    !(tempo.set && IsTimeParameter(row.opcode, i) && ParseBeatTime(token, tempo, &p.intValue))) {
                    Report("Error, line %d: Expected INTEGER parameter %d (%s)", lineNumber, i, token);
                    ok = false;
                }
                break;
            case kTypeFloat:
                p.kind = kParamFloat;
                if (!ParseFloat(token, &p.floatValue)) {
                    Report("Error, line %d: Expected FLOAT parameter %d (%s)", lineNumber, i, token);
                    ok = false;
                }
                break;
            case kTypeBool:
                p.kind = kParamBool;
                if (!ParseBool(token, &p.boolValue)) {
                    Report("Error, line %d: Expected BOOLEAN parameter %d (%s)", lineNumber, i, token);
                    ok = false;
                }
                break;
            case kTypeVar:
                if (ParseString(token, p.text, sizeof p.text)) {
                    p.kind = kParamText;
                } else if (ParseFloat(token, &p.floatValue)) {
                    p.kind = kParamFloat;
                } else {
                    Report("Error, line %d: Expected STRING or FLOAT parameter %d (%s)", lineNumber, i, token);
                    ok = false;
                }
                break;
            case kTypeFx:
                p.kind = kParamText;
                CopyName(p.text, sizeof p.text, token);
                code->scene = FindScene(token);
                if (!code->scene) {
                    Report("Error, line %d: EFFECT %s not declared", lineNumber, token);
                    ok = false;
                }
                break;
        }
    }
    return ok;
}

void Script::Execute(int32_t lineNumber, const ByteCode& code, FileSystem* dataFiles)
{
    const ByteCodeParameter* p = code.params;
    switch (code.opcode) {
        case kOpWindowTitle:
            CopyName(title, sizeof title, p[0].text);
            break;
        case kOpWindowSize:
            windowWidth = p[0].intValue;
            windowHeight = p[1].intValue;
            break;
        case kOpFullscreen:
            fullscreen = p[0].boolValue;
            break;
        case kOpDuration:
            duration = p[0].intValue;
            break;
        case kOpMusic:
            CopyName(musicFile, sizeof musicFile, p[0].text);
            musicIsModule = p[1].boolValue;
            break;
        case kOpStart:
            start = p[0].intValue;
            break;
        case kOpLoadTexture:
            LoadTexture(lineNumber, code, dataFiles);
            break;
        case kOpDeclare:
            if (!Declare(p[0].text, p[1].text)) {
                if (SceneTableFull()) {
                    Report(
                        "Error, line %d: Too many scenes, at most %d can be declared "
                        "[inserting scene \"%s\"]",
                        lineNumber, static_cast<int>(kSceneTableSize), p[1].text);
                } else {
                    Report("Error, line %d: No valid Scene type \"%s\" found [inserting scene \"%s\"]", lineNumber,
                           p[0].text, p[1].text);
                }
            }
            break;
        case kOpSetup:
            if (p[2].kind == kParamText) {
                AddEvent(lineNumber, code, SetupText, -1, p[1].text, 0.0f, p[2].text);
            } else {
                AddEvent(lineNumber, code, SetupValue, -1, p[1].text, p[2].floatValue, "");
            }
            break;
        case kOpShow:
            AddEvent(lineNumber, code, ShowScene, p[0].intValue, "", static_cast<float>(p[2].intValue), "");
            break;
        case kOpHide:
            AddEvent(lineNumber, code, HideScene, p[0].intValue, "", 0.0f, "");
            break;
        case kOpCommand:
            if (p[3].kind == kParamText) {
                AddEvent(lineNumber, code, CommandText, p[0].intValue, p[2].text, 0.0f, p[3].text);
            } else {
                AddEvent(lineNumber, code, CommandValue, p[0].intValue, p[2].text, p[3].floatValue, "");
            }
            break;
        case kOpSlide:
            AddSlide(lineNumber, code);
            break;
        case kOpTimer:
            AddEvent(lineNumber, code, SetSceneTime, p[0].intValue, "", static_cast<float>(p[2].intValue), "");
            break;
        case kOpTempo:
            if (ValidTempo(p[0].floatValue, p[1].intValue)) {
                tempo.bpm = p[0].floatValue;
                tempo.rowsPerBeat = p[1].intValue;
                tempo.set = true;
            } else {
                Report(
                    "Error, line %d: Tempo needs beats per minute above 0 and at most %d, and rows per beat from 1 "
                    "to %d (%g, %d)",
                    lineNumber, static_cast<int>(Tempo::kMaxBpm), static_cast<int>(Tempo::kMaxRowsPerBeat),
                    static_cast<double>(p[0].floatValue), static_cast<int>(p[1].intValue));
            }
            break;
        case kOpSyncTrack:
            // Read by the player when it asks the sync editor for tracks;
            // compiling it checks that its instance is declared.
            break;
        default:
            Report("ByteCode: %02X not found", static_cast<unsigned>(code.opcode));
            break;
    }
}

void Script::LoadTexture(int32_t lineNumber, const ByteCode& code, FileSystem* dataFiles)
{
    const ByteCodeParameter* p = code.params;
    if (!g_textureServer) {
        Report("Error, line %d: No valid Texture Server found [loading texture]", lineNumber);
        return;
    }
    if (!dataFiles || &dataFiles->reader == compiling) {
        Report("Error, line %d: No valid FileSystem found [loading texture]", lineNumber);
        return;
    }
    FileReader* reader = &dataFiles->reader;
    if (!reader->Open(p[0].text)) {
        Report("Error, line %d: File not found (%s)", lineNumber, p[0].text);
        return;
    }
    Image* image = LoadImage(reader);
    if (!image) {
        Report("Error, line %d: Texture format unknown (%s)", lineNumber, p[0].text);
        return;
    }
    int32_t linear = p[2].boolValue ? 1 : 0;
    int32_t clamp = p[3].boolValue ? 0 : 1;
    g_textureServer->AddTexture(p[1].text, image, linear, linear, clamp, clamp, p[4].boolValue);
}

bool Script::AddEvent(int32_t lineNumber, const ByteCode& code, int32_t kind, int32_t time, const char* name,
                      float value, const char* text)
{
    if (strlen(name) >= sizeof(Event::name)) {
        Report("Error, line %d: Parameter name too long (%s), at most %d characters", lineNumber, name,
               static_cast<int>(sizeof(Event::name)) - 1);
        return false;
    }
    if (strlen(text) >= sizeof(Event::text)) {
        Report("Error, line %d: Text too long (%s), at most %d characters", lineNumber, text,
               static_cast<int>(sizeof(Event::text)) - 1);
        return false;
    }
    Event* e = new (std::nothrow) Event();
    if (!e) return false;
    e->scene = code.scene;
    e->kind = kind;
    e->time = time;
    CopyName(e->name, sizeof e->name, name);
    e->value = value;
    CopyName(e->text, sizeof e->text, text);
    e->done = false;
    e->next = nullptr;
    if (eventList.tail) eventList.tail->next = e;
    else eventList.head = e;
    eventList.tail = e;
    eventList.count++;
    return true;
}

bool Script::AddSlide(int32_t lineNumber, const ByteCode& code)
{
    const ByteCodeParameter* p = code.params;
    if (strlen(p[2].text) >= sizeof(Slide::name)) {
        Report("Error, line %d: Parameter name too long (%s), at most %d characters", lineNumber, p[2].text,
               static_cast<int>(sizeof(Slide::name)) - 1);
        return false;
    }
    Slide* s = new (std::nothrow) Slide();
    if (!s) return false;
    s->scene = code.scene;
    s->startTime = p[0].intValue;
    s->fromValue = p[3].floatValue;
    s->toValue = p[4].floatValue;
    // Kept within 32 bits: a late start plus a long duration must not wrap
    // around to an end before the start.
    int64_t end = static_cast<int64_t>(p[0].intValue) + p[5].intValue;
    if (end > INT32_MAX) end = INT32_MAX;
    if (end < INT32_MIN) end = INT32_MIN;
    s->endTime = static_cast<int32_t>(end);
    CopyName(s->name, sizeof s->name, p[2].text);
    s->done = false;
    s->next = nullptr;
    if (slideList.tail) slideList.tail->next = s;
    else slideList.head = s;
    slideList.tail = s;
    slideList.count++;
    return true;
}
