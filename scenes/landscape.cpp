#include "scenes/landscape.h"

#include <cmath>

#include "geometry/perspective.h"
#include "platform/gl.h"
#include "platform/gl_state_cache.h"
#include "textures/file_load.h"
#include "textures/texture_server.h"

// Zero-filled: empty names, and a grid of (0, 0, 0) until the first frame.
Scene* CreateLandScape() { return new LandScape(); }

namespace {
const char kModulatorFile[] = "landscape_modulator.jpg";
}  // namespace

// Texts only: every number is ignored.
constexpr SceneTypeInfo kLandScapeType = {
    "LandScape",
    {TextureRow("texture", kSetupAndCommand, StoreTextureName<&LandScape::textureName>),
     TextRow("opacitytexture", kSetupAndCommand, StoreTextureName<&LandScape::opacityTextureName>)},
    {kModulatorFile},
    {},
    {}};

const SceneTypeInfo& LandScape::Type() const { return kLandScapeType; }

// The modulator is meant to be 51 x 51 pixels of 3 bytes. A picture that is
// missing, undecodable or smaller leaves the rest of the values at 255 (half
// opacity) rather than reading past its pixels; one of 4 bytes a pixel is
// read by its own stride.
int32_t LandScape::Init(int32_t first, FileSystem* files)
{
    if (first != 0) return 0;
    Image* image = LoadImageFile(files, kModulatorFile);

    size_t stride = 3;
    size_t available = 0;
    if (image && image->width > 0 && image->height > 0 && (image->bitsPerPixel == 24 || image->bitsPerPixel == 32)) {
        stride = static_cast<size_t>(image->bitsPerPixel / 8);
        available = static_cast<size_t>(image->width) * static_cast<size_t>(image->height);
    }
    for (size_t k = 0; k < kEntries; ++k)
        modulator[k] = k < available ? image->pixels[k * stride] : 255;

    FreeImage(image);
    startTime = 0;
    return 0;
}

void LandScape::UpdateHeights(float tau)
{
    const float a = 0.01 * tau;
    const float b = 0.05 * tau;
    const float c = 10;
    const float d = 2;
    const float e = 0.02 * tau;
    const float f = 0.03 * tau;
    for (int i = 0; i < kGrid; ++i) {
        const float g = 5.12 * i + a;
        const double m = sin(g * 3.141592 / (256 / c));
        const double l = sin((g + f) * 0.0245436875) * d;
        const float y = i * 0.02 * 10 - 5;
        for (int j = 0; j < kGrid; ++j) {
            const float o = 5.12 * j + b;
            const float x = j * 0.02 * 10 - 5;
            const float z = d * sin((o + e) * 0.0245436875) * cos(o * 3.141592 / (256 / c)) * l * m;
            heightGrid[kGrid * i + j] = Vec3(x, y, z);
        }
    }
}

int32_t LandScape::Render(int32_t t)
{
    if (startTime == 0) startTime = t;
    const float tau =
        static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(t) - static_cast<uint32_t>(startTime)));

    SetPerspectiveNear(45);
    glLoadIdentity();
    gluLookAt(90, 150, 150, 0, 0, 0, 0, 1, 0);
    glRotatef(90, 1, 0, 0);

    GLStateCache::Enable(GL_TEXTURE_2D);
    GLStateCache::Enable(GL_DEPTH_TEST);
    GLStateCache::Disable(GL_BLEND);
    glDepthFunc(GL_LEQUAL);
    if (textures) textures->Bind(textureName);

    UpdateHeights(tau);

    glRotatef(180, 0, 0, 1);
    glTranslatef(-150, 0, 100);
    GLStateCache::Enable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    const float s = tau * 0.00004;
    const float step = 0.020408163f;    // 1 / 49
    const float toUnit = 0.003921569f;  // 1 / 255
    glBegin(GL_QUADS);
    for (int i = 0; i < kGrid - 1; ++i) {
        const float vA = s + i * step;
        const float vB = s + (i + 1) * step;
        for (int j = 0; j < kGrid - 1; ++j) {
            const float uA = s + j * step;
            const float uB = s + (j + 1) * step;
            const struct {
                int modulatorIndex;
                float u, v;
                int gridIndex;
            } corners[4] = {
                {kModulatorSide * i + j, uA, vA, kGrid * i + j},
                {kModulatorSide * i + j + 1, uB, vA, kGrid * i + j + 1},
                {kModulatorSide * (i + 1) + j + 1, uB, vB, kGrid * (i + 1) + j + 1},
                {kModulatorSide * (i + 1) + j, uA, vB, kGrid * (i + 1) + j},
            };
            for (const auto& corner : corners) {
                const Vec3& p = heightGrid[corner.gridIndex];
                glColor4f(1, 1, 1, modulator[corner.modulatorIndex] * toUnit * 0.5f);
                glTexCoord2f(corner.u, corner.v);
                glVertex3f(40 * p.x, 40 * p.y, 15 * p.z);
            }
        }
    }
    glEnd();
    return 1;
}

void LandScape::SkipFrame(int32_t t)
{
    if (startTime == 0) startTime = t;
}
void LandScape::Release() { ReleaseNothing(); }
