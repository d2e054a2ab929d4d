/*
 * Builds a small table-driven scene, Gauge, and checks how TableScene routes values through its
 * parameter table kGaugeType. Each row fixes a value kind, number or texture text, and the lines
 * that may set it: setup, command or both. A value whose name, kind or line matches no row leaves
 * the scene unchanged. The tests check this routing, that text is cut to its fixed-size field, and
 * that SetSceneParameter and FindSceneParameter report on the same table directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

    // Eight bytes, so a stored text keeps at most seven characters plus its terminator.
    char label[8];
    char guard[8];  // right after the label: a cut text never reaches it
    float level;    // setup lines only
    float boost;    // command lines only
    float scaled;   // as given by a setup, doubled by a command
};

// Shows that a row's setter hears which line called it: given 0.25, a setup line stores 0.25 and a
// command line stores 0.5.
void SetScaled(Scene& scene, SceneLine line, float value)
{
    static_cast<Gauge&>(scene).scaled = line == kSetupLine ? value : 2 * value;
}

// Row order matters: the last test expects boost to be parameters[2].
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
    // Each case gets a fresh Gauge with known values, so a stray write by any row shows up as a
    // changed field.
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
        // The entry point returns 0 in every case, even for unknown names and mismatched kinds, so
        // only the field comparison below tells whether the value was taken.
        EXPECT_EQ(result, 0) << c.what;
        // g.label becomes a std::string up to its terminator, so the text is compared, not the
        // bytes after it.
        EXPECT_EQ((GaugeState{g.label, g.level, g.boost, g.scaled}), c.expected) << c.what;
    }
}

TEST(TableScene, TextIsCutAtItsField)
{
    Gauge g;
    // Filling guard with '#' makes any write past label's eight bytes visible.
    memset(g.guard, '#', sizeof g.guard);
    g.SetupString("label", "abcdefghijklmnop");
    // The 16-character text keeps its first seven characters; the eighth byte holds the
    // terminator.
    EXPECT_STREQ(g.label, "abcdefg");
    EXPECT_EQ(std::string(g.guard, sizeof g.guard), std::string(sizeof g.guard, '#'));
}

TEST(SceneTypeInfo, SetSceneParameterTellsWhetherARowTookTheValue)
{
    Gauge g;
    EXPECT_TRUE(SetSceneParameter(kGaugeType, g, kSetupLine, "level", 4.0f));
    EXPECT_FLOAT_EQ(g.level, 4);
    // A setup-only row refuses a command line, a number row refuses text, and an unknown name
    // finds no row; each returns false and level stays 4.
    EXPECT_FALSE(SetSceneParameter(kGaugeType, g, kCommandLine, "level", 6.0f));
    EXPECT_FALSE(SetSceneParameter(kGaugeType, g, kSetupLine, "level", "6"));
    EXPECT_FALSE(SetSceneParameter(kGaugeType, g, kSetupLine, "nothing", 6.0f));
    EXPECT_FLOAT_EQ(g.level, 4);
    EXPECT_TRUE(SetSceneParameter(kGaugeType, g, kCommandLine, "label", "x"));
    EXPECT_STREQ(g.label, "x");
    // The lookup ignores case and returns the row itself, so the pointer must equal the table's
    // third entry; a near-miss name gives nullptr.
    EXPECT_EQ(FindSceneParameter(kGaugeType, "BOOST"), &kGaugeType.parameters[2]);
    EXPECT_EQ(FindSceneParameter(kGaugeType, "boots"), nullptr);
}

}  // namespace
