// A track's value at fractional rows, for each interpolation and at the
// edges: before the first key, at and after the last, one key and none.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "sync/sync_track.h"
#include "tests/sync/case_name.h"

namespace {

// Each case sets `keys` in order, asks ValueAt for `row` and expects `expected` within 1e-6;
// `what` labels the failure message.
struct ValueCase {
    const char* what;
    std::vector<SyncKey> keys;
    double row;
    double expected;
};

// Two keys, 1 at row 2 and 5 at row 6: t is 0.25 at row 3 and 0.625 at 4.5.
std::vector<SyncKey> Pair(uint8_t interpolation) { return {{2, 1.0f, interpolation}, {6, 5.0f, kSyncStep}}; }

// For a NaN row the table expects the first key's value, the same as for a row before the first
// key.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// For Pair the expected values are 1 + 4*f(t): linear f = t gives 2 at t 0.25; smooth matches
// t*t*(3-2t), 0.15625*4 = 0.625, so 1.625; ramp matches t*t, 0.0625*4 = 0.25, so 1.25. In the
// three-key cases, row 3.5 uses the linear key at 0 with t 0.875, so 8*0.875 = 7; row 5.5 uses the
// step key at 4 and holds 8. Falling: 4 - 10*0.25 = 1.5.
const ValueCase kValueCases[] = {
    {"no keys", {}, 3.5, 0.0},
    {"one key, before it", {{5, 3.0f, kSyncLinear}}, 1.0, 3.0},
    {"one key, at it", {{5, 3.0f, kSyncLinear}}, 5.0, 3.0},
    {"one key, after it", {{5, 3.0f, kSyncLinear}}, 90.25, 3.0},
    {"before the first key", Pair(kSyncLinear), 1.5, 1.0},
    {"far before the first key", Pair(kSyncLinear), -100.0, 1.0},
    {"at the first key", Pair(kSyncLinear), 2.0, 1.0},
    {"at the last key", Pair(kSyncLinear), 6.0, 5.0},
    {"after the last key", Pair(kSyncLinear), 6.5, 5.0},
    {"step keeps the value", Pair(kSyncStep), 3.0, 1.0},
    {"step just before the next key", Pair(kSyncStep), 5.999, 1.0},
    {"linear at a quarter", Pair(kSyncLinear), 3.0, 2.0},
    {"linear between rows", Pair(kSyncLinear), 4.5, 3.5},
    {"smooth at a quarter", Pair(kSyncSmooth), 3.0, 1.625},
    {"smooth between rows", Pair(kSyncSmooth), 4.5, 3.734375},
    {"ramp at a quarter", Pair(kSyncRamp), 3.0, 1.25},
    {"ramp between rows", Pair(kSyncRamp), 4.5, 2.5625},
    // The key before the row's whole part sets the interpolation.
    {"second segment steps", {{0, 0.0f, kSyncLinear}, {4, 8.0f, kSyncStep}, {8, 0.0f, kSyncLinear}}, 5.5, 8.0},
    {"first segment slides", {{0, 0.0f, kSyncLinear}, {4, 8.0f, kSyncStep}, {8, 0.0f, kSyncLinear}}, 3.5, 7.0},
    {"falling values", {{10, 4.0f, kSyncLinear}, {20, -6.0f, kSyncLinear}}, 12.5, 1.5},
    {"a row that is not a number", Pair(kSyncLinear), kNaN, 1.0},
};

class SyncValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(SyncValueTest, ValueAtRow)
{
    SyncTrack track("t");
    // Keys go through SetKey one by one, so the track itself orders each list before ValueAt runs.
    for (const SyncKey& key : GetParam().keys)
        track.SetKey(key);
    EXPECT_NEAR(track.ValueAt(GetParam().row), GetParam().expected, 1e-6) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncValueTest, ::testing::ValuesIn(kValueCases), NameByWhat());

// Rows arrive unsorted and row 2 arrives twice. The list must stay sorted, the second row-2 key
// must replace the first's value and interpolation rather than add a key, and DeleteKey must
// remove only an exact row match.
TEST(SyncTrackTest, KeysStaySortedAndSetReplacesTheRow)
{
    SyncTrack track("t");
    track.SetKey({8, 1.0f, kSyncStep});
    track.SetKey({2, 2.0f, kSyncLinear});
    track.SetKey({5, 3.0f, kSyncRamp});
    track.SetKey({2, 4.0f, kSyncSmooth});
    ASSERT_EQ(track.Keys().size(), 3u);
    EXPECT_EQ(track.Keys()[0].row, 2);
    EXPECT_EQ(track.Keys()[0].value, 4.0f);
    EXPECT_EQ(track.Keys()[0].interpolation, kSyncSmooth);
    EXPECT_EQ(track.Keys()[1].row, 5);
    EXPECT_EQ(track.Keys()[2].row, 8);

    track.DeleteKey(5);
    track.DeleteKey(6);  // no key there: nothing changes
    ASSERT_EQ(track.Keys().size(), 2u);
    EXPECT_EQ(track.Keys()[1].row, 8);
}

// SortSyncKeys sorts in place and returns true while every row is distinct. Appending a second
// row-4 key makes it return false and report 4 through `repeated`.
TEST(SyncTrackTest, SortingFindsARepeatedRow)
{
    std::vector<SyncKey> keys = {{7, 0.0f, 0}, {1, 0.0f, 0}, {4, 0.0f, 0}};
    int32_t repeated = -1;
    ASSERT_TRUE(SortSyncKeys(&keys, &repeated));
    EXPECT_EQ(keys[0].row, 1);
    EXPECT_EQ(keys[2].row, 7);
    keys.push_back({4, 1.0f, 0});
    EXPECT_FALSE(SortSyncKeys(&keys, &repeated));
    EXPECT_EQ(repeated, 4);
}

TEST(SyncTrackTest, KeysATrackCannotHold)
{
    EXPECT_EQ(CheckSyncKey({0, 1.0f, kSyncRamp}), nullptr);
    EXPECT_NE(CheckSyncKey({0, 1.0f, 4}), nullptr);
    EXPECT_NE(CheckSyncKey({0, std::numeric_limits<float>::quiet_NaN(), 0}), nullptr);
    EXPECT_NE(CheckSyncKey({0, -std::numeric_limits<float>::infinity(), 0}), nullptr);
}

// Add returns the existing index for a name already present. It returns -1 for an empty name or
// one holding a NUL byte, and adds nothing in those cases, so Count stays 2.
TEST(SyncTracksTest, NamesTheEditorRefusesAreNotAdded)
{
    SyncTracks tracks;
    EXPECT_EQ(tracks.Add("c:colorR"), 0);
    EXPECT_EQ(tracks.Add("c:colorG"), 1);
    EXPECT_EQ(tracks.Add("c:colorR"), 0);
    EXPECT_EQ(tracks.Add(""), -1);
    // The length argument keeps the NUL; the literal alone would end the string at it.
    EXPECT_EQ(tracks.Add(std::string("a\0b", 3)), -1);
    EXPECT_EQ(tracks.Count(), 2u);
    EXPECT_EQ(tracks.Find("c:colorG"), 1);
    EXPECT_EQ(tracks.Find("c:colorB"), -1);
}

}  // namespace
