// The optimal parse replays the matches its trial run recorded; replaying
// must give exactly what a fresh search gives.
#include <gtest/gtest.h>

#include "pack_writer/lz_encoder.h"
#include "pack_writer/match_finder.h"
#include "tests/support/pak_corpus.h"

using namespace paktest;

namespace {

std::vector<LzToken> Parse(const Bytes& data, int level, const LzPrices* prices, LzMatchCache* cache)
{
    MatchFinder finder(data.data(), data.size());
    LzHistory h;
    std::vector<LzToken> tokens;
    ParseLz(data.data(), 0, data.size(), level, &finder, &h, prices, &tokens, cache);
    return tokens;
}

bool SameTokens(const std::vector<LzToken>& a, const std::vector<LzToken>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].length != b[i].length || a[i].distance != b[i].distance) return false;
    }
    return true;
}

}  // namespace

TEST(PackMatchCache, ReplayGivesTheTokensOfAFreshSearch)
{
    struct Input {
        const char* name;
        Bytes data;
    };
    Bytes runs(70000, 'a');  // long matches: positions inside them are skipped
    for (size_t i = 0; i < runs.size(); i += 5000)
        runs[i] = 'b';
    Bytes mixed = Large(2);
    mixed.resize(300000);
    const Input inputs[] = {{"text", Text(120000, 3)}, {"binary", Binary(100000, 4)}, {"runs", runs}, {"mixed", mixed}};
    int changed = 0;
    for (const Input& in : inputs) {
        LzPrices first;
        first.Default();
        LzMatchCache cache;
        const std::vector<LzToken> trial = Parse(in.data, 5, &first, &cache);
        ASSERT_TRUE(cache.recorded) << in.name;
        // The second parse runs with other prices, as the writer's does, so
        // it takes other paths and asks for positions the trial skipped.
        LzPrices second;
        second.Default();
        second.flatLiterals = false;
        for (int s = 0; s < 256; ++s)
            second.main[s] = 16 * (6 + s % 5);
        for (auto& d : second.dist)
            d = 16 * 6;
        const std::vector<LzToken> fresh = Parse(in.data, 5, &second, nullptr);
        const std::vector<LzToken> replayed = Parse(in.data, 5, &second, &cache);
        EXPECT_TRUE(SameTokens(fresh, replayed)) << in.name;
        changed += !SameTokens(trial, fresh);
    }
    EXPECT_GE(changed, 3) << "the prices should change most parses, or the replay is not tested";
}
