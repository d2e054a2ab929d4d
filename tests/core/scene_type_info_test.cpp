#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "app/register_scene_types.h"
#include "base/name.h"
#include "core/scene.h"
#include "core/scene_type_info.h"
#include "core/table_scene.h"

namespace {

// A scene with a parameter of each sort, to watch its table at work.
class Gauge : public TableScene {
public:
    int32_t Init(int32_t, FileSystem*) override { return 0; }
    int32_t Render(int32_t) override { return 1; }
    const SceneTypeInfo& Type() const override;

    char label[8];
    char guard[8];  // right after the label: a cut text never reaches it
    float level;    // setup lines only
    float boost;    // command lines only
    float scaled;   // as given by a setup, doubled by a command
};

void SetScaled(Scene& scene, SceneLine line, float value)
{
    static_cast<Gauge&>(scene).scaled = line == kSetupLine ? value : 2 * value;
}

constexpr SceneTypeInfo kGaugeType = {"Gauge",
                                      {
                                          TextureRow("label", kSetupAndCommand, StoreTextureName<&Gauge::label>),
                                          NumberRow("level", kSetupOnly, StoreNumber<&Gauge::level>),
                                          NumberRow("boost", kCommandOnly, StoreNumber<&Gauge::boost>),
                                          NumberRow("scaled", kSetupAndCommand, SetScaled),
                                      },
                                      {},
                                      {},
                                      {}};

const SceneTypeInfo& Gauge::Type() const { return kGaugeType; }

struct GaugeState {
    std::string label;
    float level, boost, scaled;
    bool operator==(const GaugeState& o) const
    {
        return label == o.label && level == o.level && boost == o.boost && scaled == o.scaled;
    }
};

std::ostream& operator<<(std::ostream& out, const GaugeState& s)
{
    return out << "{\"" << s.label << "\", " << s.level << ", " << s.boost << ", " << s.scaled << "}";
}

TEST(TableScene, EachValueGoesWhereItsRowSendsItAndNowhereElse)
{
    enum Slot { kSetupFloat, kSetupString, kCommandFloat, kCommandString };
    struct Case {
        const char* what;
        Slot slot;
        const char* name;
        float number;
        const char* text;
        GaugeState expected;  // from {"dial", 1, 2, 3}
    } cases[] = {
        {"setup number", kSetupFloat, "level", 5, nullptr, {"dial", 5, 2, 3}},
        {"name in any case", kSetupFloat, "LeVeL", 5, nullptr, {"dial", 5, 2, 3}},
        {"setup-only name from a command", kCommandFloat, "level", 5, nullptr, {"dial", 1, 2, 3}},
        {"command number", kCommandFloat, "boost", 5, nullptr, {"dial", 1, 5, 3}},
        {"command-only name from a setup", kSetupFloat, "boost", 5, nullptr, {"dial", 1, 2, 3}},
        {"number row given a text", kSetupString, "level", 0, "5", {"dial", 1, 2, 3}},
        {"text row given a number", kCommandFloat, "label", 5, nullptr, {"dial", 1, 2, 3}},
        {"setup text", kSetupString, "label", 0, "knob", {"knob", 1, 2, 3}},
        {"command text", kCommandString, "LABEL", 0, "knob", {"knob", 1, 2, 3}},
        {"unknown name", kSetupFloat, "levels", 5, nullptr, {"dial", 1, 2, 3}},
        {"unknown text name", kCommandString, "labels", 0, "knob", {"dial", 1, 2, 3}},
        {"the setter hears a setup", kSetupFloat, "scaled", 0.25f, nullptr, {"dial", 1, 2, 0.25f}},
        {"the setter hears a command", kCommandFloat, "scaled", 0.25f, nullptr, {"dial", 1, 2, 0.5f}},
    };
    for (const Case& c : cases) {
        Gauge g;
        CopyName(g.label, sizeof g.label, "dial");
        g.level = 1;
        g.boost = 2;
        g.scaled = 3;
        int32_t result = -1;
        switch (c.slot) {
            case kSetupFloat:
                result = g.SetupFloat(c.name, c.number);
                break;
            case kSetupString:
                result = g.SetupString(c.name, c.text);
                break;
            case kCommandFloat:
                result = g.CommandFloat(c.name, c.number);
                break;
            case kCommandString:
                result = g.CommandString(c.name, c.text);
                break;
        }
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_EQ((GaugeState{g.label, g.level, g.boost, g.scaled}), c.expected) << c.what;
    }
}

TEST(TableScene, TextIsCutAtItsField)
{
    Gauge g;
    memset(g.guard, '#', sizeof g.guard);
    g.SetupString("label", "abcdefghijklmnop");
    EXPECT_STREQ(g.label, "abcdefg");
    EXPECT_EQ(std::string(g.guard, sizeof g.guard), std::string(sizeof g.guard, '#'));
}

TEST(SceneTypeInfo, SetSceneParameterTellsWhetherARowTookTheValue)
{
    Gauge g;
    EXPECT_TRUE(SetSceneParameter(kGaugeType, g, kSetupLine, "level", 4.0f));
    EXPECT_FLOAT_EQ(g.level, 4);
    EXPECT_FALSE(SetSceneParameter(kGaugeType, g, kCommandLine, "level", 6.0f));
    EXPECT_FALSE(SetSceneParameter(kGaugeType, g, kSetupLine, "level", "6"));
    EXPECT_FALSE(SetSceneParameter(kGaugeType, g, kSetupLine, "nothing", 6.0f));
    EXPECT_FLOAT_EQ(g.level, 4);
    EXPECT_TRUE(SetSceneParameter(kGaugeType, g, kCommandLine, "label", "x"));
    EXPECT_STREQ(g.label, "x");
    EXPECT_EQ(FindSceneParameter(kGaugeType, "BOOST"), &kGaugeType.parameters[2]);
    EXPECT_EQ(FindSceneParameter(kGaugeType, "boots"), nullptr);
}

// Every row can be applied: its setter fits its kind, its lines are some of
// setup and command, and no two rows of a type share a name (the second
// could never be reached).
TEST(SceneTypeList, EveryRowIsWellFormed)
{
    for (int i = 0; i < kSceneTypeListCount; ++i) {
        const SceneTypeInfo& type = *kSceneTypeList[i].type;
        SCOPED_TRACE(type.typeName);
        int rows = 0;
        for (int k = 0; k < kMaxSceneParameters && type.parameters[k].name; ++k) {
            const SceneParameter& p = type.parameters[k];
            SCOPED_TRACE(p.name);
            ++rows;
            EXPECT_EQ(FindSceneParameter(type, p.name), &p);
            EXPECT_TRUE(p.slots == kSetupOnly || p.slots == kCommandOnly || p.slots == kSetupAndCommand);
            if (p.kind == kValueNumber) {
                EXPECT_NE(p.setNumber, nullptr);
                EXPECT_EQ(p.setText, nullptr);
            } else {
                EXPECT_EQ(p.setNumber, nullptr);
                EXPECT_NE(p.setText, nullptr);
            }
        }
        EXPECT_GT(rows, 0);
    }
}

// "name kind setup command", as the docs' parameter tables and the code's
// rows both give it.
using Rows = std::set<std::string>;

std::string Row(const std::string& name, bool text, bool setup, bool command)
{
    return name + (text ? " text" : " number") + (setup ? " setup" : "") + (command ? " command" : "");
}

// The parameter table under each "### Type" heading of docs/script.md.
std::map<std::string, Rows> DocumentedTypes()
{
    std::ifstream in(std::string(QUORVEX_SOURCE_DIR) + "/docs/script.md");
    std::map<std::string, Rows> types;
    std::string line, type;
    while (std::getline(in, line)) {
        if (line.rfind("### ", 0) == 0) {
            type = line.substr(4);
            continue;
        }
        if (type.empty() || line.rfind("| `", 0) != 0) continue;
        std::vector<std::string> cells;
        std::stringstream ss(line.substr(1));
        std::string cell;
        while (std::getline(ss, cell, '|'))
            cells.push_back(cell);
        if (cells.size() < 4) continue;
        auto trim = [](std::string s) {
            s.erase(0, s.find_first_not_of(' '));
            s.erase(s.find_last_not_of(' ') + 1);
            return s;
        };
        const bool text = trim(cells[1]) == "text";
        const bool setup = trim(cells[2]) == "yes";
        const bool command = trim(cells[3]) == "yes";
        // "`a`, `b`": one row per name.
        std::string names = cells[0];
        for (size_t p = names.find('`'); p != std::string::npos; p = names.find('`', names.find('`', p + 1) + 1)) {
            size_t e = names.find('`', p + 1);
            types[type].insert(Row(names.substr(p + 1, e - p - 1), text, setup, command));
        }
    }
    return types;
}

TEST(SceneTypeList, DocsGiveEveryTypeWithTheRowsOfItsTable)
{
    std::map<std::string, Rows> docs = DocumentedTypes();
    ASSERT_FALSE(docs.empty());
    for (int i = 0; i < kSceneTypeListCount; ++i) {
        const SceneTypeInfo& t = *kSceneTypeList[i].type;
        Rows rows;
        for (int k = 0; k < kMaxSceneParameters && t.parameters[k].name; ++k) {
            const SceneParameter& p = t.parameters[k];
            rows.insert(
                Row(p.name, p.kind != kValueNumber, (p.slots & kSetupOnly) != 0, (p.slots & kCommandOnly) != 0));
        }
        auto documented = docs.find(t.typeName);
        ASSERT_NE(documented, docs.end()) << t.typeName << " has no section in docs/script.md";
        EXPECT_EQ(documented->second, rows) << t.typeName;
    }
}

}  // namespace
