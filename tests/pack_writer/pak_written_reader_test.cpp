// The reader's solid chains and audio mode, on archives the pack writer made.
#include <gtest/gtest.h>

#include <cstring>

#include "data/rarpack/pack_list.h"
#include "pack_writer/rar_writer.h"
#include "tests/support/pak_corpus.h"

using namespace paktest;

namespace {

// Four members in a fixed order. The solid test damages the first member and then checks the last
// one, so d.txt has to come after a.txt.
std::vector<PackInput> Chain()
{
    std::vector<PackInput> v(4);
    v[0].name = "a.txt";
    v[0].data = Text(20000, 1);
    v[1].name = "b.wav";
    v[1].data = Sound(5000, 8, 2, 2);
    v[2].name = "c.bin";
    v[2].data = Binary(9000, 3);
    v[3].name = "d.txt";
    v[3].data = Text(4000, 4);  // words shared with a.txt: matches reach back
    return v;
}

// Writes at level 3 with the given solid and audio choices and fills `r` with one report per
// member. ASSERT_* can only be used in a function returning void, so a failed write is recorded
// with EXPECT_TRUE and its error text, and whatever `archive` holds is still returned.
Bytes Pack(const std::vector<PackInput>& m, bool solid, AudioChoice audio, std::vector<PackMemberReport>* r)
{
    PackOptions o;
    o.level = 3;
    o.solid = solid;
    o.audio = audio;
    Bytes archive;
    std::string error;
    EXPECT_TRUE(WritePack(m, o, &archive, r, &error)) << error;
    return archive;
}

struct Offsets {
    std::vector<uint32_t> dataStart;
};

// Callback for PackListBlocks. For each block of type 0x74 it stores offset + headSize, the first
// byte after that block's header.
void CollectData(const PackBlockInfo& b, void* ctx)
{
    if (b.type == 0x74) static_cast<Offsets*>(ctx)->dataStart.push_back(b.offset + b.headSize);
}

// Extracts the member by name from the archive in memory. It returns true only when extraction
// succeeds and the output equals the member's bytes in both size and content.
bool Extracts(const Bytes& archive, const PackInput& m)
{
    PackMemory mem{archive.data(), static_cast<uint32_t>(archive.size()), 0};
    unsigned char* out = nullptr;
    uint32_t size = 0;
    int ok = PackExtract(&out, &size, m.name.c_str(), &mem, nullptr);
    // The && short-circuits, so memcmp runs only once the sizes match and never reads past either
    // buffer.
    bool same = ok && size == m.data.size() && memcmp(out, m.data.data(), size) == 0;
    // The output buffer is freed on every path, including a failed extraction.
    free(out);
    return same;
}

}  // namespace

TEST(WrittenPacks, SolidMembersDependOnEveryEarlierMember)
{
    const auto members = Chain();
    std::vector<PackMemberReport> report;
    // The plain archive is checked first, then the solid one; `report` is overwritten on each
    // pass.
    for (bool solid : {false, true}) {
        Bytes archive = Pack(members, solid, AudioChoice::kAuto, &report);
        for (const auto& m : members)
            EXPECT_TRUE(Extracts(archive, m)) << m.name;
        // Damage the first member's data: a solid chain carries the damage
        // on, a plain archive keeps the later members intact.
        Offsets o;
        PackMemory mem{archive.data(), static_cast<uint32_t>(archive.size()), 0};
        ASSERT_GT(PackListBlocks(mem, CollectData, &o), 0);
        // One data block per member is expected, four in all, so index 0 is a.txt.
        ASSERT_EQ(o.dataStart.size(), 4u);
        // XOR with 0x55 always changes the byte, so the packed data of the first member is certain
        // to differ.
        archive[o.dataStart[0] + 200] ^= 0x55;
        EXPECT_FALSE(Extracts(archive, members[0]));
        // The expected value is !solid. In a plain archive d.txt still extracts (true); in a solid
        // one it must fail (false).
        EXPECT_EQ(Extracts(archive, members[3]), !solid) << (solid ? "solid" : "plain");
    }
}

TEST(WrittenPacks, AudioModeForEveryKindOfSound)
{
    std::vector<PackInput> sounds(4);
    // Each pair goes into Sound's second and third arguments and into the name: {16, 2} gives
    // "s16_2.wav".
    const int kinds[4][2] = {{8, 1}, {8, 2}, {16, 1}, {16, 2}};
    for (int i = 0; i < 4; ++i) {
        sounds[i].name = "s" + std::to_string(kinds[i][0]) + "_" + std::to_string(kinds[i][1]) + ".wav";
        sounds[i].data = Sound(6000, kinds[i][0], kinds[i][1], static_cast<uint32_t>(i));
    }
    for (bool solid : {false, true}) {
        std::vector<PackMemberReport> report;
        Bytes archive = Pack(sounds, solid, AudioChoice::kAuto, &report);
        ASSERT_EQ(report.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(report[i].audio) << sounds[i].name;  // auto picks audio mode for sound
            EXPECT_GE(report[i].channels, 1);
            EXPECT_LE(report[i].channels, 4);
            EXPECT_TRUE(Extracts(archive, sounds[i])) << sounds[i].name;
        }
        // Audio mode beats LZ mode on sound, member by member.
        std::vector<PackMemberReport> lz;
        // Only the report is kept; the LZ-mode archive itself is dropped.
        Pack(sounds, solid, AudioChoice::kOff, &lz);
        // Audio mode must give a strictly smaller packed size for each of the four members.
        for (int i = 0; i < 4; ++i)
            EXPECT_LT(report[i].packed, lz[i].packed) << sounds[i].name;
    }
}
