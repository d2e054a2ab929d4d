/*
 * Checks whether DemoSource hides a loose script for four folder setups, each built in a fresh
 * temporary folder. WritePak makes a real pack holding one short script, while the unreadable pack
 * is plain text with a misleading start; Resolve must succeed before ProbePack is called, and only
 * a readable pack next to a loose script counts as hiding it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/demo_source.h"
#include "pack_writer/rar_writer.h"
#include "tests/support/player_run.h"
#include "tests/support/temp_folder.h"

namespace {

// ASSERT_TRUE inside a void helper only returns from WritePak, so a failed pack leaves the case
// running without data.pak.
void WritePak(const std::string& path)
{
    const std::string script = "duration 100\n";
    std::vector<PackInput> members(1);
    members[0].name = "script.txt";
    members[0].data.assign(script.begin(), script.end());
    std::vector<uint8_t> archive;
    std::string error;
    ASSERT_TRUE(WritePack(members, PackOptions(), &archive, nullptr, &error)) << error;
    WriteTextFile(path, std::string(archive.begin(), archive.end()));
}

// Whether a loose script is passed over because a pack is read instead,
// which live editing says at its start.
TEST(DemoSource, ALooseScriptIsHiddenOnlyWhileAPackIsRead)
{
    // `hidden` is the expected answer: a pack alone has nothing loose to hide, and an unreadable
    // pack lets the loose script stand in.
    struct Case {
        const char* what;
        bool pack;       // a readable data.pak
        bool brokenPak;  // a data.pak that cannot be read
        bool script;     // a loose script.txt
        bool hidden;
    } cases[] = {
        {"pack and loose script", true, false, true, true},
        {"pack alone", true, false, false, false},
        {"loose script alone", false, false, true, false},
        {"unreadable pack and loose script", false, true, true, false},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        const std::string& dir = temp.Path();
        if (c.pack) WritePak(dir + "/data.pak");
        if (c.brokenPak) WriteTextFile(dir + "/data.pak", "Rar! but not really");
        if (c.script) WriteTextFile(dir + "/script.txt", "duration 200\n");
        PlayerOptions options;
        options.dir = dir;
        DemoSource source;
        std::string error;
        ASSERT_TRUE(source.Resolve(options, &error)) << error;
        // ProbePack runs after Resolve, which has fixed the folder it looks in.
        source.ProbePack();
        EXPECT_EQ(source.HidesLooseScript(), c.hidden) << c.what;
    }
}

}  // namespace
