#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "script/grammar.h"

namespace {

// The table read row by row, as the compiler walks it.
std::vector<std::string> Rows()
{
    std::vector<std::string> rows;
    const char* const* p = kGrammar;
    while (atoi(p[0]) != -1) {
        std::string row = std::string(p[0]) + " " + p[1];
        int count = atoi(p[2]);
        EXPECT_LE(count, kMaxParameters);
        for (int i = 0; i < count; ++i) row += std::string(" ") + p[3 + i];
        rows.push_back(row);
        p += 3 + count;
    }
    return rows;
}

TEST(Grammar, RowsInTableOrderEndingWithMinusOne)
{
    const std::vector<std::string> expected = {
        "0 windowtitle str",
        "1 windowsize int int",
        "2 fullscreen bool",
        "3 duration int",
        "4 music str bool",
        "12 start int",
        "5 loadtexture str str bool bool bool",
        "6 declare str str",
        "7 setup fx str var",
        "8 show int fx int",
        "9 hide int fx",
        "10 command int fx str var",
        "11 slide int fx str float float int",
        "13 timer int fx int",
    };
    EXPECT_EQ(Rows(), expected);
}

TEST(Grammar, FindsKeywordsWithoutRegardToCase)
{
    GrammarRow row;
    ASSERT_TRUE(FindGrammarRow("SLIDE", &row));
    EXPECT_EQ(row.opcode, 11);
    EXPECT_STREQ(row.keyword, "slide");
    ASSERT_EQ(row.count, 6);
    EXPECT_STREQ(row.types[1], "fx");
    EXPECT_STREQ(row.types[5], "int");

    ASSERT_TRUE(FindGrammarRow("Start", &row));
    EXPECT_EQ(row.opcode, 12);
    ASSERT_TRUE(FindGrammarRow("timer", &row));
    EXPECT_EQ(row.opcode, 13);

    EXPECT_FALSE(FindGrammarRow("show\t0", &row));
    EXPECT_FALSE(FindGrammarRow("-1", &row));
    EXPECT_FALSE(FindGrammarRow("", &row));
    EXPECT_FALSE(FindGrammarRow("windowtitles", &row));
}

}  // namespace
