/*
 * Supplies the textured quads' placement defaults and their shared draw state; BeginPicture must
 * be followed by the type's own vertices and then PopOrtho.
 */
#include "scenes/textured_quad.h"

#include "platform/gl.h"
#include "platform/gl_state_cache.h"
#include "textures/texture_server.h"

void TexturedQuad::ResetPlacement()
{
    aspectRatioX = 1;
    aspectRatioY = 1;
    rotateZ = 0;
    offsetX = 0;
    offsetY = 0;
    alpha = 1;
}

void TexturedQuad::BeginPicture(void (*pushView)(int32_t w, int32_t h))
{
    GLStateCache::Enable(GL_TEXTURE_2D);
    GLStateCache::Disable(GL_DEPTH_TEST);
    GLStateCache::Enable(GL_BLEND);
    GLStateCache::Disable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (textures) textures->Bind(textureName);
    pushView(512, 512);
    // The push leaves the modelview as it was, so it is cleared here before the turn.
    glLoadIdentity();
    glColor4f(1, 1, 1, alpha);
    glRotatef(rotateZ, 0, 0, 1);
}
