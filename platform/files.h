#ifndef QUORVEX_PLATFORM_FILES_H
#define QUORVEX_PLATFORM_FILES_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Files and folders as the player and its tools use them. Failures carry the
// C library's error numbers (ENOENT, EACCES, ...), for strerror.

enum class FileKind { kFile, kFolder, kOther };

// What the system tells of a path.
struct FileFacts {
    FileKind kind = FileKind::kOther;
    bool link = false;  // the path itself is a symbolic link (when links are not followed)
    int64_t size = 0;
    int64_t modifiedNs = 0;  // last change, nanoseconds since 1970 (UTC)
    bool readOnly = false;   // its owner may not write it
    // Two paths with the same pair name one file.
    uint64_t device = 0;
    uint64_t node = 0;
};

// False when there is nothing at `path` or it cannot be looked at. A link is
// followed to what it names unless `followLinks` is false.
bool LookAtPath(const std::string& path, bool followLinks, FileFacts* facts);
bool IsFolder(const std::string& path);
bool IsFile(const std::string& path);

// The names in a folder, without "." and "..", in no particular order.
bool ListFolder(const std::string& path, std::vector<std::string>* names);

// True when the folder is there afterwards, made now or before.
bool MakeFolder(const std::string& path, int* error);
// A new empty folder of this user's where the system keeps scratch files
// (TMPDIR or /tmp; on Windows the user's temporary folder), its name
// starting with `stem`.
bool MakeScratchFolder(const std::string& stem, std::string* path, int* error);
bool RemoveFile(const std::string& path);
bool RemoveEmptyFolder(const std::string& path);

// Moves `from` to `to`, taking the place of a file already there in one step.
bool MoveReplacing(const std::string& from, const std::string& to, int* error);

// Writes the whole file through a temporary one beside it, made durable and
// then put in place, so the old file stays whole until the new one is.
bool WriteFileReplacing(const std::string& path, const void* data, size_t size, int* error);

// A new (or emptied) file for writing, never reached through a symbolic
// link planted at `path`. nullptr with the reason in `error` on failure.
FILE* CreateFileNoLink(const std::string& path, int* error);

// Standard output passes bytes as they are written (on Windows it would
// otherwise turn every "\n" into "\r\n").
void UseBinaryStandardOutput();

#endif
