// A released demo plays the sync editor's keys without the editor: the
// project file and the track files it ships in its folder or pack.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sync/project_file.h"
#include "sync/track_file.h"
#include "tests/support/player_run.h"
#include "tests/support/temp_folder.h"

namespace {

// A Clear whose red the tracks drive; the script's own red is 0.2.
const char kScript[] = "windowsize 32 24\nduration 2000\ndeclare \"Clear\" \"c\"\nsetup c \"colorR\" 0.2\nshow 0 c 0\n";

// A 64-row project with one track: a linear key of 0 at row 0 and a step key of 1 at row 16, so
// the value ramps from 0 to 1 over those rows and then holds. The XML is returned even if writing
// fails; the EXPECT records the failure.
std::string ProjectXml(const char* track)
{
    SyncProject project;
    project.rows = 64;
    project.tracks.emplace_back(track);
    project.tracks.back().SetKey({0, 0.0f, kSyncLinear});
    project.tracks.back().SetKey({16, 1.0f, kSyncStep});
    std::string xml, error;
    EXPECT_TRUE(WriteSyncProject(project, &xml, &error)) << error;
    return xml;
}

void WriteTrack(const std::string& folder, const SyncTrack& track)
{
    // The file name comes from SyncTrackFileName with the prefix "sync", so the player finds it
    // beside sync.rocket.
    const std::vector<uint8_t> bytes = WriteSyncTrackBytes(track);
    WriteTextFile(folder + "/" + SyncTrackFileName("sync", track.Name()), std::string(bytes.begin(), bytes.end()));
}

// The red of the frame's centre, or -1 without a frame.
int Red(const std::string& png)
{
    RgbImage image;
    // Returning -1 for an unreadable or empty image keeps At from being called outside the pixels.
    if (!ReadPng(png, &image) || image.width == 0) return -1;
    return image.At(image.width / 2, image.height / 2)[0];
}

int Pak(const std::string& dir, const std::string& args)
{
    // Runs the built quorvex-pak from inside dir, so the names in args are plain file names there;
    // its output is discarded and the shell's status is returned, 0 on success.
    return system(
        ("cd '" + dir + "' && '" + std::string(QUORVEX_BINARY_DIR) + "/quorvex-pak' " + args + " >/dev/null 2>&1")
            .c_str());
}

TEST(SyncRelease, TheShippedProjectDrivesTheFrames)
{
    TempFolder temp;
    const std::string& dir = temp.Path();
    WriteTextFile(dir + "/script.txt", kScript);
    WriteTextFile(dir + "/sync.rocket", ProjectXml("c:colorR"));
    // Red is read at 0, 500 and 1000 ms: 0 at the first key, about 128 (0.5 of 255) half way up
    // the ramp, and 255 once the value reaches 1.
    const PlayerResult r = RunPlayer(dir, {"--capture", "out", "--frames", "0,500,1000"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_LE(Red(dir + "/out/frame-0.png"), 1);
    EXPECT_NEAR(Red(dir + "/out/frame-500.png"), 128, 2);
    EXPECT_GE(Red(dir + "/out/frame-1000.png"), 254);
}

TEST(SyncRelease, SavedTracksWinOverTheProjectAlsoInAPack)
{
    TempFolder temp;
    const std::string& dir = temp.Path();
    WriteTextFile(dir + "/script.txt", kScript);
    WriteTextFile(dir + "/sync.rocket", ProjectXml("c:colorR"));
    SyncTrack saved("c:colorR");
    saved.SetKey({0, 0.5f, kSyncStep});
    // The saved track's single step key of 0.5 replaces the project's ramp, so frame 1000 reads
    // about 128 instead of 255.
    WriteTrack(dir, saved);
    PlayerResult r = RunPlayer(dir, {"--capture", "loose", "--frames", "1000"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(Red(dir + "/loose/frame-1000.png"), 128, 2);

    ASSERT_EQ(Pak(dir, "create data.pak script.txt sync.rocket sync_c-3AcolorR.track"), 0);
    // With the loose files gone, the same value can only come from data.pak.
    for (const char* f : {"script.txt", "sync.rocket", "sync_c-3AcolorR.track"})
        ASSERT_EQ(std::remove((dir + "/" + f).c_str()), 0);
    r = RunPlayer(dir, {"--capture", "packed", "--frames", "1000"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(Red(dir + "/packed/frame-1000.png"), 128, 2);
}

TEST(SyncRelease, ADamagedFileIsNamedAndTheScriptKeepsItsValue)
{
    TempFolder temp;
    const std::string& dir = temp.Path();
    WriteTextFile(dir + "/script.txt", kScript);
    WriteTextFile(dir + "/sync.rocket",
                  "<sync><tracks><track name=\"c:colorR\"><key row=\"0\" value=\"1\" "
                  "interpolation=\"7\"/></track></tracks></sync>");
    // An interpolation above 3 is reported, yet the player still exits with 0 and renders.
    const PlayerResult r = RunPlayer(dir, {"--capture", "out", "--frames", "500"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("sync.rocket: line 1: key at row 0 has an interpolation above 3\n"), std::string::npos)
        << r.err;
    EXPECT_NEAR(Red(dir + "/out/frame-500.png"), 51, 2);  // 0.2 from the script
}

TEST(SyncRelease, CheckNamesTracksThatDriveNothingAndDamagedFiles)
{
    TempFolder temp;
    const std::string& dir = temp.Path();
    WriteTextFile(dir + "/script.txt", kScript);
    SyncProject project;
    for (const char* name : {"c:colorR", "c:colour", "x:colorR", "plain"})
        project.tracks.emplace_back(name);
    std::string xml, error;
    ASSERT_TRUE(WriteSyncProject(project, &xml, &error)) << error;
    WriteTextFile(dir + "/sync.rocket", xml);
    WriteTextFile(dir + "/sync_c-3AcolorG.track", std::string("\x02\x00\x00\x00", 4));

    // A check with any problem exits with 1; the damaged track file is named first, then the
    // project's bad tracks in their order in the project.
    PlayerResult r = RunPlayer(dir, {"--check"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "sync_c-3AcolorG.track: 2 keys need 18 bytes after the count, the file has 0\n"
              "sync.rocket: track \"c:colour\": instance c has no number parameter \"colour\" that "
              "command lines set\n"
              "sync.rocket: track \"x:colorR\": no declared instance is named x\n"
              "sync.rocket: track \"plain\" is not named INSTANCE:parameter, so it drives nothing\n");

    std::remove((dir + "/sync_c-3AcolorG.track").c_str());
    std::remove((dir + "/sync.rocket").c_str());
    // With both files removed nothing is left to report, so the check passes with an empty error
    // stream.
    r = RunPlayer(dir, {"--check"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

}  // namespace
