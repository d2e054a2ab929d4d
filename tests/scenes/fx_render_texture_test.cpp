#include <algorithm>

#include "platform/gl.h"
#include "scenes/fx_render_texture.h"
#include "scenes/quad.h"
#include "tests/support/scene_fixture.h"

namespace {

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

// Fills a rectangle of the window, [x0, x1) x [y0, y1) from the bottom-left.
void Paint(int x0, int y0, int x1, int y1, const Rgb& c)
{
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

class FxRenderTextureTest : public SceneGLTest {
protected:
    // Tests that register more textures upload themselves.
    void Start(int w = 800, int h = 600, bool upload = true)
    {
        Open(w, h);
        Prepare(fx, "post");
        ASSERT_EQ(fx.Init(0, nullptr), 0);
        if (upload) Upload();
    }
    void Viewport(GLint v[4]) const { glGetIntegerv(GL_VIEWPORT, v); }
    // Coverage without the window's outermost ring of pixels: stretched over
    // a larger window, a GL_CLAMP texture blends with its border colour at
    // the very edge under linear filtering.
    double Inner(int x0, int y0, int x1, int y1, const Rgb& want, int tol = 3) const
    {
        return Coverage(std::max(x0, 1), std::max(y0, 1), std::min(x1, W() - 1), std::min(y1, H() - 1), want, tol);
    }
    // One frame as the player draws it: a helper narrows the viewport, the
    // frame is painted, the instance under test post-processes it.
    void BlurFrame(const Rgb& left, const Rgb& right, int split = 256)
    {
        Prepare(helper, "helper");
        helper.captureMode = FxRenderTexture::kHelper;
        helper.textureSize = 512;
        helper.Render(0);
        Paint(0, 0, split, H(), left);
        Paint(split, 0, W(), H(), right);
        fx.Render(0);
        Grab();
    }
    // "MBHelper1" by name on a Quad over a black window, as a script shows it.
    void ShowCaptureOnAQuad()
    {
        Quad quad;
        Prepare(quad, "show");
        quad.Init(0, nullptr);
        quad.SetupString("texture", "MBHelper1");
        Paint(0, 0, W(), H(), kBlack);
        quad.Render(0);
        Grab();
    }
    FxRenderTexture fx;
    FxRenderTexture helper;  // not Init: it registers nothing
};

TEST_F(FxRenderTextureTest, InitRegistersTwoBlankRenderTargets)
{
    Start(800, 600, false);
    const char* names[] = {"MBHelper1", "MBHelper2"};
    for (const char* name : names) {
        const TextureRecord* r = server->Find(name);
        ASSERT_NE(r, nullptr) << name;
        EXPECT_EQ(r->image->width, 512);
        EXPECT_EQ(r->image->height, 512);
        EXPECT_EQ(r->image->bitsPerPixel, 32);
        EXPECT_EQ(r->minLinear, 1);
        EXPECT_EQ(r->magLinear, 1);
        EXPECT_EQ(r->clampS, 1);
        EXPECT_EQ(r->clampT, 1);
        EXPECT_FALSE(r->mipmap);
    }
    EXPECT_EQ(server->Count(), 2);
    EXPECT_EQ(fx.captureMode, int32_t(FxRenderTexture::kCut));
    EXPECT_FLOAT_EQ(fx.motionbluralpha, 0.5f);
    EXPECT_EQ(fx.Init(1, nullptr), 0);
    EXPECT_EQ(server->Count(), 2);  // a nonzero first registers nothing
}

TEST_F(FxRenderTextureTest, OnlySetupMakesAHelper)
{
    Start();
    struct Case {
        bool command;
        const char* name;
        const char* text;
        int32_t from, want;
    };
    const Case cases[] = {
        {false, "type", "helper", 0, 1},    {false, "type", "motionblur", 0, 2}, {false, "TYPE", "Cut", 2, 0},
        {false, "type", "blur", 2, 2},      {false, "mode", "helper", 0, 0},     {true, "type", "helper", 0, 0},
        {true, "type", "MOTIONBLUR", 0, 2}, {true, "type", "cut", 1, 0},         {true, "type", "nonsense", 2, 2},
    };
    for (const Case& c : cases) {
        fx.captureMode = c.from;
        c.command ? fx.CommandString(c.name, c.text) : fx.SetupString(c.name, c.text);
        EXPECT_EQ(fx.captureMode, c.want) << (c.command ? "command " : "setup ") << c.name << " " << c.text;
    }
    fx.SetupFloat("MotionBlurAlpha", 0.25f);
    fx.CommandFloat("motionblurscale", 1.5f);
    fx.CommandFloat("motionblurrotate", 30);
    fx.CommandFloat("textureSize", 64);
    EXPECT_FLOAT_EQ(fx.motionbluralpha, 0.25f);
    EXPECT_FLOAT_EQ(fx.motionblurscale, 1.5f);
    EXPECT_FLOAT_EQ(fx.motionblurrotate, 30);
    EXPECT_EQ(fx.textureSize, 512);
}

// The usual pair: a helper narrows the viewport, a Quad fills the square,
// and a cut stretches the square over the window.
TEST_F(FxRenderTextureTest, HelperThenCutStretchesTheSquareToTheWindow)
{
    Start(800, 600, false);
    AddTexture("quadrants", 4, 4, [](int x, int y, uint8_t p[4]) {
        static const uint8_t kColours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
        const uint8_t* c = kColours[(y >= 2) * 2 + (x >= 2)];
        p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
    });
    Upload();
    FxRenderTexture helper;
    Prepare(helper, "helper");
    helper.Init(0, nullptr);
    helper.SetupString("type", "helper");
    Quad quad;
    Prepare(quad, "quad");
    quad.Init(0, nullptr);
    quad.SetupString("texture", "quadrants");

    ClearTo(128, 128, 128);
    glTranslatef(5, 5, 5);
    helper.Render(0);
    GLint v[4];
    Viewport(v);
    EXPECT_EQ(v[2], 512);
    EXPECT_EQ(v[3], 512);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[12], 0);  // the helper loads the identity
    quad.Render(0);
    fx.Render(0);
    Grab();
    SavePng("fx_helper_cut_800x600");

    Viewport(v);
    EXPECT_EQ(v[2], 800);
    EXPECT_EQ(v[3], 600);
    EXPECT_DOUBLE_EQ(Coverage(10, 310, 390, 590, kRed, 3), 1.0);
    EXPECT_DOUBLE_EQ(Coverage(410, 310, 790, 590, kGreen, 3), 1.0);
    EXPECT_DOUBLE_EQ(Coverage(10, 10, 390, 290, kBlue, 3), 1.0);
    EXPECT_DOUBLE_EQ(Coverage(410, 10, 790, 290, kWhite, 3), 1.0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Without a helper, a fresh instance shows the bottom-left 512 x 512 pixels.
TEST_F(FxRenderTextureTest, FreshInstanceCutsTheBottomLeftSquare)
{
    Start();
    Paint(0, 0, 400, 600, kRed);
    Paint(400, 0, 800, 600, kBlue);
    Paint(0, 512, 800, 600, kGreen);  // above the square: never shown
    fx.Render(0);
    Grab();
    // 400 of the square's 512 columns are red: 625 window columns.
    EXPECT_DOUBLE_EQ(Inner(0, 0, 620, 600, kRed), 1.0);
    EXPECT_DOUBLE_EQ(Inner(630, 0, 800, 600, kBlue), 1.0);
}

TEST_F(FxRenderTextureTest, MotionBlurBlendsWithThePreviousOutput)
{
    Start();
    fx.SetupString("type", "motionblur");
    struct Frame {
        const char* what;
        float alpha;
        Rgb drawn, want;
    };
    const Frame frames[] = {
        {"first frame equals the current frame", 0.5f, kRed, kRed},
        {"half of the previous output", 0.5f, kBlue, {128, 0, 127}},
        {"again: a quarter of red left", 0.5f, kBlue, {64, 0, 191}},
        {"alpha 0: the current frame", 0.0f, kGreen, kGreen},
        {"alpha 1: the previous output, current ignored", 1.0f, kRed, kGreen},
    };
    for (const Frame& f : frames) {
        fx.CommandFloat("motionbluralpha", f.alpha);
        BlurFrame(f.drawn, f.drawn);
        EXPECT_DOUBLE_EQ(Inner(0, 0, W(), H(), f.want), 1.0) << f.what << " " << At(400, 300);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(FxRenderTextureTest, MotionBlurTurnsAndScalesThePreviousOutput)
{
    Start();
    fx.SetupString("type", "motionblur");
    fx.SetupFloat("motionbluralpha", 1);
    // Left half of the square red, right half blue.
    BlurFrame(kRed, kBlue);
    EXPECT_TRUE(Near(At(200, 300), kRed));
    EXPECT_TRUE(Near(At(600, 300), kBlue));

    // Turned half way round its centre, the trail swaps sides.
    fx.CommandFloat("motionblurrotate", 180);
    BlurFrame(kGreen, kGreen);
    EXPECT_DOUBLE_EQ(Coverage(10, 10, 390, 590, kBlue, 3), 1.0);
    EXPECT_DOUBLE_EQ(Coverage(410, 10, 790, 590, kRed, 3), 1.0);

    // Scaled by half, the trail covers the centre; the frame shows around it.
    fx.CommandFloat("motionblurrotate", 0);
    fx.CommandFloat("motionblurscale", 0.5f);
    BlurFrame(kGreen, kGreen);
    SavePng("fx_motionblur_scaled_trail");
    EXPECT_TRUE(Near(At(380, 300), kBlue)) << At(380, 300);
    EXPECT_TRUE(Near(At(420, 300), kRed)) << At(420, 300);
    EXPECT_DOUBLE_EQ(Inner(0, 0, 190, 600, kGreen), 1.0);
    EXPECT_DOUBLE_EQ(Inner(610, 0, 800, 600, kGreen), 1.0);
    EXPECT_DOUBLE_EQ(Inner(0, 0, 800, 140, kGreen), 1.0);
    EXPECT_DOUBLE_EQ(Coverage(250, 160, 350, 440, kBlue, 3), 1.0);
}

// A window smaller than the square: only the part the window has is copied,
// the rest of the texture keeps what it held (zeros here: black).
TEST_F(FxRenderTextureTest, SmallWindowCopiesOnlyWhatItHas)
{
    Start(320, 240);
    const Rgb colours[] = {kRed, kBlue};
    for (const Rgb& c : colours) {
        Paint(0, 0, W(), H(), c);
        fx.Render(0);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        Grab();
        // 320 of 512 columns and 240 of 512 rows, stretched to 320 x 240.
        EXPECT_DOUBLE_EQ(Coverage(0, 0, 198, 110, c, 3), 1.0) << c;
        EXPECT_DOUBLE_EQ(Coverage(203, 0, 320, 240, kBlack, 3), 1.0) << c;
        EXPECT_DOUBLE_EQ(Coverage(0, 115, 320, 240, kBlack, 3), 1.0) << c;
    }
    SavePng("fx_cut_small_window");
}

// Instances share the pair by name: a second cut works from the same
// textures and a Quad can show the captured square by name.
TEST_F(FxRenderTextureTest, InstancesShareTheNamedTextures)
{
    Start(600, 600, false);
    FxRenderTexture second;
    Prepare(second, "post2");
    second.Init(0, nullptr);
    Upload();
    Paint(0, 0, W(), H(), kRed);
    fx.Render(0);
    Paint(0, 0, W(), H(), kGreen);
    second.Render(0);
    Grab();
    EXPECT_DOUBLE_EQ(Inner(0, 0, W(), H(), kGreen), 1.0);

    ShowCaptureOnAQuad();
    EXPECT_TRUE(Near(At(300, 300), kGreen)) << At(300, 300);
}

// A window wider than the script's shape: the picture is its middle 800 x
// 600, between bars the post-processing must neither read nor cover.
class LetterboxedFxTest : public FxRenderTextureTest {
protected:
    static constexpr int kLeft = 100;
    void StartLetterboxed()
    {
        Start(1000, 600, false);
        AddTexture("quadrants", 4, 4, [](int x, int y, uint8_t p[4]) {
            static const uint8_t kColours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
            const uint8_t* c = kColours[(y >= 2) * 2 + (x >= 2)];
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        });
        Upload();
        InPicture(fx);
        Prepare(helper, "helper");
        InPicture(helper);
        helper.captureMode = FxRenderTexture::kHelper;
        helper.textureSize = 512;
    }
    // The picture as the frame loop hands it over, and the viewport on it.
    void InPicture(Scene& scene)
    {
        scene.left = kLeft;
        scene.bottom = 0;
        scene.width = 800;
        scene.height = 600;
        glViewport(kLeft, 0, 800, 600);
    }
    void PaintBars()
    {
        Paint(0, 0, kLeft, H(), kMagenta);
        Paint(kLeft + 800, 0, W(), H(), kMagenta);
    }
    void ExpectBarsUntouched() const
    {
        EXPECT_DOUBLE_EQ(Coverage(0, 0, kLeft, H(), kMagenta, 0), 1.0);
        EXPECT_DOUBLE_EQ(Coverage(kLeft + 800, 0, W(), H(), kMagenta, 0), 1.0);
    }
    void ExpectViewportOnThePicture() const
    {
        GLint v[4];
        Viewport(v);
        EXPECT_EQ(v[0], kLeft);
        EXPECT_EQ(v[1], 0);
        EXPECT_EQ(v[2], 800);
        EXPECT_EQ(v[3], 600);
    }
    const Rgb kMagenta{255, 0, 255};
};

TEST_F(LetterboxedFxTest, HelperAndCutWorkOnThePictureAlone)
{
    StartLetterboxed();
    Quad quad;
    Prepare(quad, "quad");
    InPicture(quad);
    quad.Init(0, nullptr);
    quad.SetupString("texture", "quadrants");
    ClearTo(128, 128, 128);
    PaintBars();
    helper.Render(0);
    GLint v[4];
    Viewport(v);
    EXPECT_EQ(v[0], kLeft);  // the square at the picture's corner
    EXPECT_EQ(v[2], 512);
    quad.Render(0);
    fx.Render(0);
    Grab();
    SavePng("fx_helper_cut_letterboxed");
    ExpectViewportOnThePicture();
    // The square stretched over the picture, as over an 800 x 600 window.
    EXPECT_DOUBLE_EQ(Coverage(kLeft + 10, 310, kLeft + 390, 590, kRed, 3), 1.0);
    EXPECT_DOUBLE_EQ(Coverage(kLeft + 410, 310, kLeft + 790, 590, kGreen, 3), 1.0);
    EXPECT_DOUBLE_EQ(Coverage(kLeft + 10, 10, kLeft + 390, 290, kBlue, 3), 1.0);
    EXPECT_DOUBLE_EQ(Coverage(kLeft + 410, 10, kLeft + 790, 290, kWhite, 3), 1.0);
    ExpectBarsUntouched();
}

TEST_F(LetterboxedFxTest, MotionBlurWorksOnThePictureAlone)
{
    StartLetterboxed();
    fx.SetupString("type", "motionblur");
    fx.CommandFloat("motionbluralpha", 0.5f);
    struct Frame {
        Rgb drawn, want;
    };
    const Frame frames[] = {{kRed, kRed}, {kBlue, {128, 0, 127}}};
    for (const Frame& f : frames) {
        PaintBars();
        helper.Render(0);
        Paint(kLeft, 0, kLeft + 800, H(), f.drawn);
        fx.Render(0);
        Grab();
        EXPECT_DOUBLE_EQ(Coverage(kLeft + 1, 1, kLeft + 799, H() - 1, f.want), 1.0) << At(kLeft + 400, 300);
        ExpectBarsUntouched();
        ExpectViewportOnThePicture();
    }
    // The draw of the frame over itself is still seen to change nothing.
    EXPECT_EQ(fx.currentFrameDrawsLeftOut, 2u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Without the self-draw nothing of the blur reads the captured square, so it
// is copied only while something may show it: a name in the script or a model.
TEST_F(FxRenderTextureTest, MotionBlurFillsTheCaptureOnlyWhileSomethingNamesIt)
{
    Start();
    fx.SetupString("type", "motionblur");
    fx.CommandFloat("motionbluralpha", 0);
    BlurFrame(kGreen, kGreen);
    EXPECT_EQ(fx.currentFrameDrawsLeftOut, 1u);
    EXPECT_EQ(fx.captureCopiesLeftOut, 1u);
    EXPECT_DOUBLE_EQ(Inner(0, 0, W(), H(), kGreen), 1.0);  // the output does not need it

    server->NoteReferencedName("mbhelper1");
    BlurFrame(kRed, kBlue);
    EXPECT_EQ(fx.currentFrameDrawsLeftOut, 2u);
    EXPECT_EQ(fx.captureCopiesLeftOut, 1u);
    ShowCaptureOnAQuad();
    // The captured square: red left of its column 256, blue right of it.
    EXPECT_TRUE(Near(At(W() / 2 - 150, H() / 2), kRed)) << At(W() / 2 - 150, H() / 2);
    EXPECT_TRUE(Near(At(W() / 2 + 150, H() / 2), kBlue)) << At(W() / 2 + 150, H() / 2);
}

}  // namespace

// Leaving out the draw of the current frame over itself changes no pixel:
// the same frames through the full sequence and through the short one,
// compared exactly, with blends, turns and scales that mix every channel.
TEST_F(FxRenderTextureTest, MotionBlurWithoutTheSelfDrawIsPixelForPixelTheSame)
{
    struct Step {
        float alpha, scale, rotate;
    };
    const Step steps[] = {{0.5f, 1, 0}, {0.3f, 0.93f, 7},  {0.77f, 1.05f, -3}, {1.0f, 1, 0},
                          {0.0f, 1, 0}, {0.61f, 0.5f, 45}, {0.5f, 1, 180},     {0.12f, 1.2f, 1}};
    std::vector<std::vector<uint8_t>> frames[2];
    uint32_t leftOut[2] = {};
    for (int run = 0; run < 2; ++run) {
        Start();
        fx.SetupString("type", "motionblur");
        fx.drawEveryQuad = run == 0;
        // Both runs start from a black trail, whatever the texture held: at
        // alpha 0 the output is the current frame alone.
        fx.CommandFloat("motionbluralpha", 0);
        BlurFrame(kBlack, kBlack);
        fx.currentFrameDrawsLeftOut = 0;
        int k = 0;
        for (const Step& s : steps) {
            fx.CommandFloat("motionbluralpha", s.alpha);
            fx.CommandFloat("motionblurscale", s.scale);
            fx.CommandFloat("motionblurrotate", s.rotate);
            Prepare(helper, "helper");
            helper.captureMode = FxRenderTexture::kHelper;
            helper.textureSize = 512;
            helper.Render(0);
            // Bands of odd colours that move from frame to frame.
            for (int band = 0; band < 9; ++band) {
                const int x0 = (band * 97 + k * 31) % 800;
                Paint(x0, band * 60, std::min(800, x0 + 140), band * 60 + 75,
                      Rgb{(band * 71 + k * 13) % 256, (band * 29 + 200) % 256, (k * 53 + band * 5) % 256});
            }
            fx.Render(0);
            Grab();
            frames[run].push_back(pixels);
            ++k;
        }
        leftOut[run] = fx.currentFrameDrawsLeftOut;
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    EXPECT_EQ(leftOut[0], 0u);
    // The short sequence must actually have been taken for this to prove it.
    EXPECT_EQ(leftOut[1], sizeof steps / sizeof steps[0]);
    ASSERT_EQ(frames[0].size(), frames[1].size());
    for (size_t i = 0; i < frames[0].size(); ++i) {
        int differ = 0, most = 0, first = -1;
        for (size_t p = 0; p < frames[0][i].size(); ++p) {
            const int d = std::abs(frames[0][i][p] - frames[1][i][p]);
            if (d && first < 0) first = static_cast<int>(p);
            differ += d != 0;
            most = std::max(most, d);
        }
        EXPECT_EQ(differ, 0) << "frame " << i << ": largest difference " << most << ", first at byte " << first;
    }
}
