/*
 * Splits script lines into tokens and reads tokens as whole numbers, floats, yes/no flags and
 * quoted texts. A caller trims a line in place, skips comment lines, then calls NextToken on each
 * returned rest until it returns null, parsing each token as its parameter needs.
 */
#include "script/tokenizer.h"

#include <strings.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/int32_range.h"

namespace {

bool IsBlankByte(char c) { return static_cast<signed char>(c) <= 32; }

bool OnlyChars(const char* token, const char* allowed)
{
    for (const char* p = token; *p; ++p) {
        // Digits always pass; only the characters in `allowed` are added to them, so '+', spaces
        // and exponent letters are refused.
        if (!(*p >= '0' && *p <= '9') && !strchr(allowed, *p)) return false;
    }
    return true;
}

}  // namespace

char* TrimLine(char* text)
{
    if (!text) return nullptr;
    while (*text && IsBlankByte(*text))
        ++text;
    size_t n = strlen(text);
    while (n > 0 && IsBlankByte(text[n - 1]))
        --n;
    text[n] = 0;
    return text;
}

bool IsCommentLine(const char* trimmed) { return !trimmed || trimmed[0] == 0 || trimmed[0] == '#'; }

const char* NextToken(const char* text, char* token, int tokenSize, bool* tooLong)
{
    if (tokenSize > 0) token[0] = 0;
    if (tooLong) *tooLong = false;
    if (!text) return nullptr;

    const char* start = text;
    while (*start == ' ' || *start == '\t')
        ++start;
    const char* end = start + strlen(start);
    while (end > start && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    if (start == end) return nullptr;

    // A separator at the very start ends an empty token, so "a,,b" yields "a", "" and "b".
    bool quoting = false;
    const char* p = start;
    int kept = 0;
    while (p < end) {
        char c = *p;
        if (c == '"') {
            // Quotes stay in the token and only switch whether blanks, commas and semicolons
            // separate: `"a b",3` gives `"a b"` and leaves `3`.
            quoting = !quoting;
        } else if (!quoting && (c == ' ' || c == ',' || c == ';')) {
            break;
        }
        // Bytes past the buffer are dropped but still scanned, so the returned rest starts after
        // the whole token.
        if (kept < tokenSize - 1) {
            token[kept++] = c;
        } else if (tooLong) {
            *tooLong = true;
        }
        ++p;
    }
    if (tokenSize > 0) token[kept] = 0;
    if (p >= end) return nullptr;
    // The rest keeps the bytes after the separator as they are, including any
    // trailing blanks beyond `end`; the next call trims them again.
    return p + 1;
}

bool ParseInt(const char* token, int32_t* value)
{
    if (!token || !OnlyChars(token, "-")) return false;
    errno = 0;
    long long v = strtoll(token, nullptr, 10);
    // Out-of-range numbers saturate, as a 32-bit long conversion would.
    *value = SaturateToInt32(v);
    return true;
}

bool ParseFloat(const char* token, float* value)
{
    if (!token || !OnlyChars(token, "-.")) return false;
    *value = static_cast<float>(strtod(token, nullptr));
    return true;
}

bool ParseBool(const char* token, bool* value)
{
    if (!token) return false;
    if (strcasecmp(token, "yes") == 0) {
        *value = true;
        return true;
    }
    if (strcasecmp(token, "no") == 0) {
        *value = false;
        return true;
    }
    return false;
}

bool IsLoneQuote(const char* token) { return token && token[0] == '"' && token[1] == 0; }

bool ParseString(const char* token, char* text, int textSize)
{
    if (!token || textSize <= 0) return false;
    size_t n = strlen(token);
    // Both ends must be quotes; a token of one quote fails the length test, and `""` gives an
    // empty text.
    if (n < 2 || token[0] != '"' || token[n - 1] != '"') return false;
    size_t inner = n - 2;
    if (inner > static_cast<size_t>(textSize - 1)) inner = static_cast<size_t>(textSize - 1);
    memcpy(text, token + 1, inner);
    text[inner] = 0;
    return true;
}
