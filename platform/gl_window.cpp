/*
 * Runs the program's one SDL window and its GL context from creation to teardown, and turns SDL
 * events into a quit flag, resizes and a 256-entry key state. Create builds a hidden window, then
 * the context, runs the platform's start hook and checks the multitexture extensions, and saves
 * the context's fresh attribute state. Show then reveals the window, sets the viewport and
 * projection, and sets the default GL state through the state cache. Failures from window creation
 * onward go through Destroy, so Destroy copes with any partly built state. Resize fits the picture
 * inside the window, and ClearBars blacks out the rest.
 */
#include "platform/gl_window.h"

#include <SDL.h>
#include <cstring>

#include "platform/gl.h"
#include "platform/gl_context.h"
#include "platform/gl_state_cache.h"
#include "platform/keys.h"
#include "platform/message_box.h"

// The last GLWindow constructed; a destructor clears it only while it still points at that window.
GLWindow* GLWindow::instance = nullptr;

namespace {
const char kCaption[] = "ERROR";
const char kShutdownCaption[] = "SHUTDOWN ERROR";
}  // namespace

GLWindow::GLWindow()
    : window(nullptr),
      context(nullptr),
      fullscreen(false),
      keys{},
      quit(false),
      fpsWindowStart(0),
      frames(0),
      width(0),
      height(0),
      shapeWidth(0),
      shapeHeight(0),
      picture{0, 0, 0, 0},
      fullscreenRefused(false),
      videoStarted(false)
{
    instance = this;
}

GLWindow::~GLWindow()
{
    if (instance == this) instance = nullptr;
}

// The screen the desktop shows, where it has one to give.
bool GLWindow::FullscreenPossible(int32_t* x, int32_t* y, int32_t* w, int32_t* h) const
{
    // RefuseFullscreen makes the display look as if it offered no full screen, which sends Create
    // down its AcceptWindowed path.
    if (fullscreenRefused) return false;
    SDL_Rect screen = {};
    // Only display 0 is asked; a failed query or an empty rectangle counts as no full screen, and
    // the out values are then left untouched.
    if (SDL_GetDisplayBounds(0, &screen) != 0 || screen.w <= 0 || screen.h <= 0) return false;
    *x = screen.x;
    *y = screen.y;
    *w = screen.w;
    *h = screen.h;
    return true;
}

// Asked only when the display has no full screen to give: true when the
// user takes a window instead.
bool GLWindow::AcceptWindowed()
{
    MessageAnswer answer = ShowMessageBox(
        kCaption, "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?",
        kButtonsYesNo, kIconExclamation);
    if (answer == kAnswerYes) {
        fullscreen = false;
        return true;
    }
    // On a no, Create returns false without having built a window.
    ShowMessageBox(kCaption, "Program Will Now Close.", kButtonsOk, kIconError);
    return false;
}

bool GLWindow::Create(const char* title, int32_t w, int32_t h, int32_t bits, bool full)
{
    fullscreen = full;
    // Video is started once and stays started across Create calls until Destroy quits it.
    if (!videoStarted) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            ShowMessageBox(kCaption, "Failed To Register The Window Class.");
            return false;
        }
        videoStarted = true;
    }
    int32_t screenX = 0, screenY = 0, screenW = 0, screenH = 0;
    // AcceptWindowed is asked only when full screen was requested and the display offers none; if
    // the user accepts, fullscreen is now false and the zeroed screen rectangle goes unused.
    if (fullscreen && !FullscreenPossible(&screenX, &screenY, &screenW, &screenH) && !AcceptWindowed()) return false;

    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    // Colour depth is capped at 24 bits, so a request for 32 becomes 24.
    SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, bits > 24 ? 24 : bits);
    // Last, so that a side may ask for more than the desktop's context.
    RequestGLContext();

    // The window stays hidden until Show.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    SDL_Window* win = nullptr;
    if (fullscreen) {
        // The desktop's own full screen: no display mode to switch, so any
        // script size works on any screen. The window covers the screen by
        // itself too, for a desktop without a window manager to enlarge it.
        win = SDL_CreateWindow(title ? title : "", screenX, screenY, screenW, screenH,
                               flags | SDL_WINDOW_FULLSCREEN_DESKTOP);
        // If the full-screen window cannot be made, the user is asked; accepting falls through to
        // the windowed creation below at the requested size.
        if (!win && !AcceptWindowed()) return false;
    }
    if (!win) win = SDL_CreateWindow(title ? title : "", 0, 0, w, h, flags | SDL_WINDOW_RESIZABLE);
    if (!win) {
        Destroy();
        ShowMessageBox(kCaption, "Window Creation Error.");
        return false;
    }
    window = win;
    if (fullscreen) {
        // A full-screen window's real size, the screen's, replaces the requested one.
        SDL_GetWindowSize(win, &w, &h);
        SDL_ShowCursor(SDL_DISABLE);
    }
    width = w;
    height = h > 0 ? h : 1;
    picture = FitPicture(width, height, shapeWidth, shapeHeight);

    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    if (!ctx) {
        Destroy();
        ShowMessageBox(kCaption, "Can't Create A GL Rendering Context.");
        return false;
    }
    context = ctx;
    if (SDL_GL_MakeCurrent(win, ctx) != 0) {
        Destroy();
        ShowMessageBox(kCaption, "Can't Activate The GL Rendering Context.");
        return false;
    }
    const char* reason = nullptr;
    if (!StartGLContext(width, height, &reason)) {
        Destroy();
        ShowMessageBox(kCaption, reason);
        return false;
    }
    if (!CheckExtensions()) return false;
    // The new context's own state, kept for ResetGLState.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    return true;
}

void GLWindow::ResetGLState()
{
    if (!context) return;
    glPopClientAttrib();
    glPopAttrib();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    // The attribute stacks hold no matrices, so the top of each matrix stack is reset by hand; the
    // loop leaves GL_MODELVIEW current.
    const GLenum stacks[3] = {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW};
    for (GLenum stack : stacks) {
        glMatrixMode(stack);
        glLoadIdentity();
    }
    // GL state has just changed without the cache seeing it, so its record is emptied.
    GLStateCache::Reset();
}

bool GLWindow::HasExtension(const char* list, const char* name)
{
    if (!list || !name || !*name) return false;
    size_t n = strlen(name);
    for (const char* p = list; *p;) {
        while (*p == ' ')
            ++p;
        const char* end = p;
        while (*end && *end != ' ')
            ++end;
        // Whole words only: in the list "GL_ARB_multitexture GL_EXT_x", the name "GL_ARB_multi"
        // meets a 19-character word rather than a 12-character one, so it is not found.
        if (static_cast<size_t>(end - p) == n && strncmp(p, name, n) == 0) return true;
        p = end;
    }
    return false;
}

bool GLWindow::CheckExtensions()
{
    const char* list = GLExtensions();
    if (!HasExtension(list, "GL_ARB_multitexture") || !HasExtension(list, "GL_EXT_texture_env_combine")) {
        ShowMessageBox("Error", "No Multitexture Extension Available.", kButtonsOk, kIconError);
        // On failure this destroys the window itself, so Create just returns false.
        Destroy();
        return false;
    }
    GLStateCache::SetActiveTextureEntry(ActiveTextureEntry());
    return true;
}

bool GLWindow::Show()
{
    SDL_Window* win = static_cast<SDL_Window*>(window);
    if (!win) return false;
    SDL_ShowWindow(win);
    SDL_RaiseWindow(win);
    SDL_DisableScreenSaver();
    // Now that the context is current, this sets the viewport and projection for the size Create
    // stored.
    Resize(width, height);
    if (!InitGL()) {
        Destroy();
        ShowMessageBox(kCaption, "Initialization Failed.");
        return false;
    }
    // InitGL's swaps counted as frames, so the frame-rate window starts fresh here.
    fpsWindowStart = 0;
    frames = 0;
    fpsClock.Start();
    return true;
}

bool GLWindow::InitGL()
{
    GLStateCache::Reset();
    GLStateCache::Enable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    GLStateCache::Enable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    GLStateCache::Enable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glMateriali(GL_FRONT_AND_BACK, GL_SHININESS, 128);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    GLStateCache::Enable(GL_BLEND);
    // Five cleared frames are swapped before the first real one; each Swap also runs the
    // platform's per-frame hook.
    for (int i = 0; i < 5; ++i) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Swap();
    }
    return true;
}

void GLWindow::SetTitle(const char* title)
{
    if (window) SDL_SetWindowTitle(static_cast<SDL_Window*>(window), title);
}

void GLWindow::KeepPictureShape(int32_t w, int32_t h)
{
    shapeWidth = w;
    shapeHeight = h;
    // The fit is computed at once, but the viewport only follows at the next Resize.
    picture = FitPicture(width, height, shapeWidth, shapeHeight);
}

void GLWindow::Resize(int32_t w, int32_t h)
{
    width = w;
    height = h == 0 ? 1 : h;
    picture = FitPicture(width, height, shapeWidth, shapeHeight);
    glViewport(picture.left, picture.bottom, picture.width, picture.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The aspect ratio comes from the picture rather than the window, so a kept shape is not
    // stretched; near plane 0.1, far plane 90.
    gluPerspective(45.0, static_cast<double>(picture.width) / static_cast<double>(picture.height),
                   static_cast<double>(0.1f), 90.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void GLWindow::ClearBars()
{
    const int32_t right = picture.left + picture.width;
    const int32_t top = picture.bottom + picture.height;
    // A picture that covers the whole window leaves no bars, so nothing is cleared.
    if (picture.left <= 0 && picture.bottom <= 0 && right >= width && top >= height) return;
    // Only these pieces of state change, and they come back as they were.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glEnable(GL_SCISSOR_TEST);
    // Left, right, bottom and top strips as x, y, width, height. For example, an 800x600 window
    // with a 600x600 picture at left 100 gives 100-wide strips at x 0 and x 700, and the bottom
    // and top strips are 0 high.
    const int32_t bars[4][4] = {{0, 0, picture.left, height},
                                {right, 0, width - right, height},
                                {0, 0, width, picture.bottom},
                                {0, top, width, height - top}};
    for (const int32_t* bar : bars) {
        // Empty strips are skipped, as when the picture sits flush with an edge.
        if (bar[2] <= 0 || bar[3] <= 0) continue;
        glScissor(bar[0], bar[1], bar[2], bar[3]);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glPopAttrib();
}

void GLWindow::WaitForDrawing() { glFinish(); }

void GLWindow::HandleEvent(const SDL_Event& e)
{
    switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
            // data1 and data2 carry the new size; Resize makes GL calls, so the context must be
            // current.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Resize(e.window.data1, e.window.data2);
            break;
        case SDL_KEYDOWN: {
            // Keys held with Alt never reach the key state, as system keys.
            if (e.key.keysym.mod & KMOD_ALT) break;
            int vk = VirtualKeyFromSdl(e.key.keysym.sym);
            if (vk >= 0 && vk < 256) keys[vk] = 1;
            break;
        }
        case SDL_KEYUP: {
            // Releases are recorded even with Alt held, so a key pressed before Alt does not stay
            // down.
            int vk = VirtualKeyFromSdl(e.key.keysym.sym);
            if (vk >= 0 && vk < 256) keys[vk] = 0;
            break;
        }
        default:
            break;
    }
}

void GLWindow::PumpMessage()
{
    SDL_Event e;
    // At most one event is handled per call; the rest wait in SDL's queue for later calls.
    if (SDL_PollEvent(&e)) HandleEvent(e);
}

bool GLWindow::KeyDown(int32_t key) const { return key >= 0 && key < 256 && keys[key] != 0; }

float GLWindow::Fps()
{
    int32_t now = fpsClock.Milliseconds();
    int32_t d = now - fpsWindowStart;
    // When no time has passed since the window began, 0 is returned instead of dividing by zero.
    if (d == 0) return 0;
    // Frames divided by seconds since the window began: 120 frames in 2000 ms give 60.
    float fps = static_cast<float>(frames / (d * 0.001));
    // Past a second the count starts over, so the rate follows the last second or so rather than
    // the whole run.
    if (d > 1000) {
        fpsWindowStart = fpsClock.Milliseconds();
        frames = 0;
    }
    return fps;
}

int32_t GLWindow::Swap()
{
    if (window) {
        SDL_GL_SwapWindow(static_cast<SDL_Window*>(window));
        FrameSwapped();
    }
    // The frame is counted even without a window.
    return ++frames;
}

void GLWindow::Destroy()
{
    // Shows the cursor that Create hid for full screen.
    if (fullscreen) SDL_ShowCursor(SDL_ENABLE);
    if (context) {
        StopGLContext();
        if (SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window), nullptr) != 0)
            ShowMessageBox(kShutdownCaption, "Release Of DC And RC Failed.", kButtonsOk, kIconInformation);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
        context = nullptr;
        // The cache's entry point came from this context and must not outlive it.
        GLStateCache::SetActiveTextureEntry(nullptr);
    }
    if (window) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(window));
        window = nullptr;
    }
    // Video is quit here, so the next Create starts it again.
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }
}
