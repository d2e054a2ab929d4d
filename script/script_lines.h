#ifndef QUORVEX_SCRIPT_SCRIPT_LINES_H
#define QUORVEX_SCRIPT_SCRIPT_LINES_H

#include <cstddef>
#include <cstdint>

// The longest line the compiler reads, without its end; a longer one is
// refused whole.
enum { kScriptLineMax = 254 };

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

private:
    const unsigned char* data;
    size_t size;
    size_t position;
    int32_t number;
};

#endif
