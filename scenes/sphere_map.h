#ifndef QUORVEX_SCENES_SPHERE_MAP_H
#define QUORVEX_SCENES_SPHERE_MAP_H

#include "platform/gl.h"
#include "platform/gl_state_cache.h"

// Environment mapping: texture coordinates generated from the normals in
// eye space replace the ones a model sends, so its texture reads as a
// reflection of the surroundings.
inline void EnableSphereMap()
{
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    GLStateCache::Enable(GL_TEXTURE_GEN_S);
    GLStateCache::Enable(GL_TEXTURE_GEN_T);
}

inline void DisableSphereMap()
{
    GLStateCache::Disable(GL_TEXTURE_GEN_S);
    GLStateCache::Disable(GL_TEXTURE_GEN_T);
}

#endif
