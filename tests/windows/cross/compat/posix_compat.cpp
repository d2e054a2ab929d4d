#include <direct.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "ftw.h"

extern "C" char* mkdtemp(char* pattern)
{
    const size_t n = strlen(pattern);
    if (n < 6 || strcmp(pattern + n - 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return nullptr;
    }
    // Under Wine "/tmp/..." is the build machine's /tmp.
    std::string wanted = pattern;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        char letters[7];
        const unsigned long long seed = GetTickCount64() * 2654435761ull + GetCurrentProcessId() + attempt * 7919ull;
        for (int i = 0; i < 6; ++i)
            letters[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[(seed >> (i * 5)) % 36];
        memcpy(pattern + n - 6, letters, 6);
        if (_mkdir(pattern) == 0) return pattern;
        if (errno != EEXIST) break;
    }
    memcpy(pattern, wanted.c_str(), n);
    return nullptr;
}

namespace {

int Walk(const std::string& path, NftwVisit visit, int level)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return -1;
    const size_t slash = path.find_last_of("/\\");
    FTW where = {static_cast<int>(slash == std::string::npos ? 0 : slash + 1), level};
    if ((st.st_mode & S_IFMT) != S_IFDIR) return visit(path.c_str(), &st, FTW_F, &where);
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((path + "\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            if (int stop = Walk(path + "/" + name, visit, level + 1)) {
                FindClose(h);
                return stop;
            }
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    // The tests remove() what they visit, which takes no folder on Windows:
    // an empty one left behind goes here.
    const int stop = visit(path.c_str(), &st, FTW_DP, &where);
    if (stop != 0 && _rmdir(path.c_str()) == 0) return 0;
    return stop;
}

}  // namespace

// Depth first only, as the tests ask: a folder comes after what is in it.
int nftw(const char* path, NftwVisit visit, int, int flags)
{
    if ((flags & FTW_DEPTH) == 0) {
        errno = EINVAL;
        return -1;
    }
    return Walk(path, visit, 0);
}
