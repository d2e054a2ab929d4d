/*
 * Compares names without regard to ASCII case, and copies names into fixed fields that are always
 * terminated, cutting text that is too long.
 */
#include "base/name.h"

#include <strings.h>
#include <cstring>

bool SameName(const char* a, const char* b)
{
    // A missing name never matches anything, not even another missing name.
    if (!a || !b) return false;
    return strcasecmp(a, b) == 0;
}

bool CopyName(char* field, int size, const char* text)
{
    if (size <= 0) return false;
    if (!text) {
        field[0] = 0;
        return true;
    }
    size_t n = strlen(text);
    bool fits = n < static_cast<size_t>(size);
    if (!fits) n = static_cast<size_t>(size) - 1;
    memcpy(field, text, n);
    field[n] = 0;
    return fits;
}
