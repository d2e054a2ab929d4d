// The protocol as a state machine fed with bytes: the greeting, the track
// requests, keys, the editor's commands, the rows the demo reports, and the
// streams it must not trust.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sync/sync_protocol.h"
#include "tests/support/sync_wire.h"
#include "tests/sync/case_name.h"

namespace {

class SyncProtocolTest : public ::testing::Test {
protected:
    // tracks is declared before protocol, so it exists when the protocol keeps its address.
    SyncProtocolTest() : protocol(&tracks)
    {
        tracks.Add("c:colorR");
        tracks.Add("cam:fov");
    }

    // Feed returns false once the stream has been refused.
    bool Feed(const Bytes& b) { return protocol.Feed(b.data(), b.size()); }

    // Connected and greeted; what was sent is dropped.
    void Greet()
    {
        protocol.Start();
        ASSERT_TRUE(Feed(EditorGreeting()));
        // Discards the demo greeting and the track requests.
        protocol.TakeOutput();
    }

    SyncTracks tracks;
    SyncProtocol protocol;
};

TEST_F(SyncProtocolTest, GreetsThenAsksForEveryTrackInOrder)
{
    protocol.Start();
    // Start queues the greeting once; a second take finds nothing.
    EXPECT_EQ(protocol.TakeOutput(), DemoGreeting());
    EXPECT_TRUE(protocol.TakeOutput().empty());
    EXPECT_FALSE(protocol.Greeted());
    ASSERT_TRUE(protocol.Feed(nullptr, 0));  // a read that brought nothing yet
    EXPECT_FALSE(protocol.Greeted());
    // The editor's greeting arrives in two pieces. The first piece alone neither greets nor sends
    // anything, and only the complete greeting leads to the requests, in the order the tracks were
    // added.
    ASSERT_TRUE(Feed(Text("hello, ")));
    EXPECT_TRUE(protocol.TakeOutput().empty());
    ASSERT_TRUE(Feed(Text("demo!")));
    EXPECT_TRUE(protocol.Greeted());
    EXPECT_TRUE(protocol.AllRequested());
    EXPECT_EQ(protocol.TakeOutput(), GetTrack("c:colorR") + GetTrack("cam:fov"));
}

TEST_F(SyncProtocolTest, KeysLandInTheTrackOfTheirRequest)
{
    Greet();
    // SetKey's first number is the track's place in the request order, so keys for track 1 may
    // come first and still land in cam:fov.
    ASSERT_TRUE(Feed(SetKey(1, 4, 2.5f, kSyncSmooth) + SetKey(0, 0, 0.0f, kSyncLinear) + SetKey(0, 16, 1.0f, 0)));
    ASSERT_EQ(tracks.At(0).Keys().size(), 2u);
    ASSERT_EQ(tracks.At(1).Keys().size(), 1u);
    EXPECT_EQ(tracks.At(1).Keys()[0].value, 2.5f);
    // Rows 0 and 16 with values 0 and 1, linear, give 0.5 at row 8.
    EXPECT_NEAR(tracks.At(0).ValueAt(8.0), 0.5, 1e-6);

    // A second key at row 16 replaces the first instead of adding one.
    ASSERT_TRUE(Feed(SetKey(0, 16, 3.0f, kSyncStep)));  // replaces
    EXPECT_EQ(tracks.At(0).Keys()[1].value, 3.0f);
    ASSERT_TRUE(Feed(DeleteKey(0, 0)));
    ASSERT_EQ(tracks.At(0).Keys().size(), 1u);
    EXPECT_EQ(tracks.At(0).Keys()[0].row, 16);
    // Key changes raise no events.
    EXPECT_TRUE(protocol.TakeEvents().empty());
}

TEST_F(SyncProtocolTest, CommandsCutAnywhereReadTheSame)
{
    const Bytes stream = EditorGreeting() + Pause(1) + SetRow(7) + SetKey(0, 2, 1.0f, 1) + SetKey(1, 3, -4.0f, 3) +
                         DeleteKey(0, 2) + SetKey(0, 5, 9.0f, 2) + Pause(0) + SaveTracks() + SetRow(300);
    protocol.Start();
    // One byte per Feed: every command is cut at each possible point and must still be read as if
    // it came whole.
    for (uint8_t byte : stream)
        ASSERT_TRUE(protocol.Feed(&byte, 1));
    // The key at row 2 was set and then deleted, leaving only the one at row 5.
    ASSERT_EQ(tracks.At(0).Keys().size(), 1u);
    EXPECT_EQ(tracks.At(0).Keys()[0].row, 5);
    EXPECT_EQ(tracks.At(0).Keys()[0].value, 9.0f);
    ASSERT_EQ(tracks.At(1).Keys().size(), 1u);
    EXPECT_EQ(tracks.At(1).Keys()[0].value, -4.0f);

    const std::vector<SyncEvent> events = protocol.TakeEvents();
    // Five events: two pauses, two rows and the save; the keys add none.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, SyncEvent::Kind::kPause);
    EXPECT_TRUE(events[0].paused);
    EXPECT_EQ(events[1].kind, SyncEvent::Kind::kSetRow);
    EXPECT_EQ(events[1].row, 7);
    EXPECT_EQ(events[2].kind, SyncEvent::Kind::kPause);
    EXPECT_FALSE(events[2].paused);
    EXPECT_EQ(events[3].kind, SyncEvent::Kind::kSaveTracks);
    EXPECT_EQ(events[4].kind, SyncEvent::Kind::kSetRow);
    EXPECT_EQ(events[4].row, 300);
    EXPECT_TRUE(protocol.TakeEvents().empty());
}

TEST_F(SyncProtocolTest, ReportsEachNewRowOnce)
{
    protocol.Start();
    // Before the editor greets there is nobody to tell, so only the greeting is output, and the
    // row is not kept for later.
    protocol.ReportRow(3);  // not greeted yet: nothing to say
    EXPECT_EQ(protocol.TakeOutput(), DemoGreeting());
    ASSERT_TRUE(Feed(EditorGreeting()));
    protocol.TakeOutput();

    protocol.ReportRow(0);
    protocol.ReportRow(0);
    protocol.ReportRow(1);
    protocol.ReportRow(-1);  // before the demo starts: no row to show
    // 0 reported twice gives one report, and -1 gives none.
    EXPECT_EQ(protocol.TakeOutput(), SetRow(0) + SetRow(1));
    // The editor's own row is not sent back to it.
    ASSERT_TRUE(Feed(SetRow(40)));
    // The row set by the editor counts as already reported.
    protocol.ReportRow(40);
    EXPECT_TRUE(protocol.TakeOutput().empty());
    protocol.ReportRow(41);
    EXPECT_EQ(protocol.TakeOutput(), SetRow(41));
}

TEST_F(SyncProtocolTest, ANewConnectionDropsKeysAndAsksAgain)
{
    Greet();
    ASSERT_TRUE(Feed(SetKey(0, 1, 1.0f, 0)));
    protocol.ReportRow(5);
    // Calling Start again drops the keys, queues the greeting anew and forgets the last reported
    // row.
    protocol.Start();
    EXPECT_TRUE(tracks.At(0).Keys().empty());
    EXPECT_EQ(protocol.TakeOutput(), DemoGreeting());
    ASSERT_TRUE(Feed(EditorGreeting()));
    EXPECT_EQ(protocol.TakeOutput(), GetTrack("c:colorR") + GetTrack("cam:fov"));
    // The row is news again to the new editor.
    protocol.ReportRow(5);
    EXPECT_EQ(protocol.TakeOutput(), SetRow(5));
}

TEST_F(SyncProtocolTest, ATrackAddedLaterIsAskedForWithTheNextNumber)
{
    Greet();
    EXPECT_TRUE(protocol.AllRequested());
    // Add returns the new track's index, 2, and that is the number the editor's keys use.
    ASSERT_EQ(tracks.Add("fog:density"), 2);
    EXPECT_FALSE(protocol.AllRequested());
    // The request for the late track comes out with the next TakeOutput, after which all tracks
    // count as requested again.
    EXPECT_EQ(protocol.TakeOutput(), GetTrack("fog:density"));
    EXPECT_TRUE(protocol.AllRequested());
    ASSERT_TRUE(Feed(SetKey(2, 6, 0.25f, 0)));
    ASSERT_EQ(tracks.At(2).Keys().size(), 1u);
    EXPECT_EQ(tracks.At(2).Keys()[0].value, 0.25f);
}

// `message` needs only to be found within the error; `greeted` says whether the editor's greeting
// is fed first.
struct UntrustedCase {
    const char* what;
    Bytes bytes;  // after the greeting, unless it is the greeting
    bool greeted;
    const char* message;
};

// Commands and numbers are those of the stream the editor sends. GET_TRACK, command 2, is not a
// command the editor may send, so it counts as unknown here. 2147483648 is one past the largest
// int32, and 4294967295 is the largest uint32.
const UntrustedCase kUntrustedCases[] = {
    {"wrong greeting", Text("hello, world"), false, "not a sync editor (wrong greeting)"},
    {"wrong first byte", Text("H"), false, "wrong greeting"},
    {"unknown command", {6}, true, "unknown command 6"},
    {"GET_TRACK from the editor", GetTrack("x"), true, "unknown command 2"},
    {"command 255", {255, 0, 0}, true, "unknown command 255"},
    {"key for a track never asked for", SetKey(2, 0, 1.0f, 0), true, "SET_KEY for track 2, which was never asked for"},
    {"key for a huge track number", SetKey(0xFFFFFFFF, 0, 1.0f, 0), true, "SET_KEY for track 4294967295"},
    {"delete for a track never asked for", DeleteKey(9, 0), true, "DELETE_KEY for track 9"},
    {"interpolation above 3", SetKey(0, 0, 1.0f, 4), true, "SET_KEY with an interpolation above 3"},
    {"value not a number", SetKeyBits(0, 0, 0x7FC00000, 1), true, "a value that is not a finite number"},
    {"infinite value", SetKeyBits(1, 0, 0x7F800000, 1), true, "a value that is not a finite number"},
    {"key row past int32", SetKey(0, 0x80000000u, 1.0f, 0), true, "SET_KEY at row 2147483648"},
    {"delete row past int32", DeleteKey(0, 0xFFFFFFFFu), true, "DELETE_KEY at row 4294967295"},
    {"row past int32", SetRow(0x80000000u), true, "SET_ROW to row 2147483648"},
    {"good then bad", SetKey(0, 0, 1.0f, 0) + Pause(1) + Bytes{9}, true, "unknown command 9"},
};

class SyncUntrustedTest : public ::testing::TestWithParam<UntrustedCase> {};

TEST_P(SyncUntrustedTest, StreamIsClosedWithItsReason)
{
    SyncTracks tracks;
    tracks.Add("a");
    tracks.Add("b");
    // Two tracks are added, so track numbers 0 and 1 are valid and 2 was never asked for.
    SyncProtocol protocol(&tracks);
    protocol.Start();
    if (GetParam().greeted) {
        const Bytes greeting = EditorGreeting();
        ASSERT_TRUE(protocol.Feed(greeting.data(), greeting.size()));
    }
    // All of the case's bytes go in one Feed; a failure partway through still makes the whole feed
    // return false.
    EXPECT_FALSE(protocol.Feed(GetParam().bytes.data(), GetParam().bytes.size())) << GetParam().what;
    EXPECT_TRUE(protocol.Failed());
    EXPECT_NE(protocol.Error().find(GetParam().message), std::string::npos)
        << GetParam().what << ": " << protocol.Error();
    // Nothing more is taken or sent on that connection.
    EXPECT_TRUE(protocol.TakeOutput().empty());
    const Bytes more = Pause(0);
    EXPECT_FALSE(protocol.Feed(more.data(), more.size()));
    protocol.ReportRow(12);
    EXPECT_TRUE(protocol.TakeOutput().empty());
}

// Each case is named from its `what`.
INSTANTIATE_TEST_SUITE_P(Cases, SyncUntrustedTest, ::testing::ValuesIn(kUntrustedCases), NameByWhat());

}  // namespace
