#ifndef QUORVEX_SCRIPT_TOKENIZER_H
#define QUORVEX_SCRIPT_TOKENIZER_H

#include <cstdint>

// Longest token the compiler keeps, and the size of a token buffer.
enum { kTokenMax = 255, kTokenSize = kTokenMax + 1 };

// Cuts the blank ends off a line in place: every byte that is at most 32 as a
// signed char, which takes in the control characters and bytes 128 to 255.
// Returns a pointer into `text`, or null for no line.
char* TrimLine(char* text);

// True when a trimmed line is not to be compiled: none, empty or "#...".
bool IsCommentLine(const char* trimmed);

// Cuts the first token off `text`. The token (at most `tokenSize` - 1 bytes,
// always terminated; empty when there is none) goes to `token`; `*tooLong`,
// when given, tells whether the token had to be cut. Returns the text after
// the separator that ended the token, or null when it ended at the end.
const char* NextToken(const char* text, char* token, int tokenSize, bool* tooLong = nullptr);

bool ParseInt(const char* token, int32_t* value);
bool ParseFloat(const char* token, float* value);
bool ParseBool(const char* token, bool* value);

// Copies the text between the quotes into `text` (`textSize` bytes). A token
// that is a lone double quote is refused: it opens a text it never closes.
bool ParseString(const char* token, char* text, int textSize);

// A token made of one double quote and nothing else.
bool IsLoneQuote(const char* token);

#endif
