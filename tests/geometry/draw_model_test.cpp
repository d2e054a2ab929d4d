// DrawModel read back from a real GL context.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "geometry/draw_model.h"
#include "geometry/model_writer.h"
#include "geometry/perspective.h"
#include "platform/gl_state_cache.h"
#include "tests/support/gl_test_context.h"
#include "textures/texture_server.h"

namespace {

// With the fixture's glOrtho over -1..1, one model unit is 32 pixels and pixel p has its centre at
// -1 + (p + 0.5)/32.
const int kSize = 64;

class DrawModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The context is built with the fixture, so SetUp only checks it before loading the
        // projection and clearing to black.
        ASSERT_TRUE(gl.Ok());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Each channel may be off by 3, which allows for rounding in the pipeline.
    void ExpectPixel(int x, int y, int r, int g, int b, const char* what)
    {
        uint8_t rgb[3];
        gl.Pixel(x, y, rgb);
        EXPECT_NEAR(rgb[0], r, 3) << what << " at " << x << "," << y;
        EXPECT_NEAR(rgb[1], g, 3) << what << " at " << x << "," << y;
        EXPECT_NEAR(rgb[2], b, 3) << what << " at " << x << "," << y;
    }

    // Counts the pixels, read as packed RGB triples, in which any channel is non-zero.
    int LitPixels()
    {
        std::vector<uint8_t> rgb = gl.ReadPixels();
        int lit = 0;
        for (size_t i = 0; i < rgb.size(); i += 3)
            lit += (rgb[i] | rgb[i + 1] | rgb[i + 2]) ? 1 : 0;
        return lit;
    }

    GLTestContext gl{kSize, kSize};
};

// One untextured triangle over the lower-left half of the view.
Model FlatTriangle(uint32_t material = 0)
{
    // Material 0 is paint (200, 40, 10). The object's material index comes from the argument, so 1
    // points past the only material.
    Model m;
    AddMaterial(m, "paint", 200, 40, 10);
    MeshObject& o = AddObject(m, "tri", false, material);
    AddVertex(o, Vec3(-1, -1, 0), Vec3(0, 0, 1));
    AddVertex(o, Vec3(1, -1, 0), Vec3(0, 0, 1));
    AddVertex(o, Vec3(-1, 1, 0), Vec3(0, 0, 1));
    AddFace(o, 0, 1, 2, 0, 0, 0, 0);
    return m;
}

// A textured quad over the whole view, texture coordinates with v up.
Model TexturedQuad(const char* texture)
{
    Model m;
    AddMaterial(m, texture, 0, 0, 0);
    MeshObject& o = AddObject(m, "quad", true, 0);
    AddVertex(o, Vec3(-1, -1, 0), Vec3(0, 0, 1));
    AddVertex(o, Vec3(1, -1, 0), Vec3(0, 0, 1));
    AddVertex(o, Vec3(1, 1, 0), Vec3(0, 0, 1));
    AddVertex(o, Vec3(-1, 1, 0), Vec3(0, 0, 1));
    AddTexCoord(o, 0, 0);
    AddTexCoord(o, 1, 0);
    AddTexCoord(o, 1, 1);
    AddTexCoord(o, 0, 1);
    AddFace(o, 0, 1, 2, 0, 1, 2, 0);
    AddFace(o, 0, 2, 3, 0, 2, 3, 0);
    return m;
}

// Two rows: file row 0 red, file row 1 blue.
Image* RedOverBlue()
{
    Image* image = NewImage(1, 2, 24);
    const uint8_t rows[6] = {255, 0, 0, 0, 0, 255};
    std::memcpy(image->pixels, rows, sizeof rows);
    return image;
}

TEST_F(DrawModelTest, FlatColouredTriangleCoversItsHalfInTheMaterialColour)
{
    Model m = FlatTriangle();
    DrawModel(m, nullptr, GL_TRIANGLES, 1, 1, 1, false);
    // Pixel (40,16) lies at model (0.27, -0.48), where x + y < 0, inside the hypotenuse; (40,40)
    // has x + y > 0 and lies outside it.
    ExpectPixel(8, 8, 200, 40, 10, "inside");
    ExpectPixel(40, 16, 200, 40, 10, "inside");
    ExpectPixel(56, 56, 0, 0, 0, "outside");
    ExpectPixel(40, 40, 0, 0, 0, "outside");
    int lit = LitPixels();
    // Half of 4096 pixels, give or take 128 along the diagonal.
    EXPECT_NEAR(lit, kSize * kSize / 2.0, kSize * 2);

    // Scaled by one half: only the smaller triangle round the centre.
    glClear(GL_COLOR_BUFFER_BIT);
    // Scaled by 0.5, the corners sit at ±0.5, pixels 16 to 48. The triangle then covers a quarter
    // of the area, 4096/8 = 512 pixels.
    DrawModel(m, nullptr, GL_TRIANGLES, 0.5f, 0.5f, 1, false);
    ExpectPixel(8, 8, 0, 0, 0, "outside the scaled triangle");
    ExpectPixel(26, 26, 200, 40, 10, "inside the scaled triangle");
    EXPECT_NEAR(LitPixels(), kSize * kSize / 8.0, kSize);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DrawModelTest, TexturedQuadFlipsV)
{
    TextureServer textures;
    textures.AddTexture("stripes.png", RedOverBlue(), 0, 0, 1, 1, false);
    textures.UploadAll();
    GLStateCache::Enable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    Model m = TexturedQuad("STRIPES.PNG");  // names match without regard to case
    DrawModel(m, &textures, GL_TRIANGLES, 1, 1, 1, false);
    GLStateCache::Disable(GL_TEXTURE_2D);
    // v = 0 at the bottom reads the top of the texture, the file's row 1.
    ExpectPixel(32, 8, 0, 0, 255, "bottom");
    ExpectPixel(8, 4, 0, 0, 255, "bottom");
    ExpectPixel(32, 56, 255, 0, 0, "top");
    ExpectPixel(60, 60, 255, 0, 0, "top");
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // The quad's texture is left bound after DrawModel returns.
    EXPECT_EQ(static_cast<GLuint>(bound), textures.Find("stripes.png")->glName);

    // The frame is saved as a binary PPM, for checking by eye, only when QUORVEX_FRAME_DIR is set.
    if (const char* dir = getenv("QUORVEX_FRAME_DIR")) {
        std::vector<uint8_t> rgb = gl.ReadPixels();
        std::string path = std::string(dir) + "/textured_quad.ppm";
        if (FILE* f = fopen(path.c_str(), "wb")) {
            fprintf(f, "P6 %d %d 255\n", kSize, kSize);
            // PPM rows run top-down while the read gives them bottom-up, so rows are written from
            // the last one.
            for (int y = kSize - 1; y >= 0; --y)
                fwrite(&rgb[size_t(y) * kSize * 3], 1, kSize * 3, f);
            fclose(f);
        }
    }
}

// Texturing on and a texture bound, as a scene leaves them: the flat object
// shows its own colour, and the textured one the texture untinted by it,
// whichever comes first; texturing is on again afterwards.
TEST_F(DrawModelTest, EachObjectKeepsItsOwnLookWhateverCameBefore)
{
    TextureServer textures;
    textures.AddTexture("stripes.png", RedOverBlue(), 0, 0, 1, 1, false);
    textures.UploadAll();
    // Both orders are drawn, since the state one object leaves could change how the other looks.
    for (bool flatFirst : {true, false}) {
        SCOPED_TRACE(flatFirst ? "flat first" : "textured first");
        glClear(GL_COLOR_BUFFER_BIT);
        GLStateCache::Enable(GL_TEXTURE_2D);
        textures.Bind("stripes.png");
        glColor4f(1, 1, 1, 1);
        Model flat = FlatTriangle(), quad = TexturedQuad("stripes.png");
        Model m;
        // Two materials merged into one model; the quad's object and faces are renumbered to
        // material 1.
        m.materials = {flat.materials[0], quad.materials[0]};
        m.materialCount = 2;
        quad.objects[0].material = 1;
        for (MeshObject& o : quad.objects)
            for (Face& f : o.faces)
                f.material = 1;
        // Drawn second, the flat triangle covers the quad's lower left.
        m.objects = flatFirst ? std::vector<MeshObject>{flat.objects[0], quad.objects[0]}
                              : std::vector<MeshObject>{quad.objects[0], flat.objects[0]};
        m.objectCount = 2;
        DrawModel(m, &textures, GL_TRIANGLES, 1, 1, 1, false);
        if (flatFirst) {
            // Flat first, the quad drawn afterwards covers it, so the lower left shows the
            // texture's blue.
            ExpectPixel(8, 4, 0, 0, 255, "texture, bottom");
            ExpectPixel(60, 60, 255, 0, 0, "texture, top");
            GLfloat colour[4];
            glGetFloatv(GL_CURRENT_COLOR, colour);
            // Green is back at 1, so the material colour set for the flat object did not outlast
            // the draw.
            EXPECT_FLOAT_EQ(colour[1], 1.0f) << "the caller's colour is back";
        } else {
            // Drawn last, the flat triangle shows its own colour over the quad at (8,8).
            ExpectPixel(8, 8, 200, 40, 10, "flat colour");
            ExpectPixel(60, 60, 255, 0, 0, "texture, top");
        }
        // Whichever object was last, texturing is on when DrawModel returns.
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        GLStateCache::Disable(GL_TEXTURE_2D);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DrawModelTest, ObjectCountZeroDrawsNothingAndTouchesNoState)
{
    Model m = FlatTriangle();
    // A count of 0, a negative count and a count above the stored objects each draw nothing.
    m.objectCount = 0;
    // Colour and normal are set away from their defaults, so any change made by DrawModel would
    // show.
    glColor4f(0.25f, 0.5f, 0.75f, 0.5f);
    glNormal3f(0.0f, 1.0f, 0.0f);
    DrawModel(m, nullptr, GL_TRIANGLES, 1, 1, 1, false);
    EXPECT_EQ(LitPixels(), 0);
    GLfloat colour[4], normal[3];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_FLOAT_EQ(colour[0], 0.25f);
    EXPECT_FLOAT_EQ(colour[3], 0.5f);
    EXPECT_FLOAT_EQ(normal[1], 1.0f);

    m.objectCount = -4;
    DrawModel(m, nullptr, GL_TRIANGLES, 1, 1, 1, false);
    EXPECT_EQ(LitPixels(), 0);
    Model empty;
    // The count says 3 but no objects are stored, so nothing is drawn.
    empty.objectCount = 3;
    DrawModel(empty, nullptr, GL_TRIANGLES, 1, 1, 1, false);
    EXPECT_EQ(LitPixels(), 0);
}

TEST_F(DrawModelTest, ObjectCountStopsTheObjectsAndNeverPassesTheStoredOnes)
{
    Model m = FlatTriangle();
    // The second object covers the upper-right half, which is what pixel (56,56) checks.
    MeshObject& second = AddObject(m, "upper", false, 0);
    AddVertex(second, Vec3(1, 1, 0), Vec3(0, 0, 1));
    AddVertex(second, Vec3(-1, 1, 0), Vec3(0, 0, 1));
    AddVertex(second, Vec3(1, -1, 0), Vec3(0, 0, 1));
    AddFace(second, 0, 1, 2, 0, 0, 0, 0);
    m.objectCount = 1;
    DrawModel(m, nullptr, GL_TRIANGLES, 1, 1, 1, false);
    ExpectPixel(8, 8, 200, 40, 10, "first object");
    ExpectPixel(56, 56, 0, 0, 0, "second object not drawn");
    // A count of 50 exceeds the two stored objects; both are drawn and no more.
    m.objectCount = 50;
    DrawModel(m, nullptr, GL_TRIANGLES, 1, 1, 1, false);
    ExpectPixel(56, 56, 200, 40, 10, "second object");
}

TEST_F(DrawModelTest, UntexturedObjectWithoutItsMaterialKeepsTheCurrentColour)
{
    Model m = FlatTriangle(1);  // only material 0 exists
    // With no material found, the flat object is drawn in the colour set before the call.
    glColor3ub(0, 255, 0);
    DrawModel(m, nullptr, GL_TRIANGLES, 1, 1, 1, false);
    ExpectPixel(8, 8, 0, 255, 0, "current colour");

    // With its material the colour replaces the caller's alpha too.
    Model coloured = FlatTriangle(0);
    // The material colour 200/255 replaces the current colour and alpha becomes 1, although the
    // caller set 0.25; the new colour stays current after the call.
    glColor4f(1, 1, 1, 0.25f);
    DrawModel(coloured, nullptr, GL_TRIANGLES, 1, 1, 1, false);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[3], 1.0f);
    EXPECT_NEAR(colour[0], 200.0f / 255.0f, 1e-6f);
}

TEST_F(DrawModelTest, NoTexturesSendsCoordinatesWithoutBinding)
{
    TextureServer textures;
    textures.AddTexture("stripes.png", RedOverBlue(), 0, 0, 1, 1, false);
    textures.UploadAll();
    // Unit 0 is unbound first, so any bind made by DrawModel would show.
    GLStateCache::BindOnUnit(0, 0);
    Model m = TexturedQuad("stripes.png");
    m.objects[0].texCoords[3].u = 0.25f;  // the last corner drawn
    m.objects[0].texCoords[3].v = 0.25f;
    glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
    DrawModel(m, &textures, GL_TRIANGLES, 1, 1, 1, true);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    GLfloat tc[4], colour[4];
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, tc);
    EXPECT_FLOAT_EQ(tc[0], 0.25f);
    // v is flipped on its way to GL: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(tc[1], 0.75f);
    // Textured objects leave the caller's colour, alpha included.
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[3], 0.5f);
    // The quad covers the whole view, 4096 pixels, lit by the grey current colour.
    EXPECT_NEAR(LitPixels(), kSize * kSize, kSize);
}

TEST_F(DrawModelTest, TexturedObjectWithoutCoordinatesBindsAndSendsNone)
{
    TextureServer textures;
    textures.AddTexture("stripes.png", RedOverBlue(), 0, 0, 1, 1, false);
    textures.UploadAll();
    GLStateCache::BindOnUnit(0, 0);
    Model m = TexturedQuad("stripes.png");
    m.objects[0].texCoords.clear();
    m.objects[0].texCoordCount = 0;
    // A current coordinate that a draw without coordinates must leave as it is.
    glTexCoord2f(0.125f, 0.375f);
    DrawModel(m, &textures, GL_TRIANGLES, 1, 1, 1, false);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), textures.Find("stripes.png")->glName);
    GLfloat tc[4];
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, tc);
    EXPECT_FLOAT_EQ(tc[0], 0.125f);
    EXPECT_FLOAT_EQ(tc[1], 0.375f);
    // The quad is still drawn, over all 4096 pixels, give or take one row.
    EXPECT_NEAR(LitPixels(), kSize * kSize, kSize);
}

TEST_F(DrawModelTest, LineStripLeavesTheClosingEdgeOut)
{
    Model m;
    AddMaterial(m, "white", 255, 255, 255);
    MeshObject& o = AddObject(m, "corner", false, 0);
    AddVertex(o, Vec3(-0.5f, -0.5f, 0), Vec3(0, 0, 1));
    AddVertex(o, Vec3(0.5f, -0.5f, 0), Vec3(0, 0, 1));
    AddVertex(o, Vec3(0.5f, 0.5f, 0), Vec3(0, 0, 1));
    AddFace(o, 0, 1, 2, 0, 0, 0, 0);
    // GL_LINE_STRIP joins a face's three corners in order. Two edges of one model unit each are
    // drawn, and the edge from the last corner back to the first is not.
    DrawModel(m, nullptr, GL_LINE_STRIP, 1, 1, 1, false);
    int lit = LitPixels();
    EXPECT_GE(lit, 50);  // two edges of 32 pixels
    EXPECT_LE(lit, 80);
    // The diagonal back to the first corner is not drawn.
    for (int d = -1; d <= 1; ++d)
        ExpectPixel(32 + d, 32 + d, 0, 0, 0, "diagonal");
    ExpectPixel(20, 20, 0, 0, 0, "diagonal");
}

TEST_F(DrawModelTest, FacesOutsideTheirArraysAreSkipped)
{
    Model m = FlatTriangle();
    MeshObject& o = m.objects[0];
    AddFace(o, 0, 1, 3, 0, 0, 0, 0);  // vertex 3 of 3
    AddFace(o, -1, 1, 2, 0, 0, 0, 0);
    // The largest int32 index, far past the three vertices.
    AddFace(o, 0, 1, 0x7fffffff, 0, 0, 0, 0);
    DrawModel(m, nullptr, GL_TRIANGLES, 1, 1, 1, false);
    // Only the first, valid face is drawn; the three faces with bad indices add nothing.
    ExpectPixel(8, 8, 200, 40, 10, "good face");
    ExpectPixel(56, 56, 0, 0, 0, "nothing else");

    // Missing normals: those faces are skipped too.
    Model noNormals = FlatTriangle();
    // Three vertices but only two normals, so the face using vertex 2 is dropped.
    noNormals.objects[0].normals.resize(2);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawModel(noNormals, nullptr, GL_TRIANGLES, 1, 1, 1, false);
    EXPECT_EQ(LitPixels(), 0);

    // Textured faces need their coordinates and their material.
    TextureServer textures;
    textures.AddTexture("t", RedOverBlue(), 0, 0, 1, 1, false);
    textures.UploadAll();
    Model quad = TexturedQuad("t");
    // Coordinate index 4 with four coordinates stored (0..3), and material 1 with only material 0
    // defined.
    quad.objects[0].faces[0].texCoord[1] = 4;
    quad.objects[0].faces[1].material = 1;
    glColor3f(1, 1, 1);
    DrawModel(quad, &textures, GL_TRIANGLES, 1, 1, 1, false);
    // With binds, the first face fails on its coordinate and the second on its material, so
    // nothing is drawn.
    EXPECT_EQ(LitPixels(), 0);
    // Without binds the face material is not needed.
    DrawModel(quad, &textures, GL_TRIANGLES, 1, 1, 1, true);
    // (8,56) lies in the second face, over (-1,-1), (1,1) and (-1,1). Texturing is not enabled
    // here, so that face is white.
    ExpectPixel(8, 56, 255, 255, 255, "second face");
    ExpectPixel(56, 8, 0, 0, 0, "first face");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace

namespace {

// A cube of side 2 with one flat normal per side, built as the converter
// builds objects: four vertices and two faces per side.
Model LitCube()
{
    // Each side's corners are n ± a ± b with b = n × a. The first side has n = (1,0,0), a =
    // (0,1,0) and b = (0,0,1), so its corners are at x = 1 with y and z each ±1.
    Model m;
    AddMaterial(m, "grey", 200, 200, 200);
    MeshObject& o = AddObject(m, "cube", false, 0);
    const Vec3 sides[6][2] = {{Vec3(1, 0, 0), Vec3(0, 1, 0)}, {Vec3(-1, 0, 0), Vec3(0, 1, 0)},
                              {Vec3(0, 1, 0), Vec3(0, 0, 1)}, {Vec3(0, -1, 0), Vec3(0, 0, 1)},
                              {Vec3(0, 0, 1), Vec3(1, 0, 0)}, {Vec3(0, 0, -1), Vec3(1, 0, 0)}};
    for (const auto& side : sides) {
        const Vec3 n = side[0];
        const Vec3 a = side[1];
        const Vec3 b = n.Cross(a);
        // first is the vertex count before this side's four corners, so the two faces index into
        // them.
        const int32_t first = o.vertexCount;
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            Vec3 along = a;
            Vec3 across = b;
            AddVertex(o, n.Add(along.Scale(c[0])).Add(across.Scale(c[1])), n);
        }
        AddFace(o, first, first + 1, first + 2, 0, 0, 0, 0);
        AddFace(o, first, first + 2, first + 3, 0, 0, 0, 0);
    }
    return m;
}

TEST(DrawModelSceneTest, LitCubeThroughThePerspectiveHelper)
{
    GLTestContext gl(160, 120);
    ASSERT_TRUE(gl.Ok());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SetPerspectiveFar(45.0f);
    glLoadIdentity();
    GLStateCache::Enable(GL_DEPTH_TEST);
    GLStateCache::Enable(GL_LIGHTING);
    GLStateCache::Enable(GL_LIGHT0);
    GLStateCache::Enable(GL_COLOR_MATERIAL);
    // Set before the translate and rotations, while the modelview is the identity, so the
    // direction stays fixed in eye space; w = 0 makes the light directional.
    const GLfloat towardsViewer[4] = {0.3f, 0.5f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
    // The cube is moved 8 units away, tipped 35° about x and turned 40° about y, so three of its
    // sides face the viewer.
    glTranslatef(0, 0, -8);
    glRotatef(35, 1, 0, 0);
    glRotatef(40, 0, 1, 0);
    Model cube = LitCube();
    DrawModel(cube, nullptr, GL_TRIANGLES, 1, 1, 1, false);
    GLStateCache::Disable(GL_LIGHTING);
    GLStateCache::Disable(GL_DEPTH_TEST);

    std::vector<uint8_t> rgb = gl.ReadPixels();
    // Gives the red channel of pixel (x, y), with rows counted from the bottom.
    auto at = [&](int x, int y) { return rgb[(size_t(y) * 160 + size_t(x)) * 3]; };
    // The cube stands in the middle; the corners of the view stay clear.
    EXPECT_GT(at(80, 60), 20);
    EXPECT_EQ(at(2, 2), 0);
    EXPECT_EQ(at(157, 117), 0);
    // Three sides show, each lit differently by its own normal.
    const int top = at(80, 85);
    const int left = at(68, 50);
    const int right = at(92, 50);
    EXPECT_GT(top, 0);
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    // The pairwise differences must add up to more than 30, so the three normals visibly light
    // their sides differently.
    EXPECT_GT(std::abs(top - left) + std::abs(left - right) + std::abs(top - right), 30)
        << top << " " << left << " " << right;

    if (const char* dir = getenv("QUORVEX_FRAME_DIR")) {
        std::string path = std::string(dir) + "/lit_cube.ppm";
        if (FILE* f = fopen(path.c_str(), "wb")) {
            // The same bottom-up to top-down PPM write as the textured quad's, at 160 by 120.
            fprintf(f, "P6 160 120 255\n");
            for (int y = 119; y >= 0; --y)
                fwrite(&rgb[size_t(y) * 160 * 3], 1, 160 * 3, f);
            fclose(f);
        }
    }
}

}  // namespace
