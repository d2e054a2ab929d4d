// A smaller cut of the benchmark's mixed corpus (text, programs, WAV, PNG,
// JPEG) packed at the levels the speed figures are taken at, read back by the
// project's reader and by node-unrar-js.
#include <gtest/gtest.h>

#include "bench/mixed_corpus.h"
#include "pack_writer/rar_writer.h"
#include "tests/support/pak_corpus.h"
#include "tests/support/skip_or_fail.h"
#include "tests/support/temp_folder.h"

using namespace paktest;

namespace {

// Built on the first call and kept for the rest of the run, so every test and every setting here
// packs and checks the very same members; the argument to mixedcorpus::Build is passed through as
// it stands.
const std::vector<PackInput>& Corpus()
{
    static const std::vector<PackInput> corpus = mixedcorpus::Build(0.1);
    return corpus;
}

// A failed write is only a non-fatal expectation carrying the writer's message, and whatever
// archive came out is still returned, so the extraction checks that follow report as well.
Bytes Pack(int level, bool solid)
{
    PackOptions o;
    o.level = level;
    o.solid = solid;
    Bytes archive;
    std::string error;
    EXPECT_TRUE(WritePack(Corpus(), o, &archive, nullptr, &error)) << error;
    return archive;
}

// Each entry becomes one archive in the extraction test, labelled by level with an "s" when solid:
// {3, true} gives "-m3s".
const struct {
    int level;
    bool solid;
} kSettings[] = {{3, false}, {5, false}, {3, true}};

}  // namespace

TEST(PackMixedCorpus, EveryKindOfFileIsPresent)
{
    int kinds = 0;
    // Counts the prefixes that at least one member name starts with; the break stops a prefix with
    // many members from counting twice, so 6 means each kind is present.
    for (const char* prefix : {"text\\", "src\\", "bin\\", "sound\\", "tex\\layer", "tex\\photo"}) {
        for (const PackInput& m : Corpus()) {
            if (m.name.compare(0, strlen(prefix), prefix) == 0) {
                ++kinds;
                break;
            }
        }
    }
    EXPECT_EQ(kinds, 6);
}

TEST(PackMixedCorpus, ExtractsThroughTheReaderAndNodeUnrar)
{
    const TempFolder scratch("quorvex-pak");
    const std::string& dir = scratch.Path();
    std::vector<UnrarJob> jobs;
    // Each archive is read back by the project's reader at once, then written to the scratch
    // folder so the external extractor can take all of them in one run.
    for (const auto& s : kSettings) {
        const std::string what = "-m" + std::to_string(s.level) + (s.solid ? "s" : "");
        Bytes archive = Pack(s.level, s.solid);
        ExpectReaderExtractsAll(archive, Corpus(), nullptr, what);
        UnrarJob job{dir + "/" + what + ".rar", dir + "/" + what, ""};
        ASSERT_TRUE(WriteFile(job.archivePath, archive));
        jobs.push_back(job);
    }
    std::string why;
    // Availability is checked only after the reader checks, so those run even where the external
    // extractor is missing.
    if (!UnrarAvailable(&why)) SKIP_OR_FAIL_IN_CI(why);
    std::string log;
    EXPECT_TRUE(RunUnrar(jobs, &log)) << log;
    for (size_t i = 0; i < jobs.size(); ++i)
        ExpectUnrarOutput(jobs[i].outDir, Corpus(), jobs[i].outDir);
}
