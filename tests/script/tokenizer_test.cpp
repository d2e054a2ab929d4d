/*
 * Checks the script tokenizer through tables of inputs and expected results: TrimLine and
 * IsCommentLine on raw lines, NextToken splitting, and the ParseInt, ParseFloat, ParseBool and
 * ParseString converters. Tokens calls NextToken until it returns no rest and collects each token,
 * empty ones included. The parse tests seed their output with a sentinel and compare it only when
 * the parse reports success.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "script/tokenizer.h"

namespace {

// Every token NextToken gives until there is no rest, empty ones included.
std::vector<std::string> Tokens(const char* text)
{
    // The token is kept even from the call that returns no rest, so the last token is never lost
    // and empty text gives one empty token.
    std::vector<std::string> out;
    char token[kTokenSize];
    while (text) {
        text = NextToken(text, token, sizeof token);
        out.push_back(token);
    }
    return out;
}

struct TrimCase {
    const char* line;
    const char* trimmed;
    bool comment;
};

TEST(TrimLine, CutsEveryByteUpTo32AndAbove127AtBothEnds)
{
    // TrimLine cuts bytes up to 32 and above 127 from both ends but keeps 127 and inner blanks;
    // IsCommentLine is true for an empty trimmed line or one starting with #, not for # after
    // text.
    const TrimCase cases[] = {
        {"show 0 a 1\r", "show 0 a 1", false},
        {"\nshow 0 a 1\r", "show 0 a 1", false},  // CR LF files: the LF starts the next line
        {" \t show 0 a 1 \t\r", "show 0 a 1", false},
        {"\x80\xff"
         "duration 5\x7f\xa0",
         "duration 5\x7f", false},  // 127 is not blank
        {"\x01\x1f"
         "a b\x1e",
         "a b", false},
        {"a \t b", "a \t b", false},  // inner blanks stay
        {"   \r", "", true},
        {"\n\r", "", true},
        {"# note\r", "# note", true},
        {"   \t# indented note", "# indented note", true},
        {"duration 5 # trailing", "duration 5 # trailing", false},
    };
    for (const TrimCase& c : cases) {
        // TrimLine takes a writable char*, so each case trims its own std::string copy, reached
        // through &copy[0].
        std::string copy = c.line;
        char* t = TrimLine(&copy[0]);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t, c.trimmed) << "line: " << c.line;
        EXPECT_EQ(IsCommentLine(t), c.comment) << "line: " << c.line;
    }
    EXPECT_EQ(TrimLine(nullptr), nullptr);
    EXPECT_TRUE(IsCommentLine(nullptr));
}

struct TokenCase {
    const char* text;
    std::vector<std::string> tokens;
};

TEST(NextToken, SeparatorsQuotesAndBlanks)
{
    // Spaces, commas and semicolons separate, and runs of spaces count as one; quotes keep
    // separators inside a token and stay in it, an unclosed quote runs to the end, and # is no
    // comment here.
    const TokenCase cases[] = {
        {"show 0 a 10", {"show", "0", "a", "10"}},
        {"show 0,a;10", {"show", "0", "a", "10"}},
        {"show    0     a  10", {"show", "0", "a", "10"}},
        // A space then a comma: the comma ends an empty token, the rest goes on.
        {"show 0 ,a 10", {"show", "0", "", "a", "10"}},
        {"show 0,,a", {"show", "0", "", "a"}},
        // A tab is no separator: it glues keyword and parameter.
        {"show\t0 a", {"show\t0", "a"}},
        // Tabs only vanish at the ends of the rest.
        {"a \tb\t", {"a", "b"}},
        {"windowtitle \"My demo, take two; final\"", {"windowtitle", "\"My demo, take two; final\""}},
        {"x\"a b\"y z", {"x\"a b\"y", "z"}},
        {"windowtitle \"open text", {"windowtitle", "\"open text"}},
        {"windowtitle \"", {"windowtitle", "\""}},
        {"a;", {"a", ""}},
        {"a b # note", {"a", "b", "#", "note"}},
        {"", {""}},
        {" \t ", {""}},
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << "text: " << c.text;
}

TEST(NextToken, RestIsNoneWhenTheTokenEndsTheText)
{
    char token[kTokenSize];
    // The rest is null when the token reaches the end of the text, else it starts at the next
    // token; null text gives null and an empty token.
    EXPECT_EQ(NextToken("abc", token, sizeof token), nullptr);
    EXPECT_STREQ(token, "abc");
    const char* rest = NextToken("abc def", token, sizeof token);
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(rest, "def");
    EXPECT_EQ(NextToken(nullptr, token, sizeof token), nullptr);
    EXPECT_STREQ(token, "");
}

TEST(NextToken, TokenOver255CharactersIsFlaggedAndCut)
{
    std::string exact(255, 'x');
    std::string over(256, 'y');
    char token[kTokenSize];
    // Set true first so the call must clear it; 255 characters fit the buffer, 256 do not.
    bool tooLong = true;
    EXPECT_EQ(NextToken(exact.c_str(), token, sizeof token, &tooLong), nullptr);
    EXPECT_FALSE(tooLong);
    EXPECT_EQ(std::string(token), exact);

    std::string text = over + " next";
    // The token is cut to 255 characters and flagged, yet the rest still skips all 256 and starts
    // at next.
    const char* rest = NextToken(text.c_str(), token, sizeof token, &tooLong);
    EXPECT_TRUE(tooLong);
    EXPECT_EQ(strlen(token), 255u);
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(rest, "next");
}

TEST(ParseInt, DigitsAndMinusOnly)
{
    // Only digits and minus signs are accepted and a minus after digits ends the number: "5-3" is
    // 5, a bare "-" is 0; a plus, point, letter or trailing space refuses the token, and values
    // past int32 clamp to its limits.
    struct {
        const char* token;
        bool ok;
        int32_t value;
    } cases[] = {
        {"0", true, 0},
        {"-5", true, -5},
        {"5-3", true, 5},
        {"60000", true, 60000},
        {"007", true, 7},
        {"-", true, 0},
        {"+5", false, 0},
        {"5.0", false, 0},
        {"abc", false, 0},
        {"1e3", false, 0},
        {"5 ", false, 0},
        {"2147483647", true, INT32_MAX},
        {"99999999999", true, INT32_MAX},  // saturates instead of wrapping
        {"-99999999999", true, INT32_MIN},
    };
    for (const auto& c : cases) {
        int32_t v = 12345;
        EXPECT_EQ(ParseInt(c.token, &v), c.ok) << c.token;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.token;
        }
    }
}

TEST(ParseFloat, DigitsMinusAndPointOnly)
{
    // A leading point is accepted and a second point ends the number, so "1.2.3" is 1.2;
    // exponents, a plus and hex are refused.
    struct {
        const char* token;
        bool ok;
        float value;
    } cases[] = {
        {"0.5", true, 0.5f},     {".5", true, 0.5f}, {"-1", true, -1.0f}, {"5", true, 5.0f}, {"1.2.3", true, 1.2f},
        {"-0.25", true, -0.25f}, {"1e3", false, 0},  {"+1", false, 0},    {"abc", false, 0}, {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        float v = 123.0f;
        EXPECT_EQ(ParseFloat(c.token, &v), c.ok) << c.token;
        if (c.ok) {
            EXPECT_FLOAT_EQ(v, c.value) << c.token;
        }
    }
}

TEST(ParseBool, YesOrNoInAnyCase)
{
    struct {
        const char* token;
        bool ok;
        bool value;
    } cases[] = {
        {"yes", true, true},    {"YES", true, true}, {"yEs", true, true},
        {"no", true, false},    {"NO", true, false}, {"1", false, false},
        {"true", false, false}, {"y", false, false}, {"\"yes\"", false, false},
    };
    for (const auto& c : cases) {
        // Seeded with the opposite of the expected value, so a success that wrote nothing would
        // fail.
        bool v = !c.value;
        EXPECT_EQ(ParseBool(c.token, &v), c.ok) << c.token;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.token;
        }
    }
}

TEST(ParseString, QuotedAtBothEnds)
{
    struct {
        const char* token;
        bool ok;
        const char* text;
    } cases[] = {
        {"\"abc\"", true, "abc"},   {"\"\"", true, ""},   {"\"a, b; c\"", true, "a, b; c"},
        {"\"a\"b\"", true, "a\"b"},  // never unescaped
        {"\"", false, ""},           // a lone quote opens a text it never closes
        {"abc", false, ""},         {"\"abc", false, ""}, {"abc\"", false, ""},
    };
    for (const auto& c : cases) {
        // Prefilled so that a success must write the text; only the outer pair of quotes is
        // removed.
        char text[kTokenSize] = "unchanged";
        EXPECT_EQ(ParseString(c.token, text, sizeof text), c.ok) << c.token;
        if (c.ok) {
            EXPECT_STREQ(text, c.text) << c.token;
        }
    }
    // IsLoneQuote tells the single quote, which ParseString refuses, from the empty text, which it
    // accepts.
    EXPECT_TRUE(IsLoneQuote("\""));
    EXPECT_FALSE(IsLoneQuote("\"\""));
}

}  // namespace
