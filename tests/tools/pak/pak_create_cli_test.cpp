// quorvex-pak create as a user runs it: names, header fields, options, and
// what is left behind when it fails.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "data/rarpack/pack_list.h"
#include "data/rarpack/pack_log.h"
#include "data/rarpack/pack_reader.h"
#include "tests/support/pak_corpus.h"
#include "tests/support/temp_folder.h"

using namespace paktest;

namespace {

// The tool binary sits in the build folder named by QUORVEX_BINARY_DIR.
std::string Tool() { return std::string(QUORVEX_BINARY_DIR) + "/quorvex-pak"; }

// Runs the tool through the shell with standard output and error merged into one file inside a
// fresh scratch folder, optionally after changing into dir. Args are pasted in unquoted, so
// callers quote paths themselves. Returns the exit status, or -1 when the process did not exit
// normally.
int RunTool(const std::string& args, std::string* output = nullptr, const std::string& dir = "")
{
    const TempFolder scratch("quorvex-pak");
    const std::string outFile = scratch.Path() + "/output.txt";
    std::string cmd =
        (dir.empty() ? "" : "cd '" + dir + "' && ") + "'" + Tool() + "' " + args + " > '" + outFile + "' 2>&1";
    int rc = system(cmd.c_str());
    if (output) {
        Bytes b;
        // The output is read while scratch is still in scope, before this call returns.
        ReadFile(outFile, &b);
        output->assign(b.begin(), b.end());
    }
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The fields of one member header as the lister reports them, copied so tests can compare them
// after listing.
struct Block {
    uint8_t type;
    uint16_t flags;
    uint8_t method;
    uint8_t unpVer;
    uint32_t packSize;
    uint32_t unpSize;
    std::string name;
};

struct Listing {
    std::vector<Block> blocks;
    bool solid = false;
};

// Lister callback. solid is overwritten by each block, so it ends with the last block's value.
// Only blocks of type 0x74, the ones that carry member names, are kept.
void Collect(const PackBlockInfo& b, void* ctx)
{
    auto* l = static_cast<Listing*>(ctx);
    l->solid = b.solidArchive;
    if (b.type == 0x74) l->blocks.push_back(Block{b.type, b.flags, b.method, b.unpVer, b.packSize, b.unpSize, b.name});
}

Listing List(const Bytes& archive)
{
    Listing l;
    // The archive is listed straight from memory, with its size cut to 32 bits.
    PackMemory mem{archive.data(), static_cast<uint32_t>(archive.size()), 0};
    PackListBlocks(mem, Collect, &l);
    return l;
}

// Global because the log sink is a plain function pointer; tests clear it before installing Sink.
std::vector<std::string> g_log;
void Sink(const char* message, void*) { g_log.push_back(message); }

// Returns false with out untouched when PackExtract fails. On success, the buffer PackExtract
// hands back is copied and then released with free.
bool Extract(const Bytes& archive, const char* name, const char* password, Bytes* out)
{
    PackMemory mem{archive.data(), static_cast<uint32_t>(archive.size()), 0};
    unsigned char* data = nullptr;
    uint32_t size = 0;
    if (!PackExtract(&data, &size, name, &mem, password)) return false;
    out->assign(data, data + size);
    free(data);
    return true;
}

// A small tree: data/readme.txt, data/tex/logo.bin, data/tex/deep/tone.wav.
TempFolder MakeTree()
{
    // Text, binary and sound content at three folder depths, so member names with one, two and
    // three backslashes appear.
    TempFolder tree("quorvex-pak");
    const std::string& dir = tree.Path();
    mkdir((dir + "/data").c_str(), 0755);
    mkdir((dir + "/data/tex").c_str(), 0755);
    mkdir((dir + "/data/tex/deep").c_str(), 0755);
    WriteFile(dir + "/data/readme.txt", Text(5000, 1));
    WriteFile(dir + "/data/tex/logo.bin", Binary(7000, 2));
    WriteFile(dir + "/data/tex/deep/tone.wav", Sound(4000, 16, 2, 3));
    return tree;
}

// Counts entries whose names do not start with a dot, which leaves out . and ..; returns -1 when
// the folder cannot be opened.
int CountEntries(const std::string& dir)
{
    int n = 0;
    DIR* d = opendir(dir.c_str());
    if (!d) return -1;
    while (struct dirent* e = readdir(d))
        n += e->d_name[0] != '.';
    closedir(d);
    return n;
}

}  // namespace

TEST(PakCreate, WalksFoldersAndWritesHeadersAsTheOriginalArchiver)
{
    const TempFolder tree = MakeTree();
    const std::string& dir = tree.Path();
    // -C makes names relative to dir, so every member starts with data.
    ASSERT_EQ(RunTool("create '" + dir + "/out.pak' -C '" + dir + "' data"), 0);
    Bytes archive;
    ASSERT_TRUE(ReadFile(dir + "/out.pak", &archive));
    ASSERT_GE(archive.size(), 20u);
    // The marker is seven bytes including a NUL, so both sides are built with an explicit length.
    EXPECT_EQ(std::string(archive.begin(), archive.begin() + 7), std::string("Rar!\x1a\x07\x00", 7));
    // Offset 9 is byte 2 of the header after the 7-byte marker, and bytes 10 and 11 are its
    // little-endian flags.
    EXPECT_EQ(archive[9], 0x73);
    EXPECT_EQ(archive[10] | (archive[11] << 8), 0);  // not solid
    Listing l = List(archive);
    ASSERT_EQ(l.blocks.size(), 3u);
    // Folder separators become backslashes. The order follows names sorted within each folder:
    // readme.txt before tex, and deep before logo.bin.
    EXPECT_EQ(l.blocks[0].name, "data\\readme.txt");
    EXPECT_EQ(l.blocks[1].name, "data\\tex\\deep\\tone.wav");
    EXPECT_EQ(l.blocks[2].name, "data\\tex\\logo.bin");
    for (const Block& b : l.blocks) {
        EXPECT_EQ(b.flags, 0x8080) << b.name;  // long block, 1 MB dictionary
        EXPECT_EQ(b.unpVer, 20);
        // The method byte is 0x30 plus the -m level: 0x30 for -m0, 0x33 for the default and 0x35
        // for -m5.
        EXPECT_EQ(b.method, 0x33);  // default -m3
    }
    // Host and attributes as the original archiver writes them on Windows.
    const size_t first = 7 + 13;
    EXPECT_EQ(archive[first + 15], 2);
    EXPECT_EQ(archive[first + 28], 0x20);
    // Header CRCs hold: the reader logs nothing but its own progress lines.
    g_log.clear();
    // The sink is set only around the extraction and removed afterwards, so later code does not
    // append to g_log.
    SetPackLogSink(Sink, nullptr);
    Bytes got;
    // Upper case and forward slashes must still find the member stored as data\tex\deep\tone.wav.
    EXPECT_TRUE(Extract(archive, "DATA/TEX/DEEP/TONE.WAV", nullptr, &got));
    SetPackLogSink(nullptr, nullptr);
    for (const auto& line : g_log)
        EXPECT_EQ(line.find("broken"), std::string::npos) << line;
    Bytes want;
    ReadFile(dir + "/data/tex/deep/tone.wav", &want);
    EXPECT_TRUE(got == want);
}

TEST(PakCreate, StoredSolidAndLevelFlags)
{
    const TempFolder tree = MakeTree();
    const std::string& dir = tree.Path();
    // Stored members (-m0) keep their size, so packed size equals unpacked size.
    ASSERT_EQ(RunTool("create s.pak -m0 data", nullptr, dir), 0);
    Bytes archive;
    ASSERT_TRUE(ReadFile(dir + "/s.pak", &archive));
    for (const Block& b : List(archive).blocks) {
        EXPECT_EQ(b.method, 0x30);
        EXPECT_EQ(b.packSize, b.unpSize);
    }
    // s.pak is written again over the stored pack.
    ASSERT_EQ(RunTool("create s.pak -m5 --solid data", nullptr, dir), 0);
    ASSERT_TRUE(ReadFile(dir + "/s.pak", &archive));
    Listing l = List(archive);
    EXPECT_TRUE(l.solid);
    ASSERT_EQ(l.blocks.size(), 3u);
    // In a solid pack the first member has 0x10 clear, and each later member has it set.
    EXPECT_EQ(l.blocks[0].flags & 0x10, 0);
    EXPECT_EQ(l.blocks[1].flags & 0x10, 0x10);
    EXPECT_EQ(l.blocks[2].flags & 0x10, 0x10);
    EXPECT_EQ(l.blocks[2].method, 0x35);
    Bytes got, want;
    ASSERT_TRUE(Extract(archive, "data\\tex\\logo.bin", nullptr, &got));
    ReadFile(dir + "/data/tex/logo.bin", &want);
    EXPECT_TRUE(got == want);
}

TEST(PakCreate, PasswordFromFileEncryptsAndIsNeverPrinted)
{
    const TempFolder tree = MakeTree();
    const std::string& dir = tree.Path();
    const std::string secret = "Qv-s3cr3t-phrase";
    // The password file holds the phrase with no trailing newline.
    WriteFile(dir + "/pw.txt", Bytes(secret.begin(), secret.end()));
    std::string out;
    ASSERT_EQ(RunTool("create e.pak -v -P pw.txt data", &out, dir), 0);
    EXPECT_EQ(out.find(secret), std::string::npos) << out;
    EXPECT_NE(out.find("data\\readme.txt"), std::string::npos) << out;  // -v lists members
    Bytes archive;
    ASSERT_TRUE(ReadFile(dir + "/e.pak", &archive));
    // Not even the first nine characters of the phrase may appear in the pack bytes.
    EXPECT_EQ(std::string(archive.begin(), archive.end()).find("Qv-s3cr3t"), std::string::npos);
    for (const Block& b : List(archive).blocks) {
        // Flag 0x04 is set on every member, and packed sizes come in whole 16-byte units.
        EXPECT_EQ(b.flags & 0x04, 0x04);
        EXPECT_EQ(b.packSize % 16, 0u);
    }
    Bytes got, want;
    ReadFile(dir + "/data/readme.txt", &want);
    EXPECT_TRUE(Extract(archive, "data/readme.txt", secret.c_str(), &got));
    EXPECT_TRUE(got == want);
    // A wrong or absent password must fail rather than return data.
    EXPECT_FALSE(Extract(archive, "data/readme.txt", "wrong", &got));
    EXPECT_FALSE(Extract(archive, "data/readme.txt", nullptr, &got));
    // The pack tool's own test command reads it with the same password file.
    EXPECT_EQ(RunTool("test e.pak -P pw.txt", &out, dir), 0) << out;
    EXPECT_NE(out.find("0 of 3 members failed"), std::string::npos) << out;
    // -p takes the password inline, and a wrong one makes test exit non-zero.
    EXPECT_NE(RunTool("test e.pak -p wrong", &out, dir), 0) << out;
}

TEST(PakCreate, FailureLeavesTheOldPackAndNoTemporaryFile)
{
    const TempFolder tree = MakeTree();
    const std::string& dir = tree.Path();
    const Bytes old = Text(100, 9);
    WriteFile(dir + "/keep.pak", old);
    std::string out;
    // One missing input fails the whole command, and the error must name the file.
    EXPECT_NE(RunTool("create keep.pak data missing.txt", &out, dir), 0);
    EXPECT_NE(out.find("missing.txt"), std::string::npos) << out;
    Bytes now;
    ASSERT_TRUE(ReadFile(dir + "/keep.pak", &now));
    EXPECT_TRUE(now == old);
    EXPECT_EQ(CountEntries(dir), 2);  // data and keep.pak
    // The pack replaced in place is not packed into itself.
    ASSERT_EQ(RunTool("create keep.pak .", nullptr, dir), 0);
    ASSERT_TRUE(ReadFile(dir + "/keep.pak", &now));
    Listing l = List(now);
    EXPECT_EQ(l.blocks.size(), 3u);
    // Still only two entries, so replacing the pack in place left no extra file behind.
    EXPECT_EQ(CountEntries(dir), 2);
}

TEST(PakCreate, RefusesNamesTheReaderCouldNotTellApartOrThatClimbOut)
{
    const TempFolder tree = MakeTree();
    const std::string& dir = tree.Path();
    WriteFile(dir + "/data_readme.txt", Text(10, 1));
    std::string out;
    // data/readme.txt and data_readme.txt must be refused as one name.
    EXPECT_NE(RunTool("create n.pak data data_readme.txt", &out, dir), 0);
    EXPECT_NE(out.find("same name"), std::string::npos) << out;
    // With -C data, ../data_readme.txt points outside the base folder.
    EXPECT_NE(RunTool("create n.pak -C data ../data_readme.txt", &out, dir), 0);
    EXPECT_NE(out.find("climbs out"), std::string::npos) << out;
    // Level 7 is refused.
    EXPECT_NE(RunTool("create n.pak -m7 data", &out, dir), 0);
    // A 255-character password is one over the limit, and the error must not echo it.
    EXPECT_NE(RunTool("create n.pak -p " + std::string(255, 'x') + " data", &out, dir), 0);
    EXPECT_NE(out.find("at most 254"), std::string::npos) << out;
    EXPECT_EQ(out.find(std::string(255, 'x')), std::string::npos);
    // maybe is refused as the --audio value.
    EXPECT_NE(RunTool("create n.pak --audio maybe data", &out, dir), 0);
    // The two entries are data and data_readme.txt, so none of the refused runs left n.pak behind.
    EXPECT_EQ(CountEntries(dir), 2);
}

TEST(PakCreate, ProgressForLargeInputsAndQuietOtherwise)
{
    const TempFolder scratch("quorvex-pak");
    const std::string& dir = scratch.Path();
    // Packing big.bin from Large(2) must print a packing: line. more.bin alone, 1,500,000 bytes,
    // must leave the merged output empty.
    WriteFile(dir + "/big.bin", Large(2));
    WriteFile(dir + "/more.bin", Binary(1500000, 4));
    std::string out;
    ASSERT_EQ(RunTool("create big.pak -m1 big.bin more.bin", &out, dir), 0);
    EXPECT_NE(out.find("packing:"), std::string::npos);
    ASSERT_EQ(RunTool("create small.pak -m1 more.bin", &out, dir), 0);
    EXPECT_EQ(out, "");
}
