#include "script/script_lines.h"

ScriptLines::ScriptLines(const unsigned char* bytes, size_t count)
    : data(bytes), size(bytes ? count : 0), position(0), number(0)
{
}

bool ScriptLines::Next(const char** text, size_t* length, int32_t* lineNumber)
{
    if (position >= size) return false;
    size_t start = position;
    while (position < size && data[position] != 13 && data[position] != 10 && data[position] != 0) {
        ++position;
    }
    *text = reinterpret_cast<const char*>(data + start);
    *length = position - start;
    if (position < size) {
        bool cr = data[position] == 13;
        ++position;
        if (cr && position < size && data[position] == 10) ++position;
    }
    *lineNumber = ++number;
    return true;
}
