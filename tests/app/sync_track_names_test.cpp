// The tracks a script offers the sync editor, and what --check says of a
// track name that drives nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/register_scene_types.h"
#include "app/sync_tracks.h"
#include "core/scene_registry.h"

namespace {

using Names = std::vector<std::string>;

// The player registers its types before it reads a script; so do these.
SyncTrackNames Read(const std::string& script)
{
    // Resetting first means each read sees only the types RegisterSceneTypes adds, whatever an
    // earlier call left in the registry.
    ResetSceneRegistry();
    RegisterSceneTypes();
    return ReadSyncTrackNames(reinterpret_cast<const unsigned char*>(script.data()),
                              static_cast<uint32_t>(script.size()));
}

TEST(SyncTrackNamesTest, EveryNumberCommandLinesSetByDefault)
{
    // The script mixes a CRLF line ending, a "#" line whose declare adds no "hidden" tracks, and
    // an undeclared type "Nope" that yields nothing.
    const SyncTrackNames names = Read(
        "declare \"Clear\" \"c\"\r\n# declare \"Clear\" \"hidden\"\n"
        "declare \"TorusRing\" \"rings\"\ndeclare \"Nope\" \"x\"\ndeclare \"Fader\" \"flash\"\n");
    // Twelve names: five from c, three from rings and four from flash, in declaration order and
    // grouped by instance.
    const Names all = {"c:colorR",     "c:colorG",     "c:colorB",     "c:colorbuffer", "c:zbuffer",    "rings:speed1",
                       "rings:speed2", "rings:speed3", "flash:colorR", "flash:colorG",  "flash:colorB", "flash:value"};
    EXPECT_EQ(names.all, all);
    // With no synctrack lines, every track is asked for.
    EXPECT_EQ(names.asked, all);
    // A script that declares nothing offers no tracks.
    EXPECT_TRUE(Read("windowtitle \"none\"\n").all.empty());
}

TEST(SyncTrackNamesTest, SyncTrackLinesNarrowWhatIsAsked)
{
    // The comma after the instance still counts, while a bare "synctrack c" with no parameter adds
    // nothing.
    const SyncTrackNames names =
        Read("declare \"Clear\" \"c\"\nsynctrack c \"colorG\"\nsynctrack c, \"colorR\"\nsynctrack c\n");
    EXPECT_EQ(names.asked, Names({"c:colorG", "c:colorR"}));
    // Narrowing what is asked leaves all five tracks of c in all.
    EXPECT_EQ(names.all.size(), 5u);
}

TEST(SyncTrackNamesTest, WhyANameDrivesNothing)
{
    const Names known = {"c:colorR", "c:colorG"};
    // An empty result means the name drives a track.
    EXPECT_EQ(SyncTrackNameProblem("c:colorR", known), "");
    EXPECT_EQ(SyncTrackNameProblem("c:alpha", known),
              "track \"c:alpha\": instance c has no number parameter \"alpha\" that command lines set");
    EXPECT_EQ(SyncTrackNameProblem("d:colorR", known), "track \"d:colorR\": no declared instance is named d");
    // A name with no colon gets its own message before any instance or parameter is looked up.
    EXPECT_EQ(SyncTrackNameProblem("colorR", known),
              "track \"colorR\" is not named INSTANCE:parameter, so it drives nothing");
}

}  // namespace
