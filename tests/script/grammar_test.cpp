/*
 * Checks the script grammar table, whose rows pair an opcode and a keyword with parameter types,
 * and FindGrammarRow, which looks a keyword up without regard to case and matches only the whole
 * keyword.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/grammar.h"

namespace {

// The table read row by row, as the compiler walks it.
std::vector<std::string> Rows()
{
    std::vector<std::string> rows;
    for (int r = 0; r < kGrammarRowCount; ++r) {
        const GrammarRow& g = kGrammar[r];
        std::string row = std::to_string(static_cast<int>(g.opcode)) + " " + g.keyword;
        // Every row must keep its count within kMaxParameters, because the loop below reads that
        // many entries of types.
        EXPECT_LE(g.count, kMaxParameters);
        for (int i = 0; i < g.count; ++i)
            row += std::string(" ") + ParamTypeName(g.types[i]);
        rows.push_back(row);
    }
    return rows;
}

TEST(Grammar, RowsInTableOrder)
{
    // Row order is not opcode order: start, opcode 12, sits between music and loadtexture, so this
    // list pins where each row stands.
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
        "14 tempo float int",
        "15 synctrack fx str",
    };
    EXPECT_EQ(Rows(), expected);
}

TEST(Grammar, FindsKeywordsWithoutRegardToCase)
{
    const GrammarRow* row = FindGrammarRow("SLIDE");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->opcode, kOpSlide);
    EXPECT_EQ(static_cast<int>(row->opcode), 11);
    EXPECT_STREQ(row->keyword, "slide");
    ASSERT_EQ(row->count, 6);
    EXPECT_EQ(row->types[1], kTypeFx);
    EXPECT_EQ(row->types[5], kTypeInt);

    row = FindGrammarRow("Start");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(static_cast<int>(row->opcode), 12);
    row = FindGrammarRow("timer");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(static_cast<int>(row->opcode), 13);

    // Text after the keyword, a number, an empty string and a longer word all give null, so there
    // is no prefix match.
    EXPECT_EQ(FindGrammarRow("show\t0"), nullptr);
    EXPECT_EQ(FindGrammarRow("-1"), nullptr);
    EXPECT_EQ(FindGrammarRow(""), nullptr);
    EXPECT_EQ(FindGrammarRow("windowtitles"), nullptr);
}

}  // namespace
