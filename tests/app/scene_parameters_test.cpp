/*
 * Checks that the parameter rows the code gives each scene type match the tables in
 * docs/script.md, and that every type the player registers has both a row set and a docs section.
 * The docs are parsed into one string per parameter, built the same way as from the code's rows,
 * so two sets compare with a single equality.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "app/register_scene_types.h"
#include "core/scene.h"
#include "core/scene_parameters.h"
#include "core/scene_registry.h"

namespace {

// "name kind setup command", as the docs' parameter tables and the code's
// rows both give it.
using Rows = std::set<std::string>;

// Flags become words: Row("texture", true, true, false) gives "texture text setup".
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
        // Lines before the first heading, and lines that are not table rows starting with a
        // backticked name, are skipped.
        if (type.empty() || line.rfind("| `", 0) != 0) continue;
        std::vector<std::string> cells;
        // Dropping the leading bar makes the names the first cell: " `a`, `b` | number | yes | no
        // |" splits into four cells, and getline yields no empty cell after the trailing bar.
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
        // Each pass takes the name between a pair of backticks, then jumps past the closing one to
        // the next opening one, so "`a`, `b`" gives rows for a and b.
        for (size_t p = names.find('`'); p != std::string::npos; p = names.find('`', names.find('`', p + 1) + 1)) {
            size_t e = names.find('`', p + 1);
            types[type].insert(Row(names.substr(p + 1, e - p - 1), text, setup, command));
        }
    }
    return types;
}

TEST(SceneParameters, DocsAndTableAgree)
{
    std::map<std::string, Rows> docs = DocumentedTypes();
    ASSERT_FALSE(docs.empty());
    int compared = 0;
    for (int i = 0; i < kSceneTypeInfoCount; ++i) {
        const SceneTypeInfo& t = kSceneTypeInfo[i];
        Rows rows;
        for (int k = 0; k < kMaxSceneParameters && t.parameters[k].name; ++k) {
            const SceneParameter& p = t.parameters[k];
            // Setup and command are read as separate bits of slots, so a parameter read in both
            // gets both words.
            rows.insert(
                Row(p.name, p.kind != kValueNumber, (p.slots & kSetupOnly) != 0, (p.slots & kCommandOnly) != 0));
        }
        auto documented = docs.find(t.typeName);
        if (documented == docs.end()) continue;  // not written up yet
        EXPECT_EQ(documented->second, rows) << t.typeName;
        ++compared;
    }
    // Skipped types must not hide a broken parser, so at least six have to be compared.
    EXPECT_GE(compared, 6);
}

TEST(SceneParameters, EveryRegisteredTypeHasARowAndDocs)
{
    ResetSceneRegistry();
    RegisterSceneTypes();
    std::map<std::string, Rows> docs = DocumentedTypes();
    for (int i = 1; i <= g_sceneRegistry.count && i < kRegistrySize; ++i) {
        const char* name = g_sceneRegistry.entries[i].typeName;
        EXPECT_NE(FindSceneTypeInfo(name), nullptr) << name;
        EXPECT_TRUE(docs.count(name)) << name << " has no section in docs/script.md";
    }
    ResetSceneRegistry();
    EXPECT_EQ(kSceneTypeInfoCount, 12);
    // Type and parameter lookups ignore letter case, yet a misspelling finds nothing.
    EXPECT_NE(FindSceneParameter(*FindSceneTypeInfo("quad"), "ALPHA"), nullptr);
    EXPECT_EQ(FindSceneParameter(*FindSceneTypeInfo("Quad"), "alpah"), nullptr);
}

}  // namespace
