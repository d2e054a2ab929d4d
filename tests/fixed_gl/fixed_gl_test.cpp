#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/fixed_gl/feature_frames.h"
#include "tests/fixed_gl/feature_scene_list.h"
#include "tests/fixed_gl/player_scene_frames.h"
#include "tests/support/player_run.h"
#include "tests/support/temp_folder.h"

// Every feature scene drawn by Mesa's OpenGL and by the fixed-function layer
// over Mesa's OpenGL ES 2 (two programs: each has its own gl*), the frames
// compared pixel by pixel. QUORVEX_FIXED_GL_FRAMES=FOLDER keeps them there
// (mesa/ and layer/) to be looked at.
namespace {

struct Tolerance {
    const char* name;
    int levels;
    int share;
};

const Tolerance kScenes[] = {
#define QUORVEX_FEATURE_TOLERANCE(name, levels, share) {#name, levels, share},
    QUORVEX_FEATURE_SCENES(QUORVEX_FEATURE_TOLERANCE)
#undef QUORVEX_FEATURE_TOLERANCE
};

struct ProgramRun {
    int status = -1;
    std::string messages;
};

ProgramRun Draw(const char* program, const std::string& folder)
{
    mkdir(folder.c_str(), 0755);
    const std::string log = folder + "/messages.txt";
    ProgramRun run;
    run.status = std::system((ShellQuote(program) + " " + ShellQuote(folder) + " 2>" + ShellQuote(log)).c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    run.messages = text.str();
    return run;
}

void Compare(const Tolerance& t, const std::string& root, const ProgramRun& mesa, const ProgramRun& layer,
             bool mostlyDrawn = true)
{
    SCOPED_TRACE(t.name);
    // A GL error in a scene is a call the layer refused (or Mesa did).
    EXPECT_EQ(mesa.messages.find(std::string(t.name) + ":"), std::string::npos) << mesa.messages;
    EXPECT_EQ(layer.messages.find(std::string(t.name) + ":"), std::string::npos) << layer.messages;
    FeatureFrame expected, drawn;
    ASSERT_TRUE(ReadFeatureFrame(FeatureFramePath(root + "/mesa", t.name), &expected));
    ASSERT_TRUE(ReadFeatureFrame(FeatureFramePath(root + "/layer", t.name), &drawn));
    ASSERT_EQ(expected.rgba.size(), drawn.rgba.size());

    const size_t pixels = expected.rgba.size() / 4;
    size_t close = 0, background = 0;
    int worst = 0;
    size_t worstAt = 0;
    for (size_t i = 0; i < pixels; ++i) {
        int difference = 0;
        for (int k = 0; k < 3; ++k)
            difference = std::max(difference, std::abs(expected.rgba[i * 4 + k] - drawn.rgba[i * 4 + k]));
        if (difference <= t.levels) ++close;
        if (difference > worst) {
            worst = difference;
            worstAt = i;
        }
        // The clear colour: a scene that drew nothing would match by it alone.
        if (expected.rgba[i * 4] == 26 && expected.rgba[i * 4 + 1] == 26 && expected.rgba[i * 4 + 2] == 38)
            ++background;
    }
    EXPECT_GE(close * 1000, pixels * static_cast<size_t>(t.share))
        << close << " of " << pixels << " pixels within " << t.levels << " levels; worst " << worst << " at x "
        << worstAt % expected.width << ", y " << worstAt / expected.width << " from the top";
    if (mostlyDrawn) {
        EXPECT_LT(background * 100, pixels * 97) << "the scene draws next to nothing";
    }
}

// One run of each program for all scenes: each starts a GL of its own.
TEST(FixedGlFrames, LayerDrawsEveryFeatureAsMesaDoes)
{
    TempFolder scratch("quorvex-fixed-gl");
    const char* keep = std::getenv("QUORVEX_FIXED_GL_FRAMES");
    const std::string root = keep && *keep ? keep : scratch.Path();
    mkdir(root.c_str(), 0755);
    const ProgramRun mesa = Draw(QUORVEX_MESA_FRAMES, root + "/mesa");
    const ProgramRun layer = Draw(QUORVEX_LAYER_FRAMES, root + "/layer");
    ASSERT_EQ(mesa.status, 0) << mesa.messages;
    ASSERT_EQ(layer.status, 0) << layer.messages;
    for (const Tolerance& t : kScenes)
        Compare(t, root, mesa, layer);
}

// The player's scenes as they are, through the layer: lighting, flat
// shading, sphere maps, blending, GLU's quadrics and mipmaps together.
// Within a few levels nearly everywhere; the rest are the few pixels where
// rounding moves a texel edge or a coverage decision.
TEST(FixedGlFrames, LayerDrawsThePlayersScenesAsMesaDoes)
{
    TempFolder scratch("quorvex-fixed-gl-player");
    const char* keep = std::getenv("QUORVEX_FIXED_GL_FRAMES");
    const std::string root = keep && *keep ? std::string(keep) + "/player" : scratch.Path();
    mkdir(root.c_str(), 0755);
    const ProgramRun mesa = Draw(QUORVEX_MESA_PLAYER_FRAMES, root + "/mesa");
    const ProgramRun layer = Draw(QUORVEX_LAYER_PLAYER_FRAMES, root + "/layer");
    ASSERT_EQ(mesa.status, 0) << mesa.messages;
    ASSERT_EQ(layer.status, 0) << layer.messages;
    for (int i = 0; i < kPlayerSceneFrameCount; ++i)
        Compare({kPlayerSceneFrames[i], 4, 990}, root, mesa, layer, false);
}

}  // namespace
