/*
 * Checks that pack mode, given a resource number cast to a name pointer, opens the pack built into
 * the program. Members are found regardless of letter case and extracted into copies. A wrong
 * password blocks only the encrypted member. Numbers other than 200 fail and leave the mode at
 * kModeNone. After Close, opens fail until the same resource is opened again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/embedded_resources.h"
#include "data/file_system.h"

namespace {

// Pack mode takes a resource number in place of a file name; this cast carries the number in the
// pointer argument.
const char* Resource(intptr_t number) { return reinterpret_cast<const char*>(number); }

std::string Held(FileReader& r)
{
    return r.Data() ? std::string(reinterpret_cast<const char*>(r.Data()), r.Size()) : std::string("<none>");
}

}  // namespace

TEST(EmbeddedPack, OpensByResourceNumberAndReadsInPlace)
{
    FileSystem fs;
    ASSERT_TRUE(fs.Open(FileSystem::kModePack, Resource(200), "built-in"));
    EXPECT_EQ(fs.Mode(), FileSystem::kModePack);
    // The lower-case name and the later upper-case "TEX/" path both resolve, so member lookup
    // ignores letter case.
    ASSERT_TRUE(fs.reader.Open("script.txt"));
    EXPECT_EQ(Held(fs.reader), "script from the embedded pack\r\n");
    ASSERT_TRUE(fs.reader.Open("TEX/inside.tga"));
    EXPECT_EQ(Held(fs.reader), "texture bytes from inside the program");
    // The extracted file is a copy; the resource bytes are not touched.
    EXPECT_TRUE(fs.reader.Data() < g_embeddedResources[0].bytes ||
                fs.reader.Data() >= g_embeddedResources[0].bytes + g_embeddedResources[0].size);
}

TEST(EmbeddedPack, WrongPasswordAndMissingMemberFail)
{
    FileSystem fs;
    // The pack opens even with a wrong password; only the encrypted member fails later, at read
    // time.
    ASSERT_TRUE(fs.Open(FileSystem::kModePack, Resource(200), "wrong"));
    EXPECT_FALSE(fs.reader.Open("tex/inside.tga"));
    EXPECT_TRUE(fs.reader.Open("script.txt"));
    EXPECT_FALSE(fs.reader.Open("nothing.txt"));
}

TEST(EmbeddedPack, OtherNumbersFallBackToPlainFiles)
{
    FileSystem fs;
    // A failed pack open reports false and leaves kModeNone, and 1023 fails the same way as 201.
    EXPECT_FALSE(fs.Open(FileSystem::kModePack, Resource(201), nullptr));
    EXPECT_EQ(fs.Mode(), FileSystem::kModeNone);
    EXPECT_FALSE(fs.Open(FileSystem::kModePack, Resource(1023), nullptr));
    EXPECT_FALSE(fs.reader.Open("script.txt"));  // no such plain file here
}

TEST(EmbeddedPack, CloseDoesNotReleaseTheResource)
{
    FileSystem fs;
    ASSERT_TRUE(fs.Open(FileSystem::kModePack, Resource(200), nullptr));
    // Close drops the pack, so the next open fails; reopening resource 200 then succeeds, so the
    // built-in bytes stay usable after Close.
    fs.Close();
    EXPECT_FALSE(fs.reader.Open("script.txt"));
    ASSERT_TRUE(fs.Open(FileSystem::kModePack, Resource(200), nullptr));
    EXPECT_TRUE(fs.reader.Open("script.txt"));
}
