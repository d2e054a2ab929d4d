#ifndef QUORVEX_SCRIPT_SCRIPT_LINES_H
#define QUORVEX_SCRIPT_SCRIPT_LINES_H

#include <cstddef>
#include <cstdint>

// The longest line the compiler reads, without its end.
enum { kScriptLineMax = 254 };

// One line the compiler reads: trimmed, not a comment, no longer than
// kScriptLineMax (a longer one comes with `tooLong` and no text). The text
// lives until the next line is taken.
struct ScriptLine {
    int32_t number;
    bool tooLong;
    char* text;
};

// Cuts a script's bytes into numbered lines. A carriage return, a line feed,
// the pair CR LF (one end, not two) and a zero byte each end a line, so files
// saved on Windows, old Macs and Linux read alike and CR LF files keep their
// line numbers.
class ScriptLines {
public:
    ScriptLines(const unsigned char* data, size_t size);

    // The next line's bytes (without its end) and its number from 1. False
    // when the text is used up; a final line end starts no line of its own.
    bool Next(const char** text, size_t* length, int32_t* number);

    // The next line to compile, passing over blank and comment lines. The
    // compiler and the script check both read a script through this.
    bool NextToCompile(ScriptLine* line);

private:
    const unsigned char* data;
    size_t size;
    size_t position;
    int32_t number;
    char buffer[kScriptLineMax + 1];
};

#endif
