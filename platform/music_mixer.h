#ifndef QUORVEX_PLATFORM_MUSIC_MIXER_H
#define QUORVEX_PLATFORM_MUSIC_MIXER_H

#include <cstdint>

class MusicSource;

// What the output hears: the current source while playing, silence otherwise,
// and a short fade when stopped so the music never ends on a click. The audio
// callback and the offline capture both pull from here.
class MusicMixer {
public:
    static const int kFadeFrames = 441;  // 10 ms at 44100 Hz

    MusicMixer();

    // The source stays owned by the caller.
    void SetSource(MusicSource* source);
    void Start();
    void BeginFade();

    bool Playing() const { return playing; }
    bool Ended() const { return ended; }

    // Always fills all `frames` stereo frames.
    void Render(int16_t* stereo, int frames);
    // Moves the playing music on by `frames` without output.
    void Skip(uint64_t frames);

private:
    MusicSource* source;
    bool playing;
    bool ended;
    bool fading;
    int fadeLeft;
    int16_t scratch[1024 * 2];
};

#endif
