/*
 * Keeps the interface's shared state in one static record and drives the panels through it.
 * Modules register themselves when constructed; Create then installs the global hooks and binds
 * each module to its window, and Update runs them every frame. Show and Hide keep the open-window
 * stack in step with what is visible, and Escape, the placement of new panels and the HUD's
 * drawing order all read that stack. Activations only mark the order as due, and the next Update
 * corrects it. The mutex registry closes panels whose types exclude each other, from lists loaded
 * when they register.
 */
#include "ui/UIModule.h"

#include "ui/HudOrder.h"
#include "ui/OgreCegui.h"
#include "ui/UIServices.h"
#include "ui/WidgetFactory.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"

#include "platform/win32/Windows.h"

#include <CEGUI/CEGUI.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

bool gbEditBoxFocused = false;

namespace ui {
// Built on first use, so a caller that runs during static initialisation still finds it
// constructed.
Services& GetServices() {
    static Services services;
    return services;
}
} // namespace ui

namespace {

// RegisterModule fills module and leaves window and close null; RegisterWindow does the reverse.
// HideConflicting tells the two kinds apart by module.
struct MutexRecord {
    int32_t type = 0;
    UIModule* module = nullptr;
    CEGUI::Window* window = nullptr;
    WindowCloseCallback close = nullptr;
};

struct ManagerState {
    // The mouse starts over the game view: CEGUI reports only changes.
    bool mouseOverRoot = true;
    int32_t stuckIconIndex = -1;
    std::vector<UIModule*> modules;
    // Newest entry at the back. A list, because a pointer to an entry stays valid while other
    // entries are erased.
    std::list<UIStackEntry> stack;
    std::vector<MutexRecord> mutexes;
    // Borrowed: it is never closed here, and while it is null the mutex lists load as empty.
    sqlite3* txtWndInfo = nullptr;
    // The root's children that make up the HUD, and whether one of the root's children rose since the last frame.
    std::vector<CEGUI::String> hudWindows;
    // Set by activations, Show and SetHudWindows; taken and cleared by Update.
    bool orderCheckDue = false;
    CEGUI::Event::Connection activatedConnection;
};

// Constructed inside the first module's constructor, through Register. It is therefore finished
// before that global module is and is destroyed after it, so ~UIModule can still use it at program
// exit.
ManagerState& State() {
    static ManagerState state;
    return state;
}

bool IsEditBoxType(const CEGUI::Window* window) {
    const CEGUI::String& type = window->getType();
    return type == "GameUI2/Editbox" || type == "GameUI2/MultiLineEditbox";
}

bool OnEditBoxActivated(const CEGUI::EventArgs&) {
    gbEditBoxFocused = true;
    return true;
}

// Focus moving from one edit box to another leaves the flag set: the newly active window decides.
bool OnEditBoxDeactivated(const CEGUI::EventArgs&) {
    // Cleared first, then set again if the window now active is an edit box too, so the order of
    // the two windows' events does not matter to the result.
    gbEditBoxFocused = false;
    if (CEGUI::Window* active = GetActiveChildWindow(); active && IsEditBoxType(active)) gbEditBoxFocused = true;
    return true;
}

} // namespace

void HookEditBoxFocus(CEGUI::Window* window) {
    SubscribeEventIfAbsent(window, CEGUI::Window::EventDeactivated, CEGUI::Event::Subscriber(&OnEditBoxDeactivated));
    SubscribeEventIfAbsent(window, CEGUI::Window::EventActivated, CEGUI::Event::Subscriber(&OnEditBoxActivated));
}

namespace {

// A child of the root that becomes active has just risen (or is about to, within the same call) over its siblings:
// the HUD's place is checked once the input of the frame is done.
bool OnAnyWindowActivated(const CEGUI::EventArgs& args) {
    // The cast relies on CEGUI firing this event with window arguments. A parent but no
    // grandparent means a direct child of the root; the root itself and deeper windows are passed
    // over. Returning false leaves the event unhandled for others.
    const CEGUI::Window* window = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    if (window && window->getParent() && !window->getParent()->getParent()) State().orderCheckDue = true;
    return false;
}

// The child of the root that holds the window.
CEGUI::Window* TopWindowOf(CEGUI::Window* window) {
    // Climbs until the parent is the root, which has no parent itself: from C in root/A/B/C it
    // goes to B, then A. The root and null come back unchanged, and a window outside the tree ends
    // within its own tree, so callers must still check the parent of the result.
    while (window && window->getParent() && window->getParent()->getParent())
        window = window->getParent();
    return window;
}

// CEGUI fires this when the root itself, not one of its children, becomes the window under the
// cursor, which means the mouse is over the game view.
bool OnRootMouseEnters(const CEGUI::EventArgs&) {
    State().mouseOverRoot = true;
    ui::GetServices().hideTooltips();
    return true;
}

bool OnRootMouseLeaves(const CEGUI::EventArgs&) {
    State().mouseOverRoot = false;
    return true;
}

bool OnRootItemDropped(const CEGUI::EventArgs& args) {
    return ui::GetServices().onItemDroppedOnRoot.CallOr(true, args);
}

bool OnRootMouseClick(const CEGUI::EventArgs&) {
    CEGUI::Window* chat = ui::FindWindow("CHT/EDT");
    // Clicks matter only while the chat line is active. Then the cursor decides: inside the line
    // it is activated again, anywhere else it gives up the input.
    if (!chat || !chat->isActive()) return true;
    const CEGUI::Vector2f cursor = CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().getPosition();
    if (chat->isHit(cursor)) {
        ui::GetServices().activateChatEdit();
    } else {
        ui::GetServices().deactivateChatEdit();
    }
    return true;
}

// The keys "BOS" and "BPS" must match the user strings that LoadButtonSounds writes.
bool OnSoundOver(const CEGUI::EventArgs& args) {
    return PlayButtonSound(args, "BOS");
}
bool OnSoundPush(const CEGUI::EventArgs& args) {
    return PlayButtonSound(args, "BPS");
}

// Falls back to the renderer's display size when the service reports no game window size.
void GameWindowSize(float& width, float& height) {
    int w = 0, h = 0;
    if (ui::GetServices().getGameWindowSize(w, h)) {
        width = static_cast<float>(w);
        height = static_cast<float>(h);
        return;
    }
    const CEGUI::Sizef& display = CEGUI::System::getSingleton().getRenderer()->getDisplaySize();
    width = display.d_width;
    height = display.d_height;
}

// Removes at most one entry, the oldest that matches. With a module the window is ignored; without
// one only entries of plain windows are compared, so a module's entry is never taken by mistake.
void EraseFirst(std::list<UIStackEntry>& stack, UIModule* module, CEGUI::Window* window) {
    auto it = std::find_if(stack.begin(), stack.end(), [&](const UIStackEntry& e) {
        return module ? e.module == module : (!e.module && e.window == window);
    });
    if (it != stack.end()) stack.erase(it);
}

} // namespace

// ---- UIModule

UIModule::UIModule(const char* name) : m_strName(name) {
    DebugPrint2("init uimodule %s\n", name);
    // Only the pointer is stored at this point. The derived panel is not constructed yet, so none
    // of its hooks may be called from here.
    m_nHandle = UIModuleManager::Register(this);
}

UIModule::~UIModule() {
    // Modules never leave the registry in a run; a module of a test that goes away leaves an empty slot.
    auto& modules = State().modules;
    // The slot is emptied, not erased, because handles are indices: erasing slot 2 would make
    // handle 3 point at the wrong module. Loops over the registry must therefore skip null
    // entries.
    if (m_nHandle >= 0 && m_nHandle < static_cast<int32_t>(modules.size()) && modules[m_nHandle] == this)
        modules[m_nHandle] = nullptr;
    auto& stack = State().stack;
    stack.remove_if([this](const UIStackEntry& e) { return e.module == this; });
    auto& mutexes = State().mutexes;
    mutexes.erase(
        std::remove_if(mutexes.begin(), mutexes.end(), [this](const MutexRecord& r) { return r.module == this; }),
        mutexes.end());
}

// Null for a handle out of range and for a slot whose module has gone.
UIModule* UIModule::FromHandle(int32_t handle) {
    const auto& modules = State().modules;
    if (handle < 0 || handle >= static_cast<int32_t>(modules.size())) return nullptr;
    return modules[handle];
}

// The order matters: OnCreate may rely on a bound root with its edit boxes hooked. When the root
// is missing, OnCreate is not called at all.
bool UIModule::Create() {
    if (!BindRootWindow()) return false;
    RegisterEditBoxes(m_pRoot);
    return OnCreate();
}

void UIModule::Reset() {
    OnReset();
}

bool UIModule::BindRootWindow() {
    m_pRoot = ui::FindWindow(m_strName);
    if (!m_pRoot) return false;
    SubscribeEventIfAbsent(m_pRoot, CEGUI::FrameWindow::EventCloseClicked,
                           CEGUI::Event::Subscriber(&UIModule::OnRootCloseClicked, this));
    // However the root goes out of sight (its X, a button of its own, a panel that pushes it aside, a direct hide),
    // the module leaves the Escape stack with it.
    ui::SubscribeEvent(m_pRoot, CEGUI::Window::EventHidden, CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) {
                           UIModuleManager::RemoveModule(this);
                           return true;
                       }));
    // The position from the layout, taken before anything moves the window; ClampPosition falls
    // back to it.
    m_vRememberedPos = m_pRoot->getPosition();
    // This runs before OnCreate, so an OnHide override can be called on a panel that has not been
    // set up yet. A module whose CanHide returns false keeps its root visible.
    Hide();
    return true;
}

bool UIModule::OnRootCloseClicked(const CEGUI::EventArgs&) {
    Hide();
    return true;
}

// Walks the window tree depth first from the given window, or from the module's named root when
// given null. An edit box ends its branch: its own children are not visited.
bool UIModule::RegisterEditBoxes(CEGUI::Window* window) {
    if (!window) window = ui::FindWindow(m_strName);
    if (!window) return true;
    if (IsEditBoxType(window)) {
        DebugPrint("****************NoEventRegEditBox %s\n", window->getName().c_str());
        SubscribeEventIfAbsent(window, CEGUI::Window::EventActivated, CEGUI::Event::Subscriber(&OnEditBoxActivated));
        SubscribeEventIfAbsent(window, CEGUI::Window::EventDeactivated,
                               CEGUI::Event::Subscriber(&OnEditBoxDeactivated));
        return true;
    }
    for (size_t i = 0; i < window->getChildCount(); ++i)
        RegisterEditBoxes(window->getChildAtIdx(i));
    return true;
}

bool UIModule::Show() {
    if (!CanShow()) return false;
    // When the root is already visible, neither the show hooks nor the push run again, so the
    // panel keeps its place on the stack.
    if (!m_pRoot || m_pRoot->isVisible()) return true;
    if (m_bBringToFront) m_pRoot->moveToFront();
    // Runs while the root is still hidden, so a panel can fill itself before it is seen. OnShow
    // comes after the position check, and a position set there is what PlaceClearOfOpenWindows
    // starts from.
    OnBeforeShow();
    m_pRoot->show();
    ClampPosition();
    OnShow();
    // A popup outside the stack is on screen by now but returns false, and it is neither moved
    // aside nor followed by a check of the HUD order.
    if (!UsesWindowStack()) return false;
    PlaceClearOfOpenWindows();
    UIModuleManager::PushModule(this);
    // A panel kept where it was may open behind a HUD window.
    State().orderCheckDue = true;
    return true;
}

bool UIModule::Hide() {
    if (!CanHide()) return false;
    if (!m_pRoot) return true;
    if (!m_pRoot->isVisible()) return false;
    // The hidden event already takes the module off the stack, so OnHide sees a stack without it
    // and the RemoveModule below normally finds nothing.
    m_pRoot->hide();
    OnHide();
    if (!UsesWindowStack()) return false;
    UIModuleManager::RemoveModule(this);
    return true;
}

bool UIModule::Toggle() {
    if (m_pRoot && m_pRoot->isVisible()) return Hide();
    return Show();
}

bool UIModule::IsVisible() const {
    return m_pRoot && m_pRoot->isVisible();
}

// Only the top left corner is tested, against a parent that fills the game window. With a width of
// 800, scale 0.5 and offset 500 the corner lies at 400 + 500 = 900, beyond 800, and the remembered
// position is restored. A scale outside 0 to 1 restores it regardless of the offset.
void UIModule::ClampPosition() {
    if (!m_pRoot) return;
    const CEGUI::UVector2 position = m_pRoot->getPosition();
    const float xScale = position.d_x.d_scale, yScale = position.d_y.d_scale;
    if (xScale < 0 || xScale > 1 || yScale < 0 || yScale > 1) m_pRoot->setPosition(m_vRememberedPos);
    float width = 0, height = 0;
    GameWindowSize(width, height);
    const float x = width * xScale + position.d_x.d_offset;
    const float y = height * yScale + position.d_y.d_offset;
    if (x < 0 || x > width || y < 0 || y > height) m_pRoot->setPosition(m_vRememberedPos);
}

void UIModule::PlaceClearOfOpenWindows() {
    // A window kept over all others (a dialog, a notice) means to stand over what it covers.
    if (!m_pRoot || !m_pRoot->isVisible() || m_pRoot->isAlwaysOnTop()) return;
    // Collects the screen rectangles of the stacked windows that are really visible, parents
    // included, leaving out this panel so that it cannot block itself.
    std::vector<CEGUI::Rectf> open;
    for (const UIStackEntry& entry : UIModuleManager::Stack()) {
        CEGUI::Window* window = entry.Shown();
        if (window && window != m_pRoot && IsWindowAlive(window) && window->isEffectiveVisible())
            open.push_back(window->getUnclippedOuterRect().get());
    }
    const CEGUI::Rectf own = m_pRoot->getUnclippedOuterRect().get();
    auto coversOne = [&open](const CEGUI::Rectf& r) {
        return std::any_of(open.begin(), open.end(), [&r](const CEGUI::Rectf& o) {
            // Strict comparisons: rectangles that merely share an edge do not count as covering
            // each other.
            return r.left() < o.right() && o.left() < r.right() && r.top() < o.bottom() && o.top() < r.bottom();
        });
    };
    if (!coversOne(own)) return;
    float width = 0, height = 0;
    GameWindowSize(width, height);
    const float w = own.getWidth(), h = own.getHeight();
    constexpr float kGap = 2.0f;
    bool found = false;
    CEGUI::Vector2f best;
    float bestDistance = 0;
    // Rejects a place that leaves the screen or covers any open window, and keeps the one with the
    // smallest horizontal plus vertical shift. On a tie the earlier candidate stays.
    auto consider = [&](float x, float y) {
        const CEGUI::Rectf place(x, y, x + w, y + h);
        if (x < 0 || y < 0 || x + w > width || y + h > height || coversOne(place)) return;
        const float distance = std::abs(x - own.left()) + std::abs(y - own.top());
        if (found && distance >= bestDistance) return;
        found = true;
        best = CEGUI::Vector2f(x, y);
        bestDistance = distance;
    };
    // Each window offers four places: right, left, below, above. Example: a 100 by 100 panel at
    // (50, 50) over a window from (0, 0) to (120, 120) on a large screen. Right gives (122, 50), a
    // shift of 72; left and above leave the screen; below gives (50, 122), also 72. The tie leaves
    // it on the right.
    for (const CEGUI::Rectf& o : open) {
        consider(o.right() + kGap, own.top());
        consider(o.left() - kGap - w, own.top());
        consider(own.left(), o.bottom() + kGap);
        consider(own.left(), o.top() - kGap - h);
    }
    if (!found) return;
    CEGUI::UVector2 position = m_pRoot->getPosition();
    // Only the pixel offsets change, by the distance to the chosen place; the scale parts stay as
    // the layout set them.
    position.d_x.d_offset += best.d_x - own.left();
    position.d_y.d_offset += best.d_y - own.top();
    m_pRoot->setPosition(position);
}

// ---- UIModuleManager

int32_t UIModuleManager::Register(UIModule* module) {
    // Modules are only ever appended, which keeps the returned index valid as a handle.
    auto& modules = State().modules;
    modules.push_back(module);
    return static_cast<int32_t>(modules.size() - 1);
}

bool UIModuleManager::Create() {
    // Hooks go in before the modules' own windows are bound. A module that fails does not stop the
    // others; it only turns the result false.
    InitGlobalHooks();
    bool all = true;
    // No module may be constructed during this loop: Register appends to the same vector and could
    // invalidate the iteration.
    for (UIModule* module : State().modules) {
        if (!module) continue;
        DebugPrint("UIModuleManager::Create %s\n", module->GetName().c_str());
        if (!module->Create()) all = false;
    }
    return all;
}

void UIModuleManager::Reset() {
    for (UIModule* module : State().modules) {
        if (!module) continue;
        DebugPrint("UIModuleManager::Reset module %s\n", module->GetName().c_str());
        module->Reset();
    }
}

void UIModuleManager::Release() {
    for (UIModule* module : State().modules)
        if (module) module->OnRelease();
}

void UIModuleManager::Update(float elapsed) {
    if (State().orderCheckDue) {
        // Cleared before the call, so a request raised while the windows are being reordered waits
        // for the next frame instead of being lost.
        State().orderCheckDue = false;
        ui::KeepHudBehindPanels();
    }
    ui::GetServices().updateAnimators(elapsed);
    for (UIModule* module : State().modules) {
        // A slot emptied by a module of a test that went away; in a run every entry is a live module.
        if (!module) continue;
        module->Update(elapsed);
    }
}

// Unlike PushModule this does not look for an earlier entry; a window pushed twice stands twice,
// and each RemoveWindow takes one away.
void UIModuleManager::PushWindow(CEGUI::Window* window, WindowCloseCallback close) {
    State().stack.push_back(UIStackEntry{nullptr, window, close});
}

void UIModuleManager::RemoveWindow(CEGUI::Window* window) {
    EraseFirst(State().stack, nullptr, window);
}

void UIModuleManager::PushModule(UIModule* module) {
    // Shown again, a module moves to the top rather than standing twice.
    RemoveModule(module);
    State().stack.push_back(UIStackEntry{module, nullptr, nullptr});
}

void UIModuleManager::RemoveModule(UIModule* module) {
    // Without the null check, EraseFirst would search the plain window entries for a null window
    // instead.
    if (module) EraseFirst(State().stack, module, nullptr);
}

// Prefers the entry whose window is active, searching from the oldest, and otherwise takes the
// newest. The pointer leads into the stack itself and is good only until that entry is erased.
UIStackEntry* UIModuleManager::GetActiveStackEntry() {
    auto& stack = State().stack;
    if (stack.empty()) return nullptr;
    for (auto& entry : stack) {
        CEGUI::Window* window = entry.window;
        if (!window) {
            if (!entry.module) continue;
            window = entry.module->GetRoot();
        }
        if (window && window->isActive()) return &entry;
    }
    return &stack.back();
}

bool UIModuleManager::OnEscape() {
    auto& stack = State().stack;
    // Entries whose window went out of sight (a parent hidden, a window hidden without its close) take no Escape.
    stack.remove_if([](const UIStackEntry& entry) {
        CEGUI::Window* window = entry.Shown();
        return !window || !window->isEffectiveVisible();
    });
    if (stack.empty()) return false;
    UIStackEntry* entry = GetActiveStackEntry();
    if (!entry) return false;
    if (!entry->module) {
        // Copied out of the entry first, because the callback may remove the window from the stack
        // and leave the entry pointer dangling.
        CEGUI::Window* window = entry->window;
        WindowCloseCallback close = entry->close;
        if (window) window->deactivate();
        if (close)
            close();
        else if (window)
            window->hide();
        // Covers callbacks that do not touch the stack themselves; if the entry is already gone,
        // nothing matches.
        RemoveWindow(window);
        return true;
    }
    UIModule* module = entry->module;
    // A module that does not close on Escape still uses up the key: it stays open and stacked, and
    // true is returned.
    if (module->IsEscapeClosable()) {
        if (module->GetRoot()) module->GetRoot()->deactivate();
        module->Hide();
        RemoveModule(module);
    }
    return true;
}

void UIModuleManager::CloseAll() {
    for (UIModule* module : State().modules) {
        // Only modules that allow both closing and hiding are closed. The hide and OnHide steps
        // are done directly, so CanHide is asked once.
        if (!module || !module->IsCloseAllClosable() || !module->CanHide()) continue;
        CEGUI::Window* root = module->GetRoot();
        if (!root || !root->isVisible()) continue;
        root->hide();
        module->OnHide();
        if (module->UsesWindowStack()) RemoveModule(module);
    }
    // Drops whatever is left, entries of plain windows included; their close callbacks are not
    // called here.
    State().stack.clear();
}

void UIModuleManager::InitGlobalHooks() {
    gbEditBoxFocused = false;
    if (CEGUI::Window* root = GetRootWindow()) {
        SubscribeEventIfAbsent(root, CEGUI::Window::EventMouseEntersSurface,
                               CEGUI::Event::Subscriber(&OnRootMouseEnters));
        SubscribeEventIfAbsent(root, CEGUI::Window::EventMouseLeavesSurface,
                               CEGUI::Event::Subscriber(&OnRootMouseLeaves));
        SubscribeEventIfAbsent(root, CEGUI::Window::EventDragDropItemDropped,
                               CEGUI::Event::Subscriber(&OnRootItemDropped));
        SubscribeEventIfAbsent(root, CEGUI::Window::EventMouseClick, CEGUI::Event::Subscriber(&OnRootMouseClick));
    }
    // Every activation, clicked or asked for by code: CEGUI raises an activated window's top ancestor over its
    // siblings, the HUD's groups included.
    CEGUI::Event::Connection& connection = State().activatedConnection;
    // Subscribes again only when the earlier connection is gone, since this function may run more
    // than once and a second subscription would call the handler twice. The joined name is
    // "Window/Activated", the form under which the global event set reports the event of every
    // window.
    if (!connection.isValid() || !connection->connected())
        connection = CEGUI::GlobalEventSet::getSingleton().subscribeEvent(
            CEGUI::Window::EventNamespace + "/" + CEGUI::Window::EventActivated,
            CEGUI::Event::Subscriber(&OnAnyWindowActivated));
    HookEditBoxes();
    CreateCursorWindow();
    LoadButtonSounds();
}

// Names are kept instead of pointers, so a HUD window that is destroyed or built later is simply
// looked up again at the next check.
void ui::SetHudWindows(std::vector<CEGUI::String> names) {
    State().hudWindows = std::move(names);
    State().orderCheckDue = true;
}

void ui::KeepHudBehindPanels() {
    CEGUI::Window* root = GetRootWindow();
    if (!root) return;
    // The open panels as children of the root; a window kept over all others (a dialog) is not the HUD's bound.
    std::vector<CEGUI::Window*> panels;
    for (const UIStackEntry& entry : State().stack) {
        CEGUI::Window* window = entry.Shown();
        if (!window || !IsWindowAlive(window) || !window->isEffectiveVisible()) continue;
        // Order is compared between children of the root, so a panel nested deeper is represented
        // by the top window that holds it. Two panels in the same top window count once.
        CEGUI::Window* top = TopWindowOf(window);
        if (top->getParent() != root || top->isAlwaysOnTop()) continue;
        if (std::find(panels.begin(), panels.end(), top) == panels.end()) panels.push_back(top);
    }
    if (panels.empty()) return;
    // Finds the open panel furthest back; placing the HUD behind that one puts it behind all of
    // them.
    CEGUI::Window* lowest = panels.front();
    for (CEGUI::Window* panel : panels)
        if (panel->isBehind(*lowest)) lowest = panel;
    for (const CEGUI::String& name : State().hudWindows) {
        CEGUI::Window* hud = ui::FindWindow(name);
        if (!hud || hud->getParent() != root || hud->isAlwaysOnTop() || !hud->isVisible()) continue;
        // A HUD window that itself holds an open panel stays where it is.
        if (std::find(panels.begin(), panels.end(), hud) != panels.end()) continue;
        // Moves only what stands too far forward. Back to front, HUD A, panel P, HUD B, panel Q
        // becomes A, B, P, Q: P is the lowest panel, B goes just behind it and A is not touched.
        if (hud->isInFront(*lowest)) hud->moveBehind(lowest);
    }
}

// Hooks these boxes by name, independently of any module's window tree; names with no window are
// skipped.
void UIModuleManager::HookEditBoxes() {
    static const char* const names[] = {
        "EDT/Login/DL/ZH", "EDT/Login/DL/MM",          "EDT/CR/JSNC",  "CHT/EDT", "EDT/CZK",
        "EDT/CZK1",        "personal_shop/name_input", "DLG/Input/edt"};
    for (const char* name : names)
        if (CEGUI::Window* window = ui::FindWindow(name)) HookEditBoxFocus(window);
}

void UIModuleManager::CreateCursorWindow() {
    // Lowers CEGUI's log to errors only. The setting is global and stays in force whether or not
    // the cursor window is created below.
    if (auto* logger = CEGUI::Logger::getSingletonPtr()) logger->setLoggingLevel(CEGUI::Errors);
    if (!CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow()) return;
    CEGUI::Window* cursor = GetOrCreateChildWindow("CursorWin", nullptr, "DefaultWindow");
    if (!cursor) return;
    // Scale 0 and offset 36 make this 36 by 36 pixels at any screen size.
    cursor->setSize(CEGUI::USize(CEGUI::UDim(0, 36), CEGUI::UDim(0, 36)));
    ui::CursorWindow::Set(cursor);
}

void UIModuleManager::LoadButtonSounds(const char* path) {
    CDcDatabase db;
    CDcStatement statement;
    // A missing file or table is not treated as an error: the buttons just stay silent.
    if (!db.Open(path, DC_OPEN_READONLY, true) || !db.Prepare("SELECT BtnName, Over, Push FROM ButtonSound", statement))
        return;
    while (statement.Step()) {
        bool noName = false, noOver = false, noPush = false;
        const std::string name = statement.GetText(noName);
        const std::string over = statement.GetText(noOver);
        const std::string push = statement.GetText(noPush);
        CEGUI::Window* window = noName ? nullptr : ui::FindWindow(name.c_str());
        if (!window) continue;
        // The file name is stored on the window, and the handler reads it when the event fires. An
        // empty name is still subscribed, but PlayButtonSound then returns false and plays
        // nothing.
        if (!noOver) {
            window->setUserString("BOS", over);
            window->subscribeEvent(CEGUI::Window::EventMouseEntersSurface, CEGUI::Event::Subscriber(&OnSoundOver));
        }
        if (!noPush) {
            window->setUserString("BPS", push);
            window->subscribeEvent(CEGUI::Window::EventMouseClick, CEGUI::Event::Subscriber(&OnSoundPush));
        }
    }
}

bool UIModuleManager::IsMouseOverRoot() {
    return State().mouseOverRoot;
}
int32_t UIModuleManager::GetStuckIconIndex() {
    return State().stuckIconIndex;
}
// Keeps the number only; StickToMouse is the call that also switches the cursor.
void UIModuleManager::SetStuckIconIndex(int32_t index) {
    State().stuckIconIndex = index;
}
const std::vector<UIModule*>& UIModuleManager::Modules() {
    return State().modules;
}
const std::list<UIStackEntry>& UIModuleManager::Stack() {
    return State().stack;
}

void UIModuleManager::ResetStateForTest() {
    // The HUD names, the database pointer and the pending order check are left as they are.
    State().stack.clear();
    State().mutexes.clear();
    State().mouseOverRoot = true;
    State().stuckIconIndex = -1;
    gbEditBoxFocused = false;
}

void StickToMouse(int32_t index) {
    DebugPrint("StickToMouse idx %d\n", index);
    State().stuckIconIndex = index;
    ui::GetServices().setItemCursor(index != 0);
}

bool PlayButtonSound(const CEGUI::EventArgs& args, const char* key) {
    // The arguments must be window event arguments or a type derived from them, as CEGUI's mouse
    // events are.
    CEGUI::Window* window = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    if (!window || !window->isUserStringDefined(key)) return false;
    const CEGUI::String& file = window->getUserString(key);
    if (file.empty()) return false;
    // The path is relative to the working directory: "click.wav" becomes
    // ".\media\sound\click.wav".
    ui::GetServices().playSound((std::string(".\\media\\sound\\") + file.c_str()).c_str());
    return true;
}

// ---- WndMutexRegistry

void WndMutexRegistry::SetDatabase(sqlite3* database) {
    // Must be set before modules and windows register, because their lists are read at that moment
    // and not again later. The connection has to stay open while it is set here.
    State().txtWndInfo = database;
}

void WndMutexRegistry::RegisterModule(UIModule* module, int32_t type, std::vector<int32_t>& list) {
    // The swap empties the list and frees its memory. LoadMutexList only appends, so without this
    // a second registration would double the entries.
    std::vector<int32_t>().swap(list);
    LoadMutexList(type, list);
    State().mutexes.push_back(MutexRecord{type, module, nullptr, nullptr});
}

void WndMutexRegistry::RegisterWindow(CEGUI::Window* window, int32_t type, WindowCloseCallback close,
                                      std::vector<int32_t>& list) {
    std::vector<int32_t>().swap(list);
    LoadMutexList(type, list);
    // The record keeps the raw window pointer, and HideConflicting calls into it later, so the
    // window must outlive the record.
    State().mutexes.push_back(MutexRecord{type, nullptr, window, close});
}

// Takes the list the caller got at registration and closes each visible record whose type is in
// it.
void WndMutexRegistry::HideConflicting(const std::vector<int32_t>& list) {
    // Hiding may register nothing new, but copy anyway: a panel's OnHide is outside our control.
    const std::vector<MutexRecord> records = State().mutexes;
    for (const MutexRecord& record : records) {
        if (std::find(list.begin(), list.end(), record.type) == list.end()) continue;
        CEGUI::Window* window = record.module ? record.module->GetRoot() : record.window;
        if (!window || !window->isVisible()) continue;
        // A module goes through Hide, so its CanHide may still refuse. A plain window is closed
        // only by its callback; with none it stays open.
        if (record.module)
            record.module->Hide();
        else if (record.close)
            record.close();
    }
}

// Leaves the list untouched when there is no database, the query fails, or the type has no row or
// an empty text.
void WndMutexRegistry::LoadMutexList(int32_t type, std::vector<int32_t>& list) {
    sqlite3* db = State().txtWndInfo;
    if (!db) return;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "select MutexList from WndMutex where WndType = ?1", -1, &statement, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(statement);
        return;
    }
    if (sqlite3_bind_int(statement, 1, type) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return;
    }
    std::string text;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        // Copied at once, because SQLite's text pointer dies with the statement finalised below. A
        // NULL column yields a null pointer and leaves the text empty.
        if (const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) text = value;
    }
    sqlite3_finalize(statement);
    if (text.empty()) return;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        // For "3,7,12" the pieces start at 0, 2 and 4. At the last one no comma is found, the huge
        // count is cut at the end of the text and "12" is read. An empty or non-numeric piece
        // becomes 0, so "3," gives 3 and 0.
        list.push_back(std::atoi(text.substr(start, comma - start).c_str()));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}
