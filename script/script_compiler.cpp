/*
 * Compiles script text into a Script's settings, events and slides. Compile and CompileText free
 * the old records and pass the text to CompileLines, which walks the lines, reports over-long
 * ones, sends the rest to CompileOneLine and then rebuilds the arrays. CompileLine handles a
 * single line and does neither. CompileOneLine reads the keyword and parameters, reports each bad
 * parameter, then either executes the line or, for a failed declare, records its instance. Every
 * finding passes through a FindingReport, which also hands it to the listener.
 */
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/int32_range.h"
#include "core/scene.h"
#include "core/scene_registry.h"
#include "data/file_system.h"
#include "script/grammar.h"
#include "script/parsed_line.h"
#include "script/script.h"
#include "script/script_lines.h"
#include "script/tokenizer.h"
#include "script/trace_log.h"
#include "textures/texture_server.h"

namespace {

// Names and texts of the language that are kept in fixed fields. A token holds
// at most 255 characters, so a quoted text never exceeds 253.
static_assert(sizeof(Script::title) >= kTokenSize - 2, "title holds any quoted token");
static_assert(sizeof(Script::musicFile) >= kTokenSize - 2, "music name holds any quoted token");

// The format attribute lets the compiler check each call's arguments against its format string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...)
{
    // vsnprintf cuts any output longer than 1023 characters and always terminates the buffer.
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// An instance as a "declare" line meant to name it, quotes or not.
std::string IntendedName(const char* token)
{
    // Every double quote is removed, e.g. "glow becomes glow, so a later line that names glow
    // finds the failed declare.
    std::string name = token;
    name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
    return name;
}

}  // namespace

// The findings of one compilation, handed to the listener as they are made.
class FindingReport {
public:
    explicit FindingReport(const FindingListener& l) : listener(l) {}

    // causeLine is the line of an earlier failed declare that this finding follows from, or 0 when
    // there is none.
    void Add(int32_t line, std::string text, int32_t causeLine = 0)
    {
        findings.push_back({line, std::move(text), causeLine});
        if (listener) listener(findings.back());
    }

    ScriptFindings findings;

private:
    // Held by reference, so the report must not outlive the listener given to the compile call.
    const FindingListener& listener;
};

ScriptFindings Script::Compile(FileReader* reader, FileSystem* dataFiles, const FindingListener& listener)
{
    FindingReport report(listener);
    // Records are freed even when reader is null, so a failed start leaves an empty script rather
    // than the previous one.
    FreeRecords();
    if (!reader) return report.findings;
    // compiling marks this reader so that LoadTexture can refuse a data FileSystem that shares it;
    // it is cleared once the lines are done.
    compiling = reader;
    // Compiling starts at the reader's current position: with 100 bytes at position 10, the 90
    // bytes from offset 10 are compiled, and no data or a position at or past the end gives a size
    // of 0.
    const uint32_t read = static_cast<uint32_t>(reader->Position());
    const unsigned char* data = reader->Data();
    CompileLines(data ? data + read : nullptr, data && read < reader->Size() ? reader->Size() - read : 0, dataFiles,
                 &report);
    compiling = nullptr;
    return report.findings;
}

ScriptFindings Script::CompileText(const unsigned char* data, uint32_t size, FileSystem* dataFiles,
                                   const FindingListener& listener)
{
    FindingReport report(listener);
    FreeRecords();
    // compiling stays null on this path, so LoadTexture only checks that dataFiles is given.
    CompileLines(data, size, dataFiles, &report);
    return report.findings;
}

ScriptFindings Script::CompileLine(int32_t lineNumber, const char* text, FileSystem* dataFiles,
                                   const FindingListener& listener)
{
    FindingReport report(listener);
    // Neither frees records nor rebuilds the arrays, and failed declares from earlier lines still
    // apply.
    CompileOneLine(lineNumber, text, dataFiles, &report);
    return report.findings;
}

void Script::CompileLines(const unsigned char* data, uint32_t size, FileSystem* dataFiles, FindingReport* report)
{
    TraceLog compileLog("script_compile.log");
    ScriptLines lines(data, size);
    ScriptLine line;
    while (lines.NextToCompile(&line)) {
        // An over-long line gets a finding and is skipped; the lines after it are still compiled.
        if (line.tooLong) {
            report->Add(line.number,
                        Format("Line too long (more than %d characters)", static_cast<int>(kScriptLineMax)));
            continue;
        }
        compileLog.Write("line %d", line.number);
        CompileOneLine(line.number, line.text, dataFiles, report);
    }
    // The arrays are rebuilt once, after the last line, so the timeline's view changes only when
    // compilation ends.
    BuildArrays();
}

void Script::CompileOneLine(int32_t lineNumber, const char* text, FileSystem* dataFiles, FindingReport* report)
{
    LineStart start;
    ReadLineStart(text, &start);
    // Bare lines and unknown keywords stop here without any finding, even when the keyword expects
    // parameters.
    if (start.bare || !start.row) return;
    const GrammarRow& row = *start.row;
    g_errLog.Write("%3d: %s", lineNumber, row.keyword);
    // Allocated on the heap because a ByteCode holds kMaxParameters parameters, each with two
    // kTokenSize buffers; if the allocation fails, the line is skipped without a finding.
    ByteCode* line = new (std::nothrow) ByteCode();
    if (!line) return;
    // Passing tempo lets time parameters be written in beats or rows once an earlier tempo line
    // has been accepted.
    const bool read = ReadParameters(start.rest, row, FindScene, line, &tempo);
    ReportParameters(lineNumber, row, *line, report);
    // The line runs only when every parameter was read; a declare that fails here is recorded so
    // later lines naming its instance can point back to it.
    if (read) {
        Execute(lineNumber, *line, dataFiles, report);
    } else if (row.opcode == kOpDeclare) {
        NoteFailedDeclare(lineNumber, *line);
    }
    delete line;
}

void Script::ReportParameters(int32_t lineNumber, const GrammarRow& row, const ByteCode& line, FindingReport* report)
{
    for (int i = 0; i < row.count; ++i) {
        const ParsedParameter& p = line.params[i];
        const ParamType type = row.types[i];
        // Every parameter is traced to the error log, whether it was read or not.
        g_errLog.Write("%3d: %s [%3d] [%s]: %s", lineNumber, row.keyword, i, ParamTypeName(type), p.token);
        switch (p.status) {
            case kParamRead:
                break;
            case kParamMissing:
                report->Add(lineNumber, Format("Parameter not found (%d)", i));
                break;
            case kParamTooLong:
                report->Add(lineNumber,
                            Format("Parameter %d too long (more than %d characters)", i, static_cast<int>(kTokenMax)));
                break;
            case kParamLoneQuote:
                report->Add(lineNumber, Format("Lone double quote in parameter %d, a text needs a closing quote", i));
                break;
            case kParamWrongForm: {
                // A var that is neither text nor float is reported as STRING or FLOAT; an fx never
                // reaches this case, because its only failure status is kParamUndeclared.
                const char* expected = type == kTypeStr     ? "STRING"
                                       : type == kTypeInt   ? "INTEGER"
                                       : type == kTypeFloat ? "FLOAT"
                                       : type == kTypeBool  ? "BOOLEAN"
                                                            : "STRING or FLOAT";
                report->Add(lineNumber, Format("Expected %s parameter %d (%s)", expected, i, p.token));
                break;
            }
            case kParamUndeclared:
                // The cause is the latest failed declare of the same name, or 0 when there is
                // none, and CheckFindings drops findings that have a cause.
                report->Add(lineNumber, Format("EFFECT %s not declared", p.token), FailedDeclareLine(p.token));
                break;
        }
    }
}

void Script::NoteFailedDeclare(int32_t lineNumber, const ByteCode& line)
{
    // The instance is the second parameter; with no token there is nothing for a later line to
    // match.
    const ParsedParameter& instance = line.params[1];
    if (instance.token[0] == 0) return;
    failedDeclares.push_back({IntendedName(instance.token), lineNumber});
}

int32_t Script::FailedDeclareLine(const char* instance) const
{
    // Searched newest first, so a name that failed twice points to its latest failure.
    for (auto it = failedDeclares.rbegin(); it != failedDeclares.rend(); ++it) {
        if (SameName(it->instance.c_str(), instance)) return it->line;
    }
    return 0;
}

void Script::Execute(int32_t lineNumber, const ByteCode& line, FileSystem* dataFiles, FindingReport* report)
{
    const ParsedParameter* p = line.params;
    switch (line.opcode) {
        case kOpWindowTitle:
            // The static_asserts above guarantee that any quoted token fits in title and in
            // musicFile.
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
            LoadTexture(lineNumber, line, dataFiles, report);
            break;
        case kOpDeclare:
            // SceneTableFull tells the two failures apart: a full table, or otherwise an unknown
            // type name.
            if (!Declare(p[0].text, p[1].text)) {
                if (SceneTableFull()) {
                    report->Add(lineNumber, Format("Too many scenes, at most %d can be declared "
                                                   "[inserting scene \"%s\"]",
                                                   static_cast<int>(kSceneTableSize), p[1].text));
                } else {
                    report->Add(lineNumber, Format("No valid Scene type \"%s\" found [inserting scene \"%s\"]",
                                                   p[0].text, p[1].text));
                }
                // The parameters were read on this path, so the parsed text is stored;
                // NoteFailedDeclare covers declares whose parameters failed to read.
                failedDeclares.push_back({p[1].text, lineNumber});
            }
            break;
        case kOpSetup:
            // A var read as text becomes a text event; anything else becomes a value event
            // carrying its float.
            if (p[2].kind == kParamText) {
                AddEvent(lineNumber, line, SetupText, -1, p[1].text, 0.0f, p[2].text, report);
            } else {
                AddEvent(lineNumber, line, SetupValue, -1, p[1].text, p[2].floatValue, "", report);
            }
            break;
        case kOpShow:
            AddEvent(lineNumber, line, ShowScene, p[0].intValue, "", static_cast<float>(p[2].intValue), "", report);
            break;
        case kOpHide:
            AddEvent(lineNumber, line, HideScene, p[0].intValue, "", 0.0f, "", report);
            break;
        case kOpCommand:
            if (p[3].kind == kParamText) {
                AddEvent(lineNumber, line, CommandText, p[0].intValue, p[2].text, 0.0f, p[3].text, report);
            } else {
                AddEvent(lineNumber, line, CommandValue, p[0].intValue, p[2].text, p[3].floatValue, "", report);
            }
            break;
        case kOpSlide:
            AddSlide(lineNumber, line, report);
            break;
        case kOpTimer:
            AddEvent(lineNumber, line, SetSceneTime, p[0].intValue, "", static_cast<float>(p[2].intValue), "", report);
            break;
        case kOpTempo:
            // An invalid tempo leaves any earlier tempo in force and reports both bounds together
            // with the values given.
            if (ValidTempo(p[0].floatValue, p[1].intValue)) {
                tempo.bpm = p[0].floatValue;
                tempo.rowsPerBeat = p[1].intValue;
                tempo.set = true;
            } else {
                report->Add(lineNumber,
                            Format("Tempo needs beats per minute above 0 and at most %d, and rows per "
                                   "beat from 1 to %d (%g, %d)",
                                   static_cast<int>(Tempo::kMaxBpm), static_cast<int>(Tempo::kMaxRowsPerBeat),
                                   static_cast<double>(p[0].floatValue), static_cast<int>(p[1].intValue)));
            }
            break;
        case kOpSyncTrack:
            // Read by the player when it asks the sync editor for tracks;
            // compiling it checks that its instance is declared.
            break;
        default:
            report->Add(0, Format("ByteCode: %02X not found", static_cast<unsigned>(line.opcode)));
            break;
    }
}

void Script::LoadTexture(int32_t lineNumber, const ByteCode& line, FileSystem* dataFiles, FindingReport* report)
{
    const ParsedParameter* p = line.params;
    if (!g_textureServer) {
        report->Add(lineNumber, "No valid Texture Server found [loading texture]");
        return;
    }
    // Refused when the data FileSystem's reader is the one being compiled, since opening a texture
    // through it would drop the script mid-walk.
    if (!dataFiles || &dataFiles->reader == compiling) {
        report->Add(lineNumber, "No valid FileSystem found [loading texture]");
        return;
    }
    FileReader* reader = &dataFiles->reader;
    if (!reader->Open(p[0].text)) {
        report->Add(lineNumber, Format("File not found (%s)", p[0].text));
        return;
    }
    // LoadImage reads from the reader that was just opened; null means the image format is not
    // known.
    Image* image = LoadImage(reader);
    if (!image) {
        report->Add(lineNumber, Format("Texture format unknown (%s)", p[0].text));
        return;
    }
    // The linear value is passed twice, the fourth flag is inverted so that yes passes 0 and no
    // passes 1 as both clamp arguments, and the fifth flag is passed as given.
    int32_t linear = p[2].boolValue ? 1 : 0;
    int32_t clamp = p[3].boolValue ? 0 : 1;
    g_textureServer->AddTexture(p[1].text, image, linear, linear, clamp, clamp, p[4].boolValue);
}

bool Script::AddEvent(int32_t lineNumber, const ByteCode& line, int32_t kind, int32_t time, const char* name,
                      float value, const char* text, FindingReport* report)
{
    // Lengths are checked before allocating, so an over-long name or text yields a finding and no
    // event instead of a cut copy: a 31-character name fits, a 32-character one is refused.
    if (strlen(name) >= sizeof(Event::name)) {
        report->Add(lineNumber, Format("Parameter name too long (%s), at most %d characters", name,
                                       static_cast<int>(sizeof(Event::name)) - 1));
        return false;
    }
    if (strlen(text) >= sizeof(Event::text)) {
        report->Add(lineNumber, Format("Text too long (%s), at most %d characters", text,
                                       static_cast<int>(sizeof(Event::text)) - 1));
        return false;
    }
    Event* e = new (std::nothrow) Event();
    if (!e) return false;
    e->scene = line.scene;
    e->kind = kind;
    e->time = time;
    CopyName(e->name, sizeof e->name, name);
    e->value = value;
    CopyName(e->text, sizeof e->text, text);
    e->done = false;
    e->next = nullptr;
    // Appending at the tail keeps script order, which BuildArrays then carries into the array.
    if (eventList.tail) eventList.tail->next = e;
    else eventList.head = e;
    eventList.tail = e;
    eventList.count++;
    return true;
}

bool Script::AddSlide(int32_t lineNumber, const ByteCode& line, FindingReport* report)
{
    const ParsedParameter* p = line.params;
    // Only the name needs a length check; the slide's other fields are numbers.
    if (strlen(p[2].text) >= sizeof(Slide::name)) {
        report->Add(lineNumber, Format("Parameter name too long (%s), at most %d characters", p[2].text,
                                       static_cast<int>(sizeof(Slide::name)) - 1));
        return false;
    }
    Slide* s = new (std::nothrow) Slide();
    if (!s) return false;
    s->scene = line.scene;
    s->startTime = p[0].intValue;
    s->fromValue = p[3].floatValue;
    s->toValue = p[4].floatValue;
    // Kept within 32 bits: a late start plus a long duration must not wrap
    // around to an end before the start.
    s->endTime = SaturateToInt32(static_cast<int64_t>(p[0].intValue) + p[5].intValue);
    CopyName(s->name, sizeof s->name, p[2].text);
    s->done = false;
    s->next = nullptr;
    if (slideList.tail) slideList.tail->next = s;
    else slideList.head = s;
    slideList.tail = s;
    slideList.count++;
    return true;
}
