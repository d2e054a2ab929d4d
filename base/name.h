#ifndef QUORVEX_BASE_NAME_H
#define QUORVEX_BASE_NAME_H

// Case-insensitive ASCII comparison of names, as every name in the system is.
bool SameName(const char* a, const char* b);

// Copies text into a fixed field of `size` bytes, cut at the field and always
// terminated. Returns false when the text did not fit.
bool CopyName(char* field, int size, const char* text);

#endif
