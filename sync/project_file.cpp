/*
 * Reads and writes a sync project as XML: a <sync> root with an optional row count, holding
 * <tracks>, each <track> holding <key> rows. Reading runs expat callbacks over one shared Reader,
 * whose stack of places follows the nesting; keys gather for the open track and are handed to it
 * at its end tag, and the first failure stops the parser with a line-numbered message. Writing
 * emits the same layout, escaping names and giving each float in its shortest round-trip text.
 */
#include "sync/project_file.h"

#include <expat.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <type_traits>

#include "sync/track_file.h"

namespace {

// Where the reader is in the document.
enum class Place { kSync, kTracks, kTrack, kKey, kPassedOver };

// One reading pass's state, handed to every callback as expat's user data; `names` holds every
// track name seen so far so duplicates fail, and `error` stays empty until the first failure.
struct Reader {
    XML_Parser parser;
    SyncProject* project;
    std::vector<Place> places;
    std::vector<SyncKey> keys;  // of the track being read
    std::set<std::string> names;
    std::string error;
};

bool Fail(Reader* r, const std::string& message)
{
    // Only the first failure is kept; XML_StopParser makes the pending XML_Parse return an error,
    // and ReadSyncProject then reports this message instead of expat's.
    if (r->error.empty()) {
        r->error = "line " + std::to_string(XML_GetCurrentLineNumber(r->parser)) + ": " + message;
        XML_StopParser(r->parser, XML_FALSE);
    }
    return false;
}

const char* Attribute(const XML_Char** attributes, const char* name)
{
    // expat passes attributes as a null-terminated list of name, value pairs.
    for (int i = 0; attributes[i]; i += 2)
        if (std::strcmp(attributes[i], name) == 0) return attributes[i + 1];
    return nullptr;
}

std::string Trimmed(const char* text)
{
    std::string s = text;
    const char* space = " \t\r\n";
    const size_t first = s.find_first_not_of(space);
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

#if !defined(__cpp_lib_to_chars)
// Where the C++ library reads integers only (Emscripten's), a floating
// point number is read by strtod, and refused where std::from_chars would
// refuse it (a sign of +, leading space, hexadecimal).
template <typename T>
std::from_chars_result ReadFloat(const char* first, const char* last, T* value)
{
    const std::string text(first, last);
    // `digits` skips one leading '-' so "-0x1" is caught as hexadecimal like "0x1"; an empty or
    // "-" text stops at its terminator before digits[1] is read.
    const char* digits = text.c_str() + (!text.empty() && text[0] == '-' ? 1 : 0);
    const bool hex = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    if (text.empty() || text[0] == '+' || std::isspace(static_cast<unsigned char>(text[0])) || hex)
        return {first, std::errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    // ERANGE with an infinite result overflows double; a finite double that turns infinite as T,
    // such as 1e39 as a float, overflows T. An underflow to zero is kept.
    if ((errno == ERANGE && std::isinf(v)) || (std::isfinite(v) && std::isinf(static_cast<T>(v))))
        return {stop, std::errc::result_out_of_range};
    *value = static_cast<T>(v);
    return {stop, std::errc()};
}
#endif

// Text to number as std::from_chars reads it.
template <typename T>
std::from_chars_result ReadNumber(const char* first, const char* last, T* value)
{
#if !defined(__cpp_lib_to_chars)
    if constexpr (std::is_floating_point<T>::value) {
        return ReadFloat(first, last, value);
    } else {
        return std::from_chars(first, last, *value);
    }
#else
    return std::from_chars(first, last, *value);
#endif
}

// A whole attribute that is a number of the type asked for; the message
// names what is wrong.
template <typename T>
bool Number(Reader* r, const XML_Char** attributes, const char* element, const char* name, T* value)
{
    const char* text = Attribute(attributes, name);
    if (!text) return Fail(r, std::string("<") + element + "> without a \"" + name + "\" attribute");
    const std::string s = Trimmed(text);
    const char* end = s.data() + s.size();
    const std::from_chars_result result = ReadNumber(s.data(), end, value);
    // The trimmed text must be non-empty and read to its end: row=" 12 " passes, while row="12abc"
    // and an out-of-range integer fail.
    if (s.empty() || result.ec != std::errc() || result.ptr != end)
        return Fail(r, std::string("<") + element + "> " + name + "=\"" + text + "\" is not " +
                           (std::is_integral<T>::value ? "a whole number in range" : "a number"));
    return true;
}

bool StartSync(Reader* r, const XML_Char** attributes)
{
    // rows is optional; without it the project keeps its default row count.
    if (!Attribute(attributes, "rows")) return true;
    int32_t rows = 0;
    if (!Number(r, attributes, "sync", "rows", &rows)) return false;
    if (rows < 0) return Fail(r, "<sync> rows=\"" + std::to_string(rows) + "\" is negative");
    r->project->rows = rows;
    return true;
}

bool StartTrack(Reader* r, const XML_Char** attributes)
{
    // Names must be non-empty and unique across the whole document, as the set is not cleared per
    // track.
    const char* name = Attribute(attributes, "name");
    if (!name || !*name) return Fail(r, "<track> without a name");
    if (!r->names.insert(name).second) return Fail(r, std::string("track \"") + name + "\" appears twice");
    r->project->tracks.emplace_back(name);
    // Keys gather in the Reader until the closing tag, where EndTrack hands them to this track.
    r->keys.clear();
    return true;
}

bool StartKey(Reader* r, const XML_Char** attributes)
{
    int32_t row = 0;
    // value is read as a double and narrowed to float; interpolation as an int, refused below 0
    // and held at 255 above it, before CheckSyncKey names anything else wrong with the key.
    double value = 0;
    int interpolation = 0;
    if (!Number(r, attributes, "key", "row", &row) || !Number(r, attributes, "key", "value", &value) ||
        !Number(r, attributes, "key", "interpolation", &interpolation))
        return false;
    SyncKey key;
    key.row = row;
    key.value = static_cast<float>(value);
    if (interpolation < 0) return Fail(r, "key at row " + std::to_string(row) + " has a negative interpolation");
    key.interpolation = static_cast<uint8_t>(interpolation > 255 ? 255 : interpolation);
    if (const char* wrong = CheckSyncKey(key)) return Fail(r, "key at row " + std::to_string(row) + " has " + wrong);
    r->keys.push_back(key);
    return true;
}

void EndTrack(Reader* r)
{
    int32_t repeated = 0;
    // When SortSyncKeys refuses the keys it reports the repeated row, which the message names.
    if (!SortSyncKeys(&r->keys, &repeated)) {
        Fail(r, "track \"" + r->project->tracks.back().Name() + "\" has two keys at row " + std::to_string(repeated));
        return;
    }
    r->project->tracks.back().ReplaceKeys(std::move(r->keys));
    r->keys.clear();
}

void XMLCALL Start(void* user, const XML_Char* element, const XML_Char** attributes)
{
    Reader* r = static_cast<Reader*>(user);
    if (!r->error.empty()) return;
    const std::string name = element;
    if (r->places.empty()) {
        if (name != "sync") {
            Fail(r, "<" + name + "> where a sync project has <sync>");
            return;
        }
        r->places.push_back(Place::kSync);
        // Its result needs no check: a failure inside has already stopped the parser.
        StartSync(r, attributes);
        return;
    }
    const Place in = r->places.back();
    Place next = Place::kPassedOver;
    // Inside a <key> or an unknown element everything is passed over, including tags that count
    // elsewhere, so a <track> inside an unknown element is ignored without error.
    if (in != Place::kPassedOver && in != Place::kKey) {
        if (name == "tracks" && in == Place::kSync) {
            next = Place::kTracks;
        } else if (name == "track") {
            if (in != Place::kTracks) {
                Fail(r, "<track> outside <tracks>");
                return;
            }
            if (!StartTrack(r, attributes)) return;
            next = Place::kTrack;
        } else if (name == "key") {
            if (in != Place::kTrack) {
                Fail(r, "<key> outside a <track>");
                return;
            }
            if (!StartKey(r, attributes)) return;
            next = Place::kKey;
        }
    }
    // Every accepted start pushes one place, passed over or not, so each end tag pops exactly its
    // own.
    r->places.push_back(next);
}

void XMLCALL End(void* user, const XML_Char*)
{
    Reader* r = static_cast<Reader*>(user);
    if (!r->error.empty() || r->places.empty()) return;
    // The track's keys are stored when its end tag is reached, before its place is popped.
    if (r->places.back() == Place::kTrack) EndTrack(r);
    r->places.pop_back();
}

// Entities are what an XML bomb is made of, and a project never declares one.
void XMLCALL EntityDeclared(void* user, const XML_Char* name, int, const XML_Char*, int, const XML_Char*,
                            const XML_Char*, const XML_Char*, const XML_Char*)
{
    Fail(static_cast<Reader*>(user), std::string("declares the entity \"") + name + "\", which a project never holds");
}

// True when the bytes are UTF-8 that XML 1.0 can carry in an attribute.
bool XmlCarries(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
        size_t extra = 0;
        if (c >= 0x80) {
            if ((c & 0xE0) == 0xC0) extra = 1;
            else if ((c & 0xF0) == 0xE0) extra = 2;
            else if ((c & 0xF8) == 0xF0) extra = 3;
            else return false;
        }
        if (i + extra >= s.size()) return false;
        // 0x3F >> extra keeps the payload bits of the lead byte: 5, 4 or 3 of them. C3 A9 gives 3
        // << 6 | 0x29 = 0xE9.
        uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d >> 6) != 2) return false;
            code = code << 6 | (d & 0x3F);
        }
        static const uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // Refused: overlong forms (C0 80 gives 0, below 0x80), values past 0x10FFFF, UTF-16
        // surrogates, and U+FFFE and U+FFFF.
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE ||
            code == 0xFFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

std::string Escaped(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            // Tab, LF and CR go as character references because a reader turns literal ones in an
            // attribute value into spaces; the apostrophe stays, as values are written in double
            // quotes.
            case '\t':
                out += "&#9;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The shortest text that reads back as the same float.
std::string FloatText(float value)
{
    char buffer[64];
#if defined(__cpp_lib_to_chars)
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
#else
    // A C++ library without floats in std::to_chars: the fewest significant
    // digits that read back the same (9 always do).
    for (int digits = 1; digits < 9; ++digits) {
        // Tries 1 to 8 significant digits: 0.1f prints "0.1" at 1 digit and strtof reads it back
        // equal, so that is returned.
        snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) return buffer;
    }
    snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
#endif
}

}  // namespace

// Clears the project first and again on any failure, so the caller gets either the whole document
// or an empty project.
bool ReadSyncProject(const uint8_t* data, size_t size, SyncProject* project, std::string* error)
{
    *project = SyncProject();
    Reader r;
    r.parser = XML_ParserCreate(nullptr);
    if (!r.parser) {
        *error = "no memory for the XML reader";
        return false;
    }
    r.project = project;
    XML_SetUserData(r.parser, &r);
    XML_SetElementHandler(r.parser, Start, End);
    XML_SetEntityDeclHandler(r.parser, EntityDeclared);
    const char* text = reinterpret_cast<const char*>(data);
    // XML_Parse takes an int length, so the input goes in 16 MiB chunks (1 << 24 bytes), the last
    // marked final.
    const size_t kChunk = 1 << 24;
    bool ok = true;
    do {
        // An empty input still makes one final call with no bytes, which expat refuses because no
        // element was found.
        const size_t n = size < kChunk ? size : kChunk;
        const bool last = n == size;
        if (XML_Parse(r.parser, text, static_cast<int>(n), last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
            ok = false;
            break;
        }
        text += n;
        size -= n;
    } while (size > 0);
    // A parse error with no message of ours is a syntax error found by expat, reported with its
    // line.
    if (!ok && r.error.empty())
        r.error = "line " + std::to_string(XML_GetCurrentLineNumber(r.parser)) + ": " +
                  XML_ErrorString(XML_GetErrorCode(r.parser));
    XML_ParserFree(r.parser);
    if (!r.error.empty()) {
        *error = r.error;
        *project = SyncProject();
        return false;
    }
    return true;
}

bool WriteSyncProject(const SyncProject& project, std::string* xml, std::string* error)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<sync rows=\"" + std::to_string(project.rows) + "\">\n\t<tracks>\n";
    for (const SyncTrack& track : project.tracks) {
        // The check comes before anything is stored, so on failure `xml` is untouched and the
        // error names the track in EncodeSyncTrackName's form.
        if (!XmlCarries(track.Name())) {
            *error = "track name \"" + EncodeSyncTrackName(track.Name()) + "\" holds bytes XML cannot carry";
            return false;
        }
        out += "\t\t<track name=\"" + Escaped(track.Name()) + "\">\n";
        for (const SyncKey& key : track.Keys())
            out += "\t\t\t<key row=\"" + std::to_string(key.row) + "\" value=\"" + FloatText(key.value) +
                   "\" interpolation=\"" + std::to_string(key.interpolation) + "\"/>\n";
        out += "\t\t</track>\n";
    }
    out += "\t</tracks>\n</sync>\n";
    *xml = std::move(out);
    return true;
}
