/*
 * Round-trips models through WriteModel and the loader. SampleModel is written, loaded back from
 * memory and from a file through a FileSystem reader, and compared with ExpectSameModel. Further
 * cases check that the writer refuses models the chunk format cannot hold. They also check that
 * names longer than their field are cut on write, so the loader sees no warning.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/file_system.h"
#include "tests/geometry/model_test_util.h"
#include "tests/support/temp_folder.h"

using modeltest::ExpectSameModel;
using modeltest::SampleModel;
using modeltest::Write;

namespace {

TEST(ModelRoundTripTest, WrittenModelLoadsBackFromMemory)
{
    const Model original = SampleModel();
    std::vector<uint8_t> bytes = Write(original);
    Model loaded;
    ModelLoadReport report;
    EXPECT_TRUE(LoadModelFromMemory(loaded, bytes.data(), bytes.size(), &report));
    // gtest only evaluates the streamed message when the check fails, so front() is reached only
    // when warnings is not empty.
    EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
    ExpectSameModel(original, loaded);
}

TEST(ModelRoundTripTest, LoadsThroughAFileReaderAndConsumesIt)
{
    const TempFolder temp("quorvex-model");
    ASSERT_TRUE(temp.Made());
    const std::string& dir = temp.Path();
    const Model original = SampleModel();
    std::vector<uint8_t> bytes = Write(original);
    // Trailing bytes after the end chunk are not read.
    bytes.push_back(0x55);
    FILE* f = fopen((dir + "/model.bin").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);

    FileSystem files;
    ASSERT_TRUE(files.Open(FileSystem::kModeDirectory, (dir + "/").c_str(), nullptr));
    ASSERT_TRUE(files.reader.Open("model.bin"));
    Model loaded;
    LoadModel(loaded, files.reader);
    ExpectSameModel(original, loaded);
    // The reader stops right after the end chunk, one byte short of the file, so the trailing 0x55
    // is left unread.
    EXPECT_EQ(files.reader.Position(), static_cast<int32_t>(bytes.size() - 1));

    // A file that is not there: the reader holds nothing and the model stays empty.
    EXPECT_FALSE(files.reader.Open("missing.bin"));
    Model none;
    // LoadModelFile reports a missing file as false, but LoadModel on a reader with nothing open
    // returns true and adds nothing.
    EXPECT_TRUE(LoadModel(none, files.reader));
    EXPECT_EQ(none.objectCount, 0);
    EXPECT_TRUE(none.objects.empty());
    EXPECT_TRUE(none.materials.empty());

    files.Close();
}

TEST(ModelRoundTripTest, WriterRefusesWhatTheFormatCannotHold)
{
    std::vector<uint8_t> bytes;
    std::string error;
    Model many;
    for (int i = 0; i < 257; ++i)
        AddObject(many, "o", false, 0);
    // A chunk header holds the object index in one byte, so 257 objects cannot be numbered. 256
    // objects, indexes 0 to 255, do load back below.
    EXPECT_FALSE(WriteModel(many, &bytes, &error));
    EXPECT_NE(error.find("256"), std::string::npos);

    Model lopsided = SampleModel();
    // Leaving one normal fewer than the vertices makes the writer refuse the model.
    lopsided.objects[1].normals.pop_back();
    error.clear();
    EXPECT_FALSE(WriteModel(lopsided, &bytes, &error));
    EXPECT_NE(error.find("tri"), std::string::npos);

    Model full;
    for (int i = 0; i < 256; ++i)
        AddObject(full, "o", false, 0);
    ASSERT_TRUE(WriteModel(full, &bytes, &error));
    Model loaded;
    LoadModelFromMemory(loaded, bytes.data(), bytes.size());
    EXPECT_EQ(loaded.objects.size(), 256u);
    EXPECT_EQ(loaded.objectCount, 256);
}

TEST(ModelRoundTripTest, LongNamesAreCutToTheField)
{
    Model m;
    std::string longName(400, 'n');
    // A 400-character name is given to both an object and a material; each comes back as its first
    // 254 characters.
    AddObject(m, longName.c_str(), false, 0);
    AddMaterial(m, longName.c_str(), 1, 2, 3);
    std::vector<uint8_t> bytes = Write(m);
    Model loaded;
    ModelLoadReport report;
    LoadModelFromMemory(loaded, bytes.data(), bytes.size(), &report);
    EXPECT_TRUE(report.warnings.empty());
    ASSERT_EQ(loaded.objects.size(), 1u);
    EXPECT_EQ(std::string(loaded.objects[0].name), std::string(254, 'n'));
    EXPECT_EQ(std::string(loaded.materials[0].name), std::string(254, 'n'));
}

}  // namespace
