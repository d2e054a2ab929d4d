#include <vector>

#include "platform/fixed_gl_state_web.h"

// Display lists: between glNewList and glEndList each call that GL would
// record is kept as the call itself with its arguments copied, and
// glCallList makes the calls again.
namespace fixedgl {
namespace {

enum { kMaxCallDepth = 64 };

void Call(GLuint list)
{
    State& s = S();
    auto found = s.lists.find(list);
    if (found == s.lists.end()) return;
    if (s.callDepth >= kMaxCallDepth) return;
    // Run while another list is made (GL_COMPILE_AND_EXECUTE), the calls
    // inside are not that list's: it holds the glCallList alone.
    const GLuint compiling = s.compiling;
    s.compiling = 0;
    ++s.callDepth;
    for (const auto& c : found->second.calls)
        c();
    --s.callDepth;
    s.compiling = compiling;
}

template <typename T>
GLuint At(const void* names, GLsizei i)
{
    return static_cast<GLuint>(static_cast<const T*>(names)[i]);
}

bool NameAt(GLenum type, const void* names, GLsizei i, GLuint* out)
{
    switch (type) {
        case GL_BYTE:
            *out = At<GLbyte>(names, i);
            return true;
        case GL_UNSIGNED_BYTE:
            *out = At<GLubyte>(names, i);
            return true;
        case GL_SHORT:
            *out = At<GLshort>(names, i);
            return true;
        case GL_UNSIGNED_SHORT:
            *out = At<GLushort>(names, i);
            return true;
        case GL_INT:
            *out = At<GLint>(names, i);
            return true;
        case GL_UNSIGNED_INT:
            *out = At<GLuint>(names, i);
            return true;
        case GL_FLOAT:
            *out = At<GLfloat>(names, i);
            return true;
        default:
            return false;
    }
}

}  // namespace

bool Keep(std::function<void()> call)
{
    State& s = S();
    s.lists[s.compiling].calls.push_back(std::move(call));
    return s.compileMode == GL_COMPILE;
}

}  // namespace fixedgl

using namespace fixedgl;

extern "C" {

GLuint glGenLists(GLsizei range)
{
    State& s = S();
    if (range <= 0) {
        if (range < 0) SetError(GL_INVALID_VALUE);
        return 0;
    }
    const GLuint first = s.nextList;
    for (GLsizei i = 0; i < range; ++i)
        s.lists[first + static_cast<GLuint>(i)];
    s.nextList += static_cast<GLuint>(range);
    return first;
}

void glDeleteLists(GLuint list, GLsizei range)
{
    State& s = S();
    for (GLsizei i = 0; i < range; ++i)
        s.lists.erase(list + static_cast<GLuint>(i));
}

GLboolean glIsList(GLuint list) { return S().lists.count(list) ? GL_TRUE : GL_FALSE; }

void glNewList(GLuint list, GLenum mode)
{
    State& s = S();
    if (list == 0) return SetError(GL_INVALID_VALUE);
    if (mode != GL_COMPILE && mode != GL_COMPILE_AND_EXECUTE) return SetError(GL_INVALID_ENUM);
    if (s.compiling) return SetError(GL_INVALID_OPERATION);
    Flush();
    s.lists[list].calls.clear();
    if (list >= s.nextList) s.nextList = list + 1;
    s.compiling = list;
    s.compileMode = mode;
}

void glEndList()
{
    State& s = S();
    if (!s.compiling) return SetError(GL_INVALID_OPERATION);
    s.compiling = 0;
}

void glCallList(GLuint list)
{
    if (Record([=] { glCallList(list); })) return;
    Call(list);
}

void glCallLists(GLsizei n, GLenum type, const void* names)
{
    if (n < 0) return SetError(GL_INVALID_VALUE);
    std::vector<GLuint> offsets(static_cast<size_t>(n));
    for (GLsizei i = 0; i < n; ++i)
        if (!NameAt(type, names, i, &offsets[static_cast<size_t>(i)])) return SetError(GL_INVALID_ENUM);
    // Recorded with the names copied, as GL copies them; the list base is
    // the one current when the list runs.
    if (Record([=] { glCallLists(n, GL_UNSIGNED_INT, offsets.data()); })) return;
    const GLuint base = S().a.listBase;
    for (GLuint offset : offsets)
        Call(base + offset);
}

void glListBase(GLuint base)
{
    if (Record([=] { glListBase(base); })) return;
    S().a.listBase = base;
}

}  // extern "C"
