// The POSIX side of platform/files.h.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/files.h"

namespace {

// Copies errno into error when one is given and returns false. It must run before anything else
// can change errno.
bool Failed(int* error)
{
    if (error) *error = errno;
    return false;
}

}  // namespace

bool LookAtPath(const std::string& path, bool followLinks, FileFacts* facts)
{
    struct stat st;
    // With followLinks false, lstat describes a link itself, which is the only case where link can
    // come out true.
    if ((followLinks ? stat(path.c_str(), &st) : lstat(path.c_str(), &st)) != 0) return false;
    facts->kind = S_ISREG(st.st_mode) ? FileKind::kFile : S_ISDIR(st.st_mode) ? FileKind::kFolder : FileKind::kOther;
    facts->link = S_ISLNK(st.st_mode);
    facts->size = static_cast<int64_t>(st.st_size);
    // Seconds and nanoseconds combined: 2 s and 500 ns give 2000000500.
    facts->modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // Only the owner's write bit is looked at.
    facts->readOnly = (st.st_mode & S_IWUSR) == 0;
    facts->device = static_cast<uint64_t>(st.st_dev);
    facts->node = static_cast<uint64_t>(st.st_ino);
    return true;
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ListFolder(const std::string& path, std::vector<std::string>* names)
{
    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    // Any null from readdir ends the list.
    while (struct dirent* e = readdir(dir)) {
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names->push_back(e->d_name);
    }
    closedir(dir);
    return true;
}

bool MakeFolder(const std::string& path, int* error)
{
    // The mode 0755 is reduced by the umask; EEXIST counts as done.
    if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return true;
    return Failed(error);
}

bool MakeScratchFolder(const std::string& stem, std::string* path, int* error)
{
    const char* scratch = getenv("TMPDIR");
    // With stem "x" and no TMPDIR, the pattern is /tmp/x-XXXXXX. mkdtemp replaces the six X's and
    // makes the folder with mode 0700.
    const std::string name = std::string(scratch && *scratch ? scratch : "/tmp") + "/" + stem + "-XXXXXX";
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back(0);
    if (!mkdtemp(pattern.data())) return Failed(error);
    *path = pattern.data();
    return true;
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool RemoveEmptyFolder(const std::string& path) { return rmdir(path.c_str()) == 0; }

bool MoveReplacing(const std::string& from, const std::string& to, int* error)
{
    if (rename(from.c_str(), to.c_str()) == 0) return true;
    return Failed(error);
}

bool WriteFileReplacing(const std::string& path, const void* data, size_t size, int* error)
{
    // The temporary file sits in the same folder, so the final rename stays on one file system and
    // replaces the old file in one step.
    std::string tmp = path + ".XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back(0);
    const int fd = mkstemp(name.data());
    if (fd < 0) return Failed(error);
    // mkstemp makes the file for its owner alone; the pack gets the usual
    // permissions.
    const mode_t mask = umask(0);
    // A umask can only be read by setting it, so it is put back at once.
    umask(mask);
    // With umask 022 the file becomes 0644.
    bool ok = fchmod(fd, 0666 & ~mask) == 0;
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (ok && done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    // fsync runs before the rename, so the new bytes are on disk before the name points to them.
    ok = ok && fsync(fd) == 0;
    int code = ok ? 0 : errno;
    // A failure to close counts only when nothing failed earlier, so the first error is the one
    // reported.
    if (close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && rename(name.data(), path.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        // On any failure the temporary file is removed and the file at path is left as it was.
        unlink(name.data());
        // EIO stands in when no error number was captured.
        if (error) *error = code != 0 ? code : EIO;
    }
    return ok;
}

FILE* CreateFileNoLink(const std::string& path, int* error)
{
    // O_NOFOLLOW makes open fail when the last component of path is a symbolic link, instead of
    // writing where the link points.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        Failed(error);
        return nullptr;
    }
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        Failed(error);
        // fdopen did not take the descriptor, so it is closed here after its error was saved.
        close(fd);
    }
    return file;
}

// POSIX streams never translate line ends, so there is nothing to switch.
void UseBinaryStandardOutput() {}
