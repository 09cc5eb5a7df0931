// The engine interface: the one entry to Ogre's root, the render window, the primary scene manager and the frame
// loop. Created on first use by GetInstance, initialised once with the client window, destroyed at exit by Destroy.
#pragma once

#include "platform/win32/Windows.h"

#include <functional>
#include <string>
#include <vector>

namespace Ogre {
class Root;
class RenderWindow;
class RenderSystem;
class SceneManager;
class FrameListener;
} // namespace Ogre

namespace SDK {

// The names every engine service uses to find the engine's objects again.
inline constexpr const char* kRenderWindowName = "game_main_window_without_antialiasing";
inline constexpr const char* kPrimarySceneManagerName = "PrimarySceneManager";
inline constexpr const char* kEngineLogName = "korv_dbg.txt";

// Per-frame callback: seconds since the last frame; rendering goes on while it returns true.
using FrameCallback = std::function<bool(float seconds)>;

class IEngineInterface {
public:
    // Creates the root with "Plugins.cfg" and the log "korv_dbg.txt", picks the GL render system, opens the render
    // window inside the given client window (a child of its native X11 window, resized with it on every frame),
    // creates the primary scene manager and reads "resources.cfg". False when there is no root, no supported render
    // system or no render window. Runs once; Ogre's exceptions reach the caller.
    virtual bool Init(HWND window, bool antialiasing) = 0;
    virtual void SetFullscreen(bool fullscreen, unsigned width, unsigned height) = 0;
    // Texture-modulative shadows when on, none when off.
    virtual void EnableShadows(bool on) = 0;
    virtual void SetShadowColour(float red, float green, float blue) = 0;
    // Writes the render window's contents; the format follows the extension. Nothing before Init.
    virtual void SaveScreenshot(const char* fileName) = 0;
    // One frame: frame listeners (and the frame callbacks) run inside it. Nothing before Init.
    virtual void RenderOneFrame() = 0;
    virtual void StartRendering() = 0;
    // Statistics of the render window; 0 before Init.
    virtual float GetLastFPS() = 0;
    virtual unsigned GetTriangleCount() = 0;
    virtual unsigned GetBatchCount() = 0;
    // The debug console is the process's standard output here; WriteConsole writes nothing before OpenConsole.
    virtual void OpenConsole() = 0;
    virtual void WriteConsole(const char* text) = 0;
    virtual ~IEngineInterface() = default;

    // What the other engine services, the scene layer and the interface layer build on; null before Init.
    virtual Ogre::Root* GetRoot() const = 0;
    virtual Ogre::RenderWindow* GetRenderWindow() const = 0;
    virtual Ogre::SceneManager* GetOgreSceneManager() const = 0;
    Ogre::SceneManager* GetSceneManager() const { return GetOgreSceneManager(); }

    // The per-frame callbacks (frame started, frame ended); either may be empty. Replaces the earlier pair. Works
    // before Init too: the listener is added when the root exists.
    virtual void SetFrameCallbacks(FrameCallback started, FrameCallback ended) = 0;
    // Plain Ogre frame listeners (owned by the caller; remove before destroying them). Need the root.
    virtual void AddFrameListener(Ogre::FrameListener* listener) = 0;
    virtual void RemoveFrameListener(Ogre::FrameListener* listener) = 0;
    // Run by Shutdown in reverse order of registration, before the root goes: services built on the root (the CEGUI
    // system and its renderer, the collision world) tear themselves down here.
    virtual void AddShutdownHook(std::function<void()> hook) = 0;
    // Client size of the render window (0 before Init).
    virtual unsigned GetWidth() const = 0;
    virtual unsigned GetHeight() const = 0;

    // Created on first use; the same object afterwards.
    static IEngineInterface* GetInstance();
    // True once GetInstance has created the object and Destroy has not run.
    static bool Exists();
    // Runs the shutdown (hooks, then the root) and deletes the object; harmless before Init or twice.
    static void Destroy();
};

// The option rules of Init, kept apart from Ogre so that they can be checked against lists of names.
namespace engine_options {

// Index of the first render system named "Direct3D9 Rendering Subsystem" or "OpenGL Rendering Subsystem" (our GL
// system is "OpenGL Rendering Subsystem" too); -1 when none. isDirect3D tells which matched.
int SelectRenderSystem(const std::vector<std::string>& names, bool* isDirect3D = nullptr);
// The level from the "Anti aliasing" values: "Level 2"/"Level 4"/"Level 6" set 2/4/6, the last of them wins; 0 when
// none. Values that name FSAA counts as plain numbers ("0", "2", "4", "8", as Ogre 1.12's GL lists them) set the
// same levels, so that the rule means the same on our render system.
int AntialiasLevel(const std::vector<std::string>& values);
// The "FSAA" window parameter: level - 2 as decimal text when antialiasing is wanted and it lies in 1..8; else empty.
std::string FsaaParameter(int level, bool antialiasing);
// "%d x %d @ 32-bit colour", at most 254 characters.
std::string VideoModeText(int width, int height);

} // namespace engine_options

} // namespace SDK
