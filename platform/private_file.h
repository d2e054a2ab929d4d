#ifndef QUORVEX_PLATFORM_PRIVATE_FILE_H
#define QUORVEX_PLATFORM_PRIVATE_FILE_H

#include <cstddef>
#include <cstdint>

// A file in a folder that others may write to, such as a log in a shared
// temporary folder: opened for writing only when neither the folder nor the
// file is a symbolic link, and the file is a plain one of this user's with no
// second name (a hard link could point it at someone else's file). A new one
// is readable by its owner alone.

// Its handle, emptied or (with `append`) positioned at its end; -1 when it
// cannot be opened so.
intptr_t OpenPrivateFile(const char* folder, const char* name, bool append);
bool WritePrivateFile(intptr_t file, const char* bytes, size_t length);
void ClosePrivateFile(intptr_t file);

#endif
