#ifndef QUORVEX_TESTS_FIXED_GL_PLAYER_SCENE_FRAMES_H
#define QUORVEX_TESTS_FIXED_GL_PLAYER_SCENE_FRAMES_H

#include <string>

// The player's own scenes (torus rings, cylinders, the tunnel) drawn with
// the GL current now, from the state the player's window sets up, with
// generated textures (mipmapped through GLU, one of them not a power of two
// and repeated); each frame written into folder. The exit status of the two
// programs that draw them.
enum { kPlayerSceneWidth = 160, kPlayerSceneHeight = 120 };
int DrawPlayerSceneFrames(const std::string& folder);

// The names of the frames written.
inline const char* const kPlayerSceneFrames[] = {"TorusRing", "TorusRingLater", "Cilindros", "TunnelFlight"};
enum { kPlayerSceneFrameCount = 4 };

#endif
