/*
 * Keeps the fixed-function lighting, material, light-model, colour-material and fog state in
 * S().a, where the shaders read it. Each public setter first copies its arguments into a Four by
 * value. It then offers Record a lambda holding that copy, and only when Record returns false does
 * it apply the values through SetLight, SetMaterial or its own switch. The integer and scalar
 * variants convert to float and pass through the float-vector setter, so recording and checking
 * happen in one place. glGetLightfv reads stored state directly and is not recorded.
 */
#include <cstring>

#include "platform/fixed_gl_state_web.h"

// Lights, materials, the light model, colour material and fog: state the
// shaders read. Positions and spot directions go to eye space when set, by
// the modelview matrix of that moment, as GL does.
namespace fixedgl {
namespace {

// Maps GL_LIGHT0 + i to lights[i], so GL_LIGHT0 + 2 gives lights[2]. Any enum below GL_LIGHT0, or
// at GL_LIGHT0 + kMaxLights and above, sets GL_INVALID_ENUM and returns null, so callers must stop
// on null.
Light* LightOf(GLenum light)
{
    if (light < GL_LIGHT0 || light >= GL_LIGHT0 + kMaxLights) {
        SetError(GL_INVALID_ENUM);
        return nullptr;
    }
    return &S().a.lights[light - GL_LIGHT0];
}

// Applies one light parameter from v, which holds at least LightValues(pname) floats. Colours are
// copied as they come. Ranges are checked before anything is stored, so a rejected value leaves
// the light as it was.
void SetLight(GLenum light, GLenum pname, const float* v)
{
    Light* l = LightOf(light);
    if (!l) return;
    // The position and direction go through the modelview top as it is now, so later modelview
    // changes do not move a light that is already set.
    const Mat4& modelview = S().modelview.entries.back();
    switch (pname) {
        case GL_AMBIENT:
            std::memcpy(l->ambient, v, sizeof l->ambient);
            break;
        case GL_DIFFUSE:
            std::memcpy(l->diffuse, v, sizeof l->diffuse);
            break;
        case GL_SPECULAR:
            std::memcpy(l->specular, v, sizeof l->specular);
            break;
        case GL_POSITION:
            // A position with w = 0 is a direction, and translation does not affect it; with w = 1
            // the full matrix moves it.
            TransformPoint(modelview, v, l->position);
            break;
        case GL_SPOT_DIRECTION: {
            // Forcing w to 0 lets only the upper 3x3 act, so a glTranslatef before this call
            // leaves the direction unchanged. Only xyz of the result is kept.
            const float direction[4] = {v[0], v[1], v[2], 0};
            float eye[4];
            TransformPoint(modelview, direction, eye);
            std::memcpy(l->spotDirection, eye, sizeof l->spotDirection);
            break;
        }
        case GL_SPOT_EXPONENT:
            if (v[0] < 0 || v[0] > 128) return SetError(GL_INVALID_VALUE);
            l->spotExponent = v[0];
            break;
        case GL_SPOT_CUTOFF:
            // Accepted values are 0 to 90 and exactly 180; for example, 120 or 179 gives
            // GL_INVALID_VALUE.
            if ((v[0] < 0 || v[0] > 90) && v[0] != 180) return SetError(GL_INVALID_VALUE);
            l->spotCutoff = v[0];
            break;
        case GL_CONSTANT_ATTENUATION:
        case GL_LINEAR_ATTENUATION:
        case GL_QUADRATIC_ATTENUATION:
            if (v[0] < 0) return SetError(GL_INVALID_VALUE);
            // The three attenuation enums are consecutive, so the subtraction picks index 0, 1 or
            // 2 for constant, linear and quadratic.
            l->attenuation[pname - GL_CONSTANT_ATTENUATION] = v[0];
            break;
        default:
            SetError(GL_INVALID_ENUM);
    }
}

// Number of floats each light parameter reads. The public setters copy this many, so
// GL_SPOT_DIRECTION copies 3 and leaves the fourth at zero.
int LightValues(GLenum pname)
{
    switch (pname) {
        case GL_AMBIENT:
        case GL_DIFFUSE:
        case GL_SPECULAR:
        case GL_POSITION:
            return 4;
        case GL_SPOT_DIRECTION:
            return 3;
        default:
            return 1;
    }
}

// sides is chosen by face: GL_FRONT gives {front, null}, GL_BACK gives {null, back} and
// GL_FRONT_AND_BACK gives both. The loop then writes each non-null side in turn.
void SetMaterial(GLenum face, GLenum pname, const float* v)
{
    Attrib& a = S().a;
    Material* sides[2] = {face != GL_BACK ? &a.front : nullptr, face != GL_FRONT ? &a.back : nullptr};
    if (face != GL_FRONT && face != GL_BACK && face != GL_FRONT_AND_BACK) return SetError(GL_INVALID_ENUM);
    for (Material* m : sides) {
        if (!m) continue;
        switch (pname) {
            case GL_AMBIENT:
                std::memcpy(m->ambient, v, sizeof m->ambient);
                break;
            case GL_DIFFUSE:
                std::memcpy(m->diffuse, v, sizeof m->diffuse);
                break;
            case GL_AMBIENT_AND_DIFFUSE:
                std::memcpy(m->ambient, v, sizeof m->ambient);
                std::memcpy(m->diffuse, v, sizeof m->diffuse);
                break;
            case GL_SPECULAR:
                std::memcpy(m->specular, v, sizeof m->specular);
                break;
            case GL_EMISSION:
                std::memcpy(m->emission, v, sizeof m->emission);
                break;
            case GL_SHININESS:
                // A bad shininess or an unknown pname returns while the first side is handled and
                // before it is written, so with GL_FRONT_AND_BACK neither side changes.
                if (v[0] < 0 || v[0] > 128) return SetError(GL_INVALID_VALUE);
                m->shininess = v[0];
                break;
            default:
                return SetError(GL_INVALID_ENUM);
        }
    }
}

// Shininess takes one float; every other material parameter takes four.
int MaterialValues(GLenum pname) { return pname == GL_SHININESS ? 1 : 4; }

// A fixed-size value that the lambdas capture by copy, so a recorded call keeps its own arguments
// after the caller's array is gone.
struct Four {
    float v[4];
};

// Copies the first n floats and zero-fills the rest; with n = 3 the result is {v0, v1, v2, 0}.
Four Copy(const float* v, int n)
{
    Four f = {{0, 0, 0, 0}};
    for (int i = 0; i < n; ++i)
        f.v[i] = v[i];
    return f;
}

// Like Copy but for integer arguments: each is converted to float as it stands, with no scaling.
Four CopyInts(const GLint* v, int n)
{
    Four f = {{0, 0, 0, 0}};
    for (int i = 0; i < n; ++i)
        f.v[i] = static_cast<float>(v[i]);
    return f;
}

}  // namespace
}  // namespace fixedgl

using namespace fixedgl;

extern "C" {

void glLightfv(GLenum light, GLenum pname, const GLfloat* values)
{
    // Copying before Record lets the recorded lambda hold values rather than the caller's pointer.
    // Checks happen only in SetLight, on the path that runs now, not when the call is recorded.
    Four f = Copy(values, LightValues(pname));
    if (Record([=] { glLightfv(light, pname, f.v); })) return;
    SetLight(light, pname, f.v);
}

// The single-value form goes through glLightfv so that recording and checks are shared.
void glLightf(GLenum light, GLenum pname, GLfloat value) { glLightfv(light, pname, &value); }

void glLightiv(GLenum light, GLenum pname, const GLint* values)
{
    // Converted to floats here, so a recorded list holds the float call.
    Four f = CopyInts(values, LightValues(pname));
    glLightfv(light, pname, f.v);
}

void glLighti(GLenum light, GLenum pname, GLint value)
{
    GLfloat v = static_cast<GLfloat>(value);
    glLightfv(light, pname, &v);
}

// Returns the stored values, so GL_POSITION and GL_SPOT_DIRECTION come back in eye space as they
// were when set, not as passed in. values must hold 4 floats for colours and position, 3 for the
// direction and 1 otherwise.
void glGetLightfv(GLenum light, GLenum pname, GLfloat* values)
{
    Light* l = LightOf(light);
    if (!l) return;
    switch (pname) {
        case GL_AMBIENT:
            std::memcpy(values, l->ambient, sizeof l->ambient);
            break;
        case GL_DIFFUSE:
            std::memcpy(values, l->diffuse, sizeof l->diffuse);
            break;
        case GL_SPECULAR:
            std::memcpy(values, l->specular, sizeof l->specular);
            break;
        case GL_POSITION:
            std::memcpy(values, l->position, sizeof l->position);
            break;
        case GL_SPOT_DIRECTION:
            std::memcpy(values, l->spotDirection, sizeof l->spotDirection);
            break;
        case GL_SPOT_EXPONENT:
            *values = l->spotExponent;
            break;
        case GL_SPOT_CUTOFF:
            *values = l->spotCutoff;
            break;
        case GL_CONSTANT_ATTENUATION:
        case GL_LINEAR_ATTENUATION:
        case GL_QUADRATIC_ATTENUATION:
            *values = l->attenuation[pname - GL_CONSTANT_ATTENUATION];
            break;
        default:
            SetError(GL_INVALID_ENUM);
    }
}

void glMaterialfv(GLenum face, GLenum pname, const GLfloat* values)
{
    // As with lights, the copy is what the recorded lambda keeps, and checks run only on the
    // immediate path in SetMaterial.
    Four f = Copy(values, MaterialValues(pname));
    if (Record([=] { glMaterialfv(face, pname, f.v); })) return;
    SetMaterial(face, pname, f.v);
}

void glMaterialf(GLenum face, GLenum pname, GLfloat value) { glMaterialfv(face, pname, &value); }

void glMaterialiv(GLenum face, GLenum pname, const GLint* values)
{
    Four f = CopyInts(values, MaterialValues(pname));
    glMaterialfv(face, pname, f.v);
}

void glMateriali(GLenum face, GLenum pname, GLint value)
{
    GLfloat v = static_cast<GLfloat>(value);
    glMaterialfv(face, pname, &v);
}

void glLightModelfv(GLenum pname, const GLfloat* values)
{
    // Only the ambient colour has four values; two-side and local-viewer read one.
    Four f = Copy(values, pname == GL_LIGHT_MODEL_AMBIENT ? 4 : 1);
    if (Record([=] { glLightModelfv(pname, f.v); })) return;
    Attrib& a = S().a;
    switch (pname) {
        case GL_LIGHT_MODEL_AMBIENT:
            std::memcpy(a.modelAmbient, f.v, sizeof a.modelAmbient);
            break;
        case GL_LIGHT_MODEL_TWO_SIDE:
            // Any nonzero value turns two-sided lighting on.
            a.twoSide = f.v[0] != 0;
            break;
        case GL_LIGHT_MODEL_LOCAL_VIEWER:
            // Kept for queries; the shaders light for a viewer at infinity.
            a.localViewer = f.v[0] != 0;
            break;
        default:
            SetError(GL_INVALID_ENUM);
    }
}

void glLightModelf(GLenum pname, GLfloat value) { glLightModelfv(pname, &value); }

void glLightModeliv(GLenum pname, const GLint* values)
{
    Four f = CopyInts(values, pname == GL_LIGHT_MODEL_AMBIENT ? 4 : 1);
    glLightModelfv(pname, f.v);
}

void glLightModeli(GLenum pname, GLint value)
{
    GLfloat v = static_cast<GLfloat>(value);
    glLightModelfv(pname, &v);
}

void glColorMaterial(GLenum face, GLenum mode)
{
    if (Record([=] { glColorMaterial(face, mode); })) return;
    Attrib& a = S().a;
    a.colorMaterialFace = face;
    a.colorMaterialMode = mode;
    // While colour material is disabled, only face and mode are stored; ColorMaterialToMaterial is
    // called here only when kCapColorMaterial is enabled.
    if (a.caps[kCapColorMaterial]) ColorMaterialToMaterial();
}

void glFogfv(GLenum pname, const GLfloat* values)
{
    // GL_FOG_COLOR reads four values; every other fog parameter reads one.
    Four f = Copy(values, pname == GL_FOG_COLOR ? 4 : 1);
    if (Record([=] { glFogfv(pname, f.v); })) return;
    Attrib& a = S().a;
    switch (pname) {
        case GL_FOG_MODE: {
            // The mode arrives as a float, for example from glFogi, and is cast back to an enum
            // before it is checked against the three modes.
            GLenum mode = static_cast<GLenum>(f.v[0]);
            if (mode != GL_LINEAR && mode != GL_EXP && mode != GL_EXP2) return SetError(GL_INVALID_ENUM);
            a.fogMode = mode;
            break;
        }
        case GL_FOG_START:
            a.fogStart = f.v[0];
            break;
        case GL_FOG_END:
            a.fogEnd = f.v[0];
            break;
        case GL_FOG_DENSITY:
            a.fogDensity = f.v[0];
            break;
        case GL_FOG_COLOR:
            std::memcpy(a.fogColor, f.v, sizeof a.fogColor);
            break;
        default:
            SetError(GL_INVALID_ENUM);
    }
}

void glFogf(GLenum pname, GLfloat value) { glFogfv(pname, &value); }

void glFogi(GLenum pname, GLint value)
{
    GLfloat v = static_cast<GLfloat>(value);
    glFogfv(pname, &v);
}

void glFogiv(GLenum pname, const GLint* values)
{
    // Integer fog values are converted without scaling, so an integer colour component of 1 gives
    // 1.0.
    Four f = CopyInts(values, pname == GL_FOG_COLOR ? 4 : 1);
    glFogfv(pname, f.v);
}

}  // extern "C"
