// Track files: names encoded into file names, the bytes our writer makes,
// and the reader on those and on damaged bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "sync/track_file.h"
#include "tests/support/temp_folder.h"
#include "tests/sync/case_name.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One case: a track name and the string EncodeSyncTrackName must turn it into.
struct NameCase {
    const char* what;
    std::string name;
    std::string encoded;
};

// The cases show the rule. Letters, digits, '/', '_' and '.' pass through unchanged. Every other
// byte, including the '-' escape itself, becomes '-' and two upper-case hex digits. A multi-byte
// UTF-8 character is therefore escaped byte by byte.
const NameCase kNameCases[] = {
    {"colon", "c:colorR", "c-3AcolorR"},
    {"colon and dot", "camera:rot.y", "camera-3Arot.y"},
    {"bytes that stay", "a/b_c.d09XYZ", "a/b_c.d09XYZ"},
    {"space", "two words", "two-20words"},
    {"the escape itself", "-", "-2D"},
    {"high and control bytes", "\xff\x01", "-FF-01"},
    {"utf8", "\xc3\xa9t\xc3\xa9", "-C3-A9t-C3-A9"},
};

class SyncTrackNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SyncTrackNameTest, EveryOtherByteIsEncoded)
{
    EXPECT_EQ(EncodeSyncTrackName(GetParam().name), GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncTrackNameTest, ::testing::ValuesIn(kNameCases), NameByWhat());

// The prefix is kept as given, folder included, and joined to the encoded name with '_', with
// ".track" after it.
TEST(SyncTrackFileTest, FileNameHasPrefixAndExtension)
{
    EXPECT_EQ(SyncTrackFileName("sync", "c:colorR"), "sync_c-3AcolorR.track");
    EXPECT_EQ(SyncTrackFileName("demo/sync", "camera:rot.y"), "demo/sync_camera-3Arot.y.track");
}

// Key count, then row, value and interpolation per key, low byte first.
TEST(SyncTrackFileTest, WriterLayout)
{
    SyncTrack track("c:colorR");
    track.SetKey({16, 1.0f, kSyncStep});
    track.SetKey({0, 0.0f, kSyncLinear});
    track.SetKey({-2, -2.5f, kSyncRamp});
    // After the 4-byte count each key takes 9 bytes, so three keys make 4 + 27 = 31 bytes. The
    // keys come out sorted by row although they were set as 16, 0, -2. Row -2 is FE FF FF FF in
    // two's complement.
    const Bytes expected = {3,    0,    0,    0,                           // count
                            0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0x20, 0xC0, 3,   // row -2, -2.5, ramp
                            0,    0,    0,    0,    0, 0, 0,    0,    1,   // row 0, 0.0, linear
                            16,   0,    0,    0,    0, 0, 0x80, 0x3F, 0};  // row 16, 1.0, step
    EXPECT_EQ(WriteSyncTrackBytes(track), expected);
}

TEST(SyncTrackFileTest, ReaderTakesHandMadeBytesInAnyOrder)
{
    // Row 9 comes first in these bytes, and the assertions expect the keys back in row order.
    const Bytes bytes = {2, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0x40, 0x40, 2, 1, 0, 0, 0, 0, 0, 0x80, 0xBF, 1};
    std::vector<SyncKey> keys;
    std::string error;
    ASSERT_TRUE(ReadSyncTrackBytes(bytes.data(), bytes.size(), &keys, &error)) << error;
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].row, 1);
    EXPECT_EQ(keys[0].value, -1.0f);
    EXPECT_EQ(keys[0].interpolation, kSyncLinear);
    EXPECT_EQ(keys[1].row, 9);
    EXPECT_EQ(keys[1].value, 3.0f);
    EXPECT_EQ(keys[1].interpolation, kSyncSmooth);
}

TEST(SyncTrackFileTest, EmptyTrackIsACountOfZero)
{
    const Bytes bytes = WriteSyncTrackBytes(SyncTrack("empty"));
    EXPECT_EQ(bytes, Bytes({0, 0, 0, 0}));
    // `keys` starts with one key, so an empty result shows that a successful read replaces the
    // list rather than appending to it.
    std::vector<SyncKey> keys = {{1, 1.0f, 0}};
    std::string error;
    ASSERT_TRUE(ReadSyncTrackBytes(bytes.data(), bytes.size(), &keys, &error)) << error;
    EXPECT_TRUE(keys.empty());
}

TEST(SyncTrackFileTest, SavedFileReadsBackTheSameKeys)
{
    const TempFolder folder("quorvex-track");
    ASSERT_TRUE(folder.Made());
    SyncTrack track("cam:fov \"wide\"");
    // Rows 0 to 198 in steps of 3 give 67 keys. row % 4 cycles through all four interpolation
    // codes. The name holds a colon, a space and quotes, all of which must be escaped in the file
    // name.
    for (int32_t row = 0; row < 200; row += 3)
        track.SetKey({row, static_cast<float>(row) * 0.37f - 11.0f, static_cast<uint8_t>(row % 4)});
    const std::string path = SyncTrackFileName(folder.Path() + "/sync", track.Name());
    std::string error;
    ASSERT_TRUE(SaveSyncTrackFile(path, track, &error)) << error;

    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // 67 keys take 4 + 67*9 = 607 bytes, well under 4096. The resize trims the vector to the count
    // fread returned.
    Bytes bytes(4096);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    std::vector<SyncKey> keys;
    ASSERT_TRUE(ReadSyncTrackBytes(bytes.data(), bytes.size(), &keys, &error)) << error;
    ASSERT_EQ(keys.size(), track.Keys().size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].row, track.Keys()[i].row);
        EXPECT_EQ(keys[i].value, track.Keys()[i].value);
        EXPECT_EQ(keys[i].interpolation, track.Keys()[i].interpolation);
    }
    // Nothing is left beside it.
    EXPECT_NE(access((path + ".part").c_str(), F_OK), 0);
}

TEST(SyncTrackFileTest, SaveIntoAMissingFolderFails)
{
    std::string error;
    EXPECT_FALSE(SaveSyncTrackFile("/nonexistent-folder/x/sync_a.track", SyncTrack("a"), &error));
    // The error must name the path that could not be written.
    EXPECT_NE(error.find("/nonexistent-folder/x/sync_a.track"), std::string::npos) << error;
}

// Builds a one-key file: count 1, then the row and the value's raw bits, each low byte first, then
// the interpolation byte. Passing bits rather than a float lets cases place exact NaN and infinity
// patterns.
Bytes OneKey(int32_t row, uint32_t valueBits, uint8_t interpolation)
{
    Bytes b = {1, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(row) >> (8 * i)));
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(valueBits >> (8 * i)));
    b.push_back(interpolation);
    return b;
}

// `message` need only appear somewhere in the reader's error, so a case may give just the start of
// the text.
struct DamagedCase {
    const char* what;
    Bytes bytes;
    const char* message;
};

// n keys need 9*n bytes after the count. Count 2 with 9 bytes fails because 18 are needed, and 1
// key with 4 bytes fails because 9 are needed. Bytes past the last key and two keys on one row are
// refused too.
const DamagedCase kDamagedCases[] = {
    {"empty", {}, "too short for a key count (0 bytes)"},
    {"short count", {1, 0, 0}, "too short for a key count (3 bytes)"},
    {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}, "negative key count -1"},
    {"more keys than bytes",
     {2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
     "2 keys need 18 bytes after the count, the file has 9"},
    {"huge count, few bytes", {0xFF, 0xFF, 0xFF, 0x7F, 0, 0}, "2147483647 keys need"},
    {"half a key", {1, 0, 0, 0, 1, 0, 0, 0}, "1 keys need 9 bytes after the count, the file has 4"},
    {"bytes after the keys", {0, 0, 0, 0, 7}, "1 bytes after the last of 0 keys"},
    {"interpolation above 3", OneKey(3, 0x3F800000, 4), "key 0 (row 3) has an interpolation above 3"},
    {"interpolation 255", OneKey(3, 0x3F800000, 255), "an interpolation above 3"},
    {"not a number", OneKey(1, 0x7FC00000, 1), "key 0 (row 1) has a value that is not a finite number"},
    {"infinite", OneKey(1, 0xFF800000, 1), "a value that is not a finite number"},
    {"two keys at one row",
     {2, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0x80, 0x3F, 1},
     "two keys at row 5"},
};

class SyncDamagedTrackTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(SyncDamagedTrackTest, IsRefusedWithItsReason)
{
    // `keys` starts with one key, and the test expects it empty after every refusal, so no stale
    // or partly read keys remain.
    std::vector<SyncKey> keys = {{1, 1.0f, 0}};
    std::string error;
    EXPECT_FALSE(ReadSyncTrackBytes(GetParam().bytes.data(), GetParam().bytes.size(), &keys, &error))
        << GetParam().what;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << GetParam().what << ": " << error;
    EXPECT_TRUE(keys.empty()) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncDamagedTrackTest, ::testing::ValuesIn(kDamagedCases), NameByWhat());

}  // namespace
