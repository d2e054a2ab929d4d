// Hand-made archives: the walk, the markers, the name rules and every
// failure path of the reader.
#include <gtest/gtest.h>

#include "data/rarpack/pack_state.h"
#include "tests/data/pack_test_util.h"

using packtest::Bytes;
using packtest::Extract;
using packtest::Text;
using rartest::ArchiveBuilder;
using rartest::FileEntry;
using rartest::Stored;

namespace {

// Builds a two-member archive: one stored top-level file and one stored under a backslash path,
// closed by an end block. The flag picks the Pellax marker instead of the RAR one. MarkerVariants
// patches copies of this image.
Bytes TwoMembers(bool pellax = false)
{
    return ArchiveBuilder(0, 13, pellax)
        .File(Stored("first.txt", Text("first member")))
        .File(Stored("dir\\second.txt", Text("second member")))
        .End()
        .bytes;
}

bool PasswordBufferIsClear()
{
    // Scans the whole global g_pack.password array, not just up to the first zero, so any byte the
    // reader left behind is caught.
    for (char c : g_pack.password)
        if (c != 0) return false;
    return true;
}

}  // namespace

TEST(PackWalk, MarkerVariants)
{
    struct Case {
        const char* what;
        Bytes archive;
        bool ok;
        const char* line;
    };
    // Every broken variant below is a copy of one valid archive, so each case differs from it only
    // in the bytes it overwrites or the length it cuts.
    Bytes rar = TwoMembers();
    Bytes old = rar;
    // Overwrites the four leading marker bytes with a pattern the reader is expected to report as
    // the older format and refuse.
    old[0] = 0x52, old[1] = 0x45, old[2] = 0x7E, old[3] = 0x5E;
    Bytes sfx = rar;
    sfx[0] = 'M', sfx[1] = 'Z';
    Bytes nearly = rar;
    // Changes only the seventh marker byte, so a check that stopped after six bytes would accept
    // this archive.
    nearly[6] = 0x01;
    const Case cases[] = {
        {"RAR marker", rar, true, nullptr},
        {"Pellax marker", TwoMembers(true), true, nullptr},
        {"older format", old, false, "Attention: format as OLD detected! Can't handel archive!"},
        {"executable", sfx, false,
         "unknown archive type (only plain RAR supported (normal and solid archives), SFX and Volumes are NOT "
         "supported!)"},
        {"last marker byte wrong", nearly, false, "Not a RAR file"},
        {"six bytes", Bytes(rar.begin(), rar.begin() + 6), false, "Not a RAR file"},
        {"empty", Bytes(), false, "Not a RAR file"},
        {"main header cut", Bytes(rar.begin(), rar.begin() + 19), false, "Not a RAR file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The request uses a forward slash while the member is stored under a backslash, so each
        // accepted marker also exercises separator matching.
        auto e = Extract(c.archive, "dir/second.txt");
        EXPECT_EQ(e.ok, c.ok ? 1 : 0);
        if (c.ok) {
            EXPECT_EQ(e.data, Text("second member"));
        }
        if (c.line) {
            EXPECT_TRUE(e.Logged(c.line));
        }
        // Every failure must leave a null output pointer and a size of zero, whatever the log
        // says.
        if (!c.ok) {
            EXPECT_TRUE(e.outputNull);
            EXPECT_EQ(e.size, 0u);
        }
    }
}

TEST(PackWalk, NameMatchRules)
{
    Bytes archive = ArchiveBuilder()
                        .File(Stored("tex\\logo.tga", Text("logo")))
                        .File(Stored("a\\b.txt", Text("ab")))
                        .File(Stored("Mixed_Case.TXT", Text("mixed")))
                        .End()
                        .bytes;
    struct Case {
        const char* request;
        const char* expect;  // null: not found
    };
    // In a request, slash, backslash and underscore all match the stored backslash, and
    // "mixed/case.txt" shows that a slash also matches a stored underscore. Letters fold case. A
    // missing directory, a doubled separator, a cut extension and an empty name all miss.
    const Case cases[] = {
        {"TEX/Logo.tga", "logo"},   {"tex\\logo.tga", "logo"},
        {"tex_logo.tga", "logo"},   {"a_b.txt", "ab"},
        {"A/B.TXT", "ab"},          {"mixed/case.txt", "mixed"},
        {"tex/logo.tg", nullptr},   {"logo.tga", nullptr},
        {"tex//logo.tga", nullptr}, {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        auto e = Extract(archive, c.request);
        if (c.expect) {
            ASSERT_EQ(e.ok, 1);
            EXPECT_EQ(e.data, Text(c.expect));
        } else {
            EXPECT_EQ(e.ok, 0);
            // A miss logs exactly two lines, so any extra line on the not-found path fails this
            // check.
            EXPECT_EQ(e.log.size(), 2u);
        }
    }
    // Only ASCII letters fold; other bytes compare as they are.
    EXPECT_TRUE(SameMemberName("abc\xE9", "ABC\xE9"));
    // 0xE9 and 0xC9 differ by 0x20, the same gap as an ASCII case pair, yet they must not match.
    EXPECT_FALSE(SameMemberName("abc\xE9", "ABC\xC9"));
    // Underscore matches only separators, not other punctuation.
    EXPECT_FALSE(SameMemberName("a-b", "a_b"));
}

TEST(PackWalk, MemberOfSizeZero)
{
    // There is no End() call, so the archive stops after its last member, and extraction must
    // still work.
    Bytes archive = ArchiveBuilder().File(Stored("empty.txt", {})).File(Stored("next", Text("x"))).bytes;
    auto e = Extract(archive, "empty.txt");
    EXPECT_EQ(e.ok, 1);
    // A zero-size member still yields a non-null output block, unlike every failure.
    EXPECT_FALSE(e.outputNull);
    EXPECT_EQ(e.size, 0u);
    EXPECT_TRUE(e.Logged("Extracted 0 Bytes."));
    // A compressed member of size 0 with no packed data (a folder entry).
    FileEntry dir;
    dir.name = "folder";
    dir.method = 0x35;
    // The folder entry has no packed data at all, so the compressed path must cope with size 0
    // without reading anything.
    auto d = Extract(ArchiveBuilder().File(dir).bytes, "folder");
    EXPECT_EQ(d.ok, 1);
    EXPECT_EQ(d.size, 0u);
}

TEST(PackWalk, BrokenBlockGeometryEndsTheWalk)
{
    // Each archive has a damaged block before the member asked for; the
    // walk must stop there without reading outside the archive.
    struct Case {
        const char* what;
        FileEntry damaged;
        bool selfReadable;  // the damaged member itself can still be read
    };
    // Each damaged entry breaks one size field of a member. In the first loop, "wanted" sits
    // behind it and must not be reached.
    FileEntry tiny = Stored("tiny", Text("t"));
    tiny.headSize = 6;
    FileEntry zero = Stored("zero", Text("z"));
    zero.headSize = 0;
    FileEntry backwards = Stored("back", Text("b"));
    backwards.packSize = 0xFFFFFFF0u;  // wraps below the block start
    FileEntry huge = Stored("huge", Text("h"));
    huge.packSize = 0x7FFFFFFF;  // past the end of the archive
    const Case cases[] = {{"header size 6", tiny, false},
                          {"header size 0", zero, false},
                          {"next block behind", backwards, false},
                          {"packed size past the end", huge, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The damaged member comes first, so the walk has to cross its broken geometry to get to
        // "wanted".
        Bytes archive = ArchiveBuilder().File(c.damaged).File(Stored("wanted", Text("w"))).bytes;
        auto e = Extract(archive, "wanted");
        EXPECT_EQ(e.ok, 0);
        EXPECT_TRUE(e.outputNull);
        EXPECT_EQ(e.size, 0u);
    }
    // The damaged members themselves: a stored member reads only its
    // unpacked size, which may still be there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes archive = ArchiveBuilder().File(c.damaged).bytes;
        auto e = Extract(archive, c.damaged.name.c_str());
        // Only the past-the-end case succeeds. A stored extract needs just the one unpacked byte,
        // which still follows the header.
        EXPECT_EQ(e.ok, c.selfReadable ? 1 : 0);
    }
    // A compressed member whose packed data runs past the end fails.
    FileEntry lz = huge;
    // This is the same oversized packed size, but on a compressed member, so the reader must
    // reject it instead of taking only the unpacked bytes.
    lz.method = 0x33;
    EXPECT_EQ(Extract(ArchiveBuilder().File(lz).bytes, "huge").ok, 0);
}

TEST(PackWalk, OtherBlocksAreSteppedOver)
{
    Bytes archive = ArchiveBuilder()
                        .Block(0x75, Text("archive comment"))  // old comment block
                        .Block(0x78, Bytes(40, 0xAA), true)    // long block with data
                        .File(Stored("wanted", Text("here")))
                        .Block(0x77, Bytes(25, 1), true)  // sub-block after it
                        .End()
                        .bytes;
    // The reader must step over blocks of type 0x75 and 0x78 before the member by their sizes.
    auto e = Extract(archive, "wanted");
    ASSERT_EQ(e.ok, 1);
    EXPECT_EQ(e.data, Text("here"));
    // The 0x77 block follows the member, so the walk ends at the match first and never logs the
    // sub-header message.
    EXPECT_FALSE(e.Logged("Sorry, sub-headers not supported."));
}

TEST(PackWalk, SubBlockBeforeTheMemberFails)
{
    // A sub-block header is at least 32 bytes for the walk to see it as one.
    Bytes archive = ArchiveBuilder()
                        .File(Stored("before", Text("b")))
                        .Block(0x77, Bytes(30, 1), true)
                        .File(Stored("wanted", Text("w")))
                        .bytes;
    // With 30 data bytes, the 0x77 block placed before the member stops the walk with the
    // sub-header message, so the member behind it is lost.
    auto e = Extract(archive, "wanted");
    EXPECT_EQ(e.ok, 0);
    EXPECT_TRUE(e.Logged("Sorry, sub-headers not supported."));
    // The member in front of the bad block is still found, because the walk ends at the match.
    EXPECT_EQ(Extract(archive, "before").ok, 1);
}

TEST(PackWalk, LongNamesAreCutAt259Bytes)
{
    const std::string longName(300, 'n');
    Bytes archive =
        ArchiveBuilder().File(Stored(longName, Text("long one"))).File(Stored("short", Text("short one"))).bytes;
    // The stored CRC covers the whole name, which the archive holds: sound.
    auto e = Extract(archive, longName.c_str());
    ASSERT_EQ(e.ok, 1);
    EXPECT_EQ(e.data, Text("long one"));  // data found behind the whole name
    EXPECT_FALSE(e.Logged("file header broken"));
    // The request is cut the same way, so the first 259 bytes decide.
    EXPECT_EQ(Extract(archive, std::string(259, 'n').c_str()).ok, 1);
    // The 300-byte stored name and a 259-byte request both cut to the same 259 bytes, but 258
    // bytes differ from that, so this request misses.
    EXPECT_EQ(Extract(archive, std::string(258, 'n').c_str()).ok, 0);
    // The member behind it is found too.
    auto s = Extract(archive, "short");
    ASSERT_EQ(s.ok, 1);
    EXPECT_EQ(s.data, Text("short one"));
}

TEST(PackWalk, HeaderLongerThanNameAndComment)
{
    FileEntry f = Stored("wanted", Text("data behind a comment"));
    // The file comment makes the header longer than the name, so the reader must use the header
    // size, not the name length, to find the data.
    f.extra = Text("a file comment the reader skips");
    f.flags |= 0x0008;
    Bytes archive = ArchiveBuilder(0, 13 + 20).File(f).End().bytes;  // archive comment too
    auto e = Extract(archive, "wanted");
    ASSERT_EQ(e.ok, 1);
    EXPECT_EQ(e.data, Text("data behind a comment"));
    EXPECT_FALSE(e.Logged("file header broken"));
}

TEST(PackWalk, BrokenHeaderCrcIsLoggedAndIgnored)
{
    FileEntry f = Stored("wanted", Text("intact"));
    f.breakHeaderCrc = true;
    auto e = Extract(ArchiveBuilder().File(f).bytes, "wanted");
    ASSERT_EQ(e.ok, 1);
    EXPECT_EQ(e.data, Text("intact"));
    // The broken CRC is logged exactly once, and the data is still returned.
    EXPECT_EQ(e.Count("file header broken"), 1);
}

TEST(PackWalk, DamagedMemberDoesNotHideTheNextOne)
{
    FileEntry bad = Stored("bad", Text("original"));
    // "garbage!" has the same eight bytes as "original", so the sizes still agree and only the CRC
    // check can catch it.
    bad.packed = Text("garbage!");
    Bytes archive = ArchiveBuilder().File(bad).File(Stored("good", Text("fine"))).bytes;
    auto b = Extract(archive, "bad");
    EXPECT_EQ(b.ok, 0);
    EXPECT_TRUE(b.Logged("CRC32 error - file couldn't be decompressed correctly!"));
    // After a failed member, the walk still reaches the next one.
    auto g = Extract(archive, "good");
    ASSERT_EQ(g.ok, 1);
    EXPECT_EQ(g.data, Text("fine"));
}

TEST(PackWalk, StoredMemberShorterThanItsSizeFails)
{
    // Packed data smaller than the unpacked size: never a CRC over bytes
    // that were not written.
    FileEntry f = Stored("short", Text("abc"));
    // This declares 10 unpacked bytes over 3 packed ones, leaving 7 bytes that are never written.
    f.unpSize = 10;
    auto e = Extract(ArchiveBuilder().File(f).bytes, "short");
    EXPECT_EQ(e.ok, 0);
    EXPECT_TRUE(e.Logged("CRC32 error - file couldn't be decompressed correctly!"));
}

TEST(PackWalk, UnpackVersionRange)
{
    for (int version : {12, 13, 15, 20, 21, 29}) {
        SCOPED_TRACE(version);
        FileEntry f = Stored("wanted", Text("v"));
        f.unpVer = static_cast<uint8_t>(version);
        auto e = Extract(ArchiveBuilder().File(f).bytes, "wanted");
        // Of the list, 13, 15 and 20 are accepted, while 12, 21 and 29 must fail with the method
        // message.
        const bool accepted = version >= 13 && version <= 20;
        EXPECT_EQ(e.ok, accepted ? 1 : 0);
        EXPECT_EQ(e.Logged("unknown compression method"), !accepted);
    }
}

TEST(PackWalk, StoredEncryptedMemberOfOddSize)
{
    // 1 to 33 bytes: the last cipher block reaches past the member; the
    // result block has exactly the member's size (AddressSanitizer would
    // see a write past it).
    for (size_t n : {1u, 15u, 16u, 17u, 31u, 33u, 8200u}) {
        SCOPED_TRACE(n);
        Bytes plain(n);
        for (size_t i = 0; i < n; ++i)
            plain[i] = static_cast<unsigned char>(i * 7 + 1);
        FileEntry f = Stored("secret", plain);
        f.packed = rartest::Encrypt(plain, "pw");
        f.flags |= 0x0004;
        Bytes archive = ArchiveBuilder().File(f).File(Stored("after", Text("x"))).bytes;
        auto e = Extract(archive, "secret", "pw");
        ASSERT_EQ(e.ok, 1);
        EXPECT_EQ(e.data, plain);
        // A wrong password of the same length must fail, and the member after the encrypted one
        // must still be found while a password is set.
        EXPECT_EQ(Extract(archive, "secret", "px").ok, 0);
        EXPECT_EQ(Extract(archive, "after", "pw").ok, 1);
    }
}

TEST(PackWalk, EncryptedDataEndingInsideABlock)
{
    // Damaged: packed size not a whole number of blocks. Fails cleanly.
    Bytes plain = Text("twenty bytes of text");
    FileEntry f = Stored("secret", plain);
    f.packed = rartest::Encrypt(plain, "pw");
    // Cuts the packed data to 20 bytes, which the test's own comment calls not a whole number of
    // blocks.
    f.packed.resize(20);
    f.flags |= 0x0004;
    EXPECT_EQ(Extract(ArchiveBuilder().File(f).bytes, "secret", "pw").ok, 0);
}

TEST(PackWalk, PasswordBufferIsWipedAfterEveryCall)
{
    Bytes plain = Text("secret text");
    FileEntry f = Stored("secret", plain);
    f.packed = rartest::Encrypt(plain, "hunter2");
    f.flags |= 0x0004;
    Bytes archive = ArchiveBuilder().File(f).bytes;
    auto ok = Extract(archive, "secret", "hunter2");
    EXPECT_EQ(ok.ok, 1);
    // The password lives in global state, so the buffer is checked right after each outcome:
    // success, wrong password, missing member and non-archive.
    EXPECT_TRUE(PasswordBufferIsClear());
    auto wrong = Extract(archive, "secret", "hunter3");
    EXPECT_EQ(wrong.ok, 0);
    EXPECT_TRUE(PasswordBufferIsClear());
    auto missing = Extract(archive, "nothing", "hunter2");
    EXPECT_EQ(missing.ok, 0);
    EXPECT_TRUE(PasswordBufferIsClear());
    auto notRar = Extract(Text("not an archive at all"), "secret", "hunter2");
    EXPECT_EQ(notRar.ok, 0);
    EXPECT_TRUE(PasswordBufferIsClear());
    // A password longer than the buffer is cut, never overflows it.
    const std::string longPassword(400, 'p');
    // A 400-byte password is cut to the buffer, and the cut key then fails the extract.
    EXPECT_EQ(Extract(archive, "secret", longPassword.c_str()).ok, 0);
    EXPECT_TRUE(PasswordBufferIsClear());
    // No log line from the three archive calls may contain any part of the password.
    for (const auto* e : {&ok, &wrong, &missing})
        for (const auto& line : e->log)
            EXPECT_EQ(line.find("hunter"), std::string::npos) << line;
}

TEST(PackWalk, PasswordOnPlainMemberIsHarmless)
{
    auto e = Extract(TwoMembers(), "first.txt", "unused");
    ASSERT_EQ(e.ok, 1);
    EXPECT_EQ(e.data, Text("first member"));
}

TEST(PackWalk, NullArchiveAndNullName)
{
    // A non-null sentinel and a nonzero size let the test see both outputs reset to null and zero
    // when the archive pointer is null.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    uint32_t size = 5;
    EXPECT_EQ(PackExtract(&out, &size, "x", nullptr, nullptr), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(size, 0u);
    Bytes archive = TwoMembers();
    PackMemory pack{archive.data(), static_cast<uint32_t>(archive.size()), 0};
    // A null name with a valid archive also fails and nulls the output.
    EXPECT_EQ(PackExtract(&out, &size, nullptr, &pack, nullptr), 0);
    EXPECT_EQ(out, nullptr);
}

TEST(PackRead, CopiesOnlyWholeRangesInsideTheArchive)
{
    const unsigned char data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    PackMemory pack{data, 10, 0};
    unsigned char buf[16] = {};
    EXPECT_EQ(PackRead(&pack, buf, 0), 0u);
    EXPECT_EQ(PackRead(&pack, buf, 4), 4u);
    EXPECT_EQ(pack.offset, 4u);
    EXPECT_EQ(buf[3], 3);
    // 4 + 7 = 11 runs past the 10-byte end, so nothing is copied and the offset stays at 4. A
    // partial copy is never returned.
    EXPECT_EQ(PackRead(&pack, buf, 7), 0u);  // one byte too many: nothing
    EXPECT_EQ(pack.offset, 4u);
    // 4 + 6 ends exactly at byte 10, the last valid range, and leaves the offset at the end.
    EXPECT_EQ(PackRead(&pack, buf, 6), 6u);
    EXPECT_EQ(buf[5], 9);
    EXPECT_EQ(pack.offset, 10u);
    // 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, and the read must still return 0.
    pack.offset = 0xFFFFFFF0u;  // an offset near the top must not wrap
    EXPECT_EQ(PackRead(&pack, buf, 0x20), 0u);
    PackMemory none{nullptr, 10, 0};
    // A null data pointer fails even with a nonzero size.
    EXPECT_EQ(PackRead(&none, buf, 1), 0u);
}

TEST(PackWalk, OffsetIsResetAtEveryCall)
{
    Bytes archive = TwoMembers();
    // Starts from a stale offset of 12345, past the end; the extract succeeding shows PackExtract
    // starts from the beginning on its own.
    PackMemory pack{archive.data(), static_cast<uint32_t>(archive.size()), 12345};
    unsigned char* out = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(PackExtract(&out, &size, "first.txt", &pack, nullptr), 1);
    // The caller owns the output block and releases it with free.
    free(out);
    // After a successful extract, the offset lies inside the archive and past its leading bytes.
    EXPECT_GT(pack.offset, 20u);
    EXPECT_LE(pack.offset, archive.size());
    // A second call starting from the left-over offset also succeeds.
    ASSERT_EQ(PackExtract(&out, &size, "first.txt", &pack, nullptr), 1);
    free(out);
}
