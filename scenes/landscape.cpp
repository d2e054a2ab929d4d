#include "scenes/landscape.h"

#include <cmath>

#include "base/int32_range.h"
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

namespace {

// The heights are a long wave times a ripple, both running along the rows
// and along the columns. Their phase is counted in units of which the grid
// spans 256: one turn of the long wave.
constexpr double kUnitsPerCell = 5.12;            // 256 across the 50 cells
constexpr double kRadiansPerUnit = 0.0245436875;  // 2 pi / 256
constexpr double kPi = 3.141592;                  // rounded: the look is made with this value
constexpr float kRippleHalfTurns = 10;            // across the grid: five whole ripples
constexpr float kAmplitude = 2;

// How fast the waves move, in units per millisecond of scene time: the row
// and column phases, and the long waves a little faster on top of those.
constexpr double kRowSpeed = 0.01;
constexpr double kColumnSpeed = 0.05;
constexpr double kColumnWaveSpeed = 0.02;
constexpr double kRowWaveSpeed = 0.03;

}  // namespace

// The grid spans -5 to 4.8 in x and y, in steps of 0.2; z is the height.
void LandScape::UpdateHeights(float elapsed)
{
    const float rowShift = kRowSpeed * elapsed;
    const float columnShift = kColumnSpeed * elapsed;
    const float columnWaveShift = kColumnWaveSpeed * elapsed;
    const float rowWaveShift = kRowWaveSpeed * elapsed;
    for (int i = 0; i < kGrid; ++i) {
        const float rowPhase = kUnitsPerCell * i + rowShift;
        const double rowRipple = sin(rowPhase * kPi / (256 / kRippleHalfTurns));
        const double rowWave = sin((rowPhase + rowWaveShift) * kRadiansPerUnit) * kAmplitude;
        const float y = i * 0.02 * 10 - 5;
        for (int j = 0; j < kGrid; ++j) {
            const float columnPhase = kUnitsPerCell * j + columnShift;
            const float x = j * 0.02 * 10 - 5;
            const float z = kAmplitude * sin((columnPhase + columnWaveShift) * kRadiansPerUnit) *
                            cos(columnPhase * kPi / (256 / kRippleHalfTurns)) * rowWave * rowRipple;
            heightGrid[kGrid * i + j] = Vec3(x, y, z);
        }
    }
}

int32_t LandScape::Render(int32_t time)
{
    if (startTime == 0) startTime = time;
    const float elapsed = static_cast<float>(WrappingDifference(time, startTime));

    SetPerspectiveNear(45);
    glLoadIdentity();
    gluLookAt(90, 150, 150, 0, 0, 0, 0, 1, 0);
    glRotatef(90, 1, 0, 0);

    GLStateCache::Enable(GL_TEXTURE_2D);
    GLStateCache::Enable(GL_DEPTH_TEST);
    GLStateCache::Disable(GL_BLEND);
    glDepthFunc(GL_LEQUAL);
    if (textures) textures->Bind(textureName);

    UpdateHeights(elapsed);

    // With the turns about x and z the grid lies flat, its heights along
    // -y: the plane y = -100, below the point the camera looks at, from
    // x = 150 - 40 gx and z = -40 gy for the grid's (gx, gy).
    glRotatef(180, 0, 0, 1);
    glTranslatef(-150, 0, 100);
    GLStateCache::Enable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // The texture covers the grid once and slides along its diagonal, by
    // 0.04 of itself a second.
    const float scroll = elapsed * 0.00004;
    const float step = 0.020408163f;    // 1 / 49: one cell of the texture
    const float toUnit = 0.003921569f;  // 1 / 255
    glBegin(GL_QUADS);
    for (int i = 0; i < kGrid - 1; ++i) {
        const float vA = scroll + i * step;
        const float vB = scroll + (i + 1) * step;
        for (int j = 0; j < kGrid - 1; ++j) {
            const float uA = scroll + j * step;
            const float uB = scroll + (j + 1) * step;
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
                // A white modulator pixel makes its vertex half opaque.
                glColor4f(1, 1, 1, modulator[corner.modulatorIndex] * toUnit * 0.5f);
                // The grid stretched to 400 x 400 and its heights to 15 per unit.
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
