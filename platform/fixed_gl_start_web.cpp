#include <string>

#include "platform/fixed_gl_state_web.h"
#include "platform/fixed_gl_web.h"

// The layer's one state object, its start with OpenGL 1.1's initial state,
// and its stop.
namespace fixedgl {
namespace {

State g_state;

void StartStack(MatrixStack& stack, size_t limit)
{
    stack.entries.assign(1, Identity());
    stack.limit = limit;
}

}  // namespace

State& S() { return g_state; }

// The first error stays until glGetError takes it, as GL keeps it.
void SetError(GLenum error)
{
    if (g_state.glError == GL_NO_ERROR) g_state.glError = error;
}

}  // namespace fixedgl

using namespace fixedgl;

const char* MissingGlesCall(const GlesApi& api)
{
#define QUORVEX_GLES_CHECK(member, Name, Ret, Params) \
    if (!api.member) return "gl" #Name;
    QUORVEX_GLES_CALLS(QUORVEX_GLES_CHECK)
#undef QUORVEX_GLES_CHECK
    return nullptr;
}

bool FixedGlStart(const GlesApi& api, int width, int height)
{
    if (g_state.started) FixedGlStop();
    g_state = State();
    State& s = g_state;
    if (const char* missing = MissingGlesCall(api)) {
        s.error = std::string("OpenGL ES lacks ") + missing;
        return false;
    }
    s.es = api;
    StartStack(s.modelview, kModelviewDepth);
    StartStack(s.projection, kProjectionDepth);
    for (MatrixStack& t : s.texture)
        StartStack(t, kTextureDepth);

    Attrib& a = s.a;
    a.viewport[2] = a.scissor[2] = width;
    a.viewport[3] = a.scissor[3] = height;
    for (int k = 0; k < 4; ++k)
        a.lights[0].diffuse[k] = a.lights[0].specular[k] = 1;
    a.caps[kCapDither] = true;

    const GlesApi& es = s.es;
    GLint maxSize = 0;
    es.getIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0) s.maxTextureSize = maxSize;
    es.getFloatv(GL_ALIASED_LINE_WIDTH_RANGE, s.lineWidthRange);
    es.getFloatv(GL_ALIASED_POINT_SIZE_RANGE, s.pointSizeRange);
    const GLubyte* renderer = es.getString(GL_RENDERER);
    s.renderer = std::string("Quorvex fixed function over ") +
                 (renderer ? reinterpret_cast<const char*>(renderer) : "OpenGL ES 2");
    es.genBuffers(1, &s.vertexBuffer);
    for (GLuint i = kAttrPosition; i < kAttrCount; ++i)
        es.enableVertexAttribArray(i);
    // The layer hands ES tight rows and reads whole RGBA pixels.
    es.pixelStorei(GL_UNPACK_ALIGNMENT, 1);
    es.pixelStorei(GL_PACK_ALIGNMENT, 4);
    s.started = true;
    ApplyEsState();

    // The plainest program, made now, so a context that takes none says so here.
    if (!ProgramFor(Features())) {
        FixedGlStop();
        return false;
    }
    while (es.getError() != GL_NO_ERROR) {}
    return true;
}

const char* FixedGlError() { return g_state.error.c_str(); }

void FixedGlStop()
{
    State& s = g_state;
    if (!s.started) return;
    s.batch.clear();
    FreePrograms();
    FreeTextures();
    if (s.vertexBuffer) s.es.deleteBuffers(1, &s.vertexBuffer);
    s.vertexBuffer = 0;
    s.started = false;
}
