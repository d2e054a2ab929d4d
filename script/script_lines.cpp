/*
 * Cuts a script's bytes into numbered lines and hands the compiler the lines it reads. Next moves
 * a position through the data. NextToCompile calls Next, copies each line into the fixed buffer,
 * trims it and passes over comment lines.
 */
#include "script/script_lines.h"

#include <cstring>

#include "script/tokenizer.h"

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
    // When the data ends without a line end, the position stays at size and no further line
    // follows.
    if (position < size) {
        bool cr = data[position] == 13;
        ++position;
        if (cr && position < size && data[position] == 10) ++position;
    }
    *lineNumber = ++number;
    return true;
}

bool ScriptLines::NextToCompile(ScriptLine* line)
{
    const char* bytes = nullptr;
    size_t length = 0;
    while (Next(&bytes, &length, &line->number)) {
        // An over-long line still uses up its number and is handed back flagged, so the caller can
        // report it.
        if (length > kScriptLineMax) {
            line->tooLong = true;
            line->text = nullptr;
            return true;
        }
        memcpy(buffer, bytes, length);
        buffer[length] = 0;
        char* text = TrimLine(buffer);
        // Comment lines are passed over here, but Next has already counted them, so numbers match
        // the file.
        if (IsCommentLine(text)) continue;
        line->tooLong = false;
        line->text = text;
        return true;
    }
    return false;
}
