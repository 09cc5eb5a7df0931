// The base of every interface panel and the manager that creates, resets, updates, stacks and closes them.
#pragma once

#include <CEGUI/String.h>
#include <CEGUI/UDim.h>
#include <CEGUI/Vector.h>

#include <cstdint>
#include <list>
#include <vector>

namespace CEGUI {
class Window;
class EventArgs;
} // namespace CEGUI

struct sqlite3;

// True while the active CEGUI window is an edit box: key presses are text then, not game commands.
extern bool gbEditBoxFocused;

// Subscribes the edit-box focus handlers (each only when absent) that keep gbEditBoxFocused.
void HookEditBoxFocus(CEGUI::Window* editBox);

// A plain window's close callback on the open-window stack and in the mutex registry.
using WindowCloseCallback = void (*)();

class UIModule {
public:
    // Registers the module with UIModuleManager; modules are global objects built before the entry point.
    explicit UIModule(const char* name);
    virtual ~UIModule();

    UIModule(const UIModule&) = delete;
    UIModule& operator=(const UIModule&) = delete;

    // Hooks for the panels.
    virtual bool OnCreate() { return true; }
    virtual void OnReset() {}
    virtual void OnRelease() {}
    virtual void OnHide() {}
    virtual void OnShow() {}
    virtual void OnBeforeShow() {}
    virtual bool CanShow() { return true; }
    virtual bool CanHide() { return true; }

    // Binds the root window by name, hides it and hooks its edit boxes; false when the layouts lack the root.
    virtual bool Create();
    virtual void Reset();
    // True when the window is (or already was) shown and the module went on the open-window stack.
    virtual bool Show();
    // Called every frame, visible or not, with the frame time in seconds.
    virtual void Update(float elapsed) {}
    // Popups that Escape must not close return false: they never go on the open-window stack.
    virtual bool UsesWindowStack() { return true; }

    bool Hide();
    bool Toggle();
    bool IsVisible() const;

    bool BindRootWindow();
    bool RegisterEditBoxes(CEGUI::Window* window = nullptr);
    void ClampPosition();
    // Moves the root, when it covers another open window, to the nearest place beside one of them that covers none
    // and stays on the screen; where no such place exists it stays where it is.
    void PlaceClearOfOpenWindows();

    CEGUI::Window* GetRoot() const { return m_pRoot; }
    const CEGUI::String& GetName() const { return m_strName; }

    // The module's identity where a text must name it (window user strings): its index in the registry.
    int32_t GetHandle() const { return m_nHandle; }
    static UIModule* FromHandle(int32_t handle);

    bool IsCloseAllClosable() const { return m_bCloseAll; }
    bool IsEscapeClosable() const { return m_bEscClose; }

protected:
    bool OnRootCloseClicked(const CEGUI::EventArgs& args);

    CEGUI::Window* m_pRoot = nullptr;
    CEGUI::String m_strName;
    CEGUI::UVector2 m_vRememberedPos;
    bool m_bCloseAll = true;
    bool m_bBringToFront = true;
    bool m_bEscClose = true;

private:
    int32_t m_nHandle = -1;
};

// One entry of the open-window stack: a module, or a plain window with an optional close callback.
struct UIStackEntry {
    UIModule* module = nullptr;
    CEGUI::Window* window = nullptr;
    WindowCloseCallback close = nullptr;

    // The window on the stack: the module's root, or the plain window.
    CEGUI::Window* Shown() const { return module ? module->GetRoot() : window; }
};

// The single registry and driver of every module. All state is static so that modules built before the entry point
// find it constructed whatever the order of static initialisation.
class UIModuleManager {
public:
    // Installs the global hooks on "Root", then creates every module in registration order; true when all succeeded.
    static bool Create();
    // Return to the login screen: every module's Reset.
    static void Reset();
    // At the interface's end, while its windows still live: every module's OnRelease, so that panels free the
    // windows, list items and files they keep outside the window tree.
    static void Release();
    // Each frame: the image animators, then every module's Update.
    static void Update(float elapsed);

    static void PushWindow(CEGUI::Window* window, WindowCloseCallback close = nullptr);
    static void RemoveWindow(CEGUI::Window* window);
    static void PushModule(UIModule* module);
    static void RemoveModule(UIModule* module);
    static UIStackEntry* GetActiveStackEntry();
    // The Escape key: closes the active (or newest) stacked window; false when nothing is stacked.
    static bool OnEscape();
    static void CloseAll();

    static void InitGlobalHooks();
    static void HookEditBoxes();
    static void CreateCursorWindow();
    // The button sounds of table ButtonSound ("./media/Event.dc" unless another file is given).
    static void LoadButtonSounds(const char* path = "./media/Event.dc");

    static bool IsMouseOverRoot();
    static int32_t GetStuckIconIndex();
    static void SetStuckIconIndex(int32_t index);

    static const std::vector<UIModule*>& Modules();
    static const std::list<UIStackEntry>& Stack();

    // Tests only: forget the stack and the mutex records (modules stay registered, as in a run).
    static void ResetStateForTest();

private:
    friend class UIModule;
    static int32_t Register(UIModule* module);
};

// Writes "StickToMouse idx %d\n", keeps the index and switches the cursor to its item-holding form when it is not 0.
void StickToMouse(int32_t index);

// Plays the sound named by the event window's user string of that key; false when it has none.
bool PlayButtonSound(const CEGUI::EventArgs& args, const char* key);

// Window types that may not be open together (table WndMutex of TxtWndInfo.dc).
class WndMutexRegistry {
public:
    // The window-help database, opened by its owner; null (the default) means every list is empty.
    static void SetDatabase(sqlite3* database);

    static void RegisterModule(UIModule* module, int32_t type, std::vector<int32_t>& list);
    static void RegisterWindow(CEGUI::Window* window, int32_t type, WindowCloseCallback close,
                               std::vector<int32_t>& list);
    static void HideConflicting(const std::vector<int32_t>& list);
    static void LoadMutexList(int32_t type, std::vector<int32_t>& list);
};
