// The CEGUI manager: the interface files, the grid imagesets and their counts, the common dialog, window-message
// injection, and the small window helpers every panel uses.
#pragma once

#include "ui/CeguiLayer.h"

#include "platform/win32/Windows.h"

#include <CEGUI/String.h>
#include <CEGUI/UDim.h>

#include <cstdint>
#include <list>
#include <map>
#include <set>

namespace CEGUI {
class Window;
class Texture;
class Image;
class EventArgs;
class Scrollbar;
} // namespace CEGUI

// The common dialog's callback: result 0 confirmed (OK), 1 cancelled or closed, 2 any other button.
using DialogCallback = void (*)(int32_t result, CEGUI::Window* dialog, void* userData);

// The root window's name.
extern const char* const G_Root;

class COgreCegui {
public:
    // Only one may ever exist: a second is the fatal assertion "!This".
    COgreCegui();
    virtual ~COgreCegui();

    // "GUILoadFile.cfg": its schemes, then its layouts (the first is the root sheet, later ones its children).
    // A document that does not parse throws "GUILoadFile.cfg format error! exiting."; missing lists or a first layout
    // that yields no window return false.
    bool LoadGUIFiles();
    void LoadScheme(const CEGUI::String& file);
    CEGUI::Texture* CreateTexture(const CEGUI::String& file);

    // Grid imagesets named file + ".FI", counted per load.
    ui::Imageset* LoadImageset(const CEGUI::String& file, uint32_t columns, uint32_t rows);
    bool ReleaseImageset(ui::Imageset* set);
    bool ReleaseImageOfImageset(const CEGUI::Image* image);
    bool UnloadImageset(const CEGUI::String& file);
    CEGUI::Image* GetGridImage(const CEGUI::String& file, uint32_t column, uint32_t row);
    // The property text of a cell; it is given in the current image-name form, ready for setProperty.
    CEGUI::String& MakeImageString(CEGUI::String& out, const CEGUI::String& file, uint32_t column, uint32_t row);
    // -1 when the set is not counted.
    int32_t GetImagesetRefCount(const ui::Imageset* set) const;

    // The common dialog "DLG/Dlg<n>" from "Dialog.layout".
    CEGUI::Window* ShowCommonDialog(const CEGUI::String& text, const CEGUI::String& title, DialogCallback callback,
                                    bool withCancel, bool modal, void* userData, bool withInput);
    bool OnDialogButton(CEGUI::Window* dialog, const char* code);
    // The dialog's input box (the child with id 10), or null.
    static CEGUI::Window* FindDialogEdit(CEGUI::Window* dialog);
    bool OnDialogButtonClicked(const CEGUI::EventArgs& args);
    bool OnDialogClosed(const CEGUI::EventArgs& args);
    void CloseDialogs(bool hideFirstVisible);
    const std::list<CEGUI::Window*>& GetDialogs() const { return m_lstDialogs; }
    int32_t GetDialogCounter() const { return m_nDialogCounter; }

    CEGUI::Window* GetWindow(const CEGUI::String& name) const;
    CEGUI::Window* GetRootWindow() const { return m_pRoot; }
    // Tests only: put a root sheet back after loading other interface files.
    void ResetRootForTest(CEGUI::Window* root) { m_pRoot = root; }

    // Window messages to CEGUI input; true when the message was taken.
    bool HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool InjectChar(uint32_t byte);
    void ClearInputState();
    // Chinese systems join double-byte characters from two WM_CHAR bytes; others take each byte alone (Latin-1).
    void SetDoubleByteInput(bool enabled) { m_bDoubleByteInput = enabled; }
    static uint32_t VirtualKeyToCeguiKey(uint32_t virtualKey);

    // Set while the mouse is over the root sheet (the game scene), not over an interface window.
    bool IsMouseOverRoot() const;
    bool IsMouseInClient() const { return m_bMouseIn; }
    int32_t GetPendingLeadByte() const { return m_nLeadByte; }

private:
    CEGUI::Window* m_pRoot = nullptr;
    std::map<CEGUI::Window*, DialogCallback> m_mapDialogCallbacks;
    std::list<CEGUI::Window*> m_lstDialogs;
    std::set<CEGUI::Window*> m_setAnswering;
    int32_t m_nDialogCounter = 0;
    int32_t m_nLeadByte = 0;
    bool m_bMouseIn = false;
    bool m_bDoubleByteInput = true;
    std::map<const ui::Imageset*, int32_t> m_mapImagesetRefs;
};

extern COgreCegui* gpGUI;

// The cell image of a grid imageset; CEGUI raises its own exception when the cell is not defined.
CEGUI::Image* GetImagesetCell(ui::Imageset* set, uint32_t column, uint32_t row);

// Creates the manager once (the CEGUI system must exist) and loads the interface files.
bool SetupGUI();

// Window helpers.
CEGUI::Window* GetRootWindow();
// The full-screen layer under the root that holds the windows over scene objects (name tags, head texts, bubbles,
// damage numbers, dropped items' labels): kept behind every other window of the root, so that no scene text ever
// draws over the interface. Made on first use; null without a root.
CEGUI::Window* GetSceneLayer();
CEGUI::Window* GetOrCreateChildWindow(const CEGUI::String& name, CEGUI::Window* parent, const CEGUI::String& type);
CEGUI::Window* CreateDefaultWindow(const CEGUI::String& name, CEGUI::Window* parent);
void SetWindowPixelSize(CEGUI::Window* window, const CEGUI::UDim& width, const CEGUI::UDim& height);
void SetWindowPosition(CEGUI::Window* window, const CEGUI::UDim& x, const CEGUI::UDim& y);
using ui::SubscribeEvent;
using ui::SubscribeEventIfAbsent;
void SubscribeMouseEnters(CEGUI::Window* window, const CEGUI::Event::Subscriber& subscriber);
void SubscribeMouseLeaves(CEGUI::Window* window, const CEGUI::Event::Subscriber& subscriber);
void SubscribeMouseClick(CEGUI::Window* window, const CEGUI::Event::Subscriber& subscriber);
void SubscribeMouseMove(CEGUI::Window* window, const CEGUI::Event::Subscriber& subscriber);
void SubscribeActivated(CEGUI::Window* window, const CEGUI::Event::Subscriber& subscriber);
void SubscribeDeactivated(CEGUI::Window* window, const CEGUI::Event::Subscriber& subscriber);
void SubscribeDragDropItemDropped(CEGUI::Window* window, const CEGUI::Event::Subscriber& subscriber);
void SubscribeCloseClicked(CEGUI::Window* window, const CEGUI::Event::Subscriber& subscriber);
void SubscribeClicked(CEGUI::Window* window, const CEGUI::Event::Subscriber& subscriber);
void SubscribeCheckStateChanged(CEGUI::Window* window, const CEGUI::Event::Subscriber& subscriber);
void SubscribeRootMouseEnters(const CEGUI::Event::Subscriber& subscriber);
void SubscribeWindowEvent(const CEGUI::String& name, const CEGUI::String& event,
                          const CEGUI::Event::Subscriber& subscriber);
bool StringEquals(const CEGUI::String& text, const char* other);
CEGUI::Window* GetActiveChildWindow();

// Members of the game UI object in the older interface; its owner forwards to these.
void SubscribeButtonClicked(CEGUI::Window* window, const CEGUI::Event::Subscriber& subscriber);
void SubscribeWindowCloseClicked(const CEGUI::String& name, const CEGUI::Event::Subscriber& subscriber);
void SubscribeWindowClicked(const CEGUI::String& name, const CEGUI::Event::Subscriber& subscriber);
void ResetAllEventFunctions(const CEGUI::String& name);
void SetWindowUserData(const CEGUI::String& name, void* data);
void* GetWindowUserData(const CEGUI::String& name);
CEGUI::String GetWindowUserString(const CEGUI::String& name, const CEGUI::String& key);
int32_t FitScrollbarPageSize(CEGUI::Scrollbar* scrollbar);

bool InjectMousePosition(LPARAM lParam);
