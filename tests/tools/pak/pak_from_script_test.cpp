// quorvex-pak create --from-script as a demo maker runs it: one command packs
// what the script makes the player read, and says what is missing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "data/rarpack/pack_list.h"
#include "geometry/model_writer.h"
#include "tests/support/player_run.h"
#include "tests/support/tool_run.h"
#include "tests/support/wav_builder.h"
#include "tools/demo-assets/image_writers.h"

namespace {

// Writes bytes to path. The ASSERT only returns from this helper, so the test goes on after a
// failed open. Empty content still leaves an empty file.
void Spit(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

void Spit(const std::string& path, const std::string& text)
{
    Spit(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Fills width*height RGB triples of one colour and encodes them as a 3-channel PNG; 8 by 8 gives
// 192 bytes before encoding.
std::vector<uint8_t> Flat(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {r, g, b});
    return EncodePng(pixels, width, height, 3);
}

// Lister callback that keeps the names of type 0x74 blocks, in the order the lister visits them.
void AddName(const PackBlockInfo& b, void* names)
{
    if (b.type == 0x74) static_cast<std::vector<std::string>*>(names)->push_back(b.name);
}

// The member names of a pack, in pack order; empty when there is no pack.
std::vector<std::string> Members(const std::string& path)
{
    const std::string bytes = ReadWholeFile(path);
    std::vector<std::string> names;
    PackMemory memory{reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<uint32_t>(bytes.size()), 0};
    // An empty or absent file is never handed to the lister.
    if (!bytes.empty()) PackListBlocks(memory, AddName, &names);
    return names;
}

class PakFromScript : public ToolFolderTest {
protected:
    ToolRun Pak(const std::string& args) const { return RunTool("quorvex-pak", args, "out.txt", "err.txt", ""); }
};

TEST_F(PakFromScript, PacksADemoThatPlaysWithNoLooseFile)
{
    // demo holds the sources, and run is where the player runs, with only the pack in it.
    ASSERT_EQ(system(("mkdir -p '" + dir + "/demo/pics' '" + dir + "/demo/debug' '" + dir + "/run'").c_str()), 0);
    // The script names tone.wav and pics/red.png, and its CubeScene declaration makes
    // modelCubos.bin needed too; notes.txt is named nowhere.
    Spit(dir + "/demo/script.txt",
         "windowsize 64 48\n"
         "duration 1000\n"
         "music \"tone.wav\" no\n"
         "loadtexture \"pics/red.png\" \"red\" yes no no\n"
         "declare \"Quad\" \"q\"\n"
         "declare \"CubeScene\" \"city\"\n"
         "setup q \"texture\" \"red\"\n"
         "setup q \"aspectRatioX\" 4\n"
         "setup q \"aspectRatioY\" 4\n"
         "show 0 q 10\n");
    Spit(dir + "/demo/tone.wav", ToneWav(44100, 1, 8000.0));
    Spit(dir + "/demo/pics/red.png", Flat(8, 8, 255, 0, 0));
    Spit(dir + "/demo/debug/dbTopHdr.png", Flat(8, 2, 0, 0, 255));
    Spit(dir + "/demo/notes.txt", "not part of the demo\n");
    // A one-triangle model with one material, written as modelCubos.bin, the file CubeScene reads.
    Model city;
    AddMaterial(city, "grey", 128, 128, 128);
    MeshObject& o = AddObject(city, "block", false, 0);
    AddVertex(o, Vec3(0, 0, 0), Vec3(0, 0, 1));
    AddVertex(o, Vec3(1, 0, 0), Vec3(0, 0, 1));
    AddVertex(o, Vec3(0, 1, 0), Vec3(0, 0, 1));
    AddFace(o, 0, 1, 2, 0, 0, 0, 0);
    std::vector<uint8_t> model;
    std::string error;
    ASSERT_TRUE(WriteModel(city, &model, &error)) << error;
    Spit(dir + "/demo/modelCubos.bin", model);
    // The password file ends with a newline, and both the tool and the player are given this same
    // file.
    Spit(dir + "/pw.txt", "a secret of ours\n");

    // A solid, protected pack goes straight into run, away from the loose sources.
    ToolRun pak = Pak("create run/data.pak --from-script demo/script.txt -P pw.txt --solid");
    ASSERT_EQ(pak.status, 0) << pak.err;
    // Success prints nothing on standard error.
    EXPECT_EQ(pak.err, "");
    // The script leads, the music comes last, the note stays out.
    EXPECT_EQ(Members(dir + "/run/data.pak"), (std::vector<std::string>{"script.txt", "pics\\red.png", "modelCubos.bin",
                                                                        "debug\\dbTopHdr.png", "tone.wav"}));

    // The player's own check finds everything the script needs in the pack.
    PlayerResult check = RunPlayer(dir + "/run", {"--check", "--password-file", "../pw.txt"});
    // An exit status of 0 with an empty error stream means the check found nothing the script
    // needs missing from the pack.
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.err, "");

    // The player runs inside run, so the password file is reached as ../pw.txt; the capture writes
    // frame-500.png and audio.wav into run/frames.
    PlayerResult play =
        RunPlayer(dir + "/run", {"--password-file", "../pw.txt", "--capture", "frames", "--frames", "500"});
    ASSERT_EQ(play.status, 0) << play.err;
    RgbImage frame;
    ASSERT_TRUE(ReadPng(dir + "/run/frames/frame-500.png", &frame));
    // The centre pixel must carry the flat red of red.png: red above 200, green and blue below 40.
    const unsigned char* centre = frame.At(frame.width / 2, frame.height / 2);
    EXPECT_GT(centre[0], 200) << "the texture from the pack is on the quad";
    EXPECT_LT(centre[1], 40);
    EXPECT_LT(centre[2], 40);
    // The music came from the pack too: the capture's sound is not silent.
    const std::string audio = ReadWholeFile(dir + "/run/frames/audio.wav");
    // Past the 44-byte WAV header there must be more than 4000 bytes, and at least one of them
    // must be non-zero.
    ASSERT_GT(audio.size(), 44u + 4000u);
    bool sound = false;
    for (size_t i = 44; i < audio.size() && !sound; ++i)
        sound = audio[i] != 0;
    EXPECT_TRUE(sound);
}

// One run of --from-script; each case starts from an empty d/ and no data.pak.
struct FromScriptCase {
    const char* what;
    const char* script;              // written as d/script.txt
    std::vector<std::string> files;  // written into d/, each holding its own name
    const char* args;                // after "create data.pak"
    int status;
    std::string err;                   // all of standard error; "?" when only the status counts
    std::vector<std::string> members;  // of data.pak; empty: no pack written
};

TEST_F(PakFromScript, NamesWhatIsMissingAndPacksWhatTheCompilerReads)
{
    // Only sky.png is written for these cases, so four of the five names are missing. Each message
    // carries the script line number, and the CubeScene and LandScape lines name the files those
    // readers open.
    const char* const kMissing =
        "music \"song.ogg\" no\n"
        "loadtexture \"sky.png\" \"sky\" yes no no\n"
        "loadtexture \"logo.png\" \"logo\" yes no no\n"
        "declare \"CubeScene\" \"city\"\n"
        "declare \"LandScape\" \"land\"\n";
    const char* const kMissingLines =
        "d/script.txt:1: music file \"song.ogg\" is not in the folder d\n"
        "d/script.txt:3: texture file \"logo.png\" is not in the folder d\n"
        "d/script.txt:4: CubeScene reads \"modelCubos.bin\", which is not in the folder d\n"
        "d/script.txt:5: LandScape reads \"landscape_modulator.jpg\", which is not in the folder d\n";
    // In the third case, the short loadtexture line, the unquoted name, the line starting with #,
    // declare "Cube" and the CubeScene declare with no second name add nothing. D.PNG is taken as
    // d.png, so that file comes in once. Only the last music line counts, so old.ogg need not
    // exist. The last case uses --allow-missing without --from-script and expects status 2 with no
    // pack.
    const FromScriptCase cases[] = {
        {"missing files stop the packing",
         kMissing,
         {"sky.png"},
         "--from-script d/script.txt",
         1,
         (std::string(kMissingLines) + "quorvex-pak: 4 file(s) the script needs are missing; no pack written "
                                       "(--allow-missing packs without them)\n"),
         {}},
        {"--allow-missing packs the rest",
         kMissing,
         {"sky.png"},
         "--from-script d/script.txt --allow-missing",
         0,
         std::string(kMissingLines) + "quorvex-pak: packing without the 4 missing file(s)\n",
         {"script.txt", "sky.png"}},
        {"refused lines name nothing, the last music plays, a file named twice comes once",
         "music \"old.ogg\" no\n"
         "loadtexture \"a.png\" \"a\" yes no\n"
         "loadtexture b.png \"b\" yes no no\n"
         "# loadtexture \"c.png\" \"c\" yes no no\n"
         "loadtexture \"d.png\" \"d\" yes no no\n"
         "loadtexture \"D.PNG\" \"d2\" yes no no\n"
         "declare \"Cube\" \"x\"\n"
         "declare \"CubeScene\"\n"
         "music \"new.ogg\" no\n",
         {"d.png", "new.ogg"},
         "--from-script d/script.txt",
         0,
         "",
         {"script.txt", "d.png", "new.ogg"}},
        {"a name no member answers to",
         "loadtexture \"./e.png\" \"e\" yes no no\n",
         {"e.png"},
         "--from-script d/script.txt",
         1,
         "d/script.txt:1: a pack cannot hold \"./e.png\" under that name; name the file by its path inside the demo's "
         "folder (\"sky.png\", \"pics/sky.png\")\n",
         {}},
        {"a script of another name is stored as script.txt, FILEs follow",
         "loadtexture \"e.png\" \"e\" yes no no\n",
         {"e.png", "readme.txt"},
         "-C d --from-script demo.txt readme.txt",
         0,
         "",
         {"script.txt", "e.png", "readme.txt"}},
        {"no script",
         nullptr,
         {},
         "--from-script d/script.txt",
         1,
         "quorvex-pak: cannot read the script d/script.txt\n",
         {}},
        {"--allow-missing alone", "", {}, "--allow-missing d/e.png", 2, "?", {}},
    };
    for (const FromScriptCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing d and data.pak first keeps one case's files and pack from leaking into the
        // next.
        ASSERT_EQ(system(("rm -rf '" + dir + "/d' '" + dir + "/data.pak' && mkdir '" + dir + "/d'").c_str()), 0);
        if (c.script) {
            // Under another name where the case asks for it.
            Spit(dir + (std::string(c.args).find("demo.txt") != std::string::npos ? "/d/demo.txt" : "/d/script.txt"),
                 c.script);
        }
        for (const std::string& f : c.files)
            Spit(dir + "/d/" + f, f);
        ToolRun r = Pak(std::string("create data.pak ") + c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        // "?" means only the exit status is checked.
        if (c.err != "?") {
            EXPECT_EQ(r.err, c.err);
        }
        // Failing cases expect no data.pak at all, since any earlier one was removed before the
        // run.
        EXPECT_EQ(Members(dir + "/data.pak"), c.members);
    }
}

}  // namespace
