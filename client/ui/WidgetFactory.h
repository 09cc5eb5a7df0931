// The small windows the interface makes at run time (item pictures, slot windows, icon frames), their automatic
// names, their placements, and the pool of text windows that is taken from and given back instead of rebuilt.
#pragma once

#include <CEGUI/Event.h>
#include <CEGUI/String.h>

#include <cstdint>
#include <map>
#include <vector>

namespace CEGUI {
class Window;
class EventArgs;
} // namespace CEGUI

namespace ui {
// Window ids of the item windows.
inline constexpr uint32_t kIdDragContainer = 932456;
inline constexpr uint32_t kIdPicture = 932457;
inline constexpr uint32_t kIdCooldown = 932458;
inline constexpr uint32_t kIdCount = 932459;
inline constexpr uint32_t kIdEdge = 932460;
inline constexpr uint32_t kIdDisabled = 932461;
inline constexpr uint32_t kIdSlot = 932462;
inline constexpr uint32_t kIdFrameUpper = 932463;
inline constexpr uint32_t kIdFrameLower = 932464;
inline constexpr uint32_t kIdFrame = 932465;
} // namespace ui

// The prefix followed by the next value of the one process-wide counter, in lower-case hexadecimal.
CEGUI::String MakeAutoName(const char* prefix);

// The image property text of a picture file loaded as a 1 x 1 grid imageset (one reference more on the set);
// empty for an empty file name.
CEGUI::String GetItemIconImage(const CEGUI::String& pictureFile);
// A "PicAuto/" picture window of the file, mouse pass-through, id 932457, inside its parent's 2-pixel margin; null
// for an empty file name. Its imageset reference is released by whoever destroys it (COgreCegui::UnloadImageset).
CEGUI::Window* CreateImageWindow(const CEGUI::String& pictureFile);
// A 36 x 36 "SltAuto/" slot window (image "Slot" of "MainUI2", id 932462), with the picture as a pass-through
// child when one is given, added to the parent when there is one.
CEGUI::Window* CreateSlotWindow(CEGUI::Window* parent, const CEGUI::String& pictureFile = "");

// An icon frame request: the frame's style, its place, the picture of its slot and the texts of its two lines.
struct SlotWindowDesc {
    int32_t kind = 0;
    float x = 0.0f;
    float y = 0.0f;
    CEGUI::Window* parent = nullptr;
    CEGUI::String picture;
    CEGUI::String upperText;
    CEGUI::String lowerText;
    uint8_t flag = 0;
    // Subscribed to the frame's DragDropItemDropped event unless it has one.
    bool (*onDrop)(const CEGUI::EventArgs&) = nullptr;
    void Clear() { *this = SlotWindowDesc(); }
};
// A 145 x 39 "IcoFrmX/" frame (id 932465) with its two text lines, at the desc's place in its parent.
CEGUI::Window* CreateIconFrame(const SlotWindowDesc& desc);
// The frame of CreateIconFrame with a slot window inside it at (3, 1); returns the slot window.
CEGUI::Window* CreateItemSlotWindow(const SlotWindowDesc& desc);
// Gives the frame's text lines back to the pool and destroys the frame.
void DestroyIconFrame(CEGUI::Window* frame);
// Destroys a slot window, then the icon frame it sat in.
void DestroyWindowAndRelayout(CEGUI::Window* slotWindow);
void DestroyGuiWindow(CEGUI::Window* window);
// True while the interface exists and the window has not been destroyed (objects may outlive the interface at exit).
bool IsWindowAlive(const CEGUI::Window* window);
// The user data of the window's child with id 932462, or null.
void* GetSlotUserData(CEGUI::Window* window);

void AttachChildPassThrough(CEGUI::Window* child, CEGUI::Window* parent);
void AttachAtOffset(CEGUI::Window* child, CEGUI::Window* parent);
void AttachSlotInFrame(CEGUI::Window* child, CEGUI::Window* parent);

// One pooled window: the window, whether it is taken, its place in its pool.
struct UIWnd_t {
    CEGUI::Window* window = nullptr;
    bool inUse = false;
    int32_t index = 0;
};

// Pools of pre-made windows: type 0 text windows (1000), type 1 image windows (100), hidden under the root sheet.
class WndPool {
public:
    WndPool();
    ~WndPool();
    void CreateWndPool(int32_t type, int32_t count);
    UIWnd_t* GetWndFromPool(int32_t type);
    void PutBackWndToPool(UIWnd_t* record);
    // The record a pooled window carries in its user string "PoolWndtPoint", or null.
    UIWnd_t* FindRecord(CEGUI::Window* window);
    int32_t CountInUse(int32_t type) const;
    // Whether GetWndFromPool would find a window (it reports an empty pool as fatal).
    bool HasFreeWnd(int32_t type) const;

private:
    std::map<int32_t, std::vector<UIWnd_t*>> m_mapPools;
};
// The pool; made on first use when the controller has not made it.
WndPool& GetWndPool();
extern WndPool* gpWndPool;

// A text window of the pool set up for a label (no frame or background, white, left aligned), or null.
CEGUI::Window* GetPooledImageWindow();
// Gives a pooled window back (by its "PoolWndtPoint" user string); nothing for other windows.
void PutBackChildrenToPool(CEGUI::Window* window);
