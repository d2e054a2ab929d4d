/*
 * Feeds a caller's stereo buffer from one MusicSource, tracked by the playing, ended and fading
 * flags. SetSource and Start reset them, BeginFade ramps the next 441 frames to silence, and a
 * source that returns no frames sets ended. Skip moves the music on by rendering into scratch and
 * discarding the result.
 */
#include "platform/music_mixer.h"

#include <cstring>

#include "platform/music_source.h"

MusicMixer::MusicMixer() : source(nullptr), playing(false), ended(false), fading(false), fadeLeft(0) {}

void MusicMixer::SetSource(MusicSource* s)
{
    source = s;
    playing = false;
    ended = false;
    fading = false;
    fadeLeft = 0;
}

void MusicMixer::Start()
{
    playing = source != nullptr;
    ended = false;
    fading = false;
    fadeLeft = 0;
}

void MusicMixer::BeginFade()
{
    if (!playing || fading) return;
    fading = true;
    fadeLeft = kFadeFrames;
}

void MusicMixer::Render(int16_t* stereo, int frames)
{
    int done = 0;
    if (playing && !ended && source != nullptr) {
        int want = frames;
        // A fade never renders past its remaining frames, so the music stops exactly where the
        // ramp reaches zero.
        if (fading && fadeLeft < want) want = fadeLeft;
        while (done < want) {
            int n = source->Render(stereo + 2 * done, want - done);
            if (n <= 0) {
                ended = true;
                break;
            }
            done += n;
        }
        if (fading) {
            for (int i = 0; i < done; ++i) {
                // The first faded frame keeps 441/441 of its level and the 441st gets 1/441. A
                // fade split across calls carries on from the smaller fadeLeft.
                int gain = fadeLeft - i;  // kFadeFrames .. 1
                stereo[2 * i] = static_cast<int16_t>(stereo[2 * i] * gain / kFadeFrames);
                stereo[2 * i + 1] = static_cast<int16_t>(stereo[2 * i + 1] * gain / kFadeFrames);
            }
            fadeLeft -= done;
            if (fadeLeft <= 0 || ended) {
                playing = false;
                fading = false;
            }
        }
    }
    if (done < frames) {
        std::memset(stereo + 2 * done, 0, static_cast<size_t>(frames - done) * 2 * sizeof(int16_t));
    }
}

void MusicMixer::Skip(uint64_t frames)
{
    if (fading) return;
    const uint64_t chunk = sizeof scratch / sizeof scratch[0] / 2;
    while (frames > 0 && playing && !ended) {
        uint64_t n = frames < chunk ? frames : chunk;
        Render(scratch, static_cast<int>(n));
        frames -= n;
    }
}
