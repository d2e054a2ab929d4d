// Real archives made by the original archiver: a matching CRC proves the
// decoder, the cipher and the walk.
#include <gtest/gtest.h>

#include "tests/data/pack_test_util.h"

using packtest::Bytes;

namespace {

// One expected outcome for one fixture, member and password. Size and crc are checked only when ok
// is true.
struct Row {
    const char* file;
    const char* member;
    const char* password;
    bool ok;
    uint32_t size;
    uint32_t crc;
    const char* logLine;  // a line the log must hold, or null
};

// Names match regardless of case and slash direction. "exe" extracts with size 0. A missing or
// wrong password on an encrypted member is reported as a CRC error, not as a password error.
const Row kRows[] = {
    {"lz-three-members.rar", "exe\\test.exe", nullptr, true, 45056, 0xcfb109c8, nullptr},
    {"lz-three-members.rar", "JPG/TEST.JPG", nullptr, true, 40372, 0x088814e3, nullptr},
    {"lz-three-members.rar", "????.txt", nullptr, true, 15498, 0x9bd160fa, nullptr},
    {"lz-three-members.rar", "exe", nullptr, true, 0, 0, nullptr},
    {"lz-three-members.rar", "missing.txt", nullptr, false, 0, 0, nullptr},
    {"lz-wave.rar", "BoatModernEnglish.wav", nullptr, true, 56464, 0x82d2ed89, nullptr},
    {"lz-wave.rar", "LICENSE.txt", nullptr, true, 107, 0x8eaf20c4, nullptr},
    {"encrypted-compressed.rar", "SECRET.TXT", "password", true, 87, 0x967e05a2, nullptr},
    {"encrypted-compressed.rar", "SECRET.TXT", nullptr, false, 0, 0,
     "CRC32 error - file couldn't be decompressed correctly!"},
    {"encrypted-compressed.rar", "SECRET.TXT", "wrong", false, 0, 0,
     "CRC32 error - file couldn't be decompressed correctly!"},
    {"encrypted-stored.rar", "SECRET.TXT", "password", true, 87, 0x967e05a2, nullptr},
    {"encrypted-stored.rar", "SECRET.TXT", "wrong", false, 0, 0,
     "CRC32 error - file couldn't be decompressed correctly!"},
    {"encrypted-unpack15.rar", "SECRET.TXT", "password", false, 0, 0, "Old Crypt() not supported!"},
    {"unpack15-compressed.rar", "TECT.TXT", nullptr, false, 0, 0,
     "CRC32 error - file couldn't be decompressed correctly!"},
    {"comments-encrypted.rar", "FILE1.TXT", "password", true, 7, 0x7a197dba, nullptr},
    {"comments-encrypted.rar", "FILE2.TXT", "password", true, 7, 0x785fc3e3, nullptr},
    {"comments-stored.rar", "FILE2.TXT", nullptr, true, 7, 0x785fc3e3, nullptr},
    {"trailing-blocks.rar", "file.txt", nullptr, true, 4, 0x7e3265a8, nullptr},
    {"bad-header-crc.rar", "payload.txt", nullptr, true, 27, 0x1d02b36e, "file header broken"},
    {"subblock-first.rar", "file1.txt", nullptr, false, 0, 0, "Sorry, sub-headers not supported."},
};

}  // namespace

// For each row, the test loads the fixture and extracts the member. On success it checks the size,
// the CRC and the "Extracted N Bytes." line. On failure it checks for a null output, a zero size
// and the error line naming the member.
TEST(PackFixtures, EveryManifestRow)
{
    REQUIRE_RAR_FIXTURES();
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(row.file) + " " + row.member + " pw=" + (row.password ? row.password : "none"));
        Bytes archive;
        ASSERT_TRUE(LoadRarFixture(row.file, &archive));
        auto e = packtest::Extract(archive, row.member, row.password);
        // Extraction yields exactly 1 or 0, not just any true value.
        EXPECT_EQ(e.ok, row.ok ? 1 : 0);
        if (row.ok) {
            EXPECT_FALSE(e.outputNull);
            EXPECT_EQ(e.size, row.size);
            EXPECT_EQ(rartest::CrcOf(e.data), row.crc);
            EXPECT_TRUE(e.Logged("Extracted " + std::to_string(row.size) + " Bytes."));
        } else {
            EXPECT_TRUE(e.outputNull);
            EXPECT_EQ(e.size, 0u);
            EXPECT_TRUE(e.Logged(std::string("Error - couldn't extract >") + row.member +
                                 "< and allocated 0 Bytes of unused memory!"));
        }
        if (row.logLine) {
            EXPECT_TRUE(e.Logged(row.logLine)) << "missing log line: " << row.logLine;
        }
        // Sound archives never report a broken header.
        if (!row.logLine || std::string(row.logLine) != "file header broken") {
            EXPECT_FALSE(e.Logged("file header broken"));
        }
    }
}

// A member that is not in the archive produces exactly two log lines.
TEST(PackFixtures, MissingMemberLogsOnlyTheTwoLines)
{
    REQUIRE_RAR_FIXTURES();
    Bytes archive;
    ASSERT_TRUE(LoadRarFixture("lz-three-members.rar", &archive));
    auto e = packtest::Extract(archive, "missing.txt");
    ASSERT_EQ(e.log.size(), 2u);
    // The first line names the pack by its byte count, 60234 here, and prints a null password as
    // "(null)".
    EXPECT_EQ(e.log[0], "Extracting >missing.txt< from >pack in memory, 60234 bytes< (password is >(null)<)...");
    EXPECT_EQ(e.log[1], "Error - couldn't extract >missing.txt< and allocated 0 Bytes of unused memory!");
}

TEST(PackFixtures, PasswordIsMaskedInTheLog)
{
    REQUIRE_RAR_FIXTURES();
    Bytes archive;
    ASSERT_TRUE(LoadRarFixture("encrypted-compressed.rar", &archive));
    auto e = packtest::Extract(archive, "SECRET.TXT", "password");
    ASSERT_EQ(e.ok, 1);
    ASSERT_FALSE(e.log.empty());
    // A given password shows as "***" in the log.
    EXPECT_EQ(e.log[0], "Extracting >SECRET.TXT< from >pack in memory, 158 bytes< (password is >***<)...");
    // "password" itself is the password here: only the fixed wording may hold it.
    for (const auto& line : e.log)
        EXPECT_EQ(line.find(">password<"), std::string::npos) << line;
}

TEST(PackFixtures, OldCryptIsLoggedOnEveryRead)
{
    REQUIRE_RAR_FIXTURES();
    Bytes archive;
    ASSERT_TRUE(LoadRarFixture("encrypted-unpack15.rar", &archive));
    // The message appears once for this member, not once per block.
    auto e = packtest::Extract(archive, "SECRET.TXT", "password");
    EXPECT_EQ(e.ok, 0);
    // 84 packed bytes: read once by the decoder.
    EXPECT_EQ(e.Count("Old Crypt() not supported!"), 1);
    // Without a password nothing is decrypted, so nothing old is met.
    auto plain = packtest::Extract(archive, "SECRET.TXT");
    // Without a password, the old cipher path is never reached.
    EXPECT_EQ(plain.Count("Old Crypt() not supported!"), 0);
}

TEST(PackFixtures, RepeatedExtractionGivesTheSameBytes)
{
    REQUIRE_RAR_FIXTURES();
    Bytes archive;
    ASSERT_TRUE(LoadRarFixture("lz-three-members.rar", &archive));
    // The lookup for "jpg_test.jpg" finds the same member as "jpg\\test.jpg". The extraction of
    // exe\\test.exe in between does not change its bytes.
    auto a = packtest::Extract(archive, "jpg\\test.jpg");
    auto b = packtest::Extract(archive, "exe\\test.exe");
    auto c = packtest::Extract(archive, "jpg_test.jpg");
    ASSERT_EQ(a.ok, 1);
    ASSERT_EQ(b.ok, 1);
    ASSERT_EQ(c.ok, 1);
    EXPECT_EQ(a.data, c.data);
}
