#ifndef QUORVEX_SCRIPT_SCRIPT_H
#define QUORVEX_SCRIPT_SCRIPT_H

#include <cstdint>
#include <string>
#include <vector>

#include "script/script_finding.h"

#include "script/tempo.h"

class FileReader;
class FileSystem;
class Scene;
class FindingReport;
struct GrammarRow;
struct ByteCode;

enum EventKind {
    ShowScene = 1,
    HideScene = 2,
    CommandText = 3,
    CommandValue = 4,
    SetupText = 5,
    SetupValue = 6,
    SetSceneTime = 7,
};

// One timed action on a scene.
struct Event {
    Scene* scene;
    int32_t kind;  // EventKind
    int32_t time;  // -1 for setup lines
    char name[32];
    float value;  // layer for ShowScene, scene time for SetSceneTime
    char text[64];
    bool done;
    Event* next;
};

// A timed interpolation of one float parameter.
struct Slide {
    Scene* scene;
    int32_t startTime;
    float fromValue;
    int32_t endTime;
    float toValue;
    char name[32];
    bool done;
    Slide* next;
};

struct EventList {
    Event* head;
    Event* tail;
    int32_t count;
};

struct SlideList {
    Slide* head;
    Slide* tail;
    int32_t count;
};

// The compiled "script.txt": settings plus the events and slides in script
// order. Owns its records.
class Script {
public:
    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // Reads every line through `reader` (already opened on the script) and
    // compiles it into fresh event and slide lists; the settings keep what
    // earlier compilations set. `dataFiles` serves "loadtexture"; it may be null.
    // `dataFiles` must not be the FileSystem whose reader is being compiled:
    // opening a texture would drop the script. Returns every finding in the
    // order made; `listener`, when given, hears each one as it is made.
    ScriptFindings Compile(FileReader* reader, FileSystem* dataFiles, const FindingListener& listener = nullptr);
    // The same from a script held in memory (live editing keeps the last
    // good one).
    ScriptFindings CompileText(const unsigned char* data, uint32_t size, FileSystem* dataFiles,
                               const FindingListener& listener = nullptr);
    // One trimmed line that is not a comment. Its record joins the lists; the
    // arrays follow at the next BuildArrays (Compile ends with one).
    ScriptFindings CompileLine(int32_t lineNumber, const char* text, FileSystem* dataFiles,
                               const FindingListener& listener = nullptr);
    // Fills `events` and `slides` from the lists, in list order.
    void BuildArrays();

    char title[256];
    int32_t windowWidth;
    int32_t windowHeight;
    bool fullscreen;
    int32_t duration;
    char musicFile[256];
    bool musicIsModule;
    int32_t start;
    Tempo tempo;

    EventList eventList;
    SlideList slideList;

    // Built from the lists once compilation is over.
    Event** events;
    int32_t eventCount;
    Slide** slides;
    int32_t slideCount;

private:
    struct FailedDeclare {
        std::string instance;
        int32_t line;
    };

    void CompileOneLine(int32_t lineNumber, const char* text, FileSystem* dataFiles, FindingReport* report);
    void ReportParameters(int32_t lineNumber, const GrammarRow& row, const ByteCode& line, FindingReport* report);
    void Execute(int32_t lineNumber, const ByteCode& line, FileSystem* dataFiles, FindingReport* report);
    void LoadTexture(int32_t lineNumber, const ByteCode& line, FileSystem* dataFiles, FindingReport* report);
    bool AddEvent(int32_t lineNumber, const ByteCode& line, int32_t kind, int32_t time, const char* name, float value,
                  const char* text, FindingReport* report);
    bool AddSlide(int32_t lineNumber, const ByteCode& line, FindingReport* report);
    void NoteFailedDeclare(int32_t lineNumber, const ByteCode& line);
    int32_t FailedDeclareLine(const char* instance) const;
    void FreeRecords();
    void CompileLines(const unsigned char* data, uint32_t size, FileSystem* dataFiles, FindingReport* report);

    // "declare" lines of this compilation that made no scene, by instance:
    // what a later line naming one of them fails for.
    std::vector<FailedDeclare> failedDeclares;
    FileReader* compiling;  // the reader Compile is walking, or null
};

#endif
