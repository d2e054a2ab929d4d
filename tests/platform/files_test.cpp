// platform/files.h, paths.h and child_process.h as this system does them;
// the same tests run under Wine for the Windows side (tests/windows/cross).
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

// Decides by the separator the platform layer reports, so the same test binary picks its
// expectations at run time.
bool OnWindows() { return PathSeparator() == '\\'; }

// Reads in binary, so line ends come back untouched. A file that cannot be opened gives an empty
// string.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes in binary, creating the file or truncating an existing one.
void Put(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

class PlatformFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        int error = 0;
        // The prefix in the name is passed to MakeScratchFolder, which returns the new folder in
        // `dir` and an error number on failure.
        ASSERT_TRUE(MakeScratchFolder("quorvex-files-test", &dir, &error)) << error;
        ASSERT_TRUE(IsFolder(dir));
        std::vector<std::string> names;
        ASSERT_TRUE(ListFolder(dir, &names));
        EXPECT_TRUE(names.empty()) << "a scratch folder starts empty";
        // `dir` now ends in a separator, so each test can append a bare name, as in dir + "new".
        dir = FolderPrefix(dir);
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The error_code overload keeps a failed cleanup from throwing. u8path reads `dir` as
        // UTF-8.
        fs::remove_all(fs::u8path(dir), ignored);
    }
    std::string dir;
};

TEST_F(PlatformFiles, AFileTakesThePlaceOfOneThatIsThere)
{
    // std::rename cannot do this on Windows.
    Put(dir + "new", "new bytes");
    Put(dir + "old", "old bytes");
    int error = 0;
    ASSERT_TRUE(MoveReplacing(dir + "new", dir + "old", &error)) << error;
    EXPECT_EQ(Slurp(dir + "old"), "new bytes");
    EXPECT_FALSE(IsFile(dir + "new"));
    // A missing source fails with ENOENT.
    EXPECT_FALSE(MoveReplacing(dir + "gone", dir + "old", &error));
    EXPECT_EQ(error, ENOENT);
}

TEST_F(PlatformFiles, AWholeFileIsWrittenBesideAndPutInPlace)
{
    const std::string path = dir + "pack.pak";
    Put(path, "an older pack");
    // The bytes include CR LF, an embedded NUL and a 0x1a byte, so any text-mode translation or
    // stop at NUL would show. sizeof - 1 drops only the literal's terminator.
    const char written[] = "binary\r\n\0\x1a bytes";
    const std::string bytes(written, sizeof written - 1);
    int error = 0;
    ASSERT_TRUE(WriteFileReplacing(path, bytes.data(), bytes.size(), &error)) << error;
    EXPECT_EQ(Slurp(path), bytes);
    std::vector<std::string> names;
    ASSERT_TRUE(ListFolder(dir, &names));
    EXPECT_EQ(names, std::vector<std::string>{"pack.pak"}) << "no temporary file is left";
    // A path whose parent folders are missing fails with a nonzero error.
    EXPECT_FALSE(WriteFileReplacing(dir + "no/such/folder/x", "x", 1, &error));
    EXPECT_NE(error, 0);
}

TEST_F(PlatformFiles, FoldersAreMadeOnceAndListed)
{
    int error = 0;
    EXPECT_TRUE(MakeFolder(dir + "sub", &error));
    EXPECT_TRUE(MakeFolder(dir + "sub", &error)) << "a folder that is there is fine";
    // MakeFolder makes one level only: a missing parent gives ENOENT.
    EXPECT_FALSE(MakeFolder(dir + "no/such", &error));
    EXPECT_EQ(error, ENOENT);
    Put(dir + "sub/a.txt", "a");
    Put(dir + "sub/b.txt", "bb");
    std::vector<std::string> names;
    ASSERT_TRUE(ListFolder(dir + "sub", &names));
    // The test does not rely on the order ListFolder returns names in.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_FALSE(RemoveEmptyFolder(dir + "sub")) << "it is not empty";
    EXPECT_TRUE(RemoveFile(dir + "sub/a.txt"));
    EXPECT_TRUE(RemoveFile(dir + "sub/b.txt"));
    // Removing a file that is already gone returns false.
    EXPECT_FALSE(RemoveFile(dir + "sub/b.txt"));
    EXPECT_TRUE(RemoveEmptyFolder(dir + "sub"));
    EXPECT_FALSE(IsFolder(dir + "sub"));
}

TEST_F(PlatformFiles, FactsOfAFile)
{
    Put(dir + "f", "12345");
    FileFacts facts;
    ASSERT_TRUE(LookAtPath(dir + "f", true, &facts));
    EXPECT_EQ(facts.kind, FileKind::kFile);
    EXPECT_EQ(facts.size, 5);
    EXPECT_FALSE(facts.link);
    EXPECT_FALSE(facts.readOnly);
    // The change time is the file system's, in nanoseconds since 1970.
    // (Windows' C++ library sets it to the second: both times are whole.)
    const std::string f = dir + "f";
    // The time is floored to whole seconds and written back, then moved 10 s on. The difference
    // must then be exactly 10,000,000,000 ns.
    const auto whole = std::chrono::floor<std::chrono::seconds>(fs::last_write_time(fs::u8path(f)));
    fs::last_write_time(fs::u8path(f), whole);
    ASSERT_TRUE(LookAtPath(f, true, &facts));
    fs::last_write_time(fs::u8path(f), whole + std::chrono::seconds(10));
    FileFacts later;
    ASSERT_TRUE(LookAtPath(f, true, &later));
    EXPECT_EQ(later.modifiedNs - facts.modifiedNs, 10000000000LL);
    // This is 1.5e9 seconds written in nanoseconds; a count in seconds would fall far below it.
    EXPECT_GT(facts.modifiedNs, 1500000000LL * 1000000000LL);

    // A second name of the same file is known as the same file.
    fs::create_hard_link(fs::u8path(dir + "f"), fs::u8path(dir + "g"));
    FileFacts other;
    ASSERT_TRUE(LookAtPath(dir + "g", true, &other));
    EXPECT_EQ(other.device, facts.device);
    EXPECT_EQ(other.node, facts.node);
    Put(dir + "h", "12345");
    ASSERT_TRUE(LookAtPath(dir + "h", true, &other));
    // A separate file with the same bytes must differ in device or node.
    EXPECT_FALSE(other.device == facts.device && other.node == facts.node);

    // Removing owner write must make readOnly true. The permission is given back afterwards.
    fs::permissions(fs::u8path(dir + "h"), fs::perms::owner_write, fs::perm_options::remove);
    ASSERT_TRUE(LookAtPath(dir + "h", true, &other));
    EXPECT_TRUE(other.readOnly);
    fs::permissions(fs::u8path(dir + "h"), fs::perms::owner_write, fs::perm_options::add);

    FileFacts folder;
    ASSERT_TRUE(LookAtPath(dir, true, &folder));
    EXPECT_EQ(folder.kind, FileKind::kFolder);
    EXPECT_FALSE(LookAtPath(dir + "missing", true, &folder));
}

TEST_F(PlatformFiles, ANewFileIsNeverWrittenThroughALink)
{
    Put(dir + "precious", "precious");
    std::error_code made;
    fs::create_symlink(fs::u8path(dir + "precious"), fs::u8path(dir + "link"), made);
    if (made) GTEST_SKIP() << "this system makes no symbolic link here: " << made.message();
    FileFacts facts;
    // Called with false, LookAtPath reports the link itself, so facts.link is expected to be true.
    ASSERT_TRUE(LookAtPath(dir + "link", false, &facts));
    EXPECT_TRUE(facts.link);
    int error = 0;
    // CreateFileNoLink must refuse a path that is a symbolic link, return null with a nonzero
    // error, and leave the link's target unchanged.
    EXPECT_EQ(CreateFileNoLink(dir + "link", &error), nullptr);
    EXPECT_NE(error, 0);
    EXPECT_EQ(Slurp(dir + "precious"), "precious");

    FILE* f = CreateFileNoLink(dir + "plain", &error);
    ASSERT_NE(f, nullptr) << error;
    fputs("line\n", f);
    fclose(f);
    EXPECT_EQ(Slurp(dir + "plain"), "line\n") << "bytes as they are, no line end turned";
}

TEST(PlatformPaths, FoldersAndFilesAsTheSystemWritesThem)
{
    // Each case pairs one path with the FolderOf and WithoutRoot results expected on each system.
    struct Case {
        const char* path;
        const char* folderOfHere;     // FolderOf on Linux
        const char* folderOfWindows;  // on Windows
        const char* withoutRootHere;
        const char* withoutRootWindows;
    };
    const Case cases[] = {
        {"script.txt", "", "", "script.txt", "script.txt"},
        {"demo/script.txt", "demo/", "demo/", "demo/script.txt", "demo/script.txt"},
        {"/abs/demo/script.txt", "/abs/demo/", "/abs/demo/", "abs/demo/script.txt", "abs/demo/script.txt"},
        {"demo\\script.txt", "", "demo\\", "demo\\script.txt", "demo\\script.txt"},
        {"C:\\demos\\one\\script.txt", "", "C:\\demos\\one\\", "C:\\demos\\one\\script.txt", "demos\\one\\script.txt"},
        {"C:script.txt", "", "C:", "C:script.txt", "script.txt"},
    };
    // SCOPED_TRACE tags any failure with the path being checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FolderOf(c.path), OnWindows() ? c.folderOfWindows : c.folderOfHere);
        EXPECT_EQ(WithoutRoot(c.path), OnWindows() ? c.withoutRootWindows : c.withoutRootHere);
    }
    EXPECT_EQ(FolderPrefix(""), "");
    EXPECT_EQ(FolderPrefix("demo/"), "demo/");
    EXPECT_EQ(FolderPrefix("demo"), std::string("demo") + PathSeparator());
    // On Linux a backslash is an ordinary character, not a separator, so a '/' is still added.
    EXPECT_EQ(FolderPrefix("demo\\"), OnWindows() ? "demo\\" : "demo\\/");
    EXPECT_EQ(FolderPrefix("C:"), OnWindows() ? "C:" : "C:/");
}

TEST(PlatformChildProcess, ExitStatusAndAProgramThatIsNotThere)
{
    // A shell that exits with status 3, so Finish can be checked against a known value.
    const std::vector<std::string> exits =
        OnWindows() ? std::vector<std::string>{"cmd", "/c", "exit 3"} : std::vector<std::string>{"sh", "-c", "exit 3"};
    ChildProcess child;
    ASSERT_TRUE(child.Start(exits, ChildProcess::kNoInput, ChildProcess::kDiscardOutput));
    // The test expects Running to stay true until Finish has collected the exit status.
    EXPECT_TRUE(child.Running());
    EXPECT_EQ(child.Finish(), 3);
    EXPECT_FALSE(child.Running());

    // errno is cleared first, so ENOENT afterwards must come from the failed Start.
    errno = 0;
    EXPECT_FALSE(child.Start({"quorvex-no-such-program"}, ChildProcess::kNoInput, ChildProcess::kDiscardOutput));
    EXPECT_EQ(errno, ENOENT);
}

TEST(PlatformChildProcess, TakesWhatIsWrittenToItsInput)
{
    // Windows has no program that copies its input into a file without
    // cmd's own quoting; there the video encoder's pipe stays untested.
    if (OnWindows()) GTEST_SKIP() << "no cat on Windows";
    const std::string out = fs::temp_directory_path().string() + "/quorvex-child-input.txt";
    ChildProcess child;
    // The shell sends its whole input into the file; the path is in single quotes.
    ASSERT_TRUE(child.Start({"sh", "-c", "cat > '" + out + "'"}, ChildProcess::kPipeInput, ChildProcess::kShowOutput));
    std::string text;
    // This makes about 209 KB of text (120,000 bytes of "line " and newlines plus 88,890 digits),
    // well above a Linux pipe's usual 64 KiB buffer, so Write must keep going while cat reads.
    for (int i = 0; i < 20000; ++i)
        text += "line " + std::to_string(i) + "\n";
    EXPECT_TRUE(child.Write(text.data(), text.size()));
    EXPECT_EQ(child.Finish(), 0);
    EXPECT_EQ(Slurp(out), text);
    // The temporary output is removed. It lives outside the scratch folder of the other tests.
    std::remove(out.c_str());
}

}  // namespace
