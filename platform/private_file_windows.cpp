// The Windows side of platform/private_file.h. A reparse point (symbolic
// link or junction) is refused where POSIX refuses a symbolic link; who owns
// the file is left to the folder's access rules.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "platform/private_file.h"

namespace {

bool IsReparsePoint(HANDLE h, DWORD* links)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)) return true;
    if (links) *links = info.nNumberOfLinks;
    return (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace

intptr_t OpenPrivateFile(const char* folder, const char* name, bool append)
{
    // The folder is held open, and may not be renamed or replaced, while
    // the file in it is opened.
    HANDLE dir = CreateFileA(folder, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (dir == INVALID_HANDLE_VALUE) return -1;
    BY_HANDLE_FILE_INFORMATION dirInfo;
    const bool folderOk = GetFileInformationByHandle(dir, &dirInfo) &&
                          (dirInfo.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                          (dirInfo.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    HANDLE file = INVALID_HANDLE_VALUE;
    if (folderOk) {
        const std::string path = std::string(folder) + "\\" + name;
        file = CreateFileA(path.c_str(), append ? FILE_APPEND_DATA : GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           append ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                           nullptr);
    }
    CloseHandle(dir);
    if (file == INVALID_HANDLE_VALUE) return -1;
    DWORD links = 0;
    if (IsReparsePoint(file, &links) || links != 1 || GetFileType(file) != FILE_TYPE_DISK ||
        (!append && !SetEndOfFile(file))) {
        CloseHandle(file);
        return -1;
    }
    return reinterpret_cast<intptr_t>(file);
}

bool WritePrivateFile(intptr_t file, const char* bytes, size_t length)
{
    HANDLE h = reinterpret_cast<HANDLE>(file);
    while (length > 0) {
        const DWORD chunk = length > (1u << 30) ? (1u << 30) : static_cast<DWORD>(length);
        DWORD written = 0;
        if (!WriteFile(h, bytes, chunk, &written, nullptr) || written == 0) return false;
        bytes += written;
        length -= written;
    }
    return true;
}

void ClosePrivateFile(intptr_t file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }
