#ifndef QUORVEX_TESTS_SUPPORT_TEMP_FOLDER_H
#define QUORVEX_TESTS_SUPPORT_TEMP_FOLDER_H

// Header-only so that test programs linking only the layer under test, and
// the fuzz entries replayed by the tests, can use it too.

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// A new empty folder where the system keeps scratch files (TMPDIR, else
// /tmp), removed with everything in it when the object goes: a test run
// leaves nothing behind. A test that needs the folder beyond one function
// holds the object (as a fixture member, or returned by value).
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "quorvex-test")
    {
        const char* scratch = getenv("TMPDIR");
        std::string pattern = std::string(scratch && *scratch ? scratch : "/tmp") + "/" + prefix + "-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back(0);
        if (mkdtemp(name.data())) path = name.data();
    }
    ~TempFolder() { Remove(); }
    TempFolder(TempFolder&& other) noexcept : path(std::move(other.path)) { other.path.clear(); }
    TempFolder& operator=(TempFolder&& other) noexcept
    {
        if (this != &other) {
            Remove();
            path = std::move(other.path);
            other.path.clear();
        }
        return *this;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, without a closing '/'; empty when it could not be made.
    const std::string& Path() const { return path; }
    bool Made() const { return !path.empty(); }

private:
    // Folders a test made unreadable or unwritable are opened up on the way
    // down, so that their contents can go too; links are removed, never
    // followed.
    static int OpenUp(const char* entry, const struct stat* st, int type, struct FTW*)
    {
        if (type == FTW_D || type == FTW_DNR) chmod(entry, (st->st_mode & 07777) | S_IRWXU);
        return 0;
    }
    static int RemoveEntry(const char* entry, const struct stat*, int, struct FTW*)
    {
        remove(entry);
        return 0;
    }
    void Remove()
    {
        if (path.empty()) return;
        nftw(path.c_str(), OpenUp, 16, FTW_PHYS);
        nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
        path.clear();
    }

    std::string path;
};

#endif
