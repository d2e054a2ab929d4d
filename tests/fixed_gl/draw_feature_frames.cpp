/*
 * Draws each feature scene in turn with whatever GL context is current, reads the result back as
 * RGBA, flips it to top-row-first order and writes it as a frame file named after the scene in
 * folder. A GL error raised while drawing is printed but does not stop the run. Only a failed
 * write stops it, returning 1; otherwise 0.
 */
#include "tests/fixed_gl/draw_feature_frames.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/gl.h"
#include "tests/fixed_gl/feature_frames.h"
#include "tests/fixed_gl/feature_scenes.h"

int DrawFeatureFrames(const std::string& folder)
{
    for (int i = 0; i < kFeatureSceneCount; ++i) {
        // Drains errors left over from earlier calls, so the check after the read-back reports
        // only this scene's errors.
        while (glGetError() != GL_NO_ERROR) {}
        DrawFeatureScene(i);
        FeatureFrame frame;
        frame.width = frame.height = kFeatureSceneSize;
        frame.rgba.resize(static_cast<size_t>(kFeatureSceneSize) * kFeatureSceneSize * 4);
        std::vector<uint8_t> bottomUp(frame.rgba.size());
        // A row is 64 texels times 4 bytes, or 256, which is a multiple of 4, so the read-back
        // rows carry no padding.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, kFeatureSceneSize, kFeatureSceneSize, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        const size_t row = static_cast<size_t>(kFeatureSceneSize) * 4;
        // glReadPixels returns the bottom row first, so frame row y takes source row 63 - y: row 0
        // gets bytes 16128 to 16383.
        for (int y = 0; y < kFeatureSceneSize; ++y)
            std::copy(bottomUp.begin() + static_cast<long>((kFeatureSceneSize - 1 - y) * row),
                      bottomUp.begin() + static_cast<long>((kFeatureSceneSize - y) * row),
                      frame.rgba.begin() + static_cast<long>(y * row));
        // GL errors are reported beside the frame: the test shows them.
        GLenum error = glGetError();
        if (error != GL_NO_ERROR) fprintf(stderr, "%s: GL error 0x%04x\n", kFeatureScenes[i].name, error);
        if (!WriteFeatureFrame(FeatureFramePath(folder, kFeatureScenes[i].name), frame)) {
            fprintf(stderr, "cannot write %s\n", FeatureFramePath(folder, kFeatureScenes[i].name).c_str());
            return 1;
        }
    }
    return 0;
}
