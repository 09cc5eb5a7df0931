/*
 * Builds and tears down small CEGUI windows at run time, and holds helpers that place, animate and
 * copy windows. A slot request becomes a frame with two text lines and a slot with a picture.
 * Frame, slot and picture are created fresh, while the lines are borrowed from the window pool.
 * Teardown therefore has an order: the lines go back to the pool first, then the frame is
 * destroyed. The pool is reached through one global pointer, which its constructor sets and its
 * teardown clears. The animation helpers move a window one step per call and return true on the
 * call that puts it at its target.
 */
#include "ui/WidgetFactory.h"

#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/UIConstants.h"
#include "ui/UIServices.h"

#include "core/DebugLog.h"

#include "platform/win32/Windows.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

// Set by the WndPool constructor and cleared by DestroyWnd; null means that the next GetWndPool
// call makes a new pool.
WndPool* gpWndPool = nullptr;

namespace {

// Shared by all prefixes, so a slot may be "SltAuto/0" and its picture "PicAuto/1"; numbers are
// not handed out again.
uint64_t gAutoNameCounter = 0;

// For creation only, where the manager must exist. The destroy and liveness functions ask for the
// pointer instead, since they may run after the manager is gone.
CEGUI::WindowManager& Wm() {
    return CEGUI::WindowManager::getSingleton();
}

uint32_t MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// Both relative parts are 0, so the area stays fixed in pixels when the parent is resized.
void SetPixelArea(CEGUI::Window* window, float x, float y, float width, float height) {
    window->setPosition(CEGUI::UVector2(CEGUI::UDim(0, x), CEGUI::UDim(0, y)));
    window->setSize(CEGUI::USize(CEGUI::UDim(0, width), CEGUI::UDim(0, height)));
}

// Borrows a line from the pool and returns null when none is left, so callers must check. The
// geometry fits the 145 x 39 frame: the slot covers x 3 to 39, a line covers 41 to 142, and lines
// at y 1 and 19, each 18 high, meet without overlapping.
CEGUI::Window* CreateFrameText(CEGUI::Window* frame, float y, uint32_t id, const CEGUI::String& text) {
    CEGUI::Window* line = GetPooledImageWindow();
    if (!line) return nullptr;
    ui::SetProperty(line, "VertFormatting", "TopAligned");
    line->setMousePassThroughEnabled(true);
    SetPixelArea(line, 41, y, 101, 18);
    // Without this check a missing font would make setFont throw; the line then keeps the font it
    // has.
    if (CEGUI::FontManager::getSingleton().isDefined("hei9")) line->setFont("hei9");
    line->setID(id);
    frame->addChild(line);
    if (line->getText() != text) line->setText(text);
    return line;
}

} // namespace

CEGUI::String MakeAutoName(const char* prefix) {
    // 64 bits need at most 16 hexadecimal digits and the terminator.
    char digits[24];
    snprintf(digits, sizeof digits, "%llx", static_cast<unsigned long long>(gAutoNameCounter++));
    return CEGUI::String(prefix) + digits;
}

// Also empty while there is no gpGUI. Each call that gets past the check loads the set again, so
// each needs its own ReleaseItemIconImage or ReleaseImage.
CEGUI::String GetItemIconImage(const CEGUI::String& pictureFile) {
    if (pictureFile.empty() || !gpGUI) return "";
    gpGUI->LoadImageset(pictureFile, 1, 1);
    CEGUI::String image;
    return gpGUI->MakeImageString(image, pictureFile, 0, 0);
}

CEGUI::Window* CreateImageWindow(const CEGUI::String& pictureFile) {
    if (pictureFile.empty()) return nullptr;
    const auto start = std::chrono::steady_clock::now();
    const CEGUI::String image = GetItemIconImage(pictureFile);
    DebugPrint("CreateImage use time : %d\n", MillisecondsSince(start));
    CEGUI::Window* window = Wm().createWindow(ui::kTypeStaticImage, MakeAutoName("PicAuto/"));
    // Measured from the same start as the line above, so this figure includes the image loading
    // time.
    DebugPrint("CreateImageWindow use time : %d\n", MillisecondsSince(start));
    window->setMousePassThroughEnabled(true);
    window->setID(ui::kIdPicture);
    window->setDestroyedByParent(true);
    ui::SetProperty(window, "FrameEnabled", "False");
    ui::SetProperty(window, "BackgroundEnabled", "False");
    // Without an image text the window is still made and returned, only with no picture set.
    if (!image.empty()) window->setProperty("Image", image);
    // In a 36 x 36 slot the picture starts at 2 and is 36 - 4 = 32 pixels wide and high, which
    // leaves 2 pixels on each side.
    window->setArea(CEGUI::UDim(0, 2), CEGUI::UDim(0, 2), CEGUI::UDim(1, -4), CEGUI::UDim(1, -4));
    return window;
}

CEGUI::Window* CreateSlotWindow(CEGUI::Window* parent, const CEGUI::String& pictureFile) {
    CEGUI::Window* slot = Wm().createWindow(ui::kTypeStaticImage, MakeAutoName("SltAuto/"));
    ui::SetProperty(slot, "Image", ui::kSlotImageText);
    ui::SetProperty(slot, "FrameEnabled", "False");
    ui::SetProperty(slot, "BackgroundEnabled", "False");
    slot->setSize(CEGUI::USize(CEGUI::UDim(0, 36), CEGUI::UDim(0, 36)));
    slot->setID(ui::kIdSlot);
    if (parent) parent->addChild(slot);
    // An empty file name gives no picture window, and the slot stays empty but usable.
    if (CEGUI::Window* picture = CreateImageWindow(pictureFile)) AttachChildPassThrough(picture, slot);
    return slot;
}

CEGUI::Window* CreateIconFrame(const SlotWindowDesc& desc) {
    CEGUI::Window* frame = Wm().createWindow(ui::kTypeStaticImage, MakeAutoName("IcoFrmX/"));
    ui::SetProperty(frame, "Image", ui::kSlotFrameImageText);
    ui::SetProperty(frame, "FrameEnabled", "False");
    ui::SetProperty(frame, "BackgroundEnabled", "False");
    frame->setID(ui::kIdFrame);
    // The lower line's kind: the item placed later in the frame's slot fills the line by it.
    frame->setUserString("ValTyp", CEGUI::PropertyHelper<int32_t>::toString(desc.kind));
    SetPixelArea(frame, desc.x, desc.y, 145, 39);
    CreateFrameText(frame, 1, ui::kIdFrameUpper, desc.upperText);
    CEGUI::Window* lower = CreateFrameText(frame, 19, ui::kIdFrameLower, desc.lowerText);
    // Only kind 5 keeps the caller's text, and only if the pool had a lower line to give;
    // otherwise the text is dropped.
    if (lower && desc.kind == 5 && !desc.callerText.empty()) SetUserDataString(lower, desc.callerText);
    // Attached last, when the frame already has its place and lines. Without a parent the frame is
    // left unattached and the caller must place or destroy it.
    if (desc.parent) desc.parent->addChild(frame);
    return frame;
}

// Returns the slot, not the frame. The caller reaches the frame as the slot's parent, which is how
// AttachParentTo, DetachParentFrom and DestroyWindowAndRelayout find it.
CEGUI::Window* CreateItemSlotWindow(const SlotWindowDesc& desc) {
    CEGUI::Window* frame = CreateIconFrame(desc);
    if (desc.onDrop)
        ui::SubscribeEventIfAbsent(frame, CEGUI::Window::EventDragDropItemDropped,
                                   CEGUI::Event::Subscriber(desc.onDrop));
    // Made without a parent because AttachSlotInFrame both adds it to the frame and sets its
    // position.
    CEGUI::Window* slot = CreateSlotWindow(nullptr, desc.picture);
    AttachSlotInFrame(slot, frame);
    return slot;
}

void DestroyIconFrame(CEGUI::Window* frame) {
    // "UsrDat" holds the callers' texts: nothing is freed from it, the frame owns no block of its own. A frame made
    // while the pool was dry lacks a line or both.
    if (!IsWindowAlive(frame)) return;
    // The lines must leave before the frame is destroyed: they are found as its direct children,
    // and giving them back moves them under the scene layer. A missing line comes through as null
    // and is ignored.
    for (uint32_t id : {ui::kIdFrameUpper, ui::kIdFrameLower})
        PutBackChildrenToPool(FindChildById(frame, id));
    DestroyGuiWindow(frame);
}

int32_t GetIconFrameTextKind(const CEGUI::Window* frame) {
    // The id is tested first so that another window's "ValTyp" is not taken for a text kind, and
    // the string is tested because getUserString throws for an unknown name.
    if (!frame || frame->getID() != ui::kIdFrame || !frame->isUserStringDefined("ValTyp")) return 0;
    return CEGUI::PropertyHelper<int32_t>::fromString(frame->getUserString("ValTyp"));
}

CEGUI::Window* FindChildById(const CEGUI::Window* window, uint32_t id) {
    if (!window) return nullptr;
    for (size_t i = 0; i < window->getChildCount(); ++i)
        if (CEGUI::Window* child = window->getChildAtIdx(i); child->getID() == id) return child;
    return nullptr;
}

// Works for a slot in any parent: the parent is destroyed too only if it carries the icon frame
// id.
void DestroyWindowAndRelayout(CEGUI::Window* slotWindow) {
    if (!slotWindow) return;
    // Read before the slot is destroyed, since destruction detaches it from its parent.
    CEGUI::Window* frame = slotWindow->getParent();
    DestroyGuiWindow(slotWindow);
    if (frame && frame->getID() == ui::kIdFrame) DestroyIconFrame(frame);
}

void DestroyGuiWindow(CEGUI::Window* window) {
    auto* wm = CEGUI::WindowManager::getSingletonPtr();
    // At exit the interface may be gone before the objects that held its windows.
    if (window && wm && wm->isAlive(window)) wm->destroyWindow(window);
}

// Compares the pointer without reading through it, so it can be asked about a window that has
// already been destroyed. The registry answers when it is installed, otherwise the window manager
// does.
bool IsWindowAlive(const CEGUI::Window* window) {
    auto* wm = CEGUI::WindowManager::getSingletonPtr();
    if (!window || !wm) return false;
    if (ui::WindowRegistry::IsInstalled()) return ui::WindowRegistry::Contains(window);
    return wm->isAlive(window);
}

void* GetSlotUserData(CEGUI::Window* window) {
    if (!window) return nullptr;
    for (size_t i = 0; i < window->getChildCount(); ++i) {
        CEGUI::Window* child = window->getChildAtIdx(i);
        // The first slot child decides, even if its user data is null; later children are not
        // looked at.
        if (child->getID() == ui::kIdSlot) return child->getUserData();
    }
    return nullptr;
}

void AttachChildPassThrough(CEGUI::Window* child, CEGUI::Window* parent) {
    if (!child || !parent) return;
    parent->addChild(child);
    child->setMousePassThroughEnabled(true);
}

void AttachAtOffset(CEGUI::Window* child, CEGUI::Window* parent) {
    if (!child || !parent) return;
    child->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 3), CEGUI::UDim(0, 5)));
    parent->addChild(child);
}

void AttachSlotInFrame(CEGUI::Window* child, CEGUI::Window* parent) {
    if (!child || !parent) return;
    parent->addChild(child);
    child->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 3), CEGUI::UDim(0, 1)));
}

// Given a slot, this moves its whole icon frame. addChild takes the frame out of its former
// parent, so no detach is needed first.
void AttachParentTo(CEGUI::Window* window, CEGUI::Window* target) {
    if (!window || !target || !window->getParent()) return;
    target->addChild(window->getParent());
}

// Removal only detaches the parent window; it stays alive and whoever holds it must attach or
// destroy it.
void DetachParentFrom(CEGUI::Window* window, CEGUI::Window* target) {
    if (!window || !target || !window->getParent()) return;
    target->removeChild(window->getParent());
}

CEGUI::Window* CreateNamedWindow(const CEGUI::String& type, const CEGUI::String& name) {
    return Wm().createWindow(type, name);
}

void SetUserDataString(CEGUI::Window* window, const CEGUI::String& text) {
    if (window) window->setUserString("UsrDat", text);
}

void SetTextIfChanged(const CEGUI::String& text, CEGUI::Window* window) {
    if (window && window->getText() != text) window->setText(text);
}

void SetSlotFrameEnabled(CEGUI::Window* window, bool enabled) {
    ui::SetProperty(window, "Image", enabled ? ui::kSlotFrameImageText : ui::kDisableFrameImageText);
}

const CEGUI::Image* GetSlotFrameImage() {
    auto* images = CEGUI::ImageManager::getSingletonPtr();
    const CEGUI::String name = CEGUI::String(ui::kMainImageset) + "/" + ui::kSlotFrame;
    // isDefined comes first because get throws for an unknown image name.
    return images && images->isDefined(name) ? &images->get(name) : nullptr;
}

void ReleaseItemIconImage(const CEGUI::String& pictureFile) {
    if (gpGUI && !pictureFile.empty()) gpGUI->UnloadImageset(pictureFile);
}

void ReleaseImage(const CEGUI::Image* image) {
    if (gpGUI && image) gpGUI->ReleaseImageOfImageset(image);
}

// ---- layout helpers

void CenterWindow(CEGUI::Window* window) {
    // Only the pixel part of the size is halved: a window 200 pixels wide gets 50 % - 100. A
    // relative part of the size would not be taken into account.
    if (!window) return;
    const CEGUI::USize size = window->getSize();
    window->setPosition(
        CEGUI::UVector2(CEGUI::UDim(0.5f, -size.d_width.d_offset / 2), CEGUI::UDim(0.5f, -size.d_height.d_offset / 2)));
}

namespace {

// Derived from the current size, so it has to run again after every size change or the popup
// drifts off centre.
void PlaceComboPopup(CEGUI::Window* window) {
    const CEGUI::USize size = window->getSize();
    window->setPosition(CEGUI::UVector2(CEGUI::UDim(0.5f, -size.d_width.d_offset / 2),
                                        CEGUI::UDim(0.23f, -size.d_height.d_offset / 2)));
}

} // namespace

// One growth step per call; a missing window gives false, the same answer as "not finished yet".
// With target 200 x 100, scale x step 0.25 and limit 0.9, a popup starting at 0 x 0 goes to 50 x
// 25, 100 x 50 and 150 x 75. The fourth step would give 200, which is at least 180, so the exact
// target is set and the answer is true.
bool LayoutComboPopup(float scale, float step, const CEGUI::UVector2& target, float limit, const CEGUI::String& name) {
    CEGUI::Window* window = ui::FindWindow(name);
    if (!window) return false;
    const float amount = scale * step;
    CEGUI::USize size = window->getSize();
    const float width = size.d_width.d_offset + amount * target.d_x.d_offset;
    const float height = size.d_height.d_offset + amount * target.d_y.d_offset;
    bool done = false;
    // Either side reaching its limit ends the growth, so a popup with other proportions than the
    // target jumps to the full size on the last step.
    if (width >= target.d_x.d_offset * limit || height >= target.d_y.d_offset * limit) {
        window->setSize(CEGUI::USize(target.d_x, target.d_y));
        done = true;
    } else {
        size.d_width.d_offset = width;
        size.d_height.d_offset = height;
        window->setSize(size);
    }
    PlaceComboPopup(window);
    return done;
}

void SetTitlebarHeight(CEGUI::Window* window, float pixels) {
    // The cast yields null for a null window as well as for one that is no frame window.
    auto* frame = dynamic_cast<CEGUI::FrameWindow*>(window);
    if (!frame) return;
    if (CEGUI::Window* bar = frame->getTitlebar()) bar->setHeight(CEGUI::UDim(0, pixels));
}

// One sliding step per call. Moving right from x 90 to 100 by 15 would give 105, so the target is
// set at once and the answer is true. A missing window or another direction gives false and moves
// nothing.
bool LayoutComboPopup2(float scale, float step, const CEGUI::UVector2& target, const CEGUI::String& name,
                       int32_t direction) {
    CEGUI::Window* window = ui::FindWindow(name);
    if (!window || (direction != -1 && direction != 1)) return false;
    const float amount = scale * step;
    CEGUI::UVector2 position = window->getPosition();
    const float x = position.d_x.d_offset;
    const bool moves = direction == -1 ? x > target.d_x.d_offset : x < target.d_x.d_offset;
    const float next = x + (direction == -1 ? -amount : amount);
    const bool passes = direction == -1 ? next <= target.d_x.d_offset : next >= target.d_x.d_offset;
    // A window already at or beyond the target in its direction also ends here. The whole target
    // position is set, y included, while the steps before change only the pixel part of x.
    if (!moves || passes) {
        window->setPosition(target);
        return true;
    }
    position.d_x.d_offset = next;
    window->setPosition(position);
    return false;
}

// With a step of 0.1 towards 1.0, alpha 0.75 becomes 0.85, still 0.15 away. The next call computes
// 0.95, which is within 0.1, so alpha is set to exactly 1.0 and the answer is true. Overshoot ends
// the same way.
bool StepWindowAlpha(float step, float elapsed, float target, const CEGUI::String& name) {
    CEGUI::Window* window = ui::FindWindow(name);
    if (!window) return false;
    const float amount = step * elapsed;
    const float alpha = window->getAlpha();
    // The step is taken first and the new alpha compared: a stage ends on the step that comes within one step of
    // its target, one step before it would reach it.
    const float next = alpha <= target ? alpha + amount : alpha - amount;
    if (std::fabs(next - target) <= amount) {
        window->setAlpha(target);
        return true;
    }
    window->setAlpha(next);
    return false;
}

// Start and duration are in milliseconds, and start must come from the clock that useGameTime
// selects. With start 10000, duration 90000 and now 35000, 65000 remain, giving 1 minute and 5
// seconds. On false both outputs keep their old values.
bool FormatRemainingTime(int32_t& minutes, int32_t& seconds, int64_t start, int64_t duration, bool useGameTime) {
    int64_t now = 0;
    if (useGameTime) {
        const float gameTime = ui::GetServices().gameTime();
        // The service counts in seconds; widening to double before the multiplication avoids
        // further rounding in float.
        now = int64_t(double(gameTime) * 1000.0);
    } else {
        now = int64_t(GetTickCount());
    }
    const int64_t remaining = start + duration - now;
    if (remaining < 1000) return false;
    minutes = int32_t(remaining / 60000);
    seconds = int32_t((remaining / 1000) % 60);
    return true;
}

void SetHeadBarWindows(CEGUI::Window* bar, CEGUI::Window* text, int32_t current, int32_t maximum) {
    if (bar) {
        // Without a maximum the bar is full, unless the value is negative.
        const float share = maximum > 0 ? float(current) / float(maximum) : (current >= 0 ? 1.0f : 0.0f);
        // A relative width, so the bar follows its parent's size. 150 of 100 is cut to 1.0 and a
        // negative value to 0.
        bar->setWidth(CEGUI::UDim(std::clamp(share, 0.0f, 1.0f), 0));
    }
    if (text) {
        const int32_t shownMaximum = std::max(maximum, 0);
        char value[32];
        // With a maximum of 0 and a value of 5 the text is "0/0" although the bar is full. Both
        // numbers are non-negative here, so the clamp range is valid and the text fits the buffer.
        snprintf(value, sizeof value, "%d/%d", int(std::clamp(current, 0, shownMaximum)), int(shownMaximum));
        SetTextIfChanged(value, text);
    }
}

int32_t ShownLevel(int32_t level) {
    return std::max(level, 1);
}

CEGUI::String LevelText(int32_t level) {
    return CEGUI::String(std::to_string(ShownLevel(level)));
}

// ---- cloning

RandomChildNamer gRandomChildNamer;

void RandomChildNamer::Reset() {
    // Reseeds rand for the whole process. The clock counts in seconds, so resets within one second
    // start the same letter sequence again; CloneWindowTree then draws on until a name is free.
    srand(unsigned(time(nullptr)) << 16);
}

CEGUI::String RandomChildNamer::MakeName(const CEGUI::String& sourceName) {
    char letters[5];
    for (int i = 0; i < 4; ++i)
        letters[i] = char('a' + rand() % 26);
    letters[4] = 0;
    return sourceName + "/" + letters;
}

// The namer is reset once for the whole tree, not per child: a reset in between could restart the
// sequence and repeat names already given.
CEGUI::Window* CloneWindow(CEGUI::Window* window, ChildNamer& namer) {
    namer.Reset();
    return CloneWindowTree(window, namer, window ? window->getParent() : nullptr);
}

// Recursive: makes the copy, then its children, then sets the properties. Properties are all that
// is carried over here, so event subscriptions on the source must be made again on the copy.
CEGUI::Window* CloneWindowTree(CEGUI::Window* window, ChildNamer& namer, CEGUI::Window* parent) {
    if (!window) return nullptr;
    CEGUI::String name;
    do {
        // Each try asks for a new name, so a namer that returns the same name every time would
        // loop forever once that name is taken.
        name = namer.MakeName(window->getName());
    } while (ui::FindWindow(name));
    if (!parent) parent = window->getParent();
    CEGUI::Window* copy = GetOrCreateChildWindow(name, parent, window->getType());
    if (!copy) return nullptr;
    // The children are listed before the copy gains its own, so a copy under its source is not copied again.
    std::vector<CEGUI::Window*> children;
    for (size_t i = 0; i < window->getChildCount(); ++i) {
        // The parts a type builds for itself (scrollbars, title bars) come with the copy's own type.
        if (!window->getChildAtIdx(i)->isAutoWindow()) children.push_back(window->getChildAtIdx(i));
    }
    for (CEGUI::Window* child : children)
        CloneWindowTree(child, namer, copy);
    for (CEGUI::PropertySet::PropertyIterator it = window->getPropertyIterator(); !it.isAtEnd(); ++it) {
        const CEGUI::String& property = it.getCurrentKey();
        const CEGUI::Property* instance = it.getCurrentValue();
        // The copy must keep the name just chosen for it, and a property that cannot be both read
        // and written cannot be transferred.
        if (property == "Name" || property == "NamePath" || !instance->isReadable() || !instance->isWritable())
            continue;
        const CEGUI::String value = window->getProperty(property);
        // An empty source value is skipped, so the copy keeps what its type gave it.
        if (value.empty() || !copy->isPropertyPresent(property)) continue;
        try {
            copy->setProperty(property, value);
        } catch (const CEGUI::Exception&) {
            // A read-only property of the source's type: the copy keeps its own value.
        }
    }
    return copy;
}

// ---- window pool

namespace {

const char* const kPoolKey = "PoolWndtPoint";
// A limit per type: with 1000 and 100 asked for, each pool starts with 64 windows.
constexpr int32_t kWindowsMadeAtStart = 64;
// Shared by both types so that window names stay unique across the pools.
int32_t gPoolNameCounter = 1;

const char* PoolWindowType(int32_t type) {
    return type == 0 ? "GameUI2/StaticText" : ui::kTypeStaticImage;
}

} // namespace

// Publishes itself before making windows; GetWndPool relies on this and does not store the pointer
// itself.
WndPool::WndPool() {
    gpWndPool = this;
    CreateWndPool(0, 1000);
    CreateWndPool(1, 100);
}

WndPool::~WndPool() {
    DestroyWnd();
}

// Every UIWnd_t pointer handed out earlier is invalid afterwards. A second call, such as the
// destructor's after an explicit one, finds empty maps and does nothing.
void WndPool::DestroyWnd() {
    auto* wm = CEGUI::WindowManager::getSingletonPtr();
    for (auto& [type, records] : m_mapPools) {
        for (UIWnd_t* record : records) {
            if (!record) {
                pErrorReporter->ReportAssert("pWnd", __FILE__, __LINE__, true);
                continue;
            }
            // A window may have been destroyed already, or the manager may be gone at exit. The
            // record is deleted in either case, since it belongs to the pool.
            if (wm && wm->isAlive(record->window)) {
                DebugPrint("destory UIWnd_t %s\n", record->window->getName().c_str());
                wm->destroyWindow(record->window);
            }
            delete record;
        }
    }
    m_mapPools.clear();
    m_mapCapacity.clear();
    m_mapByWindow.clear();
    // Left alone if another pool has taken over the global in the meantime.
    if (gpWndPool == this) gpWndPool = nullptr;
}

void WndPool::CreateWndPool(int32_t type, int32_t count) {
    if (type >= 2) return;
    // A type's capacity is fixed by the first call; a second is reported and changes nothing.
    if (m_mapCapacity.count(type)) {
        pErrorReporter->ReportAssert("0", __FILE__, __LINE__, true);
        return;
    }
    // The rest of the windows are made as they are first taken: making all 1,100 at start took a second of the start
    // and their memory, while a session uses few of them. The first ones are made now, so that the first name tags
    // of a scene cost no window creation.
    m_mapCapacity[type] = count > 0 ? count : 0;
    m_mapPools[type].reserve(size_t(m_mapCapacity[type]));
    for (int32_t i = 0; i < std::min(count, kWindowsMadeAtStart); ++i)
        AddWindow(type);
}

// Does not check the capacity; its callers do. Records are allocated one by one, so pointers to
// them stay valid when the vector grows.
UIWnd_t* WndPool::AddWindow(int32_t type) {
    auto& records = m_mapPools[type];
    const CEGUI::String name = "WndPool_Wnd" + CEGUI::PropertyHelper<int>::toString(gPoolNameCounter++);
    CEGUI::Window* window = Wm().createWindow(PoolWindowType(type), name);
    DebugPrint("CreateWndPool %s\n", name.c_str());
    window->hide();
    // Most pooled windows are texts over scene objects; the others are moved into their panel when taken.
    if (CEGUI::Window* layer = GetSceneLayer()) layer->addChild(window);
    // The size before the push is the new record's own position, so index matches its place in the
    // vector.
    records.push_back(new UIWnd_t{window, false, int32_t(records.size())});
    m_mapByWindow[window] = records.back();
    return records.back();
}

UIWnd_t* WndPool::GetWndFromPool(int32_t type) {
    auto it = m_mapPools.find(type);
    if (type >= 2 || it == m_mapPools.end()) return nullptr;
    UIWnd_t* found = nullptr;
    for (UIWnd_t* record : it->second)
        if (!record->inUse) {
            found = record;
            break;
        }
    // A new window is made only when all made so far are taken, which keeps the number of windows
    // at the peak use.
    if (!found && int32_t(it->second.size()) < m_mapCapacity[type]) found = AddWindow(type);
    if (!found) {
        DebugPrint("error : GetWndFromPool %d\n", type);
        return nullptr;
    }
    found->inUse = true;
    // Handed out hidden, so the taker must show it once it is set up.
    found->window->hide();
    DebugPrint("---------------------------GetWndFromPool %s\n", found->window->getName().c_str());
    return found;
}

void WndPool::PutBackWndToPool(UIWnd_t* record) {
    if (!record) return;
    record->inUse = false;
    record->window->setText("");
    record->window->hide();
    CEGUI::Window* layer = GetSceneLayer();
    // Takes the window out of the panel that borrowed it, so that destroying the panel afterwards
    // does not involve it.
    if (layer && record->window->getParent() != layer) layer->addChild(record->window);
    DebugPrint("------------------------PutBackWndToPool %s\n", record->window->getName().c_str());
}

UIWnd_t* WndPool::FindRecord(const CEGUI::Window* window) const {
    auto it = m_mapByWindow.find(window);
    return it == m_mapByWindow.end() ? nullptr : it->second;
}

int32_t WndPool::Count(int32_t type) const {
    auto it = m_mapCapacity.find(type);
    return it == m_mapCapacity.end() ? 0 : it->second;
}

bool WndPool::HasFreeWnd(int32_t type) const {
    auto it = m_mapPools.find(type);
    if (it == m_mapPools.end()) return false;
    // Windows not yet made count as free, because GetWndFromPool makes them on demand.
    if (int32_t(it->second.size()) < Count(type)) return true;
    return std::any_of(it->second.begin(), it->second.end(), [](const UIWnd_t* record) { return !record->inUse; });
}

int32_t WndPool::CountInUse(int32_t type) const {
    auto it = m_mapPools.find(type);
    if (it == m_mapPools.end()) return 0;
    int32_t count = 0;
    for (const UIWnd_t* record : it->second)
        count += record->inUse ? 1 : 0;
    return count;
}

WndPool& GetWndPool() {
    // The result of new is not kept because the constructor stores it in gpWndPool.
    if (!gpWndPool) new WndPool();
    return *gpWndPool;
}

// Takes from type 0, the static text windows. The look is set again on each call because the
// previous user may have changed it.
CEGUI::Window* GetPooledImageWindow() {
    UIWnd_t* record = GetWndPool().GetWndFromPool(0);
    if (!record) return nullptr;
    CEGUI::Window* window = record->window;
    // The pool owns the window, so it must survive a parent that is destroyed while it is still
    // attached.
    window->setDestroyedByParent(false);
    ui::SetProperty(window, "FrameEnabled", "False");
    ui::SetProperty(window, "BackgroundEnabled", "False");
    window->show();
    ui::SetProperty(window, "TextColours", ui::kColourWhite);
    ui::SetProperty(window, "HorzFormatting", "LeftAligned");
    // A marker only: the record is found through the pool, never read back from this text.
    window->setUserString(kPoolKey, CEGUI::PropertyHelper<int>::toString(record->index));
    return window;
}

// Gives back the window itself, not its children. It does not create a pool just for this, and a
// window without a record comes back as null from FindRecord, which PutBackWndToPool ignores.
void PutBackChildrenToPool(CEGUI::Window* window) {
    if (!IsWindowAlive(window) || !gpWndPool) return;
    gpWndPool->PutBackWndToPool(gpWndPool->FindRecord(window));
}
