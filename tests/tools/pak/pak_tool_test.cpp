// quorvex-pak as a user runs it, and the reader's debug log as a run of the
// program leaves it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/read_file.h"
#include "tests/support/rar_builder.h"
#include "tests/support/rar_fixtures.h"
#include "tests/support/tool_run.h"

using rartest::Bytes;

namespace {

// Reads a file as text, or yields the literal "<missing>" if it can't be read, so tests compare
// with that marker to show a file was never written.
std::string Slurp(const std::string& path) { return ReadWholeFile(path, "<missing>"); }

// Each test runs the tool as its own process in `dir` and judges the returned ToolRun: status,
// stdout in out, stderr in err.
class PakTool : public ToolFolderTest {
protected:
    // Runs the tool with `args` in the test's own working directory.
    ToolRun Pak(const std::string& args) const
    {
        return RunTool("quorvex-pak", args, "out.bin", "err.txt", "<missing>");
    }
    // Single quotes keep a fixture path as one word in the argument string even if the path holds
    // spaces.
    static std::string Fixture(const char* name) { return "'" + RarFixturePath(name) + "'"; }
};

struct Row {
    const char* file;
    const char* member;
    const char* password;
    uint32_t size;  // ignored on failure
    // CRC-32 of the extracted bytes, as rartest::CrcOf computes it.
    uint32_t crc;
    // Rows with false must exit 1, print "cannot extract" and leave no output file; their size and
    // crc go unchecked.
    bool ok;
};

// A null password means no -p is passed. The LICENSE.txt figures, 107 bytes and 0x8eaf20c4, come
// back in the stdout and debug-log tests.
const Row kRows[] = {
    {"lz-three-members.rar", "exe\\test.exe", nullptr, 45056, 0xcfb109c8, true},
    {"lz-three-members.rar", "JPG/TEST.JPG", nullptr, 40372, 0x088814e3, true},
    {"lz-three-members.rar", "????.txt", nullptr, 15498, 0x9bd160fa, true},
    {"lz-three-members.rar", "exe", nullptr, 0, 0, true},
    {"lz-three-members.rar", "missing.txt", nullptr, 0, 0, false},
    {"lz-wave.rar", "BoatModernEnglish.wav", nullptr, 56464, 0x82d2ed89, true},
    {"lz-wave.rar", "LICENSE.txt", nullptr, 107, 0x8eaf20c4, true},
    {"encrypted-compressed.rar", "SECRET.TXT", "password", 87, 0x967e05a2, true},
    {"encrypted-compressed.rar", "SECRET.TXT", nullptr, 0, 0, false},
    {"encrypted-compressed.rar", "SECRET.TXT", "wrong", 0, 0, false},
    {"encrypted-stored.rar", "SECRET.TXT", "password", 87, 0x967e05a2, true},
    {"encrypted-unpack15.rar", "SECRET.TXT", "password", 0, 0, false},
    {"unpack15-compressed.rar", "TECT.TXT", nullptr, 0, 0, false},
    {"comments-encrypted.rar", "FILE1.TXT", "password", 7, 0x7a197dba, true},
    {"comments-encrypted.rar", "FILE2.TXT", "password", 7, 0x785fc3e3, true},
    {"comments-stored.rar", "FILE2.TXT", nullptr, 7, 0x785fc3e3, true},
    {"trailing-blocks.rar", "file.txt", nullptr, 4, 0x7e3265a8, true},
    {"bad-header-crc.rar", "payload.txt", nullptr, 27, 0x1d02b36e, true},
    {"subblock-first.rar", "file1.txt", nullptr, 0, 0, false},
};

}  // namespace

TEST_F(PakTool, ExtractsEveryManifestRow)
{
    REQUIRE_RAR_FIXTURES();
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(row.file) + " " + row.member);
        std::string args = "extract " + Fixture(row.file) + " '" + row.member + "' -o member.bin";
        if (row.password) args += std::string(" -p ") + row.password;
        // Removing the previous row's member.bin first stops a failing row from finding stale
        // output, and a passing row from reading old bytes.
        remove((dir + "/member.bin").c_str());
        ToolRun r = Pak(args);
        if (row.ok) {
            EXPECT_EQ(r.status, 0) << r.err;
            Bytes got;
            ASSERT_TRUE(ReadWholeFile(dir + "/member.bin", &got));
            EXPECT_EQ(got.size(), row.size);
            EXPECT_EQ(rartest::CrcOf(got), row.crc);
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find("cannot extract"), std::string::npos) << r.err;
            EXPECT_EQ(Slurp(dir + "/member.bin"), "<missing>");  // no output file on failure
        }
    }
}

TEST_F(PakTool, ExtractWritesStandardOutputWithoutO)
{
    REQUIRE_RAR_FIXTURES();
    // The member is asked for as license.txt although kRows names it LICENSE.txt, so a
    // case-insensitive match is expected; without -o the bytes go to stdout.
    ToolRun r = Pak("extract " + Fixture("lz-wave.rar") + " license.txt");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out.size(), 107u);
    // Size and CRC equal the LICENSE.txt row, so stdout carries the same bytes that -o would
    // write.
    EXPECT_EQ(rartest::CrcOf(Bytes(r.out.begin(), r.out.end())), 0x8eaf20c4u);
}

TEST_F(PakTool, PasswordFromFileAndVerboseDiagnostics)
{
    REQUIRE_RAR_FIXTURES();
    FILE* f = fopen((dir + "/pw.txt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The file has a CRLF ending and a second line; extraction succeeds only if the password taken
    // is the first line without its line ending.
    fputs("password\r\nsecond line ignored\n", f);
    fclose(f);
    ToolRun r = Pak("extract " + Fixture("encrypted-compressed.rar") + " SECRET.TXT -P pw.txt -v");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.size(), 87u);
    EXPECT_NE(r.err.find("Extracting >SECRET.TXT<"), std::string::npos) << r.err;
    // Verbose output masks the password as ***; the check two lines down makes sure it never
    // appears in plain.
    EXPECT_NE(r.err.find("(password is >***<)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Extracted 87 Bytes."), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(">password<"), std::string::npos) << r.err;

    ToolRun wrong = Pak("extract " + Fixture("encrypted-compressed.rar") + " SECRET.TXT -p Tr0ub4dor -v");
    EXPECT_EQ(wrong.status, 1);
    // A wrong password shows up as a CRC32 error, and the password given must not be echoed back.
    EXPECT_NE(wrong.err.find("CRC32 error - file couldn't be decompressed correctly!"), std::string::npos);
    EXPECT_EQ(wrong.err.find("Tr0ub4dor"), std::string::npos) << wrong.err;
    // A password file that does not exist is a run failure with status 1, not a usage error.
    EXPECT_EQ(Pak("extract " + Fixture("encrypted-compressed.rar") + " SECRET.TXT -P absent.txt").status, 1);
}

TEST_F(PakTool, TestReportsEveryMember)
{
    REQUIRE_RAR_FIXTURES();
    ToolRun r = Pak("test " + Fixture("lz-three-members.rar"));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // Report lines read OK, five spaces, the name and " ("; names come in lower case with
    // backslashes, so JPG/TEST.JPG is matched as jpg\test.jpg.
    for (const char* name : {"exe", "jpg", "exe\\test.exe", "jpg\\test.jpg", "????.txt"})
        EXPECT_NE(r.out.find(std::string("OK     ") + name + " ("), std::string::npos) << name << "\n" << r.out;
    EXPECT_NE(r.out.find("0 of 5 members failed"), std::string::npos);

    // A wrong password makes test exit 1 and name the failing member; the right one brings status
    // 0 back.
    ToolRun enc = Pak("test " + Fixture("comments-encrypted.rar") + " -p wrong");
    EXPECT_EQ(enc.status, 1);
    EXPECT_NE(enc.out.find("FAILED FILE1.TXT"), std::string::npos) << enc.out;
    EXPECT_EQ(Pak("test " + Fixture("comments-encrypted.rar") + " -p password").status, 0);
}

TEST_F(PakTool, ListShowsEveryBlock)
{
    REQUIRE_RAR_FIXTURES();
    ToolRun r = Pak("list " + Fixture("lz-wave.rar"));
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("BoatModernEnglish.wav"), std::string::npos);
    // The unpacked size and CRC on the next lines repeat the wav's kRows entry, the CRC in
    // lower-case hex without 0x.
    EXPECT_NE(r.out.find("42551"), std::string::npos);     // packed
    EXPECT_NE(r.out.find("56464"), std::string::npos);     // unpacked
    EXPECT_NE(r.out.find("82d2ed89"), std::string::npos);  // CRC-32
    EXPECT_NE(r.out.find("stored"), std::string::npos);
    // Listing also names block kinds: a sub-block in this archive, the encrypted flag in the next
    // one.
    ToolRun sub = Pak("list " + Fixture("subblock-first.rar"));
    EXPECT_NE(sub.out.find("sub-block"), std::string::npos);
    ToolRun enc = Pak("list " + Fixture("encrypted-stored.rar"));
    EXPECT_NE(enc.out.find("encrypted"), std::string::npos);

    // Names go to the terminal without their control characters.
    Bytes archive = rartest::ArchiveBuilder().File(rartest::Stored("evil\x1b[2Jname", {'x'})).End().bytes;
    FILE* f = fopen((dir + "/evil.rar").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(archive.data(), 1, archive.size(), f);
    fclose(f);
    ToolRun evil = Pak("list evil.rar");
    // Only the control byte becomes '?'; the printable rest of the name is kept as it is.
    EXPECT_NE(evil.out.find("evil?[2Jname"), std::string::npos) << evil.out;
    EXPECT_EQ(evil.out.find('\x1b'), std::string::npos);
    ToolRun tested = Pak("test evil.rar");
    EXPECT_EQ(tested.status, 0);
    EXPECT_NE(tested.out.find("OK     evil?[2Jname"), std::string::npos) << tested.out;
}

TEST_F(PakTool, BadCommandLines)
{
    // Usage errors exit 2: no arguments, an unknown command, a missing member, an unknown option,
    // or -p without a value.
    EXPECT_EQ(Pak("").status, 2);
    EXPECT_EQ(Pak("frobnicate x").status, 2);
    EXPECT_EQ(Pak("extract onlyone").status, 2);
    EXPECT_EQ(Pak("extract a b -x").status, 2);
    EXPECT_EQ(Pak("extract a b -p").status, 2);
    EXPECT_EQ(Pak("extract no-such.pak member").status, 1);
    EXPECT_EQ(Pak("list no-such.pak").status, 1);
    FILE* f = fopen((dir + "/plain.txt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("not an archive, just some text", f);
    fclose(f);
    // A file that is not a RAR archive exits 1, with the reason on stderr and stdout empty; test
    // and extract fail the same way.
    ToolRun notRar = Pak("list plain.txt");
    EXPECT_EQ(notRar.status, 1);
    EXPECT_EQ(notRar.out, "");
    EXPECT_NE(notRar.err.find("not a RAR archive"), std::string::npos);
    EXPECT_EQ(Pak("test plain.txt").status, 1);
    EXPECT_EQ(Pak("extract plain.txt x").status, 1);
}

TEST_F(PakTool, HelpAndVersion)
{
    // Both spellings print the full usage to stdout, exit 0 and leave stderr empty.
    for (const char* help : {"--help", "-h"}) {
        ToolRun r = Pak(help);
        EXPECT_EQ(r.status, 0) << help;
        EXPECT_NE(r.out.find("quorvex-pak create PACK"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
    }
    // Help for one command is honoured wherever --help or -h stands, even after other arguments,
    // and exits 0.
    struct {
        const char* args;
        const char* says;
    } commands[] = {
        {"list --help", "usage: quorvex-pak list PACK\n"},
        {"extract -h", "usage: quorvex-pak extract PACK MEMBER"},
        {"test x.pak --help", "usage: quorvex-pak test PACK"},
        {"create out.pak -m3 --help", "-C DIR names the members"},
    };
    for (const auto& c : commands) {
        ToolRun r = Pak(c.args);
        EXPECT_EQ(r.status, 0) << c.args;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
    }
    struct stat st;
    EXPECT_NE(stat((dir + "/out.pak").c_str(), &st), 0) << "help writes no pack";
    ToolRun v = Pak("--version");
    EXPECT_EQ(v.status, 0);
    // rfind from position 0 checks only a prefix: the output must begin with the program name and
    // a space.
    EXPECT_EQ(v.out.rfind("quorvex-pak ", 0), 0u) << v.out;
}

TEST_F(PakTool, DebugLogOnlyWhenTheFolderExists)
{
    REQUIRE_RAR_FIXTURES();
    // The debug log lives at temp/debug_unrar.txt and is written only when temp already exists in
    // the working folder.
    const std::string log = dir + "/temp/debug_unrar.txt";
    Pak("extract " + Fixture("lz-wave.rar") + " LICENSE.txt -o x");
    EXPECT_EQ(Slurp(log), "<missing>");
    struct stat st;
    EXPECT_NE(stat((dir + "/temp").c_str(), &st), 0);  // nothing created

    ASSERT_EQ(mkdir((dir + "/temp").c_str(), 0700), 0);
    // Two extractions in one run: both appended to the log made by the first.
    ToolRun t = Pak("test " + Fixture("encrypted-stored.rar") + " -p Zebra-Secret-42");
    std::string text = Slurp(log);
    // A prefix check: a fixed title, its underline, then a note on when the executable was
    // compiled.
    EXPECT_EQ(text.rfind("Debug log of Pellax's Hollowmere\n~^~~~~~~~~~~~~~~~~~~~~~~~~~~~~^~\n"
                         "(executable compiled on ",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find(")\n\n "), std::string::npos);
    EXPECT_NE(text.find(" ms (line "), std::string::npos);
    // Each entry gives elapsed milliseconds and the line and source file it came from; the archive
    // shows as a 158-byte pack in memory and the password as ***.
    EXPECT_NE(text.find(" in pack_reader.cpp):\n              - Extracting >SECRET.TXT< from >pack in memory, "
                        "158 bytes< (password is >***<)...\n"),
              std::string::npos)
        << text;
    // The wrong password's CRC failure is logged as its own item, and the password's text appears
    // nowhere in the log.
    EXPECT_NE(text.find("- CRC32 error - file couldn't be decompressed correctly!\n"), std::string::npos);
    EXPECT_EQ(text.find("Zebra"), std::string::npos);
    ASSERT_EQ(stat(log.c_str(), &st), 0);
    // No group or other permission bits may be set on the log.
    EXPECT_EQ(st.st_mode & 077, 0u);  // readable by its owner only

    // The next run replaces the log.
    Pak("extract " + Fixture("lz-wave.rar") + " LICENSE.txt -o x");
    std::string second = Slurp(log);
    // The first run's entries are gone, so each new run starts the log afresh instead of
    // appending.
    EXPECT_EQ(second.find("SECRET.TXT"), std::string::npos);
    EXPECT_NE(second.find("Extracting >LICENSE.txt<"), std::string::npos);
    EXPECT_NE(second.find("Extracted 107 Bytes."), std::string::npos);
}

TEST_F(PakTool, DebugLogNeverFollowsASymbolicLink)
{
    REQUIRE_RAR_FIXTURES();
    ASSERT_EQ(mkdir((dir + "/temp").c_str(), 0700), 0);
    const std::string target = dir + "/victim.txt";
    FILE* f = fopen(target.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("precious", f);
    fclose(f);
    // Puts a link at the log's path, pointing at a file whose text must survive the run.
    ASSERT_EQ(symlink(target.c_str(), (dir + "/temp/debug_unrar.txt").c_str()), 0);
    ToolRun r = Pak("extract " + Fixture("lz-wave.rar") + " LICENSE.txt -o x");
    EXPECT_EQ(r.status, 0);  // extraction is unaffected
    EXPECT_EQ(Slurp(target), "precious");

    // A symbolic link in place of the folder is not followed either.
    ASSERT_EQ(
        system(("rm -rf '" + dir + "/temp' && mkdir '" + dir + "/elsewhere' && ln -s elsewhere '" + dir + "/temp'")
                   .c_str()),
        0);
    Pak("extract " + Fixture("lz-wave.rar") + " LICENSE.txt -o x");
    EXPECT_EQ(Slurp(dir + "/elsewhere/debug_unrar.txt"), "<missing>");
}
