#ifndef QUORVEX_TESTS_FIXED_GL_FEATURE_SCENE_LIST_H
#define QUORVEX_TESTS_FIXED_GL_FEATURE_SCENE_LIST_H

// The fixed-function layer's feature scenes, each drawn once by Mesa's
// OpenGL and once by the layer over OpenGL ES 2, and compared pixel by
// pixel: X(name, levels, share) says that at least share (in thousandths)
// of the pixels differ by at most levels in every channel.
//
// Where both draw the same triangles with the same rasterizer (llvmpipe)
// the pictures match but for rounding: Mesa's fixed function computes in
// its own order (and lights with its own precomputed products), the shaders
// in theirs, so colours may differ by a level or two. Lines are drawn one
// pixel wide, as WebGL draws them.
#define QUORVEX_FEATURE_SCENES(X)                                                                              \
    X(ImmediateMode, 2, 1000)    /* colours kept and interpolated: rounding only */                            \
    X(QuadsAndPolygons, 2, 1000) /* cut along Mesa's own diagonals */                                          \
    X(PointsAndLines, 2, 1000)   /* same rasterizer, one pixel wide */                                         \
    X(FlatShading, 2, 1000)      /* provoking vertices as GL picks them */                                     \
    X(Matrices, 2, 1000)         /* float products in another order: rounding only */                          \
    X(TextureModulate, 2, 1000)  /* nearest texels: exact but for rounding */                                  \
    X(TextureFormats, 2, 1000)   /* replace, decal, luminance, alpha with pixel bias */                        \
    X(TextureNpot, 2, 995)       /* repeat done by fract: a coordinate on a texel edge may round across */     \
    X(Mipmaps, 3, 995)           /* level of detail from the shader's derivatives, not the fixed function's */ \
    X(Lighting, 4, 990)          /* per-vertex lighting, evaluated in another order */                         \
    X(SphereMap, 4, 985)         /* generated coordinates in another order, texel edges may move */            \
    X(Fog, 3, 1000)              /* per-fragment fog from the interpolated eye distance */                     \
    X(AlphaTest, 2, 995)         /* an alpha right at the reference may round either way */                    \
    X(Blending, 2, 1000)         /* ES's own blending */                                                       \
    X(DepthAndScissor, 2, 1000)  /* ES's own depth test and scissor */                                         \
    X(AttributeStacks, 2, 1000)  /* restored state draws as before */                                          \
    X(DisplayLists, 2, 1000)     /* replayed calls draw as the calls did */                                    \
    X(CopyToTexture, 2, 1000)    /* the frame copied into a texture */                                         \
    X(ReadBack, 2, 1000)         /* pixels read in several formats, drawn again */

enum { kFeatureSceneSize = 64 };

#endif
