// The small windows the interface makes at run time (item pictures, slot windows, icon frames), their automatic
// names, their placements, and the pool of text windows that is taken from and given back instead of rebuilt.
#pragma once

#include <CEGUI/Event.h>
#include <CEGUI/String.h>

#include <CEGUI/UDim.h>
#include <CEGUI/Vector.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace CEGUI {
class Window;
class EventArgs;
class Image;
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
// The half-transparent picture a pet or mount slot shows of its item.
inline constexpr uint32_t kIdDimmed = 932466;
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
    // Kept on the lower line as its user string "UsrDat" (text kind 5); the frame owns nothing of it.
    CEGUI::String callerText;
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
// The frame's lower-line text kind ("ValTyp"), 0 for a window that is no icon frame.
int32_t GetIconFrameTextKind(const CEGUI::Window* frame);
// The first direct child with that id, or null (CEGUI's own lookup throws for a missing one).
CEGUI::Window* FindChildById(const CEGUI::Window* window, uint32_t id);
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
// Adds (removes) the window's parent to (from) the target.
void AttachParentTo(CEGUI::Window* window, CEGUI::Window* target);
void DetachParentFrom(CEGUI::Window* window, CEGUI::Window* target);

CEGUI::Window* CreateNamedWindow(const CEGUI::String& type, const CEGUI::String& name);
void SetUserDataString(CEGUI::Window* window, const CEGUI::String& text);
// Sets the text only when it differs, so an unchanged text costs no redraw.
void SetTextIfChanged(const CEGUI::String& text, CEGUI::Window* window);
// The slot frame image when enabled, else the disabled frame.
void SetSlotFrameEnabled(CEGUI::Window* window, bool enabled);
// The image "SlotFrame" of "MainUI2", or null when either is missing.
const CEGUI::Image* GetSlotFrameImage();
// One reference less on the imageset of the picture file's cell 0.0 (or of the image).
void ReleaseItemIconImage(const CEGUI::String& pictureFile);
void ReleaseImage(const CEGUI::Image* image);

// ---- Layout helpers
// The title bar of a frame window (nothing for another window) gets that pixel height.
void SetTitlebarHeight(CEGUI::Window* frame, float pixels);
// x := 50 % minus half the pixel width, y := 50 % minus half the pixel height.
void CenterWindow(CEGUI::Window* window);
// Grows the named window by scale x step of the target size; true (and the target size) once it reaches limit x
// the target. Centred horizontally, at 23 % of the height.
bool LayoutComboPopup(float scale, float step, const CEGUI::UVector2& target, float limit, const CEGUI::String& name);
// Moves the named window left (direction -1) or right (1) by scale x step towards the target's pixel x; true (and
// the target position) once it would reach or pass it.
bool LayoutComboPopup2(float scale, float step, const CEGUI::UVector2& target, const CEGUI::String& name,
                       int32_t direction);
// Moves the named window's alpha by step x elapsed towards the target; when the moved alpha lies within one step of
// the target it becomes the target and the answer is true.
bool StepWindowAlpha(float step, float elapsed, float target, const CEGUI::String& name);
// What is left of a duration begun at start (milliseconds of the game clock when asked, else of the tick count):
// whole minutes (not reduced modulo 60) and seconds; false when less than one whole second is left.
bool FormatRemainingTime(int32_t& minutes, int32_t& seconds, int64_t start, int64_t duration, bool useGameTime);

// A head-frame bar: its width current / maximum of its parent (0..1; full without a maximum unless the value is
// negative), its text "%d/%d" with the value shown within 0..maximum and a negative maximum as 0; a null window is
// skipped.
void SetHeadBarWindows(CEGUI::Window* bar, CEGUI::Window* text, int32_t current, int32_t maximum);
// A level as shown whatever the server sent: from 1.
int32_t ShownLevel(int32_t level);
// The decimal text of ShownLevel(level), for the level windows.
CEGUI::String LevelText(int32_t level);

// ---- Cloning
// Names the copies of a window tree.
class ChildNamer {
public:
    virtual ~ChildNamer() = default;
    virtual void Reset() = 0;
    virtual CEGUI::String MakeName(const CEGUI::String& sourceName) = 0;
};
// The source's name, "/" and four random lower-case letters; reset seeds the C generator from the clock.
class RandomChildNamer : public ChildNamer {
public:
    void Reset() override;
    CEGUI::String MakeName(const CEGUI::String& sourceName) override;
};
extern RandomChildNamer gRandomChildNamer;
// Resets the namer and copies the tree under the window's own parent.
CEGUI::Window* CloneWindow(CEGUI::Window* window, ChildNamer& namer = gRandomChildNamer);
// A copy of the window of the same type under the parent (the source's parent when null), its children copied in
// order, then every property of the source whose value is not empty; null for a null window.
CEGUI::Window* CloneWindowTree(CEGUI::Window* window, ChildNamer& namer, CEGUI::Window* parent);

// One pooled window: the window, whether it is taken, its place in its pool.
struct UIWnd_t {
    CEGUI::Window* window = nullptr;
    bool inUse = false;
    int32_t index = 0;
};

// Pools of windows: type 0 text windows (1000), type 1 image windows (100), hidden under the root sheet; each is made
// when it is first taken and then reused.
class WndPool {
public:
    WndPool();
    ~WndPool();
    // A pool of count windows of the type; each is made when it is first taken.
    void CreateWndPool(int32_t type, int32_t count);
    // The first free record of the type, marked in use and hidden; null (and a log line) when the type is unknown or
    // every window of it is taken: the pool does not grow, and its callers go without the window.
    UIWnd_t* GetWndFromPool(int32_t type);
    // Free again, its text emptied, hidden, back under the root sheet.
    void PutBackWndToPool(UIWnd_t* record);
    // The record of a pooled window, looked up in the pool itself; null for any other window.
    UIWnd_t* FindRecord(const CEGUI::Window* window) const;
    int32_t CountInUse(int32_t type) const;
    // The pool's size for the type, made or not yet made.
    int32_t Count(int32_t type) const;
    // Destroys every pooled window and empties the pool.
    void DestroyWnd();
    // Whether GetWndFromPool would find a window (it reports an empty pool as fatal).
    bool HasFreeWnd(int32_t type) const;

private:
    UIWnd_t* AddWindow(int32_t type);

    std::map<int32_t, std::vector<UIWnd_t*>> m_mapPools; // the windows made so far
    std::map<int32_t, int32_t> m_mapCapacity;
    std::unordered_map<const CEGUI::Window*, UIWnd_t*> m_mapByWindow;
};
// The pool; made on first use when the controller has not made it.
WndPool& GetWndPool();
extern WndPool* gpWndPool;

// A text window of the pool set up for a label (no frame or background, white, left aligned), or null.
CEGUI::Window* GetPooledImageWindow();
// Gives a pooled window back (its record found through the pool); nothing for other windows.
void PutBackChildrenToPool(CEGUI::Window* window);
