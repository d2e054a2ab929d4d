// The Windows side of platform/files.h. Paths go to the system as they are
// (the ANSI functions, as the C library's fopen takes them).
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "platform/files.h"
#include "platform/windows_error.h"

namespace {

// FILETIME counts 100 ns ticks from 1601; this is 1970 on that count.
const int64_t kUnixEpochIn100Ns = 116444736000000000LL;

// Maps the last Windows error to a C library number with ErrnoOfWindowsError. It must run before
// another system call replaces that error.
bool Failed(int* error)
{
    if (error) *error = ErrnoOfWindowsError(GetLastError());
    return false;
}

int64_t NsSince1970(const FILETIME& t)
{
    const int64_t ticks = (static_cast<int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    // Ticks equal to the constant give 0; 10,000,000 ticks later give 1,000,000,000 ns.
    return (ticks - kUnixEpochIn100Ns) * 100;
}

// A handle that only reads what the system knows of the path; folders open
// too. With `followLinks` false a link is opened itself, not what it names.
HANDLE OpenForFacts(const std::string& path, bool followLinks)
{
    // FILE_FLAG_BACKUP_SEMANTICS lets folders be opened; FILE_FLAG_OPEN_REPARSE_POINT opens a link
    // rather than what it names.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    // Only attribute access with full sharing, so a file others hold open can still be looked at.
    return CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, flags, nullptr);
}

DWORD Attributes(const std::string& path) { return GetFileAttributesA(path.c_str()); }

}  // namespace

bool LookAtPath(const std::string& path, bool followLinks, FileFacts* facts)
{
    HANDLE h = OpenForFacts(path, followLinks);
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = GetFileInformationByHandle(h, &info) != 0;
    // The type is read while the handle is still open; anything other than a disk file, such as a
    // character device or pipe, counts as other.
    const DWORD type = GetFileType(h);
    CloseHandle(h);
    if (!ok) return false;
    const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    facts->kind = folder ? FileKind::kFolder : type == FILE_TYPE_DISK ? FileKind::kFile : FileKind::kOther;
    // With links followed, the handle is the target, so the reparse bit is not reported as a link.
    facts->link = !followLinks && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    facts->size = (static_cast<int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    facts->modifiedNs = NsSince1970(info.ftLastWriteTime);
    facts->readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    // The volume serial number and file index together identify one file, in the way st_dev and
    // st_ino do.
    facts->device = info.dwVolumeSerialNumber;
    facts->node = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

bool IsFolder(const std::string& path)
{
    const DWORD a = Attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(const std::string& path)
{
    FileFacts facts;
    // Goes through LookAtPath so that devices and folders are not taken for files.
    return LookAtPath(path, true, &facts) && facts.kind == FileKind::kFile;
}

bool ListFolder(const std::string& path, std::vector<std::string>* names)
{
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((path + "\\*").c_str(), &found);
    // A search that finds nothing counts as an empty folder; any other failure returns false.
    if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") names->push_back(name);
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return true;
}

bool MakeFolder(const std::string& path, int* error)
{
    // A path that already exists counts as done.
    if (CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return true;
    return Failed(error);
}

bool MakeScratchFolder(const std::string& stem, std::string* path, int* error)
{
    char temp[MAX_PATH + 1];
    // The result already ends in a backslash, so the stem is appended directly. A return larger
    // than the buffer means the path did not fit.
    const DWORD n = GetTempPathA(sizeof temp, temp);
    if (n == 0 || n > MAX_PATH) return Failed(error);
    // Names no one else is likely to pick; one taken already is passed by.
    const unsigned long long seed = GetTickCount64() ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 20);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        // The suffix is "-" plus 8 hex digits from the low 32 bits, so a value of 0x1234abcd gives
        // "-1234abcd".
        snprintf(name, sizeof name, "-%08llx", (seed + attempt * 7919ull) & 0xFFFFFFFFull);
        const std::string candidate = std::string(temp) + stem + name;
        if (CreateDirectoryA(candidate.c_str(), nullptr)) {
            *path = candidate;
            return true;
        }
        // Only a name that is already taken moves on to the next attempt; any other error ends the
        // search.
        if (GetLastError() != ERROR_ALREADY_EXISTS) return Failed(error);
    }
    // All 100 names were taken.
    if (error) *error = EEXIST;
    return false;
}

bool RemoveFile(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

bool RemoveEmptyFolder(const std::string& path) { return RemoveDirectoryA(path.c_str()) != 0; }

bool MoveReplacing(const std::string& from, const std::string& to, int* error)
{
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    return Failed(error);
}

bool WriteFileReplacing(const std::string& path, const void* data, size_t size, int* error)
{
    std::string temporary;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        char suffix[32];
        // For path a.pak in process 1234, the first try is a.pak.1234-0.
        snprintf(suffix, sizeof suffix, ".%lu-%u", GetCurrentProcessId(), attempt);
        temporary = path + suffix;
        // CREATE_NEW never overwrites an existing file; a share mode of 0 keeps others out while
        // it is written.
        h = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return Failed(error);
    }
    if (h == INVALID_HANDLE_VALUE) return Failed(error);
    const char* bytes = static_cast<const char*>(data);
    bool ok = true;
    while (ok && size > 0) {
        // WriteFile takes a DWORD count, so the data goes in pieces of at most 1 GiB.
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        ok = WriteFile(h, bytes, chunk, &written, nullptr) && written > 0;
        bytes += written;
        size -= written;
    }
    // The buffers are flushed before the move, so the content is on disk before it takes the old
    // file's place.
    ok = ok && FlushFileBuffers(h);
    // The error is captured before CloseHandle can replace it.
    int code = ok ? 0 : ErrnoOfWindowsError(GetLastError());
    CloseHandle(h);
    // MOVEFILE_WRITE_THROUGH returns only once the move itself is on disk.
    if (ok && !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = false;
        code = ErrnoOfWindowsError(GetLastError());
    }
    if (!ok) {
        // On any failure the temporary file is deleted and the file at path is left as it was.
        DeleteFileA(temporary.c_str());
        if (error) *error = code != 0 ? code : EIO;
    }
    return ok;
}

FILE* CreateFileNoLink(const std::string& path, int* error)
{
    // Opened as it is, link or not, and emptied only once it is known to be
    // a plain file.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        Failed(error);
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        CloseHandle(h);
        if (error) *error = ELOOP;
        return nullptr;
    }
    // The handle is still at offset 0, so this empties an existing file.
    if (!SetEndOfFile(h)) {
        Failed(error);
        // The error is saved before CloseHandle.
        CloseHandle(h);
        return nullptr;
    }
    // On success the C runtime descriptor owns the handle, and closing it closes the handle too.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        if (error) *error = errno;
        CloseHandle(h);
        return nullptr;
    }
    FILE* file = _fdopen(fd, "wb");
    if (!file) {
        if (error) *error = errno;
        // _close also closes the underlying handle.
        _close(fd);
    }
    return file;
}

void UseBinaryStandardOutput()
{
    // Output still pending is flushed first, so it keeps the text-mode translation it was written
    // under.
    fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}
