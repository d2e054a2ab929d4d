// The sync files a demo ships, read through its file system: the editor's
// project, and the track files that win over it track by track.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "data/file_system.h"
#include "sync/project_file.h"
#include "sync/sync_files.h"
#include "sync/track_file.h"
#include "tests/support/temp_folder.h"

namespace {

class SyncFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Made());
        folder = temp.Path() + "/";
        // Opens the file system on the temporary folder in directory mode, so ReadSyncFiles finds
        // what the helpers below write.
        files.Open(FileSystem::kModeDirectory, folder.c_str(), nullptr);
        // These become indexes 0, 1 and 2 in the checks below.
        tracks.Add("c:colorR");
        tracks.Add("c:colorG");
        tracks.Add("q:alpha");
    }
    void Write(const std::string& name, const std::string& bytes)
    {
        FILE* f = std::fopen((folder + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    void WriteTrack(const SyncTrack& track)
    {
        const std::vector<uint8_t> bytes = WriteSyncTrackBytes(track);
        // The track file's name comes from the prefix "sync" and the track name; the damaged-file
        // test shows "q:alpha" becoming "sync_q-3Aalpha.track".
        Write(SyncTrackFileName("sync", track.Name()), std::string(bytes.begin(), bytes.end()));
    }
    void WriteProject(const SyncProject& project)
    {
        std::string xml, error;
        ASSERT_TRUE(WriteSyncProject(project, &xml, &error)) << error;
        // The project uses the same prefix, as "sync.rocket".
        Write("sync.rocket", xml);
    }

    TempFolder temp{"quorvex-sync-files"};
    std::string folder;  // the temporary folder, ending with '/'
    FileSystem files;
    SyncTracks tracks;
};

TEST_F(SyncFilesTest, NoFilesNoKeys)
{
    // With neither file present, the read finds nothing and reports no fault.
    const SyncFilesRead read = ReadSyncFiles(&files, "sync", &tracks);
    EXPECT_FALSE(read.projectFound);
    EXPECT_TRUE(read.findings.empty());
    EXPECT_EQ(read.tracksWithKeys, 0);
}

TEST_F(SyncFilesTest, TrackFilesWinOverTheProjectTrackByTrack)
{
    SyncProject project;
    project.tracks.emplace_back("c:colorR");
    project.tracks.back().SetKey({0, 0.0f, kSyncLinear});
    project.tracks.back().SetKey({16, 1.0f, kSyncStep});
    project.tracks.emplace_back("c:colorG");
    project.tracks.back().SetKey({0, 0.5f, kSyncStep});
    project.tracks.emplace_back("elsewhere:x");
    WriteProject(project);
    SyncTrack saved("c:colorG");
    saved.SetKey({0, 0.25f, kSyncStep});
    WriteTrack(saved);

    // colorR keeps the project's keys, and colorG takes 0.25 from its track file instead of the
    // project's 0.5. "elsewhere:x" is listed in projectTracks though no added track has that name,
    // and q:alpha stays keyless, so two tracks have keys.
    const SyncFilesRead read = ReadSyncFiles(&files, "sync", &tracks);
    EXPECT_TRUE(read.findings.empty());
    EXPECT_TRUE(read.projectFound);
    EXPECT_EQ(read.projectTracks, std::vector<std::string>({"c:colorR", "c:colorG", "elsewhere:x"}));
    EXPECT_EQ(read.tracksWithKeys, 2);
    // Halfway between 0 at row 0 and 1 at row 16.
    EXPECT_NEAR(tracks.At(0).ValueAt(8.0), 0.5, 1e-6);
    EXPECT_EQ(tracks.At(1).ValueAt(3.0), 0.25);
    EXPECT_TRUE(tracks.At(2).Keys().empty());
}

TEST_F(SyncFilesTest, DamagedFilesAreLeftOutWithTheirReason)
{
    // A key with no value makes the whole project refused, so even colorR gets no keys from it.
    Write("sync.rocket", "<sync><tracks><track name=\"c:colorR\">\n<key row=\"1\"/></track></tracks></sync>");
    // A key count followed by one byte, short of the 9 bytes the message says one key needs.
    Write(SyncTrackFileName("sync", "q:alpha"), std::string("\x01\x00\x00\x00\x02", 5));
    SyncTrack good("c:colorG");
    good.SetKey({2, 3.0f, kSyncStep});
    WriteTrack(good);

    const SyncFilesRead read = ReadSyncFiles(&files, "sync", &tracks);
    ASSERT_EQ(read.findings.size(), 2u);
    EXPECT_EQ(read.findings[0].file, "sync.rocket");
    EXPECT_EQ(read.findings[0].message, "line 2: <key> without a \"value\" attribute");
    EXPECT_EQ(read.findings[1].file, "sync_q-3Aalpha.track");
    EXPECT_EQ(read.findings[1].message, "1 keys need 9 bytes after the count, the file has 1");
    // Only colorG's good track file is taken; each damaged file is reported once, with the project
    // first.
    EXPECT_EQ(read.tracksWithKeys, 1);
    EXPECT_TRUE(tracks.At(0).Keys().empty());
    EXPECT_TRUE(tracks.At(2).Keys().empty());
}

}  // namespace
