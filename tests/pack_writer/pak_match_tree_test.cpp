// The binary-tree match finder against a plain search of every earlier
// position: it must report real matches, the nearest one of each length,
// and the same list as an unlimited walk of the hash chains.
#include <gtest/gtest.h>

#include <string>

#include "pack_writer/match_finder.h"
#include "pack_writer/rar20_codes.h"
#include "tests/support/pak_corpus.h"

using namespace paktest;

namespace {

using Match = MatchFinder::Match;
constexpr int kUnlimited = 1 << 30;

// Few symbols with a skew, so that most positions have many matches of
// many lengths.
Bytes SmallAlphabet(size_t size, uint32_t seed)
{
    Bytes b(size);
    uint32_t s = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        s = s * 1103515245u + 12345u;
        const uint32_t r = (s >> 16) & 0xFF;
        b[i] = static_cast<uint8_t>(r < 150 ? 'a' : r < 220 ? 'b' : r < 250 ? 'c' : 'd');
    }
    return b;
}

// Stretches copied from earlier on, some changed by a byte, over a text.
Bytes Repeats(size_t size, uint32_t seed)
{
    Bytes b = Text(size, seed);
    uint32_t s = seed;
    for (size_t at = 2000; at + 600 < size; at += 700) {
        s = s * 1103515245u + 12345u;
        const size_t from = (s >> 8) % (at - 300);
        const size_t len = 4 + (s >> 20) % 500;
        for (size_t k = 0; k < len; ++k)
            b[at + k] = b[from + k];
        if (len > 40) b[at + len / 2] ^= 1;
    }
    return b;
}

uint32_t Common(const Bytes& d, size_t a, size_t b, uint32_t limit)
{
    uint32_t n = 0;
    while (n < limit && d[a + n] == d[b + n])
        ++n;
    return n;
}

uint32_t Limit(const Bytes& d, size_t pos) { return rar20::StepLimit(d.size() - pos); }

std::string Show(const std::vector<Match>& v)
{
    std::string s;
    for (const Match& m : v)
        s += " (" + std::to_string(m.length) + "," + std::to_string(m.distance) + ")";
    return s;
}

bool Same(const std::vector<Match>& a, const std::vector<Match>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].length != b[i].length || a[i].distance != b[i].distance) return false;
    }
    return true;
}

// Searches at the positions `searched` picks (the others are only inserted)
// with both kinds of finder; calls check(pos, treeList, chainList).
template <typename Pick, typename Check>
void SearchBoth(const Bytes& d, int depth, Pick searched, Check check)
{
    MatchFinder tree(d.data(), d.size(), true);
    MatchFinder chain(d.data(), d.size(), false);
    std::vector<Match> t, c;
    for (size_t pos = 0; pos < d.size(); ++pos) {
        if (!searched(pos)) continue;
        tree.InsertUpTo(pos);
        chain.InsertUpTo(pos);
        tree.All(pos, depth, 258, &t);
        // The tree only stops at the longest length there is.
        chain.All(pos, kUnlimited, rar20::kMaxStepLength + 1, &c);
        check(pos, t, c);
    }
}

struct Input {
    const char* name;
    Bytes data;
};

std::vector<Input> Inputs()
{
    Bytes runs(9000, 'z');
    for (size_t i = 0; i < runs.size(); i += 777)
        runs[i] = 'y';
    return {{"small alphabet", SmallAlphabet(6000, 1)},
            {"repeats", Repeats(12000, 2)},
            {"binary", Binary(10000, 3)},
            {"runs", runs}};
}

}  // namespace

TEST(PackMatchTree, ReportsTheNearestMatchOfEachLength)
{
    for (const Input& in : Inputs()) {
        const Bytes& d = in.data;
        int failures = 0;
        size_t reported = 0;
        SearchBoth(
            d, kUnlimited, [](size_t) { return true; },
            [&](size_t pos, const std::vector<Match>& t, const std::vector<Match>&) {
                const uint32_t limit = Limit(d, pos);
                uint32_t longest = 0;  // longest codable match anywhere before
                for (size_t dist = 1; dist <= pos; ++dist) {
                    const uint32_t n = Common(d, pos - dist, pos, limit);
                    if (n >= 4 && n >= rar20::MinNewMatch(static_cast<uint32_t>(dist)) && n > longest) longest = n;
                }
                reported += t.size();
                uint32_t prev = 0;
                for (const Match& m : t) {
                    bool ok = m.distance >= 1 && m.distance <= pos && m.length > prev && m.length <= limit &&
                              Common(d, pos - m.distance, pos, limit) == m.length;
                    // No nearer position matches as far.
                    for (uint32_t nearer = 1; ok && nearer < m.distance; ++nearer)
                        ok = Common(d, pos - nearer, pos, m.length) < m.length;
                    prev = m.length;
                    if (!ok && ++failures <= 5) ADD_FAILURE() << in.name << " at " << pos << ":" << Show(t);
                }
                if (longest > 0 && prev != longest && ++failures <= 5)
                    ADD_FAILURE() << in.name << " at " << pos << ": longest " << longest << ", found" << Show(t);
            });
        EXPECT_GT(reported, d.size() / 2) << in.name << ": too few matches to say anything";
    }
}

TEST(PackMatchTree, GivesWhatAnUnlimitedChainWalkGives)
{
    // Every position searched, or only some (the rest inserted on the way,
    // as the parser skips the inside of long matches).
    const struct {
        const char* name;
        bool (*searched)(size_t);
    } patterns[] = {
        {"every position", [](size_t) { return true; }},
        {"some positions", [](size_t p) { return (p * 7) % 5 < 2 || (p / 300) % 3 == 0; }},
    };
    for (const Input& in : Inputs()) {
        for (const auto& pattern : patterns) {
            int failures = 0;
            size_t lists = 0;
            SearchBoth(in.data, kUnlimited, pattern.searched,
                       [&](size_t pos, const std::vector<Match>& t, const std::vector<Match>& c) {
                           lists += !c.empty();
                           if (!Same(t, c) && ++failures <= 5)
                               ADD_FAILURE() << in.name << ", " << pattern.name << " at " << pos << ": tree" << Show(t)
                                             << ", chain" << Show(c);
                       });
            EXPECT_GT(lists, 100u) << in.name << ", " << pattern.name;
        }
    }
}

TEST(PackMatchTree, ShallowSearchesStillReportRealMatches)
{
    for (const Input& in : Inputs()) {
        const Bytes& d = in.data;
        int failures = 0;
        size_t longestFound = 0;
        SearchBoth(
            d, 3, [](size_t) { return true; },
            [&](size_t pos, const std::vector<Match>& t, const std::vector<Match>&) {
                uint32_t prev = 0;
                for (const Match& m : t) {
                    const bool ok = m.distance >= 1 && m.distance <= pos && m.length > prev &&
                                    m.length >= rar20::MinNewMatch(m.distance) &&
                                    Common(d, pos - m.distance, pos, Limit(d, pos)) >= m.length;
                    prev = m.length;
                    if (!ok && ++failures <= 5) ADD_FAILURE() << in.name << " at " << pos << ":" << Show(t);
                }
                if (prev > longestFound) longestFound = prev;
            });
        EXPECT_GE(longestFound, 8u) << in.name;
    }
}

TEST(PackMatchTree, NothingFromBeyondTheWindow)
{
    // A random stretch, a long flat run, and the stretch again more than
    // the window's length after it: the copy must not reach back to it.
    Bytes d = Binary(40000, 7);
    const Bytes head(d.begin(), d.begin() + 20000);
    d.resize(rar20::kMaxDistance + 30000, 0);
    d.insert(d.end(), head.begin(), head.end());
    const size_t copyAt = d.size() - head.size();
    int failures = 0;
    size_t inCopy = 0, matched = 0;
    SearchBoth(
        d, 256, [&](size_t p) { return p < 50000 || p >= copyAt; },
        [&](size_t pos, const std::vector<Match>& t, const std::vector<Match>& c) {
            for (const Match& m : t) {
                if ((m.distance > rar20::kMaxDistance || Common(d, pos - m.distance, pos, m.length) != m.length) &&
                    ++failures <= 5)
                    ADD_FAILURE() << "at " << pos << ":" << Show(t);
            }
            if (pos >= copyAt) {
                ++inCopy;
                matched += !t.empty();
                if (!Same(t, c) && ++failures <= 5)
                    ADD_FAILURE() << "at " << pos << ": tree" << Show(t) << ", chain" << Show(c);
            }
        });
    EXPECT_EQ(inCopy, head.size());
    EXPECT_GT(matched, 0u) << "the copy should still find matches within itself and in the runs";
}
