// The editor's project file: what our writer makes reads back the same, a
// hand-written file with the editor's extras reads, and every damaged file
// is refused with its line and reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sync/project_file.h"
#include "tests/sync/case_name.h"

namespace {

// Hands the string's bytes to the reader, so each test can give its XML as text; `error` receives
// the reason when it returns false.
bool Read(const std::string& xml, SyncProject* project, std::string* error)
{
    return ReadSyncProject(reinterpret_cast<const uint8_t*>(xml.data()), xml.size(), project, error);
}

TEST(SyncProjectTest, WrittenProjectReadsBackTheSame)
{
    SyncProject project;
    // A key later sits at row 70000, past these 512 rows, and must still read back, so the rows
    // value does not bound key rows.
    project.rows = 512;
    project.tracks.emplace_back("c:colorR");
    project.tracks.back().SetKey({0, 0.0f, kSyncLinear});
    project.tracks.back().SetKey({16, 1.0f, kSyncStep});
    // A name with XML's special characters, a tab and a two-byte UTF-8 letter, which the writer
    // must escape so that it reads back unchanged.
    project.tracks.emplace_back("odd <name> & \"quotes\"\tand\xc3\xa9");
    project.tracks.back().SetKey({3, 0.1f, kSyncSmooth});
    // A tiny negative value; the exact comparison below needs the writer to print each float so
    // that it parses back to the same float.
    project.tracks.back().SetKey({70000, -3.5e-7f, kSyncRamp});
    project.tracks.back().SetKey({9, 123456.789f, kSyncStep});
    // A track with no keys must still be written and read back.
    project.tracks.emplace_back("empty");

    std::string xml;
    std::string error;
    ASSERT_TRUE(WriteSyncProject(project, &xml, &error)) << error;
    SyncProject back;
    ASSERT_TRUE(Read(xml, &back, &error)) << error << "\n" << xml;
    EXPECT_EQ(back.rows, 512);
    ASSERT_EQ(back.tracks.size(), project.tracks.size());
    for (size_t t = 0; t < back.tracks.size(); ++t) {
        EXPECT_EQ(back.tracks[t].Name(), project.tracks[t].Name());
        ASSERT_EQ(back.tracks[t].Keys().size(), project.tracks[t].Keys().size());
        for (size_t k = 0; k < back.tracks[t].Keys().size(); ++k) {
            EXPECT_EQ(back.tracks[t].Keys()[k].row, project.tracks[t].Keys()[k].row);
            EXPECT_EQ(back.tracks[t].Keys()[k].value, project.tracks[t].Keys()[k].value);
            EXPECT_EQ(back.tracks[t].Keys()[k].interpolation, project.tracks[t].Keys()[k].interpolation);
        }
    }
}

TEST(SyncProjectTest, WriterRefusesNamesXmlCannotCarry)
{
    // A control character, a byte that never occurs in UTF-8, and a UTF-8 lead byte cut off at the
    // end: none of them can stand in an XML document, so writing fails with that reason.
    for (const std::string& name : {std::string("bell\x07"), std::string("\xff"), std::string("cut\xc3")}) {
        SyncProject project;
        project.tracks.emplace_back(name);
        std::string xml;
        std::string error;
        EXPECT_FALSE(WriteSyncProject(project, &xml, &error)) << name;
        EXPECT_NE(error.find("XML cannot carry"), std::string::npos) << error;
    }
}

// As the editor saves it, with bookmarks and things the reader passes over.
const char kHandWritten[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<sync rows="128" editor="2">
  <bookmarks><bookmark row="4"/><bookmark row="32"/></bookmarks>
  <tracks>
    <track name="clear:r" folded="false" color="ff00ff">
      <key row="16" value="1" interpolation="0" comment="x"/>
      <key row="0" value=" 0.5 " interpolation="1"/>
      <note><key row="99" value="oops" interpolation="9"/></note>
    </track>
    <track name="cam:x"/>
    <track name="a&amp;b&#x3a;&#233;"><key row="2" value="-1.25e2" interpolation="3"></key></track>
  </tracks>
  <extra><tracks><track/></tracks></extra>
</sync>
)";

// Checks what the reader passes over: bookmarks, unknown attributes, keys nested in an unknown
// <note>, and a nameless <track> inside <extra>, which the damaged cases show would be refused
// directly under <tracks>. It also checks that the spaces around " 0.5 " are trimmed and that
// named and numeric character references are decoded.
TEST(SyncProjectTest, ReadsAHandWrittenProject)
{
    SyncProject project;
    std::string error;
    ASSERT_TRUE(Read(kHandWritten, &project, &error)) << error;
    EXPECT_EQ(project.rows, 128);
    ASSERT_EQ(project.tracks.size(), 3u);
    EXPECT_EQ(project.tracks[0].Name(), "clear:r");
    ASSERT_EQ(project.tracks[0].Keys().size(), 2u);
    // The file lists row 16 before row 0, yet Keys() come sorted by row.
    EXPECT_EQ(project.tracks[0].Keys()[0].row, 0);
    EXPECT_EQ(project.tracks[0].Keys()[0].value, 0.5f);
    EXPECT_EQ(project.tracks[0].Keys()[0].interpolation, kSyncLinear);
    EXPECT_EQ(project.tracks[0].Keys()[1].row, 16);
    EXPECT_EQ(project.tracks[0].Keys()[1].value, 1.0f);
    EXPECT_TRUE(project.tracks[1].Keys().empty());
    EXPECT_EQ(project.tracks[2].Name(), "a&b:\xc3\xa9");
    ASSERT_EQ(project.tracks[2].Keys().size(), 1u);
    EXPECT_EQ(project.tracks[2].Keys()[0].value, -125.0f);
    EXPECT_EQ(project.tracks[2].Keys()[0].interpolation, kSyncRamp);
    // Linear from 0.5 at row 0 to 1.0 at row 16: halfway, at row 8, gives 0.75.
    EXPECT_NEAR(project.tracks[0].ValueAt(8.0), 0.75, 1e-6);
}

TEST(SyncProjectTest, RowsMayBeLeftOut)
{
    SyncProject project;
    std::string error;
    // With no rows attribute, the count reads as 0.
    ASSERT_TRUE(Read("<sync><tracks/></sync>", &project, &error)) << error;
    EXPECT_EQ(project.rows, 0);
    EXPECT_TRUE(project.tracks.empty());
}

// `message` needs only to appear somewhere in the error, so cases may leave out the line number.
struct DamagedCase {
    const char* what;
    std::string xml;
    const char* message;
};

std::string InTrack(const std::string& keys)
{
    return "<sync rows=\"8\">\n<tracks>\n<track name=\"t\">\n" + keys + "\n</track>\n</tracks>\n</sync>\n";
}

const DamagedCase kDamagedCases[] = {
    {"empty", "", "line 1: no element found"},
    {"not XML", "rows: 128\n", "line 1: syntax error"},
    {"cut short", "<sync rows=\"8\">\n<tracks>\n<track name=\"t\">", "line 3: no element found"},
    {"wrong nesting", "<sync><tracks></sync></tracks>", "line 1: mismatched tag"},
    {"another root", "<rocket/>", "line 1: <rocket> where a sync project has <sync>"},
    {"rows not a number", "<sync rows=\"many\"/>", "line 1: <sync> rows=\"many\" is not a whole number in range"},
    {"negative rows", "<sync rows=\"-4\"/>", "line 1: <sync> rows=\"-4\" is negative"},
    {"track outside tracks", "<sync>\n<track name=\"t\"/></sync>", "line 2: <track> outside <tracks>"},
    {"key outside a track", "<sync><tracks>\n\n<key row=\"1\" value=\"1\" interpolation=\"0\"/></tracks></sync>",
     "line 3: <key> outside a <track>"},
    {"track without a name", "<sync><tracks><track/></tracks></sync>", "line 1: <track> without a name"},
    {"track with an empty name", "<sync><tracks><track name=\"\"/></tracks></sync>", "<track> without a name"},
    {"track twice", "<sync><tracks><track name=\"a\"/>\n<track name=\"a\"/></tracks></sync>",
     "line 2: track \"a\" appears twice"},
    {"key without a row", InTrack("<key value=\"1\" interpolation=\"0\"/>"),
     "line 4: <key> without a \"row\" attribute"},
    {"key without a value", InTrack("<key row=\"1\" interpolation=\"0\"/>"), "<key> without a \"value\" attribute"},
    {"key without an interpolation", InTrack("<key row=\"1\" value=\"2\"/>"),
     "<key> without a \"interpolation\" attribute"},
    {"fractional row", InTrack("<key row=\"1.5\" value=\"1\" interpolation=\"0\"/>"),
     "<key> row=\"1.5\" is not a whole number in range"},
    {"row out of range", InTrack("<key row=\"4294967296\" value=\"1\" interpolation=\"0\"/>"),
     "row=\"4294967296\" is not a whole number in range"},
    {"value not a number", InTrack("<key row=\"1\" value=\"bright\" interpolation=\"0\"/>"),
     "<key> value=\"bright\" is not a number"},
    {"value with trailing text", InTrack("<key row=\"1\" value=\"1.5x\" interpolation=\"0\"/>"),
     "value=\"1.5x\" is not a number"},
    {"value not finite", InTrack("<key row=\"1\" value=\"nan\" interpolation=\"0\"/>"),
     "line 4: key at row 1 has a value that is not a finite number"},
    {"value too large for a float", InTrack("<key row=\"1\" value=\"1e39\" interpolation=\"0\"/>"),
     "key at row 1 has a value that is not a finite number"},
    {"interpolation above 3", InTrack("<key row=\"2\" value=\"1\" interpolation=\"4\"/>"),
     "line 4: key at row 2 has an interpolation above 3"},
    {"negative interpolation", InTrack("<key row=\"2\" value=\"1\" interpolation=\"-1\"/>"),
     "key at row 2 has a negative interpolation"},
    {"interpolation not a number", InTrack("<key row=\"2\" value=\"1\" interpolation=\"linear\"/>"),
     "interpolation=\"linear\" is not a whole number in range"},
    {"row keyed twice",
     InTrack("<key row=\"3\" value=\"1\" interpolation=\"0\"/>\n<key row=\"3\" value=\"2\" interpolation=\"1\"/>"),
     "line 6: track \"t\" has two keys at row 3"},
    {"entity declarations",
     "<?xml version=\"1.0\"?>\n<!DOCTYPE sync [\n<!ENTITY a \"aaaaaaaaaa\">\n<!ENTITY b \"&a;&a;&a;&a;&a;\">\n]>\n"
     "<sync><tracks><track name=\"&b;\"/></tracks></sync>",
     "line 3: declares the entity \"a\", which a project never holds"},
    {"bytes after the end", "<sync/>\n<sync/>", "line 2: junk after document element"},
};

class SyncDamagedProjectTest : public ::testing::TestWithParam<DamagedCase> {};

// The project starts with a stale track, so the test also checks that a refused read leaves no
// tracks, old or partial.
TEST_P(SyncDamagedProjectTest, IsRefusedWithItsLineAndReason)
{
    SyncProject project;
    project.tracks.emplace_back("stale");
    std::string error;
    EXPECT_FALSE(Read(GetParam().xml, &project, &error)) << GetParam().what;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << GetParam().what << ": " << error;
    EXPECT_TRUE(project.tracks.empty()) << GetParam().what;
}

// NameByWhat turns each `what` into the test's name, for example "track twice" into TrackTwice.
INSTANTIATE_TEST_SUITE_P(Cases, SyncDamagedProjectTest, ::testing::ValuesIn(kDamagedCases), NameByWhat());

}  // namespace
