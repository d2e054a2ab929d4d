/*
 * Tests file loading through a FileSystem opened in directory mode on a fresh temporary folder.
 * ReadFileBytes hands out a file's bytes and size, which stay held until ReleaseFile.
 * LoadImageFile chooses the decoder by the bytes, not the file name, and no file bytes remain held
 * once the image is freed. A missing file, content that is not an image, or a null FileSystem
 * gives nullptr.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/file_system.h"
#include "tests/support/player_run.h"
#include "tests/support/temp_folder.h"
#include "tests/textures/image_fixtures.h"
#include "textures/file_load.h"

namespace {

class FileLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // `folder` keeps a trailing '/' because Write joins file names to it by plain
        // concatenation.
        folder = temp.Path() + "/";
        files.Open(FileSystem::kModeDirectory, folder.c_str(), nullptr);
    }
    void TearDown() override { files.Close(); }
    void Write(const char* name, const Bytes& bytes)
    {
        FILE* f = fopen((folder + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    TempFolder temp;
    std::string folder;  // the temporary folder, ending with '/'
    FileSystem files;
};

TEST_F(FileLoadTest, BytesOfAFileUntilReleased)
{
    Write("a.bin", {1, 2, 3, 4, 5});
    // Starting at 99 shows that ReadFileBytes overwrites size: 5 on success, and 0 on each failure
    // below.
    uint32_t size = 99;
    const unsigned char* bytes = ReadFileBytes(&files, "a.bin", &size);
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(size, 5u);
    EXPECT_EQ(bytes[4], 5);
    ReleaseFile(&files);
    EXPECT_EQ(files.reader.Data(), nullptr);

    EXPECT_EQ(ReadFileBytes(&files, "missing.bin", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(ReadFileBytes(nullptr, "a.bin", &size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(FileLoadTest, ImagesAreRecognisedByTheirBytesWhateverTheName)
{
    // A TGA saved under a JPEG name: two red pixels.
    Write("picture.jpg", MakeTga(2, 2, 1, 24, Bytes{0, 0, 255, 0, 0, 255}));
    Image* image = LoadImageFile(&files, "picture.jpg");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->bitsPerPixel, 24);
    EXPECT_EQ(image->pixels[0], 255);
    FreeImage(image);
    EXPECT_EQ(files.reader.Data(), nullptr);  // the file's bytes are released

    Write("text.png", {'n', 'o', 'p', 'e'});
    EXPECT_EQ(LoadImageFile(&files, "text.png"), nullptr);
    EXPECT_EQ(LoadImageFile(&files, "missing.png"), nullptr);
    EXPECT_EQ(LoadImageFile(nullptr, "picture.jpg"), nullptr);
}

}  // namespace
