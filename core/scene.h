#ifndef QUORVEX_CORE_SCENE_H
#define QUORVEX_CORE_SCENE_H

#include <cstdint>

#include "base/name.h"

class FileSystem;
class TextureServer;

// Shared stand-ins for the slots a type has nothing to do in.
int32_t IgnoreParameter(const char* name, float value);
int32_t IgnoreParameter(const char* name, const char* value);
void ReleaseNothing();

// Every effect, and the debug overlay, is a Scene. The base sets none of its
// fields: Declare does (and Run for the overlay). The seven operations are in
// a fixed slot order. Every type writes Init and Render; the other slots
// default to the shared stand-ins, so a type overrides only those it uses.
class Scene {
public:
    virtual ~Scene() = default;

    virtual int32_t Init(int32_t first, FileSystem* files) = 0;  // 0: ok
    virtual int32_t Render(int32_t time) = 0;
    virtual int32_t SetupFloat(const char* name, float value) { return IgnoreParameter(name, value); }
    virtual int32_t SetupString(const char* name, const char* value) { return IgnoreParameter(name, value); }
    virtual int32_t CommandFloat(const char* name, float value) { return IgnoreParameter(name, value); }
    virtual int32_t CommandString(const char* name, const char* value) { return IgnoreParameter(name, value); }
    virtual void Release() { ReleaseNothing(); }

    // What Render does to the scene's own state, without drawing. Live
    // editing reaches a time by stepping the frames a capture from the
    // script's start draws before it, calling this (with frameDelta, width
    // and height set as for Render) in place of Render. A scene whose
    // picture is a function of the time alone has nothing to do; one whose
    // look depends on what it drew before keeps the closest state it can.
    virtual void SkipFrame(int32_t time) { (void)time; }

    int32_t id;
    char name[256];
    TextureServer* textures;
    bool visible;
    int32_t layer;
    int32_t timeOffset;
    int32_t frameDelta;
    // The demo's picture in the window, in pixels from its bottom-left
    // corner: the whole window, unless the window's shape differs from the
    // script's and the picture sits between black bars. The window sets the
    // viewport to it; a scene that sets a viewport of its own, or reads or
    // copies window pixels, works inside it.
    int32_t width;
    int32_t height;
    int32_t left = 0;
    int32_t bottom = 0;
};

#endif
