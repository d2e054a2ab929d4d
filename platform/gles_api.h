/*
 * Lists every OpenGL ES 2 call the fixed-function layer uses, once, as an X-macro that each user
 * expands with its own X(member, Name, return type, parameters). GlesApi expands the list into a
 * table of function pointers, one for each call, all starting null. A filler sets the members, and
 * MissingGlesCall reports the first one still empty. A call the layer needs must be added to this
 * list, which gives it a member here and a name for every filler at once. Each added line ends in
 * a backslash, except the last.
 */
#ifndef QUORVEX_PLATFORM_GLES_API_H
#define QUORVEX_PLATFORM_GLES_API_H

#include <GLES2/gl2.h>

// The OpenGL ES 2 / WebGL 1 calls the fixed-function layer draws with, as
// one table of entry points: the browser fills it from Emscripten's second
// names of the WebGL calls (emscripten_gl*), the layer's native tests from
// Mesa's OpenGL ES 2 through EGL. The layer itself defines the OpenGL 1.1
// names, so it can never call the ES ones by name.
//
// X(member, Name, return type, parameters): Name is the call's name without
// its "gl", so a filler can build both its names from the one list.
#define QUORVEX_GLES_CALLS(X)                                                                                     \
    X(activeTexture, ActiveTexture, void, (GLenum))                                                               \
    X(attachShader, AttachShader, void, (GLuint, GLuint))                                                         \
    X(bindAttribLocation, BindAttribLocation, void, (GLuint, GLuint, const GLchar*))                              \
    X(bindBuffer, BindBuffer, void, (GLenum, GLuint))                                                             \
    X(bindTexture, BindTexture, void, (GLenum, GLuint))                                                           \
    X(blendFunc, BlendFunc, void, (GLenum, GLenum))                                                               \
    X(bufferData, BufferData, void, (GLenum, GLsizeiptr, const void*, GLenum))                                    \
    X(clear, Clear, void, (GLbitfield))                                                                           \
    X(clearColor, ClearColor, void, (GLfloat, GLfloat, GLfloat, GLfloat))                                         \
    X(clearDepthf, ClearDepthf, void, (GLfloat))                                                                  \
    X(colorMask, ColorMask, void, (GLboolean, GLboolean, GLboolean, GLboolean))                                   \
    X(compileShader, CompileShader, void, (GLuint))                                                               \
    X(copyTexSubImage2D, CopyTexSubImage2D, void, (GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei))  \
    X(createProgram, CreateProgram, GLuint, ())                                                                   \
    X(createShader, CreateShader, GLuint, (GLenum))                                                               \
    X(cullFace, CullFace, void, (GLenum))                                                                         \
    X(deleteBuffers, DeleteBuffers, void, (GLsizei, const GLuint*))                                               \
    X(deleteProgram, DeleteProgram, void, (GLuint))                                                               \
    X(deleteShader, DeleteShader, void, (GLuint))                                                                 \
    X(deleteTextures, DeleteTextures, void, (GLsizei, const GLuint*))                                             \
    X(depthFunc, DepthFunc, void, (GLenum))                                                                       \
    X(depthMask, DepthMask, void, (GLboolean))                                                                    \
    X(depthRangef, DepthRangef, void, (GLfloat, GLfloat))                                                         \
    X(disable, Disable, void, (GLenum))                                                                           \
    X(disableVertexAttribArray, DisableVertexAttribArray, void, (GLuint))                                         \
    X(drawArrays, DrawArrays, void, (GLenum, GLint, GLsizei))                                                     \
    X(enable, Enable, void, (GLenum))                                                                             \
    X(enableVertexAttribArray, EnableVertexAttribArray, void, (GLuint))                                           \
    X(finish, Finish, void, ())                                                                                   \
    X(flush, Flush, void, ())                                                                                     \
    X(frontFace, FrontFace, void, (GLenum))                                                                       \
    X(genBuffers, GenBuffers, void, (GLsizei, GLuint*))                                                           \
    X(generateMipmap, GenerateMipmap, void, (GLenum))                                                             \
    X(genTextures, GenTextures, void, (GLsizei, GLuint*))                                                         \
    X(getError, GetError, GLenum, ())                                                                             \
    X(getFloatv, GetFloatv, void, (GLenum, GLfloat*))                                                             \
    X(getIntegerv, GetIntegerv, void, (GLenum, GLint*))                                                           \
    X(getProgramInfoLog, GetProgramInfoLog, void, (GLuint, GLsizei, GLsizei*, GLchar*))                           \
    X(getProgramiv, GetProgramiv, void, (GLuint, GLenum, GLint*))                                                 \
    X(getShaderInfoLog, GetShaderInfoLog, void, (GLuint, GLsizei, GLsizei*, GLchar*))                             \
    X(getShaderiv, GetShaderiv, void, (GLuint, GLenum, GLint*))                                                   \
    X(getString, GetString, const GLubyte*, (GLenum))                                                             \
    X(getUniformLocation, GetUniformLocation, GLint, (GLuint, const GLchar*))                                     \
    X(lineWidth, LineWidth, void, (GLfloat))                                                                      \
    X(linkProgram, LinkProgram, void, (GLuint))                                                                   \
    X(pixelStorei, PixelStorei, void, (GLenum, GLint))                                                            \
    X(polygonOffset, PolygonOffset, void, (GLfloat, GLfloat))                                                     \
    X(readPixels, ReadPixels, void, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))                      \
    X(scissor, Scissor, void, (GLint, GLint, GLsizei, GLsizei))                                                   \
    X(shaderSource, ShaderSource, void, (GLuint, GLsizei, const GLchar* const*, const GLint*))                    \
    X(texImage2D, TexImage2D, void, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)) \
    X(texParameteri, TexParameteri, void, (GLenum, GLenum, GLint))                                                \
    X(texSubImage2D, TexSubImage2D, void,                                                                         \
      (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*))                               \
    X(uniform1f, Uniform1f, void, (GLint, GLfloat))                                                               \
    X(uniform1i, Uniform1i, void, (GLint, GLint))                                                                 \
    X(uniform2fv, Uniform2fv, void, (GLint, GLsizei, const GLfloat*))                                             \
    X(uniform3fv, Uniform3fv, void, (GLint, GLsizei, const GLfloat*))                                             \
    X(uniform4fv, Uniform4fv, void, (GLint, GLsizei, const GLfloat*))                                             \
    X(uniformMatrix3fv, UniformMatrix3fv, void, (GLint, GLsizei, GLboolean, const GLfloat*))                      \
    X(uniformMatrix4fv, UniformMatrix4fv, void, (GLint, GLsizei, GLboolean, const GLfloat*))                      \
    X(useProgram, UseProgram, void, (GLuint))                                                                     \
    X(vertexAttribPointer, VertexAttribPointer, void, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))   \
    X(viewport, Viewport, void, (GLint, GLint, GLsizei, GLsizei))

// One function pointer per listed call, named by the list's member column. Each starts as nullptr,
// so an entry a filler skipped can be found rather than called.
struct GlesApi {
// Each X line becomes one member, e.g. X(clear, Clear, void, (GLbitfield)) gives void
// (*clear)(GLbitfield) = nullptr; the Name column is not used in this expansion.
#define QUORVEX_GLES_MEMBER(member, Name, Ret, Params) Ret(*member) Params = nullptr;
    QUORVEX_GLES_CALLS(QUORVEX_GLES_MEMBER)
#undef QUORVEX_GLES_MEMBER
};

// The name of the first entry a filler left empty, or nullptr when all are there.
const char* MissingGlesCall(const GlesApi& api);

#endif
