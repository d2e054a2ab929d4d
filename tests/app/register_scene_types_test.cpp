#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/register_scene_types.h"
#include "core/scene_type_info.h"

namespace {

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
