/*
 * Finds script mistakes the compiler accepts in silence, splitting and tokenizing each line with
 * the same line reader, tokenizer and grammar table the compiler uses. LintScript feeds the
 * non-comment lines in order to one Linter. The Linter checks each line on its own and also builds
 * state across lines: declared instances and their types, loaded textures, texture uses, the music
 * line and whether a valid tempo has come. Finish then checks what needs the whole script, such as
 * textures used but never made and the music file, and sorts the findings by line. Names are
 * compared lower-cased, and suggestions come from NearestName.
 */
#include "app/script_lint.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>

#include "core/scene.h"
#include "core/scene_registry.h"
#include "data/file_system.h"
#include "platform/music_player.h"
#include "scenes/scene_parameters.h"
#include "script/grammar.h"
#include "script/script_lines.h"
#include "script/tempo.h"
#include "script/tokenizer.h"

namespace {

// ASCII lower case, byte by byte; the cast to unsigned char keeps bytes above 127 from reaching
// tolower as negative values.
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
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // The swap case: the last two letters of each prefix are the same pair in the opposite
            // order.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string JoinNames(const std::vector<std::string>& names)
{
    std::string out;
    for (size_t i = 0; i < names.size(); ++i)
        out += (i ? ", " : "") + names[i];
    return out;
}

// Every grammar keyword in table order, used as the candidates for an unknown keyword.
std::vector<std::string> Keywords()
{
    std::vector<std::string> words;
    words.reserve(kGrammarRowCount);
    for (int i = 0; i < kGrammarRowCount; ++i)
        words.push_back(kGrammar[i].keyword);
    return words;
}

std::vector<std::string> RegisteredTypes()
{
    std::vector<std::string> types;
    // Registry slots are read from 1 up, as numbered by the player's type list. kRegistrySize
    // bounds the loop even if count is larger, and slots with no factory are skipped.
    for (int i = 1; i <= g_sceneRegistry.count && i < kRegistrySize; ++i) {
        if (g_sceneRegistry.entries[i].factory) types.push_back(g_sceneRegistry.entries[i].typeName);
    }
    return types;
}

std::vector<std::string> ParameterNames(const SceneTypeInfo& type)
{
    std::vector<std::string> names;
    // A type's parameter table ends at its first row without a name, or after kMaxSceneParameters
    // rows.
    for (int i = 0; i < kMaxSceneParameters && type.parameters[i].name; ++i)
        names.push_back(type.parameters[i].name);
    return names;
}

bool IsNumberToken(const char* token)
{
    float v;
    // An empty token is refused before ParseFloat sees it.
    return token[0] && ParseFloat(token, &v);
}

// A texture named at some line, kept until Finish so that a loadtexture line anywhere in the
// script counts, even one below the use.
struct TextureUse {
    int32_t line;
    std::string name;
    std::string what;  // "texture" of Quad
};

// One Linter per script: Line is called for each line in order, then Finish once.
class Linter {
public:
    Linter(FileSystem* f, const std::string& w) : files(f), where(w) {}

    void Line(int32_t number, const char* text);
    void Finish();

    std::vector<ScriptFinding> findings;

private:
    void Add(int32_t line, const std::string& text) { findings.push_back({line, text}); }
    void Parameter(int32_t line, Opcode op, const std::string& instance, const char* name, const char* value);
    void SyncTrack(int32_t line, const std::string& instance, const char* name);
    void Declare(int32_t line, const std::string& type, const std::string& instance);
    bool Has(const std::string& file);

    FileSystem* files;
    std::string where;
    // An instance maps to a null row when its type is registered but FindSceneTypeInfo finds no
    // table for it. Lines naming such an instance, or an undeclared one, are skipped by Parameter
    // and SyncTrack.
    std::map<std::string, const SceneTypeInfo*> instances;  // lower-case name -> type row
    // A type enters this set on its first declaration only, so its files and drawn textures are
    // checked once however many instances it has.
    std::set<std::string> declaredTypes;                    // lower case
    std::set<std::string> loaded;                           // lower-case texture names
    std::vector<TextureUse> uses;
    // 0 means no valid music line has been seen; a later valid music line replaces an earlier one.
    int32_t musicLine = 0;
    std::string musicFile;
    bool musicIsModule = false;
    // Set by the first valid tempo line. Times in beats or rows are flagged only on lines above
    // it.
    bool tempoSet = false;
};

void Linter::Line(int32_t number, const char* text)
{
    char keyword[kTokenSize];
    const char* rest = NextToken(text, keyword, sizeof keyword);
    const GrammarRow* row = FindGrammarRow(keyword);
    // True when nothing but spaces and tabs follows the keyword, or when NextToken returned null.
    const bool bare = !rest || rest[strspn(rest, " \t")] == 0;
    if (!row) {
        std::string word = keyword;
        size_t tab = word.find('\t');
        // A keyword token can hold a tab, as in "quad<TAB>x". When the part before the tab is a
        // keyword, the slip is the tab, not the word.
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
    if (bare) {
        Add(number, Quoted(row->keyword) + " without parameters; the line is ignored");
        return;
    }
    std::string tokens[kMaxParameters];
    bool complete = true;
    // Reads exactly as many tokens as the row declares. An empty token means the line ran short,
    // so the checks below still run, but the line adds nothing to the state.
    for (int i = 0; i < row->count; ++i) {
        char token[kTokenSize];
        rest = NextToken(rest, token, sizeof token);
        tokens[i] = token;
        if (!token[0]) complete = false;
    }
    // Extra tokens are looked for only when every parameter was present. An extra starting with
    // '#' is taken as a trailing comment.
    if (complete && rest) {
        char extra[kTokenSize];
        NextToken(rest, extra, sizeof extra);
        if (extra[0] && extra[0] != '#') {
            std::string last = tokens[row->count - 1];
            std::string hint;
            // The comma hint is added only when both the last parameter and the extra token read
            // as numbers.
            if (IsNumberToken(last.c_str()) && IsNumberToken(extra)) {
                hint = " (a comma separates parameters: " + last + "," + extra + " is read as " + last + "; write " +
                       last + extra + ")";
            }
            Add(number, "unexpected " + Quoted(extra) + " after the last parameter of " + Quoted(row->keyword) + hint +
                            "; it is not read");
        }
    }
    for (int i = 0; i < row->count; ++i) {
        const std::string& token = tokens[i];
        if (token.empty()) continue;
        const bool quoted = token.size() >= 2 && token.front() == '"' && token.back() == '"';
        if (row->types[i] == kTypeFx && quoted) {
            Add(number, "instance names are written without quotes: " + token.substr(1, token.size() - 2));
        } else if ((row->types[i] == kTypeStr && !quoted && token != "\"") ||
                   (row->types[i] == kTypeVar && !quoted && !IsNumberToken(token.c_str()) && token != "\"")) {
            Add(number, "texts are written in double quotes: " + Quoted(token));
        }
    }
    // ParseBeatTime with the current Tempo() picks out tokens written as beats or rows; a final
    // 'r' or 'R' marks rows. Plain times do not parse here, so they pass.
    for (int i = 0; i < row->count; ++i) {
        int32_t ms = 0;
        if (!tempoSet && IsTimeParameter(row->opcode, i) && ParseBeatTime(tokens[i].c_str(), Tempo(), &ms)) {
            Add(number, tokens[i] + " is a time in " +
                            (tokens[i].back() == 'r' || tokens[i].back() == 'R' ? "rows" : "beats") +
                            ", which needs a \"tempo\" line above it; the line is refused");
        }
    }
    // Only complete lines feed the instances, textures, music and tempo state.
    if (!complete) return;

    char a[kTokenSize], b[kTokenSize];
    bool flag = false;
    switch (row->opcode) {
        case kOpMusic:
            // The second token decides the music mode: true means a tracker module, false a
            // sampled stream. Finish tries the file in that mode.
            if (ParseString(tokens[0].c_str(), a, sizeof a) && ParseBool(tokens[1].c_str(), &flag)) {
                musicLine = number;
                musicFile = a;
                musicIsModule = flag;
            }
            break;
        case kOpLoadTexture:
            // The texture's name is the second token, in quotes.
            if (ParseString(tokens[1].c_str(), b, sizeof b)) loaded.insert(Lower(b));
            break;
        case kOpDeclare:
            // The type and the instance name are both in quotes, type first.
            if (ParseString(tokens[0].c_str(), a, sizeof a) && ParseString(tokens[1].c_str(), b, sizeof b))
                Declare(number, a, b);
            break;
        case kOpSetup:
            // On setup lines the instance is bare and first, the parameter is quoted, and the
            // value is third. Command lines carry the same three one place later; their first
            // token is not read here.
            if (ParseString(tokens[1].c_str(), a, sizeof a))
                Parameter(number, kOpSetup, tokens[0], a, tokens[2].c_str());
            break;
        case kOpCommand:
            if (ParseString(tokens[2].c_str(), a, sizeof a))
                Parameter(number, kOpCommand, tokens[1], a, tokens[3].c_str());
            break;
        case kOpSlide:
            if (ParseString(tokens[2].c_str(), a, sizeof a)) Parameter(number, kOpSlide, tokens[1], a, nullptr);
            break;
        case kOpSyncTrack:
            if (ParseString(tokens[1].c_str(), a, sizeof a)) SyncTrack(number, tokens[0], a);
            break;
        // tempoSet is raised only when ValidTempo accepts both numbers.
        case kOpTempo: {
            float bpm = 0.0f;
            int32_t rowsPerBeat = 0;
            if (ParseFloat(tokens[0].c_str(), &bpm) && ParseInt(tokens[1].c_str(), &rowsPerBeat) &&
                ValidTempo(bpm, rowsPerBeat))
                tempoSet = true;
            break;
        }
        default:
            break;
    }
}

void Linter::Declare(int32_t line, const std::string& type, const std::string& instance)
{
    bool registered = false;
    for (const std::string& t : RegisteredTypes())
        registered = registered || SameName(t.c_str(), type.c_str());
    if (!registered) {
        std::string near = NearestName(type, RegisteredTypes());
        Add(line, "the scene types are " + JoinNames(RegisteredTypes()) +
                      (near.empty() ? "" : "; did you mean " + Quoted(near) + "?"));
        // Forgets any earlier type of this instance name, so its later lines are not checked
        // against a table it no longer has.
        instances.erase(Lower(instance));
        return;
    }
    const SceneTypeInfo* info = FindSceneTypeInfo(type.c_str());
    instances[Lower(instance)] = info;
    // insert reports false on a repeat, so the checks below run once per lower-cased type name. A
    // null info stops the checks, and such a type never enters the set.
    if (!info || !declaredTypes.insert(Lower(type)).second) return;
    for (const char* file : info->files) {
        // Without `files` the needed files go unchecked. Each Has opens the file in the reader.
        if (file && files && !Has(file)) {
            Add(line, std::string(info->typeName) + " needs " + Quoted(file) + ", which is not in " + where);
        }
    }
    for (const char* texture : info->drawsTextures) {
        if (texture) uses.push_back({line, texture, std::string(info->typeName) + " draws with the texture"});
    }
}

void Linter::Parameter(int32_t line, Opcode op, const std::string& instance, const char* name, const char* value)
{
    auto found = instances.find(Lower(instance));
    if (found == instances.end() || !found->second) return;
    const SceneTypeInfo& type = *found->second;
    const std::string typeName = type.typeName;
    const SceneParameter* p = FindSceneParameter(type, name);
    // A close name is suggested first; otherwise the message says the type takes no parameters, or
    // lists all of them.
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
    // Setup lines need the kSetupOnly bit; command, slide and synctrack lines need kCommandOnly. A
    // parameter may carry both bits.
    if (op == kOpSetup && !(p->slots & kSetupOnly)) {
        Add(line, what + " is read by command and slide lines, not by setup lines");
        return;
    }
    if (op != kOpSetup && !(p->slots & kCommandOnly)) {
        Add(line, what + " is read by setup lines only, not by " + (op == kOpSlide ? "slide" : "command") + " lines");
        return;
    }
    // A slide has no value to read, so only the parameter's kind is checked.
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
        if (ParseString(value, texture, sizeof texture)) uses.push_back({line, texture, what + " names the texture"});
    }
}

void Linter::SyncTrack(int32_t line, const std::string& instance, const char* name)
{
    auto found = instances.find(Lower(instance));
    if (found == instances.end() || !found->second) return;
    const SceneParameter* p = FindSceneParameter(*found->second, name);
    if (!p) {
        // Parameter finds no parameter either, and returns from its not-found branch before it
        // reads `op` or `value`, so the null value is never touched.
        Parameter(line, kOpSyncTrack, instance, name, nullptr);  // names the nearest
        return;
    }
    // The same test ReadSyncTrackNames applies when it lists the tracks a script offers.
    if (p->kind != kValueNumber || !(p->slots & kCommandOnly)) {
        Add(line, Quoted(p->name) + " of " + found->second->typeName +
                      " is no number that command lines set, so no sync track drives it");
    }
}

// True when the reader can open the file. The file stays open in the reader, which Finish relies
// on to read the music bytes right after.
bool Linter::Has(const std::string& file) { return files->reader.Open(file.c_str()); }

void Linter::Finish()
{
    // Textures count as present when a loadtexture line loads them or a declared type makes them.
    std::set<std::string> made = loaded;
    for (const std::string& typeName : declaredTypes) {
        const SceneTypeInfo* info = FindSceneTypeInfo(typeName.c_str());
        for (const char* texture : info->makesTextures) {
            if (texture) made.insert(Lower(texture));
        }
    }
    for (const TextureUse& use : uses) {
        if (made.count(Lower(use.name))) continue;
        Add(use.line, use.what + " " + Quoted(use.name) + ", which no loadtexture line loads");
    }
    // The music file is checked only with `files` and a music line that parsed.
    if (files && musicLine > 0 && !musicFile.empty()) {
        if (!Has(musicFile)) {
            Add(musicLine, "music file " + Quoted(musicFile) + " is not in " + where);
        } else {
            // An offline player serves only to try decoding. A Load result of 0 is taken as
            // failure. The other mode is then tried so the message can say which ending of the
            // music line would play the file.
            MusicPlayer player;
            player.SetOffline(true);
            MusicMode mode = musicIsModule ? kMusicModule : kMusicStream;
            if (player.Load(files->reader.Data(), mode, files->reader.Size()) == 0) {
                MusicMode other = musicIsModule ? kMusicStream : kMusicModule;
                bool otherPlays = player.Load(files->reader.Data(), other, files->reader.Size()) != 0;
                std::string text = "music file " + Quoted(musicFile) + " cannot be played as a " +
                                   (musicIsModule ? "tracker module" : "sampled stream");
                if (otherPlays) {
                    text += std::string("; it is a ") + (musicIsModule ? "sampled stream: end the line with no"
                                                                       : "tracker module: end the line with yes");
                }
                Add(musicLine, text);
            }
        }
    }
    // stable_sort keeps the findings of one line in the order they were found, while Finish's
    // findings move back among those of their own lines.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const ScriptFinding& x, const ScriptFinding& y) { return x.line < y.line; });
}

}  // namespace

std::string NearestName(const std::string& word, const std::vector<std::string>& candidates)
{
    std::string best;
    size_t bestDistance = 0;
    const std::string w = Lower(word);
    // Strict < keeps the first candidate among those at the same distance.
    for (const std::string& c : candidates) {
        size_t d = EditDistance(w, Lower(c));
        if (best.empty() || d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    // A slip: a third of the word at most, and never the whole of a short one.
    size_t limit = std::max<size_t>(1, std::min(w.size(), best.size()) / 3);
    // With no candidates, best stays empty and "" is returned.
    if (best.empty() || bestDistance > limit) return "";
    return best;
}

std::vector<ScriptFinding> LintScript(const unsigned char* data, uint32_t size, FileSystem* files,
                                      const std::string& where)
{
    Linter linter(files, where);
    ScriptLines lines(data, size);
    const char* bytes = nullptr;
    size_t length = 0;
    int32_t number = 0;
    while (lines.Next(&bytes, &length, &number)) {
        // 254 bytes and the terminator fit the 256-byte buffer.
        if (length > 254) continue;  // the compiler reports it
        char line[256];
        memcpy(line, bytes, length);
        line[length] = 0;
        char* text = TrimLine(line);
        if (IsCommentLine(text)) continue;
        linter.Line(number, text);
    }
    // Must follow the last line, since its checks need the whole script.
    linter.Finish();
    return linter.findings;
}
