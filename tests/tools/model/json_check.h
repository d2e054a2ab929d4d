/*
 * Checks by recursive descent that a string holds exactly one JSON value, with white space allowed
 * around it. OneValue makes a checker over the text; Value looks at the first character and hands
 * off to the object, array, string, literal or number reader, and each reader moves the shared
 * cursor at forward as it matches. No value is built, so false only says that the text did not
 * parse. The checker keeps a reference to the caller's string and is made only inside OneValue,
 * where that string outlives it.
 */
#ifndef QUORVEX_TESTS_TOOLS_MODEL_JSON_CHECK_H
#define QUORVEX_TESTS_TOOLS_MODEL_JSON_CHECK_H

#include <cctype>
#include <string>

// True when `text` is exactly one JSON value (surrounding white space
// allowed). Enough of a parser to hold the tool to its word.
class JsonCheck {
public:
    static bool OneValue(const std::string& text)
    {
        JsonCheck c(text);
        c.Space();
        if (!c.Value()) return false;
        c.Space();
        // Text after the value, such as "1 2", leaves the cursor short of the end.
        return c.at == text.size();
    }

private:
    explicit JsonCheck(const std::string& t) : s(t), at(0) {}
    void Space()
    {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\r' || s[at] == '\t'))
            ++at;
    }
    bool Eat(char c)
    {
        Space();
        if (at < s.size() && s[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    // No white space is skipped here, since Value has already done it; a cut-off word such as
    // "tru" fails the comparison.
    bool Word(const char* w)
    {
        std::string word(w);
        if (s.compare(at, word.size(), word) != 0) return false;
        at += word.size();
        return true;
    }
    bool String()
    {
        if (!Eat('"')) return false;
        while (at < s.size()) {
            unsigned char c = static_cast<unsigned char>(s[at++]);
            if (c == '"') return true;
            if (c < 0x20 || c >= 0x80) return false;
            if (c == '\\') {
                if (at >= s.size()) return false;
                char e = s[at++];
                if (e == 'u') {
                    for (int i = 0; i < 4; ++i)
                        if (at >= s.size() || !isxdigit(static_cast<unsigned char>(s[at++]))) return false;
                } else if (std::string("\"\\/bfnrt").find(e) == std::string::npos) {
                    return false;
                }
            }
        }
        return false;
    }
    bool Number()
    {
        size_t start = at;
        if (at < s.size() && s[at] == '-') ++at;
        // Accepts any run of digits, '.', 'e', 'E', '+' and '-' that ends in a digit, so "1e5"
        // passes and "1." fails.
        while (at < s.size() && (isdigit(static_cast<unsigned char>(s[at])) || s[at] == '.' || s[at] == 'e' ||
                                 s[at] == 'E' || s[at] == '+' || s[at] == '-'))
            ++at;
        return at > start && isdigit(static_cast<unsigned char>(s[at - 1]));
    }
    bool Value()
    {
        Space();
        if (at >= s.size()) return false;
        char c = s[at];
        if (c == '{') {
            ++at;
            if (Eat('}')) return true;
            do {
                // Each member is a string key, a colon and a value; a comma asks for another
                // member.
                if (!String() || !Eat(':') || !Value()) return false;
            } while (Eat(','));
            return Eat('}');
        }
        if (c == '[') {
            ++at;
            if (Eat(']')) return true;
            do {
                if (!Value()) return false;
            } while (Eat(','));
            return Eat(']');
        }
        if (c == '"') return String();
        if (c == 't') return Word("true");
        if (c == 'f') return Word("false");
        if (c == 'n') return Word("null");
        return Number();
    }

    const std::string& s;
    size_t at;
};

#endif
