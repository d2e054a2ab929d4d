/*
 * Gives a Script fixed defaults, a 640 by 480 window with no music and no duration, while
 * compiling, advancing and registering do nothing.
 */
#include "script/script.h"
#include "script/timeline.h"
#include <cstring>
Script::Script() { strcpy(title, "Quorvex 2"); windowWidth=640; windowHeight=480; fullscreen=false; duration=0; musicFile[0]=0; musicIsModule=false; start=0; }
void Script::Compile(FileReader*, FileSystem*) {}
Timeline::Timeline(Script* x) : s(x) {}
void Timeline::Advance(int32_t) {}
void RegisterSceneTypes() {}
