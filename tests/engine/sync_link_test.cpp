// The sync editor's tracks in the engine's frames: values reach the scene
// as command lines do, and a scripted editor seeks, pauses and hears the
// rows of the playing demo.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/scene_registry.h"
#include "engine/dev_mode.h"
#include "engine/engine.h"
#include "engine/sync_link.h"
#include "sync/sync_client.h"
#include "sync/track_file.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scripted_editor.h"

namespace {

std::vector<unsigned char> Text(const char* s) { return std::vector<unsigned char>(s, s + std::strlen(s)); }

// 120 beats a minute, 8 rows a beat: 16 rows a second, a row every 62.5 ms.
const char kScript[] =
    "windowsize 64 48\nduration 100000\ndeclare \"Probe\" \"a\"\ndeclare \"Probe\" \"b\"\nshow 0 a 1\n"
    "command 0 a \"alpha\" 0.125\n";

class SyncLinkTest : public EngineFixture {
protected:
    void Start(DevMode* dev)
    {
        SetUpEngine();
        const std::vector<unsigned char> text = Text(kScript);
        ASSERT_TRUE(engine->Rebuild(text.data(), static_cast<uint32_t>(text.size()), 0, false).empty());
        dev->Start(0, text);
    }
    ProbeScene* Probe(const char* name) { return static_cast<ProbeScene*>(FindScene(name)); }
};

TEST_F(SyncLinkTest, TracksSetTheirParameterEveryFrame)
{
    DevMode dev(engine.get(), nullptr, "");
    Start(&dev);
    ASSERT_NE(Probe("a"), nullptr);
    SyncTracks tracks;
    tracks.Add("a:alpha");
    tracks.At(0).SetKey({0, 0.0f, kSyncLinear});
    tracks.At(0).SetKey({16, 1.0f, kSyncStep});
    tracks.Add("b:alpha");  // no keys: b keeps what its script says
    tracks.Add("nobody:alpha");
    tracks.At(2).SetKey({0, 5.0f, kSyncStep});
    tracks.Add("no colon");
    tracks.At(3).SetKey({0, 5.0f, kSyncStep});
    SyncLink link(engine.get(), &tracks, nullptr, nullptr);
    engine->SetFrameListener(&link);

    // The script's own command fires at 0, and the track's value after it.
    Ticks() = 500;
    ASSERT_TRUE(dev.Step());
    EXPECT_EQ(Probe("a")->LastFloatCommand(), 0.5f);
    EXPECT_EQ(Probe("a")->FloatCommands(), 2);
    EXPECT_EQ(Probe("b")->FloatCommands(), 0);
    Ticks() = 750;
    ASSERT_TRUE(dev.Step());
    EXPECT_EQ(Probe("a")->LastFloatCommand(), 0.75f);
    Ticks() = 5000;
    ASSERT_TRUE(dev.Step());
    EXPECT_EQ(Probe("a")->LastFloatCommand(), 1.0f);

    // A scene made anew (a seek) is found again.
    dev.Seek(250);
    ASSERT_TRUE(dev.Step());
    EXPECT_EQ(Probe("a")->LastFloatCommand(), 0.25f);
    engine->SetFrameListener(nullptr);
}

TEST_F(SyncLinkTest, TheEditorSeeksPausesAndFollowsTheRow)
{
    ScriptedEditor editor;
    DevMode dev(engine.get(), nullptr, "");
    Start(&dev);
    SyncTracks tracks;
    tracks.Add("a:alpha");
    SyncClient client(&tracks, editor.Address());
    std::vector<int32_t> seeks;
    SyncLink link(engine.get(), &tracks, &client, [&](int32_t time) {
        seeks.push_back(time);
        dev.Seek(time);
    });
    engine->SetFrameListener(&link);

    Ticks() = 100;
    ASSERT_TRUE(dev.Step());
    ASSERT_TRUE(editor.Accept(2000));
    // Frames until `done`, the clock standing where the test put it.
    auto stepUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            dev.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    EXPECT_EQ(editor.Read(19, 2000), DemoGreeting());
    // As the editor greets a demo: paused, at its cursor's row.
    ASSERT_TRUE(editor.Send(EditorGreeting() + Pause(1) + SetRow(48)));
    ASSERT_TRUE(stepUntil([&] { return !seeks.empty(); }));
    EXPECT_EQ(seeks, std::vector<int32_t>({3000}));
    EXPECT_TRUE(engine->ClockHeld());
    EXPECT_EQ(engine->Now(), 3000);
    EXPECT_EQ(editor.Read(GetTrack("a:alpha").size(), 2000), GetTrack("a:alpha"));
    ASSERT_TRUE(editor.Send(SetKey(0, 0, 2.0f, kSyncStep)));
    ASSERT_TRUE(stepUntil([&] { return Probe("a")->LastFloatCommand() == 2.0f; }));
    // Paused, the demo reports no row of its own.
    EXPECT_TRUE(editor.Read(5, 50).empty());

    ASSERT_TRUE(editor.Send(Pause(0)));
    ASSERT_TRUE(stepUntil([&] { return !engine->ClockHeld(); }));
    Ticks() += 1000;  // a second on: 16 rows further
    dev.Step();
    dev.Step();
    EXPECT_EQ(editor.Read(5, 2000), SetRow(64));

    ASSERT_TRUE(editor.Send(Pause(1) + SetRow(8) + SetRow(16)));
    ASSERT_TRUE(stepUntil([&] { return seeks.size() == 2; }));
    // Only the last row of a step is sought.
    EXPECT_EQ(seeks.back(), 1000);
    EXPECT_TRUE(engine->ClockHeld());
    engine->SetFrameListener(nullptr);
}

TEST_F(SyncLinkTest, SaveTracksWritesEveryTrackIntoTheDemoFolder)
{
    ScriptedEditor editor;
    DevMode dev(engine.get(), nullptr, "");
    Start(&dev);
    SyncTracks tracks;
    tracks.Add("a:alpha");
    tracks.Add("b:alpha");
    SyncClient client(&tracks, editor.Address());
    SyncLink link(engine.get(), &tracks, &client, nullptr);
    link.SetSavePrefix(folder + "sync");
    engine->SetFrameListener(&link);
    dev.Step();
    ASSERT_TRUE(editor.Accept(2000));
    ASSERT_TRUE(editor.Send(EditorGreeting() + SetKey(0, 4, 0.5f, kSyncRamp) + SetKey(0, 9, 1.5f, kSyncStep)));
    const std::string saved[] = {folder + "sync_a-3Aalpha.track", folder + "sync_b-3Aalpha.track"};
    for (int i = 0; i < 2000 && tracks.At(0).Keys().size() < 2; ++i) {
        dev.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(editor.Send(SaveTracks()));
    for (int i = 0; i < 2000 && access(saved[1].c_str(), F_OK) != 0; ++i) {
        dev.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine->SetFrameListener(nullptr);
    for (int t = 0; t < 2; ++t) {
        std::ifstream in(saved[t], std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<SyncKey> keys;
        std::string error;
        EXPECT_TRUE(ReadSyncTrackBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &keys, &error))
            << saved[t] << ": " << error;
        EXPECT_EQ(keys.size(), t == 0 ? 2u : 0u) << saved[t];
        std::remove(saved[t].c_str());
    }
}

}  // namespace
