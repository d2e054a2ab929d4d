#pragma once
// Pictures for the 3D parts of the sample demo, painted procedurally.
#include "tools/demo-assets/canvas.h"

// A sun flare on black for additive drawing: a white core, a warm halo,
// star rays and a long horizontal streak: 128 x 128.
Canvas PaintSunFlare();

// Sphere environment maps (texture generation GL_SPHERE_MAP): the disc holds
// every reflected direction, rows in GL order (row 0 is t = 0, a reflection
// pointing down). 256 x 256.
Canvas PaintSunsetSphereMap();  // violet sky, orange sun, magenta grid floor
Canvas PaintIceSphereMap();     // deep blue sky, white sun, cyan grid floor

// The tunnel wall: four faces across (a square tube), glowing strips and
// rings along its length, dark enough for four additive copies: 256 x 2048.
Canvas PaintTunnel();
// A cone's skin: dark at the tip, a bright rim at the open end, colour
// stripes around: 128 x 128.
Canvas PaintCone();
// A neon grid over rolling colour for the landscape; tiles both ways: 256 x 256.
Canvas PaintLandGrid();
// The landscape's per-vertex opacity: bright in the middle, fading to zero
// at every edge, grey: 51 x 51.
Canvas PaintLandscapeModulator();
// A building wall with rows of windows, some lit: 128 x 128, tiles.
Canvas PaintFacade();
// City ground: dark paving with glowing street lines: 256 x 256, tiles.
Canvas PaintPavement();
