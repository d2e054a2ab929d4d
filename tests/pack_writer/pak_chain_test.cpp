// An open pack's chain: members of a solid pack read one by one decode the
// chain once, with the same bytes and the same log lines as reading each
// member on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/file_system.h"
#include "data/rarpack/pack_log.h"
#include "pack_writer/rar_writer.h"
#include "tests/support/pak_corpus.h"
#include "tests/support/temp_folder.h"

using namespace paktest;

namespace {

// All one extraction produces. Two results are equal only if status, bytes and every log line
// match in order.
struct Result {
    int ok = 0;
    Bytes data;
    std::vector<std::string> log;

    bool operator==(const Result& o) const { return ok == o.ok && data == o.data && log == o.log; }
};

// Log sink callback: context is the vector handed to SetPackLogSink, and each message is copied
// into it.
void Collect(const char* message, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(message);
}

// The sink is set only around this one PackExtract and cleared right after, so later calls never
// log into a Result that no longer exists. Bytes are copied only when a buffer came back, and that
// buffer is released with free. chain may be null for a chainless extraction.
Result Extract(const Bytes& archive, const std::string& name, const char* password, PackChain* chain)
{
    Result r;
    PackMemory mem{archive.data(), static_cast<uint32_t>(archive.size()), 0};
    unsigned char* out = nullptr;
    uint32_t size = 0;
    SetPackLogSink(Collect, &r.log);
    r.ok = PackExtract(&out, &size, name.c_str(), &mem, password, chain);
    SetPackLogSink(nullptr, nullptr);
    if (out) r.data.assign(out, out + size);
    free(out);
    return r;
}

// Builds deterministic members from seed. Index 3 and every seventh after it is sound data with a
// .wav name. Otherwise i % 5 == 1 gives 900 binary bytes, and the rest are text of varying length.
// For example, i = 0 is 600 bytes of text and i = 1 is binary. Names carry a backslash directory.
std::vector<PackInput> Members(int count, uint32_t seed)
{
    std::vector<PackInput> v(count);
    for (int i = 0; i < count; ++i) {
        v[i].name = "dir\\m" + std::to_string(i) + (i % 7 == 3 ? ".wav" : ".txt");
        v[i].data = i % 7 == 3   ? Sound(300 + i % 5 * 40, 16, 1, seed + i)
                    : i % 5 == 1 ? Binary(900, seed + i)
                                 : Text(600 + i % 13 * 50, seed + i);
    }
    return v;
}

// Level 3 is fixed and a password turns on encryption. A failed write is only an expectation, so
// the returned archive may then be empty.
Bytes Pack(const std::vector<PackInput>& members, bool solid, const char* password)
{
    PackOptions o;
    o.level = 3;
    o.solid = solid;
    if (password) {
        o.encrypt = true;
        o.password = password;
    }
    Bytes archive;
    std::string error;
    EXPECT_TRUE(WritePack(members, o, &archive, nullptr, &error)) << error;
    return archive;
}

// Tallies from the chainless requests: how many failed, and how many "file header broken" lines
// they logged.
struct Seen {
    int failed = 0;
    int brokenHeaders = 0;
};

// Each request through one chain against the same request with none.
Seen ExpectSameAsWithoutChain(const Bytes& archive, const std::vector<std::string>& requests, const char* password,
                              PackChain* chain, const std::string& what)
{
    Seen seen;
    // The chainless extraction runs first for each request, and the chained one must match it
    // exactly.
    for (size_t i = 0; i < requests.size(); ++i) {
        const Result plain = Extract(archive, requests[i], password, nullptr);
        seen.failed += plain.ok == 0;
        for (const std::string& line : plain.log)
            seen.brokenHeaders += line == "file header broken";
        const Result chained = Extract(archive, requests[i], password, chain);
        EXPECT_EQ(plain.ok, chained.ok) << what << " request " << i << " " << requests[i];
        EXPECT_TRUE(plain.data == chained.data) << what << " request " << i << " " << requests[i];
        EXPECT_EQ(plain.log, chained.log) << what << " request " << i << " " << requests[i];
    }
    return seen;
}

}  // namespace

TEST(PackChain, EveryMemberOfAThousandInPackOrderDecodesTheChainOnce)
{
    const std::vector<PackInput> members = Members(1000, 5);
    const Bytes archive = Pack(members, true, nullptr);
    PackChain* chain = CreatePackChain();
    for (const PackInput& m : members) {
        const Result r = Extract(archive, m.name, nullptr, chain);
        ASSERT_EQ(r.ok, 1) << m.name;
        ASSERT_TRUE(r.data == m.data) << m.name;
    }
    const PackChainCounts c = GetPackChainCounts(chain);
    // The first request starts the chain, and each of the other 999 requests in pack order carries
    // on from where it stopped.
    EXPECT_EQ(c.starts, 1u);
    EXPECT_EQ(c.carriedOn, 999u);
    // One pass decodes every compressed member once; at most twice allowed.
    EXPECT_LE(c.membersDecoded, 2u * members.size());
    EXPECT_GE(c.membersDecoded, 1u);
    DestroyPackChain(chain);
}

TEST(PackChain, AMemberAlreadyPassedStartsTheChainAgainOnce)
{
    const std::vector<PackInput> members = Members(40, 9);
    const Bytes archive = Pack(members, true, nullptr);
    PackChain* chain = CreatePackChain();
    // Forward to 30, back to 10 (a new start), on to 35 (carried on), then
    // a name compared the same way as one passed ("/" and case).
    const std::vector<std::string> requests = {members[30].name, members[10].name, members[35].name, "DIR/M12.TXT",
                                               members[39].name};
    ExpectSameAsWithoutChain(archive, requests, nullptr, chain, "back and forth");
    const PackChainCounts c = GetPackChainCounts(chain);
    // There are three starts: the first request, the jump back to 10, and the upper-case slash
    // name for member 12 after 35. There are two carry-ons: 35 after 10, and 39 after M12.
    EXPECT_EQ(c.starts, 3u);
    EXPECT_EQ(c.carriedOn, 2u);
    // Upper bound per request: 31 members to reach 30, 11 to reach 10, 25 more to reach 35, 13 to
    // reach 12, and 27 more to reach 39.
    EXPECT_LE(c.membersDecoded, 31u + 11u + 25u + 13u + 27u);
    DestroyPackChain(chain);
}

TEST(PackChain, ResultsAndLogLinesMatchReadingEachMemberAlone)
{
    const std::vector<PackInput> members = Members(30, 17);
    std::vector<std::string> order;
    // Ten forward requests (0, 3, ..., 27), then a miss, two backward steps and a repeat, 15
    // requests in all.
    for (int i = 0; i < 30; i += 3)
        order.push_back(members[i].name);
    order.push_back("missing.txt");  // walks to the end, fails
    order.push_back(members[5].name);
    order.push_back(members[4].name);
    order.push_back(members[29].name);
    order.push_back(members[29].name);  // the same again

    struct Case {
        const char* what;
        bool solid;
        const char* packPassword;
        const char* readPassword;
        int damagedMember;  // -1: none
        int failed;         // requests that fail, of 15
        bool brokenHeader;
    };
    // In the damaged solid case the 9 failures are the six requests after member 10 (12 to 27),
    // the miss and both requests for 29. Members 0 to 9, including 5 and 4, still decode. With a
    // wrong or missing password all 15 requests fail.
    const Case cases[] = {
        {"solid", true, nullptr, nullptr, -1, 1, false},
        {"plain", false, nullptr, nullptr, -1, 1, false},
        {"solid encrypted", true, "chain secret", "chain secret", -1, 1, false},
        {"solid wrong password", true, "chain secret", "other", -1, 15, false},
        {"solid no password", true, "chain secret", nullptr, -1, 15, false},
        {"solid damaged", true, nullptr, nullptr, 10, 9, false},
        {"solid damaged header", true, nullptr, nullptr, 20, 1, true},
    };
    for (const Case& c : cases) {
        Bytes archive = Pack(members, c.solid, c.packPassword);
        if (c.damagedMember >= 0) {
            // Find the member's header by its name and spoil a byte: of the
            // packed data for the first case, of the header's time for the
            // second (a broken header is logged, the data still decodes).
            const std::string& name = members[c.damagedMember].name;
            size_t at = std::search(archive.begin(), archive.end(), name.begin(), name.end()) - archive.begin();
            ASSERT_LT(at, archive.size()) << c.what;
            if (c.damagedMember == 10) {
                // XOR with a nonzero constant always changes the byte.
                archive[at + name.size() + 20] ^= 0x5A;
            } else {
                archive[at - 32 + 20] ^= 0x01;
            }
        }
        // A fresh chain per case keeps state from one archive out of the next.
        PackChain* chain = CreatePackChain();
        const Seen seen = ExpectSameAsWithoutChain(archive, order, c.readPassword, chain, c.what);
        EXPECT_EQ(seen.failed, c.failed) << c.what;
        EXPECT_EQ(seen.brokenHeaders > 0, c.brokenHeader) << c.what;
        DestroyPackChain(chain);
    }
}

TEST(PackChain, OneChainFollowsAPasswordChangeAndANewImage)
{
    const std::vector<PackInput> members = Members(12, 23);
    const Bytes locked = Pack(members, true, "first");
    const Bytes open = Pack(members, true, nullptr);
    PackChain* chain = CreatePackChain();
    const Result a = Extract(locked, members[4].name, "first", chain);
    EXPECT_EQ(a.ok, 1);
    EXPECT_TRUE(a.data == members[4].data);
    // Same image, another password: no carrying on with the old key.
    EXPECT_TRUE(Extract(locked, members[6].name, "second", chain) ==
                Extract(locked, members[6].name, "second", nullptr));
    // Another image through the same chain.
    const Result b = Extract(open, members[8].name, nullptr, chain);
    EXPECT_EQ(b.ok, 1);
    EXPECT_TRUE(b.data == members[8].data);
    const Result d = Extract(open, members[11].name, nullptr, chain);
    EXPECT_TRUE(d.data == members[11].data);
    // There are three starts: the first request, the password change on the same image, and the
    // new image. The only carry-on is member 11 after member 8.
    const PackChainCounts c = GetPackChainCounts(chain);
    EXPECT_EQ(c.starts, 3u);
    EXPECT_EQ(c.carriedOn, 1u);
    DestroyPackChain(chain);
}

TEST(PackChain, FileSystemReadsAPackedSolidChainInEitherOrder)
{
    const std::vector<PackInput> members = Members(25, 31);
    const TempFolder scratch("quorvex-pak");
    const std::string& dir = scratch.Path();
    const std::string path = dir + "/solid.pak";
    ASSERT_TRUE(WriteFile(path, Pack(members, true, "fs secret")));
    FileSystem fs;
    // The second pass reads in reverse, so each request lies before the previous one in the pack.
    ASSERT_TRUE(fs.Open(FileSystem::kModePack, path.c_str(), "fs secret"));
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < 25; ++k) {
            const PackInput& m = members[pass == 0 ? k : 24 - k];
            ASSERT_TRUE(fs.reader.Open(m.name.c_str())) << m.name;
            ASSERT_EQ(fs.reader.Size(), m.data.size()) << m.name;
            EXPECT_EQ(memcmp(fs.reader.Data(), m.data.data(), m.data.size()), 0) << m.name;
        }
    }
    // A new pack through the same FileSystem starts afresh.
    ASSERT_TRUE(WriteFile(path, Pack(members, true, nullptr)));
    // The file on disk is now an unencrypted pack, and reopening without a password must read it.
    ASSERT_TRUE(fs.Open(FileSystem::kModePack, path.c_str(), nullptr));
    ASSERT_TRUE(fs.reader.Open(members[20].name.c_str()));
    EXPECT_EQ(fs.reader.Size(), members[20].data.size());
}

namespace {

// As a player does: nobody listens to the reader's messages.
int ExtractUnheard(const Bytes& archive, const std::string& name, PackChain* chain, Bytes* data)
{
    PackMemory mem{archive.data(), static_cast<uint32_t>(archive.size()), 0};
    unsigned char* out = nullptr;
    // size starts nonzero so the check below shows that a failed extraction resets it to 0.
    uint32_t size = 12345;
    const int ok = PackExtract(&out, &size, name.c_str(), &mem, "secret", chain);
    // Status and buffer agree: status is zero exactly when no buffer comes back.
    EXPECT_EQ(ok == 0, out == nullptr) << name;
    if (!ok) {
        EXPECT_EQ(size, 0u) << name;
    }
    // With a null buffer the range is out to out, which is empty.
    data->assign(out, out ? out + size : out);
    free(out);
    return ok;
}

}  // namespace

TEST(PackChain, ANameNoHeaderCarriesDecodesNothingAndKeepsTheChain)
{
    const std::vector<PackInput> members = Members(40, 21);
    const Bytes archive = Pack(members, true, "secret");
    PackChain* chain = CreatePackChain();
    Bytes data;
    ASSERT_EQ(ExtractUnheard(archive, members[10].name, chain, &data), 1);
    const PackChainCounts before = GetPackChainCounts(chain);
    // Near misses: a name not in the pack, the bare file name without its directory, a longer name
    // with the same prefix, and the empty name.
    for (const char* absent : {"debug/debfont.bin", "m10.txt", "dir\\m10.txt.bak", ""}) {
        EXPECT_EQ(ExtractUnheard(archive, absent, chain, &data), 0) << absent;
    }
    const PackChainCounts after = GetPackChainCounts(chain);
    // With nobody listening, a miss neither decodes members nor restarts the chain.
    EXPECT_EQ(after.membersDecoded, before.membersDecoded);
    EXPECT_EQ(after.starts, before.starts);
    // The chain goes on from member 10 as if the misses had not been.
    ASSERT_EQ(ExtractUnheard(archive, members[25].name, chain, &data), 1);
    EXPECT_TRUE(data == members[25].data);
    const PackChainCounts last = GetPackChainCounts(chain);
    EXPECT_EQ(last.starts, before.starts);
    EXPECT_EQ(last.carriedOn, before.carriedOn + 1);
    // Reaching 25 from 10 needs at most the 15 members 11 to 25.
    EXPECT_LE(last.membersDecoded, before.membersDecoded + 15);
    DestroyPackChain(chain);
}

TEST(PackChain, AMissStillWalksTheWholePackWhenItsMessagesAreHeard)
{
    const std::vector<PackInput> members = Members(12, 22);
    const Bytes archive = Pack(members, true, nullptr);
    PackChain* chain = CreatePackChain();
    // With a sink set the miss decodes at least one member, and its last log line reports the
    // failure.
    const Result r = Extract(archive, "absent.txt", nullptr, chain);
    EXPECT_EQ(r.ok, 0);
    ASSERT_FALSE(r.log.empty());
    EXPECT_EQ(r.log.back(), "Error - couldn't extract >absent.txt< and allocated 0 Bytes of unused memory!");
    EXPECT_GE(GetPackChainCounts(chain).membersDecoded, 1u);
    DestroyPackChain(chain);
}

TEST(PackChain, AWalkPastABrokenHeaderIsNotCarriedOnSoEachWalkSaysSo)
{
    const std::vector<PackInput> members = Members(10, 41);
    Bytes archive = Pack(members, true, nullptr);
    // Member 4's header CRC no longer matches (its time is changed); its
    // data still decodes.
    const std::string& damaged = members[4].name;
    const size_t at = std::search(archive.begin(), archive.end(), damaged.begin(), damaged.end()) - archive.begin();
    ASSERT_LT(at, archive.size());
    archive[at - 32 + 20] ^= 0x01;

    PackChain* chain = CreatePackChain();
    struct Step {
        int member;
        uint32_t starts;     // of the chain after the request
        uint32_t carriedOn;  // likewise
        int remarks;         // "file header broken" lines of the request
    };
    // Before the damage the chain carries on; the walk to member 6 passes the
    // broken header, so 8 starts again and passes it again, and so does 9.
    const Step steps[] = {{1, 1, 0, 0}, {3, 1, 1, 0}, {6, 1, 2, 1}, {8, 2, 2, 1}, {9, 3, 2, 1}};
    for (const Step& s : steps) {
        const Result r = Extract(archive, members[s.member].name, nullptr, chain);
        ASSERT_EQ(r.ok, 1) << s.member;
        EXPECT_TRUE(r.data == members[s.member].data) << s.member;
        // Only this request's lines are counted, because each Result collects its own log.
        EXPECT_EQ(std::count(r.log.begin(), r.log.end(), std::string("file header broken")), s.remarks) << s.member;
        const PackChainCounts c = GetPackChainCounts(chain);
        EXPECT_EQ(c.starts, s.starts) << s.member;
        EXPECT_EQ(c.carriedOn, s.carriedOn) << s.member;
    }
    DestroyPackChain(chain);
}
