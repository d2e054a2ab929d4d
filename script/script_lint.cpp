/*
 * Finds mistakes in a script that the compiler either lets pass or refuses without much to say.
 * LintScript passes each line the compiler reads to Linter::Line. Line parses it as the compiler
 * does, keeping a running tempo, and reports slips in keywords, quoting and spare tokens. It also
 * records state for later checks: declared instances and types, loaded and used textures, timed
 * lines, shows and hides, music and duration. Finish runs the checks that need the whole script
 * and sorts the findings by line. NearestName turns a near miss into a "did you mean" hint.
 */
#include "script/script_lint.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>

#include "core/scene.h"
#include "core/scene_registry.h"
#include "core/scene_type_info.h"
#include "data/file_system.h"
#include "script/grammar.h"
#include "script/parsed_line.h"
#include "script/script_lines.h"
#include "script/tempo.h"
#include "script/tokenizer.h"

namespace {

std::string Lower(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return out;
}

// Edits between two words, a swap of two neighbours counting as one.
size_t EditDistance(const std::string& a, const std::string& b)
{
    // d[i][j] is the distance between the first i letters of a and the first j letters of b.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    // Turning a prefix into the empty word, or the reverse, costs its length.
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // A swap counts once: for "ab" against "ba", plain edits give 2, but this step gives
            // d[0][0]+1 = 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// A text as it should have been written: whatever quotes it has, one at
// each end.
std::string Requoted(const std::string& token)
{
    // Any quotes are stripped and a single pair is put back, so the token hello" becomes "hello".
    std::string inner = token;
    inner.erase(std::remove(inner.begin(), inner.end(), '"'), inner.end());
    return Quoted(inner);
}

std::string Ms(int32_t time) { return std::to_string(time) + " ms"; }

std::string JoinNames(const std::vector<std::string>& names)
{
    std::string out;
    for (size_t i = 0; i < names.size(); ++i)
        out += (i ? ", " : "") + names[i];
    return out;
}

std::vector<std::string> Keywords()
{
    std::vector<std::string> words;
    // These keywords are the candidates for hints about unknown keywords.
    words.reserve(kGrammarRowCount);
    for (int i = 0; i < kGrammarRowCount; ++i)
        words.push_back(kGrammar[i].keyword);
    return words;
}

std::vector<std::string> RegisteredTypes()
{
    std::vector<std::string> types;
    // Entry 0 is never listed. The loop ends at the registry's count or its size, whichever comes
    // first, and only entries with a factory count.
    for (int i = 1; i <= g_sceneRegistry.count && i < kRegistrySize; ++i) {
        if (g_sceneRegistry.entries[i].factory) types.push_back(g_sceneRegistry.entries[i].typeName);
    }
    return types;
}

std::vector<std::string> ParameterNames(const SceneTypeInfo& type)
{
    std::vector<std::string> names;
    // The list ends at the first unnamed parameter or at kMaxSceneParameters.
    for (int i = 0; i < kMaxSceneParameters && type.parameters[i].name; ++i)
        names.push_back(type.parameters[i].name);
    return names;
}

bool IsNumberToken(const char* token)
{
    float v;
    // The check on the first byte makes an empty token a non-number before ParseFloat is asked.
    return token[0] && ParseFloat(token, &v);
}

// A texture that a line or a declared type draws with. Finish checks it against the textures that
// are loaded or made.
struct TextureUse {
    int32_t line;
    std::string name;
    std::string what;  // "texture" of Quad
};

// A line that acts at a time, as the compiler takes it.
struct TimedLine {
    int32_t line;
    const char* keyword;
    // The first parameter's value in ms.
    int32_t time;
};

// A "show" or "hide" line the compiler takes, for the order of the two.
struct Visibility {
    int32_t line;
    int32_t time;
    std::string instance;  // as written
};

// Line must be called for each line in script order, because declares, tempo and music build up as
// lines are read. Finish is called once, at the end.
class Linter {
public:
    // The file system may be null. In that case the file checks in Declare and MusicFile are
    // skipped.
    Linter(FileSystem* f, const std::string& w, const MusicProbe& probe) : files(f), where(w), musicPlays(probe) {}

    void Line(int32_t number, const char* text);
    void Finish();

    // Filled by Add in the order problems are found, then sorted by line in Finish.
    ScriptFindings findings;

private:
    void Add(int32_t line, const std::string& text) { findings.push_back({line, text}); }
    void Parameter(int32_t line, Opcode op, const std::string& instance, const char* name, const char* value);
    void SyncTrack(int32_t line, const std::string& instance, const char* name);
    void Declare(int32_t line, const std::string& type, const std::string& instance);
    void Timed(int32_t line, const GrammarRow& row, const ByteCode& parsed);
    void TimesAgainstTheEnd();
    void HidesAgainstShows();
    void Music(int32_t line, const ByteCode& parsed);
    void MusicFile();
    // Instance names are compared without regard to case, because the map keys are lower case.
    bool Declared(const char* instance) const { return instances.count(Lower(instance)) != 0; }
    bool Has(const std::string& file);

    FileSystem* files;
    std::string where;
    const MusicProbe& musicPlays;
    // A name whose type is registered but has no SceneTypeInfo maps to null. Parameter and
    // SyncTrack then check nothing for it.
    std::map<std::string, const SceneTypeInfo*> instances;  // lower-case name -> type row
    // Lets Declare check a type's files only for its first declare, and lets Finish collect the
    // textures it makes.
    std::set<std::string> declaredTypes;                    // lower case
    std::set<std::string> loaded;                           // lower-case texture names
    std::vector<TextureUse> uses;
    // 0 while no music line has been taken.
    int32_t musicLine = 0;
    std::string musicFile;
    bool musicIsModule = false;
    // 0 while no duration line has been taken. Finish reports that case.
    int32_t durationLine = 0;
    int32_t duration = 0;
    // Held until the duration is known.
    std::vector<TimedLine> times;
    std::vector<Visibility> shows;
    std::vector<Visibility> hides;
    Tempo tempo;  // as the compiler has it at this line
};

void Linter::Line(int32_t number, const char* text)
{
    LineStart start;
    ReadLineStart(text, &start);
    // No grammar row matches the first word.
    if (!start.row) {
        std::string word = start.keyword;
        size_t tab = word.find('\t');
        // If the word up to a tab is a keyword, the tab is the slip, so the report names that
        // instead of an unknown keyword.
        if (tab != std::string::npos && FindGrammarRow(word.substr(0, tab).c_str())) {
            Add(number, "a tab does not separate parameters: write a space after " + Quoted(word.substr(0, tab)) +
                            "; the line is ignored");
            return;
        }
        std::string near = NearestName(word, Keywords());
        Add(number, "unknown keyword " + Quoted(word) + (near.empty() ? "" : " (did you mean " + Quoted(near) + "?)") +
                        "; the line is ignored");
        return;
    }
    const GrammarRow& row = *start.row;
    if (start.bare) {
        Add(number, Quoted(row.keyword) + " without parameters; the line is ignored");
        return;
    }
    ByteCode parsed;
    // The running tempo lets beat and row times be read as the compiler reads them at this point.
    // No instance is looked up here.
    const bool read = ReadParameters(start.rest, row, nullptr, &parsed, &tempo);
    const ParsedParameter* p = parsed.params;
    bool complete = true;
    // The checks after the quoting checks need every parameter to be present.
    for (int i = 0; i < row.count; ++i)
        complete = complete && p[i].status != kParamMissing;
    if (complete && parsed.rest) {
        char extra[kTokenSize];
        NextToken(parsed.rest, extra, sizeof extra);
        // Leftover text starting with '#' is not reported. For a last parameter of 1 and a spare
        // 500, the hint reads "1,500 is read as 1; write 1500".
        if (extra[0] && extra[0] != '#') {
            std::string last = p[row.count - 1].token;
            std::string hint;
            if (IsNumberToken(last.c_str()) && IsNumberToken(extra)) {
                hint = " (a comma separates parameters: " + last + "," + extra + " is read as " + last + "; write " +
                       last + extra + ")";
            }
            Add(number, "unexpected " + Quoted(extra) + " after the last parameter of " + Quoted(row.keyword) + hint +
                            "; it is not read");
        }
    }
    for (int i = 0; i < row.count; ++i) {
        const std::string token = p[i].token;
        if (token.empty()) continue;
        // A lone quote is neither quoted nor reported below.
        const bool quoted = token.size() >= 2 && token.front() == '"' && token.back() == '"';
        if (row.types[i] == kTypeFx && quoted) {
            Add(number, "instance names are written without quotes: " + token.substr(1, token.size() - 2));
        } else if ((row.types[i] == kTypeStr && !quoted && token != "\"") ||
                   (row.types[i] == kTypeVar && !quoted && !IsNumberToken(token.c_str()) && token != "\"")) {
            Add(number, "texts are written in double quotes: " + Requoted(token));
        }
    }
    for (int i = 0; i < row.count; ++i) {
        int32_t ms = 0;
        const std::string token = p[i].token;
        // The default Tempo is used only to tell whether the token is written in beats or rows,
        // ending in r or R for rows. That form needs an earlier tempo line that was taken.
        if (!tempo.set && !token.empty() && IsTimeParameter(row.opcode, i) &&
            ParseBeatTime(token.c_str(), Tempo(), &ms)) {
            Add(number, token + " is a time in " + (token.back() == 'r' || token.back() == 'R' ? "rows" : "beats") +
                            ", which needs a \"tempo\" line above it; the line is refused");
        }
    }
    // Incomplete lines record no state.
    if (!complete) return;

    switch (row.opcode) {
        case kOpMusic:
            if (read) Music(number, parsed);
            break;
        case kOpDuration:
            if (read) {
                durationLine = number;
                duration = p[0].intValue;
            }
            break;
        case kOpLoadTexture:
            // The second parameter is the name other lines use for the texture.
            if (p[1].status == kParamRead) loaded.insert(Lower(p[1].text));
            break;
        case kOpDeclare:
            if (p[0].status == kParamRead && p[1].status == kParamRead) Declare(number, p[0].text, p[1].text);
            break;
        case kOpSetup:
            // For setup lines: p[0] is the instance, p[1] the parameter name, p[2] the value.
            // Command and slide lines start with a time, so everything moves one place along. A
            // slide's value is not checked.
            if (p[1].status == kParamRead) Parameter(number, kOpSetup, p[0].token, p[1].text, p[2].token);
            break;
        case kOpCommand:
            if (p[2].status == kParamRead) Parameter(number, kOpCommand, p[1].token, p[2].text, p[3].token);
            break;
        case kOpSlide:
            if (p[2].status == kParamRead) Parameter(number, kOpSlide, p[1].token, p[2].text, nullptr);
            break;
        case kOpSyncTrack:
            if (p[1].status == kParamRead) SyncTrack(number, p[0].token, p[1].text);
            break;
        case kOpTempo:
            // An invalid tempo leaves the earlier one in force for the lines after it.
            if (read && ValidTempo(p[0].floatValue, p[1].intValue)) {
                tempo.bpm = p[0].floatValue;
                tempo.rowsPerBeat = p[1].intValue;
                tempo.set = true;
            }
            break;
        default:
            break;
    }
    // Timed itself decides which lines count.
    if (read) Timed(number, row, parsed);
}

// What the timeline will do with a line the compiler takes for a declared
// instance: its time is kept for the end of the demo, a slide's length is
// looked at, shows and hides are kept for their order.
void Linter::Timed(int32_t line, const GrammarRow& row, const ByteCode& parsed)
{
    const ParsedParameter* p = parsed.params;
    // These opcodes carry a time in p[0] and an instance in p[1]. Any other line is left alone.
    switch (parsed.opcode) {
        case kOpShow:
        case kOpHide:
        case kOpCommand:
        case kOpTimer:
        case kOpSlide:
            break;
        default:
            return;
    }
    // Lines for undeclared instances are left out of the time and visibility checks.
    if (!Declared(p[1].token)) return;
    const int32_t time = p[0].intValue;
    times.push_back({line, row.keyword, time});
    if (parsed.opcode == kOpShow) shows.push_back({line, time, p[1].token});
    if (parsed.opcode == kOpHide) hides.push_back({line, time, p[1].token});
    // p[5] is the slide's length. A length of 0 is reported as "a slide of 0 ms".
    if (parsed.opcode == kOpSlide && p[5].intValue <= 0) {
        Add(line, "a slide of " + Ms(p[5].intValue) + " sends its end value at once; give it a length above 0");
    }
}

void Linter::Music(int32_t line, const ByteCode& parsed)
{
    if (musicLine > 0) {
        Add(line, "a second \"music\" line: it replaces " + Quoted(musicFile) + " of line " +
                      std::to_string(musicLine) + "; only the last music line plays");
    }
    // The latest line overwrites the earlier one, so MusicFile checks only the last music line.
    musicLine = line;
    musicFile = parsed.params[0].text;
    // This flag chooses tracker module or sampled stream, as MusicFile's messages spell out.
    musicIsModule = parsed.params[1].boolValue;
}

void Linter::Declare(int32_t line, const std::string& type, const std::string& instance)
{
    bool registered = false;
    // Registered names are compared with SameName.
    for (const std::string& t : RegisteredTypes())
        registered = registered || SameName(t.c_str(), type.c_str());
    if (!registered) {
        std::string near = NearestName(type, RegisteredTypes());
        Add(line, "the scene types are " + JoinNames(RegisteredTypes()) +
                      (near.empty() ? "" : "; did you mean " + Quoted(near) + "?"));
        // A failed declare removes any earlier instance of that name, so later lines are not
        // checked against a stale type.
        instances.erase(Lower(instance));
        return;
    }
    const SceneTypeInfo* info = FindSceneTypeInfo(type.c_str());
    instances[Lower(instance)] = info;
    // insert fails for a type already declared, so a type's files and drawn textures are checked
    // once. A null info skips all of it.
    if (!info || !declaredTypes.insert(Lower(type)).second) return;
    for (const char* file : info->files) {
        if (file && files && !Has(file)) {
            Add(line, std::string(info->typeName) + " needs " + Quoted(file) + ", which is not in " + where);
        }
    }
    for (const char* texture : info->drawsTextures) {
        // Drawn textures are only queued here. Finish checks them, so a loadtexture line later in
        // the script still counts.
        if (texture) uses.push_back({line, texture, std::string(info->typeName) + " draws with the texture"});
    }
}

void Linter::Parameter(int32_t line, Opcode op, const std::string& instance, const char* name, const char* value)
{
    auto found = instances.find(Lower(instance));
    // Nothing can be checked for an undeclared instance or for a type without info.
    if (found == instances.end() || !found->second) return;
    const SceneTypeInfo& type = *found->second;
    const std::string typeName = type.typeName;
    const SceneParameter* p = FindSceneParameter(type, name);
    if (!p) {
        std::vector<std::string> names = ParameterNames(type);
        std::string near = NearestName(name, names);
        std::string text = typeName + " has no parameter " + Quoted(name);
        if (!near.empty()) {
            text += ", did you mean " + Quoted(near) + "?";
        } else if (names.empty()) {
            text += "; it takes none";
        } else {
            text += "; its parameters are " + JoinNames(names);
        }
        Add(line, text);
        return;
    }
    const std::string what = Quoted(p->name) + " of " + typeName;
    // The slot bits say where a parameter may be set. kSetupOnly allows setup lines; kCommandOnly
    // allows command and slide lines.
    if (op == kOpSetup && !(p->slots & kSetupOnly)) {
        Add(line, what + " is read by command and slide lines, not by setup lines");
        return;
    }
    if (op != kOpSetup && !(p->slots & kCommandOnly)) {
        Add(line, what + " is read by setup lines only, not by " + (op == kOpSlide ? "slide" : "command") + " lines");
        return;
    }
    // A slide needs a number parameter. It passes no value to check.
    if (op == kOpSlide) {
        if (p->kind != kValueNumber) Add(line, what + " takes a text; a slide sends numbers");
        return;
    }
    const bool text = value[0] == '"';
    if (p->kind == kValueNumber && text) {
        Add(line, what + " takes a number, not a text");
    } else if (p->kind != kValueNumber && !text && IsNumberToken(value)) {
        Add(line, what + " takes a text in double quotes");
    } else if (p->kind == kValueTexture && text) {
        char texture[kTokenSize];
        // A texture name that ParseString cannot read is not queued.
        if (ParseString(value, texture, sizeof texture)) uses.push_back({line, texture, what + " names the texture"});
    }
}

void Linter::SyncTrack(int32_t line, const std::string& instance, const char* name)
{
    auto found = instances.find(Lower(instance));
    if (found == instances.end() || !found->second) return;
    const SceneParameter* p = FindSceneParameter(*found->second, name);
    if (!p) {
        // Passing a null value is sound here, because Parameter returns at the unknown-name check
        // before it reads the value.
        Parameter(line, kOpSyncTrack, instance, name, nullptr);  // names the nearest
        return;
    }
    if (p->kind != kValueNumber || !(p->slots & kCommandOnly)) {
        Add(line, Quoted(p->name) + " of " + found->second->typeName +
                      " is no number that command lines set, so no sync track drives it");
    }
}

// This leaves the file open in the reader. MusicFile reads Data and Size from it, so no other Open
// may come between the two.
bool Linter::Has(const std::string& file) { return files->reader.Open(file.c_str()); }

void Linter::TimesAgainstTheEnd()
{
    // Without a duration, the single script-wide finding replaces the per-line time checks.
    if (durationLine == 0) {
        Add(0, "no \"duration\" line: the duration is 0 and the demo ends at once");
        return;
    }
    for (const TimedLine& t : times) {
        // A time equal to the duration counts too: with a duration of 60000 ms, a show at 60000 ms
        // is reported.
        if (t.time < duration) continue;
        const bool slide = strcmp(t.keyword, "slide") == 0;
        Add(t.line, Quoted(t.keyword) + (slide ? " from " : " at ") + Ms(t.time) +
                        " comes at or after the end of the demo (duration " + Ms(duration) + " on line " +
                        std::to_string(durationLine) + "): it never " + (slide ? "runs" : "happens"));
    }
}

void Linter::HidesAgainstShows()
{
    // Each hide gets at most one finding. A missing show is reported first, then a show at the
    // same time, then a hide before the earliest show.
    for (const Visibility& hide : hides) {
        const Visibility* first = nullptr;
        const Visibility* same = nullptr;
        for (const Visibility& show : shows) {
            if (!SameName(show.instance.c_str(), hide.instance.c_str())) continue;
            if (!first || show.time < first->time) first = &show;
            // The first show at the same time in script order is the one reported.
            if (!same && show.time == hide.time) same = &show;
        }
        if (!first) {
            Add(hide.line, "hides " + hide.instance + ", which no \"show\" line shows");
        } else if (same) {
            Add(hide.line, "hides " + hide.instance + " at " + Ms(hide.time) + ", the time line " +
                               std::to_string(same->line) + " shows it: the later of the two lines in the script " +
                               "wins, so " + hide.instance + " is " + (same->line < hide.line ? "hidden" : "shown"));
        } else if (first->time > hide.time) {
            Add(hide.line, "hides " + hide.instance + " at " + Ms(hide.time) + ", before it is first shown (at " +
                               Ms(first->time) + " on line " + std::to_string(first->line) + ")");
        }
    }
}

void Linter::MusicFile()
{
    if (!files || musicLine == 0 || musicFile.empty()) return;
    if (!Has(musicFile)) {
        Add(musicLine, "music file " + Quoted(musicFile) + " is not in " + where);
        return;
    }
    // Without a probe, only the file's presence is checked.
    if (!musicPlays) return;
    const FileReader& r = files->reader;
    if (musicPlays(r.Data(), r.Size(), musicIsModule)) return;
    std::string text = "music file " + Quoted(musicFile) + " cannot be played as a " +
                       (musicIsModule ? "tracker module" : "sampled stream");
    // Trying the other form lets the finding say which yes or no ends the line.
    if (musicPlays(r.Data(), r.Size(), !musicIsModule)) {
        text += std::string("; it is a ") +
                (musicIsModule ? "sampled stream: end the line with no" : "tracker module: end the line with yes");
    }
    Add(musicLine, text);
}

void Linter::Finish()
{
    // Textures count as available if a loadtexture line loads them or a declared type makes them.
    std::set<std::string> made = loaded;
    for (const std::string& typeName : declaredTypes) {
        // Declare only adds types that have info, so info is not null here.
        const SceneTypeInfo* info = FindSceneTypeInfo(typeName.c_str());
        for (const char* texture : info->makesTextures) {
            if (texture) made.insert(Lower(texture));
        }
    }
    // Uses are checked only after every line is read, so the order of loads and uses does not
    // matter.
    for (const TextureUse& use : uses) {
        if (made.count(Lower(use.name))) continue;
        Add(use.line, use.what + " " + Quoted(use.name) + ", which no loadtexture line loads");
    }
    TimesAgainstTheEnd();
    HidesAgainstShows();
    MusicFile();
    std::stable_sort(findings.begin(), findings.end(),
                     [](const ScriptFinding& x, const ScriptFinding& y) { return x.line < y.line; });
}

}  // namespace

std::string NearestName(const std::string& word, const std::vector<std::string>& candidates)
{
    std::string best;
    size_t bestDistance = 0;
    const std::string w = Lower(word);
    for (const std::string& c : candidates) {
        size_t d = EditDistance(w, Lower(c));
        // Ties keep the earlier candidate. With no candidates, best stays empty and the result is
        // "".
        if (best.empty() || d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    // A slip: a third of the word at most, and never the whole of a short one.
    size_t limit = std::max<size_t>(1, std::min(w.size(), best.size()) / 3);
    if (best.empty() || bestDistance > limit) return "";
    return best;
}

ScriptFindings LintScript(const unsigned char* data, uint32_t size, FileSystem* files, const std::string& where,
                          const MusicProbe& musicPlays)
{
    Linter linter(files, where, musicPlays);
    ScriptLines lines(data, size);
    ScriptLine line;
    // NextToCompile passes over comment lines, so the linter sees exactly the lines the compiler
    // reads.
    while (lines.NextToCompile(&line)) {
        if (!line.tooLong) linter.Line(line.number, line.text);  // a long one is the compiler's finding
    }
    // Finish must come after the last line, because its checks need the whole script.
    linter.Finish();
    return linter.findings;
}
