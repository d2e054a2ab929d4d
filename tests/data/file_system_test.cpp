// FileSystem and FileReader over plain files and packs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <string>

#include "data/file_system.h"
#include "tests/data/pack_test_util.h"
#include "tests/support/temp_folder.h"

using packtest::Bytes;
using packtest::Text;
using rartest::ArchiveBuilder;
using rartest::Stored;

namespace {

// Runs a test inside a fresh working directory, as the player runs in its own.
class FileSystemInWorkDir : public ::testing::Test {
protected:
    // Each test runs inside the temporary folder, so the relative paths given to Write and Open
    // land there; the old directory is saved in previous for TearDown to restore.
    void SetUp() override
    {
        ASSERT_TRUE(temp.Made());
        dir = temp.Path();
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(previous), 0); }
    static void Write(const std::string& path, const Bytes& bytes)
    {
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    static std::string Held(FileReader& r)
    {
        return r.Data() ? std::string(reinterpret_cast<const char*>(r.Data()), r.Size()) : std::string("<none>");
    }

    TempFolder temp{"quorvex-fs"};
    std::string dir;
    // Holds the working directory from before SetUp; getcwd fails if the path is longer than this
    // buffer.
    char previous[4096];
};

// Builds a pack of two members: a plain script and a texture whose packed bytes are encrypted with
// "letmein". The texture is stored under a backslash name, and the tests open it with a forward
// slash.
Bytes SamplePack()
{
    Bytes secret = Text("encrypted texture");
    rartest::FileEntry enc = Stored("tex\\secret.tga", secret);
    enc.packed = rartest::Encrypt(secret, "letmein");
    enc.flags |= 0x0004;
    return ArchiveBuilder().File(Stored("script.txt", Text("from the pack\r\n"))).File(enc).End().bytes;
}

}  // namespace

TEST_F(FileSystemInWorkDir, NewFileSystemReadsPlainFilesOfTheWorkingDirectory)
{
    Write("script.txt", Text("plain script"));
    FileSystem fs;
    // A new FileSystem reports mode -1 yet already opens plain files relative to the working
    // directory.
    EXPECT_EQ(fs.Mode(), -1);
    ASSERT_TRUE(fs.reader.Open("script.txt"));
    EXPECT_EQ(Held(fs.reader), "plain script");
    // After a failed open the reader holds nothing: Data is null, Size is 0, ReadChar returns 0
    // and ReadLine returns null.
    EXPECT_FALSE(fs.reader.Open("absent.txt"));
    EXPECT_EQ(fs.reader.Data(), nullptr);
    EXPECT_EQ(fs.reader.Size(), 0u);
    EXPECT_EQ(fs.reader.ReadChar(), 0);
    EXPECT_EQ(fs.reader.ReadLine(256), nullptr);
}

TEST_F(FileSystemInWorkDir, DirectoryPrefixIsPastedWithoutSeparator)
{
    mkdir("data", 0755);
    Write("data/a.txt", Text("in folder"));
    Write("dataa.txt", Text("joined name"));
    FileSystem fs;
    // The prefix is pasted in front of the name as it stands: "data/" + "a.txt" opens data/a.txt,
    // but "data" + "a.txt" opens dataa.txt.
    ASSERT_TRUE(fs.Open(0, "data/", nullptr));
    ASSERT_TRUE(fs.reader.Open("a.txt"));
    EXPECT_EQ(Held(fs.reader), "in folder");
    ASSERT_TRUE(fs.Open(0, "data", nullptr));
    ASSERT_TRUE(fs.reader.Open("a.txt"));
    EXPECT_EQ(Held(fs.reader), "joined name");
    // A null prefix means names are taken as given.
    ASSERT_TRUE(fs.Open(0, nullptr, nullptr));
    ASSERT_TRUE(fs.reader.Open("dataa.txt"));
    EXPECT_FALSE(fs.Open(1, "data/", nullptr));  // no such mode
}

TEST_F(FileSystemInWorkDir, PackModeReadsMembersOnlyFromThePack)
{
    Write("data.pak", SamplePack());
    Write("script.txt", Text("plain file next to the pack"));
    Write("other.txt", Text("only a plain file"));
    FileSystem fs;
    // Mode 2 opens data.pak as a pack with the given password.
    ASSERT_TRUE(fs.Open(2, "data.pak", "letmein"));
    EXPECT_EQ(fs.Mode(), 2);
    // The upper-case name matches the member stored as script.txt.
    ASSERT_TRUE(fs.reader.Open("SCRIPT.TXT"));
    EXPECT_EQ(Held(fs.reader), "from the pack\r\n");
    // No per-file fallback: a member the pack lacks is missing.
    EXPECT_FALSE(fs.reader.Open("other.txt"));
    EXPECT_EQ(fs.reader.Data(), nullptr);
    // The forward slash matches the backslash in the stored name, and "letmein" decrypts the
    // member.
    ASSERT_TRUE(fs.reader.Open("tex/secret.tga"));
    EXPECT_EQ(Held(fs.reader), "encrypted texture");
}

TEST_F(FileSystemInWorkDir, PasswordIsCopiedAtOpen)
{
    Write("data.pak", SamplePack());
    char password[16] = "letmein";
    FileSystem fs;
    ASSERT_TRUE(fs.Open(2, "data.pak", password));
    // Wiping the caller's buffer after Open does not stop decryption, so Open kept its own copy of
    // the password.
    memset(password, 0, sizeof password);
    ASSERT_TRUE(fs.reader.Open("tex/secret.tga"));
    FileSystem none;
    // Opened without a password, the pack still serves its plain member but not the encrypted one.
    ASSERT_TRUE(none.Open(2, "data.pak", nullptr));
    EXPECT_FALSE(none.reader.Open("tex/secret.tga"));
    EXPECT_TRUE(none.reader.Open("script.txt"));
}

TEST_F(FileSystemInWorkDir, MissingPackFallsBackToPlainFilesKeepingThePrefix)
{
    mkdir("d", 0755);
    Write("d/script.txt", Text("loose"));
    FileSystem fs;
    ASSERT_TRUE(fs.Open(0, "d/", nullptr));
    // A pack that does not exist makes Open fail and sets mode -1, but the "d/" prefix from the
    // earlier open is kept, so script.txt resolves to d/script.txt.
    EXPECT_FALSE(fs.Open(2, "data.pak", "pw"));
    EXPECT_EQ(fs.Mode(), -1);
    ASSERT_TRUE(fs.reader.Open("script.txt"));
    EXPECT_EQ(Held(fs.reader), "loose");
}

TEST_F(FileSystemInWorkDir, UnknownResourceNumberFallsBackToPlainFiles)
{
    Write("script.txt", Text("loose"));
    FileSystem fs;
    // 128 is not a known resource number, so pack mode fails and plain files remain readable.
    EXPECT_FALSE(fs.Open(2, reinterpret_cast<const char*>(static_cast<intptr_t>(128)), "pw"));
    EXPECT_FALSE(fs.Open(2, nullptr, nullptr));  // resource 0
    ASSERT_TRUE(fs.reader.Open("script.txt"));
    EXPECT_EQ(Held(fs.reader), "loose");
}

TEST_F(FileSystemInWorkDir, CloseMakesEveryOpenFailUntilReopened)
{
    Write("data.pak", SamplePack());
    Write("script.txt", Text("loose"));
    FileSystem fs;
    ASSERT_TRUE(fs.Open(2, "data.pak", nullptr));
    ASSERT_TRUE(fs.reader.Open("script.txt"));
    // Close sets mode -1. Unlike a failed pack open, it leaves no plain-file fallback: every open
    // fails until Open is called again.
    fs.Close();
    EXPECT_EQ(fs.Mode(), -1);
    // The file already held stays readable; new ones fail.
    EXPECT_EQ(Held(fs.reader), "from the pack\r\n");
    // A failed open does not drop the file already held.
    EXPECT_FALSE(fs.reader.Open("script.txt"));
    EXPECT_EQ(Held(fs.reader), "from the pack\r\n");
    ASSERT_TRUE(fs.Open(2, "data.pak", nullptr));
    EXPECT_TRUE(fs.reader.Open("script.txt"));
    // Opening mode 0 replaces the pack, so script.txt now comes from the plain file.
    ASSERT_TRUE(fs.Open(0, nullptr, nullptr));  // drops the pack: plain files again
    ASSERT_TRUE(fs.reader.Open("script.txt"));
    EXPECT_EQ(Held(fs.reader), "loose");
}

TEST_F(FileSystemInWorkDir, SecondOpenReplacesTheFirstFile)
{
    Write("a.txt", Text("first file"));
    Write("b.txt", Text("second"));
    FileSystem fs;
    ASSERT_TRUE(fs.reader.Open("a.txt"));
    EXPECT_EQ(fs.reader.ReadChar(), 'f');
    ASSERT_TRUE(fs.reader.Open("b.txt"));
    // Opening a second file resets the position to 0.
    EXPECT_EQ(fs.reader.Position(), 0);
    EXPECT_EQ(Held(fs.reader), "second");
    EXPECT_EQ(fs.reader.ReadChar(), 's');
    // Close returns true only when a file was held; a second call finds none.
    EXPECT_TRUE(fs.reader.Close());
    EXPECT_FALSE(fs.reader.Close());
    EXPECT_EQ(fs.reader.Data(), nullptr);
}

TEST_F(FileSystemInWorkDir, ReadNeverPassesTheEnd)
{
    Write("m.bin", Bytes{1, 2, 3, 4, 5});
    FileSystem fs;
    ASSERT_TRUE(fs.reader.Open("m.bin"));
    unsigned char buf[8] = {};
    // Of the 5 bytes, 3 are read, then only the remaining 2 (4 and 5, so buf[1] is 5), then 0. A
    // null buffer also gives 0.
    EXPECT_EQ(fs.reader.Read(buf, 3), 3);
    EXPECT_EQ(fs.reader.Read(buf, 8), 2);
    EXPECT_EQ(buf[1], 5);
    EXPECT_EQ(fs.reader.Read(buf, 8), 0);
    EXPECT_EQ(fs.reader.Read(nullptr, 8), 0);
    EXPECT_EQ(fs.reader.ReadChar(), 0);
}

TEST_F(FileSystemInWorkDir, ReadLineRules)
{
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> lines;  // "<none>" for a null line
    };
    // Only CR ends a line, and it stays at the end of that line; a following LF begins the next
    // line. A CR at the start of a line gives a null line but is consumed. A zero byte ends a line
    // and is dropped.
    const Case cases[] = {
        {"CR LF ends", "one\r\ntwo\r\n", {"one\r", "\ntwo\r", "\n", "<none>"}},
        {"empty line is none", "\r\rx", {"<none>", "<none>", "x", "<none>"}},
        {"line feeds alone are one line", "a\nb\nc", {"a\nb\nc", "<none>"}},
        {"zero byte ends a line", std::string("ab\0cd", 5), {"ab", "cd", "<none>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("s.txt", Bytes(c.file.begin(), c.file.end()));
        FileSystem fs;
        ASSERT_TRUE(fs.reader.Open("s.txt"));
        for (const std::string& want : c.lines) {
            char* line = fs.reader.ReadLine(256);
            EXPECT_EQ(line ? std::string(line) : std::string("<none>"), want);
            // Each line ReadLine returns is allocated with malloc and is freed by the caller.
            free(line);
        }
    }
}

TEST_F(FileSystemInWorkDir, ReadLineFitsTheCallersBuffer)
{
    std::string longLine(300, 'x');
    Write("s.txt", Text(longLine + "\rnext\r"));
    FileSystem fs;
    ASSERT_TRUE(fs.reader.Open("s.txt"));
    // The 300 'x' bytes are split: the first read returns 256 - 2 = 254 of them, and the next read
    // returns the other 46 plus the CR.
    char* first = fs.reader.ReadLine(256);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(strlen(first), 254u);  // limit - 2 bytes, the terminator fits
    free(first);
    char* rest = fs.reader.ReadLine(256);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(std::string(rest), std::string(46, 'x') + "\r");
    free(rest);
}
