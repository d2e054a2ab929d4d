#include <emscripten.h>

#include "platform/audio_latency.h"

// SDL plays through the page's AudioContext (Module.SDL2.audioContext);
// browsers that do not report a latency count as none.
EM_JS(double, AudioContextLatencySeconds, (), {
    var sdl = Module['SDL2'];
    var context = sdl && sdl.audioContext;
    if (!context) return 0;
    var base = typeof context.baseLatency == 'number' ? context.baseLatency : 0;
    var output = typeof context.outputLatency == 'number' ? context.outputLatency : 0;
    return base + output;
});

int OutputLatencyFrames(int rate)
{
    const double seconds = AudioContextLatencySeconds();
    if (!(seconds > 0.0) || seconds > 10.0) return 0;
    return static_cast<int>(seconds * rate + 0.5);
}
