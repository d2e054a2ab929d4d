// The client over a real loopback connection to a scripted editor. The
// client's clock is the test's (Update's argument), so retries are checked
// to the millisecond; real time only lets the bytes travel.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "sync/sync_client.h"
#include "tests/support/scripted_editor.h"

namespace {

class SyncClientTest : public ::testing::Test {
protected:
    // editor and tracks are declared before client, so both exist when the client is built with a
    // pointer to tracks and the editor's address.
    SyncClientTest() : client(&tracks, editor.Address())
    {
        tracks.Add("c:colorR");
        tracks.Add("cam:fov");
    }

    // Steps the client at `now` until `done` holds (or two real seconds
    // pass); the steps' events and closings are gathered.
    bool StepUntil(int64_t now, const std::function<bool()>& done)
    {
        // 2000 steps with a 1 ms sleep each give about two real seconds; `now` stays fixed, so the
        // client's own timers do not move.
        for (int i = 0; i < 2000; ++i) {
            Keep(client.Update(now));
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Steps at `now` for a while, whatever happens.
    void StepFor(int64_t now, int realMs)
    {
        for (int i = 0; i < realMs; ++i) {
            Keep(client.Update(now));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Gathers across steps, since each Update returns only what happened during that step.
    void Keep(const SyncStep& step)
    {
        events.insert(events.end(), step.events.begin(), step.events.end());
        if (!step.closed.empty()) closed.push_back(step.closed);
    }

    // The editor's side of a connection, up to the track requests.
    void Handshake(int64_t now)
    {
        // The client is stepped both before and after Accept so that it can start connecting and
        // then send its 19-byte greeting.
        StepFor(now, 5);
        ASSERT_TRUE(editor.Accept(2000));
        StepFor(now, 5);
        EXPECT_EQ(editor.Read(19, 2000), DemoGreeting());
        ASSERT_TRUE(editor.Send(EditorGreeting()));
        ASSERT_TRUE(StepUntil(now, [&] { return client.Connected(); }));
        // Track requests come in the order the constructor added the tracks.
        const Bytes requests = GetTrack("c:colorR") + GetTrack("cam:fov");
        EXPECT_EQ(editor.Read(requests.size(), 2000), requests);
    }

    ScriptedEditor editor;
    SyncTracks tracks;
    SyncClient client;
    std::vector<SyncEvent> events;
    std::vector<std::string> closed;
};

TEST_F(SyncClientTest, FollowsTheEditor)
{
    Handshake(0);
    ASSERT_TRUE(editor.Send(Pause(1) + SetRow(12) + SetKey(0, 0, 0.0f, kSyncLinear) + SetKey(0, 16, 1.0f, 0) +
                            SetKey(1, 2, 60.0f, 0) + Pause(0) + SaveTracks()));
    // Only pauses, rows and saves become events; the three SetKey commands change tracks without
    // one, so four events mean all seven commands arrived.
    ASSERT_TRUE(StepUntil(0, [&] { return events.size() == 4; }));
    EXPECT_EQ(events[0].kind, SyncEvent::Kind::kPause);
    EXPECT_TRUE(events[0].paused);
    EXPECT_EQ(events[1].kind, SyncEvent::Kind::kSetRow);
    EXPECT_EQ(events[1].row, 12);
    EXPECT_EQ(events[2].kind, SyncEvent::Kind::kPause);
    EXPECT_FALSE(events[2].paused);
    EXPECT_EQ(events[3].kind, SyncEvent::Kind::kSaveTracks);
    // Linear from 0 at row 0 to 1 at row 16 gives 0.5 at row 8; track 1's one key at row 2 holds
    // 60 through row 30.
    EXPECT_NEAR(tracks.At(0).ValueAt(8.0), 0.5, 1e-6);
    EXPECT_EQ(tracks.At(1).ValueAt(30.0), 60.0);

    ASSERT_TRUE(editor.Send(DeleteKey(0, 16)));
    ASSERT_TRUE(StepUntil(0, [&] { return tracks.At(0).Keys().size() == 1; }));
    EXPECT_TRUE(closed.empty());
}

TEST_F(SyncClientTest, ReportsTheRowWhileItChanges)
{
    Handshake(0);
    // Reporting 12 twice and then 13 yields exactly two SetRow commands, 10 bytes in all; a
    // repeated row is not sent again.
    client.ReportRow(12);
    StepFor(0, 2);
    client.ReportRow(12);
    client.ReportRow(13);
    StepFor(16, 2);
    EXPECT_EQ(editor.Read(10, 2000), SetRow(12) + SetRow(13));
    // 13 was already sent, so nothing arrives within 50 ms.
    client.ReportRow(13);
    StepFor(32, 5);
    EXPECT_TRUE(editor.Read(5, 50).empty());
}

TEST_F(SyncClientTest, TriesAboutOnceASecondWhileNoEditorListens)
{
    editor.Quit();
    // Nothing listens, so the attempt at time 0 is refused; the next try must wait until 1000 and
    // not come at 999.
    StepFor(0, 20);  // refused
    EXPECT_FALSE(client.Connected());
    ASSERT_TRUE(editor.Listen());
    StepFor(999, 20);
    EXPECT_FALSE(editor.Accept(50)) << "tried again before a second had passed";
    StepFor(1000, 5);
    ASSERT_TRUE(editor.Accept(2000));
    EXPECT_EQ(editor.Read(19, 2000), DemoGreeting());
    // A refused connection is not reported as a closing.
    EXPECT_TRUE(closed.empty()) << "an absent editor is not news: " << closed[0];
}

TEST_F(SyncClientTest, ComesBackWhenTheEditorReturnsAndAsksForEverythingAgain)
{
    Handshake(0);
    ASSERT_TRUE(editor.Send(SetKey(0, 4, 0.75f, 0)));
    ASSERT_TRUE(StepUntil(100, [&] { return !tracks.At(0).Keys().empty(); }));

    editor.Quit();
    // The closing is reported once with its reason, while the keys already received are kept.
    ASSERT_TRUE(StepUntil(200, [&] { return !closed.empty(); }));
    EXPECT_EQ(closed[0], "the peer closed the connection");
    EXPECT_FALSE(client.Connected());
    // The keys stay until an editor sends them again.
    EXPECT_EQ(tracks.At(0).ValueAt(4.0), 0.75);

    ASSERT_TRUE(editor.Listen());
    // There is no new try at 999; the one at 1000 connects, and the fresh connection drops the old
    // keys before the editor sends any again.
    StepFor(999, 20);
    EXPECT_FALSE(editor.Accept(50));
    Handshake(1000);
    EXPECT_TRUE(tracks.At(0).Keys().empty());
    ASSERT_TRUE(editor.Send(SetKey(1, 0, 2.0f, 0)));
    ASSERT_TRUE(StepUntil(1000, [&] { return !tracks.At(1).Keys().empty(); }));
    EXPECT_EQ(closed.size(), 1u);
}

TEST_F(SyncClientTest, ClosesOnAStreamItCannotTrustAndTriesAgainLater)
{
    Handshake(0);
    // A valid key followed by command 9, which the client does not know.
    ASSERT_TRUE(editor.Send(SetKey(0, 1, 1.0f, 0) + Bytes{9, 1, 2, 3}));
    ASSERT_TRUE(StepUntil(300, [&] { return !closed.empty(); }));
    EXPECT_EQ(closed[0], "unknown command 9");
    // After refusing the stream, the client closes its end and waits until 1000 before it tries
    // again.
    EXPECT_TRUE(editor.DemoClosed(2000));
    StepFor(999, 10);
    EXPECT_FALSE(editor.Accept(50));
    StepFor(1000, 5);
    EXPECT_TRUE(editor.Accept(2000));
}

TEST_F(SyncClientTest, SomethingElseOnThePortIsNoEditor)
{
    StepFor(0, 5);
    ASSERT_TRUE(editor.Accept(2000));
    ASSERT_TRUE(editor.Send(Text("HTTP/1.1 400 Bad Request\r\n")));
    ASSERT_TRUE(StepUntil(0, [&] { return !closed.empty(); }));
    EXPECT_EQ(closed[0], "not a sync editor (wrong greeting)");
    EXPECT_FALSE(client.Connected());
}

TEST_F(SyncClientTest, APeerThatNeverGreetsIsLeft)
{
    StepFor(0, 5);
    ASSERT_TRUE(editor.Accept(2000));
    EXPECT_EQ(editor.Read(19, 2000), DemoGreeting());
    // Without an editor greeting, the client keeps the connection up to 4999 ms and gives up at
    // 5000; its next try comes 1000 ms later, at 6000.
    StepFor(4999, 20);
    EXPECT_TRUE(closed.empty());
    StepFor(5000, 5);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0], "no greeting within 5000 ms, so not a sync editor");
    EXPECT_TRUE(editor.DemoClosed(2000));
    StepFor(6000, 5);
    EXPECT_TRUE(editor.Accept(2000)) << "tried again a second after";
}

TEST(SyncFetchTest, FetchesEveryTrackOnce)
{
    ScriptedEditor editor;
    // The editor's side runs on its own thread and answers each track request in turn; it sends
    // the greeting, a pause and a row in one write.
    std::thread serve([&editor] {
        if (!editor.Accept(5000)) return;
        if (editor.Read(19, 5000) != DemoGreeting()) return;
        editor.Send(EditorGreeting() + Pause(1) + SetRow(3));
        editor.Read(GetTrack("c:colorR").size(), 5000);
        editor.Send(SetKey(0, 0, 0.0f, 1) + SetKey(0, 16, 1.0f, 0));
        editor.Read(GetTrack("c:colorG").size(), 5000);
        editor.Send(SetKey(1, 8, 0.5f, 0));
        editor.DemoClosed(5000);
    });
    SyncTracks tracks;
    tracks.Add("c:colorR");
    tracks.Add("c:colorG");
    std::string error;
    const bool fetched = FetchSyncTracks(&tracks, editor.Address(), 200, 5000, &error);
    // Joined before any ASSERT can return, since destroying a joinable std::thread ends the
    // program.
    serve.join();
    ASSERT_TRUE(fetched) << error;
    ASSERT_EQ(tracks.At(0).Keys().size(), 2u);
    EXPECT_NEAR(tracks.At(0).ValueAt(8.0), 0.5, 1e-6);
    ASSERT_EQ(tracks.At(1).Keys().size(), 1u);
}

TEST(SyncFetchTest, NoEditorIsAnError)
{
    TcpAddress address;
    {
        // The editor is destroyed at the end of this block, so nothing listens at its address.
        ScriptedEditor gone;
        address = gone.Address();
    }
    SyncTracks tracks;
    tracks.Add("c:colorR");
    std::string error;
    EXPECT_FALSE(FetchSyncTracks(&tracks, address, 100, 300, &error));
    // The last argument, 300, is the limit that the error reports in milliseconds.
    EXPECT_EQ(error, "no sync editor answered within 300 ms");
}

}  // namespace
