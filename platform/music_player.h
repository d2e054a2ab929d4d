#pragma once
#include <cstdint>
enum MusicMode { kMusicModule = 1, kMusicStream = 2 };
class MusicPlayer { public: MusicPlayer(){} void InitAudio(){} uint32_t Load(const void*, MusicMode, uint32_t){return 0;} void Play(){} void SetPosition(uint32_t){} void Stop(){}
 void SetOffline(bool){} bool BeginCapture(const char*){return true;} void CaptureUntil(uint64_t){} bool EndCapture(){return true;} };
