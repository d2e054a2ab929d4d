#pragma once
// The sample demo's pictures, painted procedurally.
#include "tools/demo-assets/canvas.h"

// "QUORVEX" in glowing chrome letters with a tag line, on a transparent
// background: 512 x 256.
Canvas PaintLogo();
// Centred lines of greetings for a vertical scroller, transparent
// background: 512 x 1024.
Canvas PaintGreets();
// A soft round white glow fading to fully transparent at its rim: 64 x 64.
Canvas PaintFlare();
// A colourful plasma that tiles in both directions, opaque: 512 x 512.
Canvas PaintPlasma();
// A retro sunset over a perspective grid, opaque: 256 x 256.
Canvas PaintSunset();
