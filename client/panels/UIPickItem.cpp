/*
 * Offers loot in two pools of small windows built in code: one asks the player to take or leave an
 * item, the other to pick the player who gets it. Init makes both pools, or gives existing modules
 * new windows; a hidden window counts as free, ShowSingle or ShowList fills it, and a click or the
 * time limit hides it and sends the answer. The event handlers hold no module pointer: they find
 * it in the user data of the root window, which ShowSingle and ShowList set. Those two only fill a
 * window and leave showing it to the caller.
 */
#include "panels/UIPickItem.h"

#include "items/Item.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/RichTextItem.h"
#include "ui/Tooltips.h"
#include "ui/WidgetFactory.h"

#include <CEGUI/CEGUI.h>

UIPickItem gUIPickItem;

namespace {

constexpr int32_t kTakeCaption = 1000506;
constexpr int32_t kLeaveCaption = 1000507;
// Where ShowList cuts the name out of the character record; both numbers have to follow that
// record's layout.
constexpr size_t kPlayerNameOffset = 4, kPlayerNameLength = 17;

// PartName("pickitem1/OK", 3) gives "pickitem1/OK_3". Windows are looked up by these names, so the
// index is what keeps the parts of different windows apart.
CEGUI::String PartName(const char* base, int32_t index) {
    return CEGUI::String(base) + "_" + CEGUI::PropertyHelper<int32_t>::toString(index);
}

// A child window of the table: type, name, parent, area (pixel offsets, or the parent's size less an offset).
CEGUI::Window* MakeWindow(const char* type, const CEGUI::String& name, CEGUI::Window* parent, const CEGUI::UDim& x,
                          const CEGUI::UDim& y, const CEGUI::UDim& width, const CEGUI::UDim& height) {
    CEGUI::Window* window = ui::FindWindow(name);
    if (!window) {
        window = CEGUI::WindowManager::getSingleton().createWindow(type, name);
        if (parent) parent->addChild(window);
    }
    // Position and size are set on a reused window too. Init shifts windows from these base
    // values, so without this a second Init would add its shift to the first one.
    window->setPosition(CEGUI::UVector2(x, y));
    window->setSize(CEGUI::USize(width, height));
    return window;
}

CEGUI::UDim Px(float value) {
    return CEGUI::UDim(0, value);
}

// Scale 1 with a negative offset: ParentLess(16) in an area 198 pixels wide gives 182.
CEGUI::UDim ParentLess(float value) {
    return CEGUI::UDim(1, -value);
}

// A small frame: no title bar, no close button, not moved or sized by the mouse, and none of the look's least size
// (a tenth of the screen), which would stretch the time bar's edge and the windows' columns.
void PlainFrame(CEGUI::Window* root) {
    // Not every look has all four properties, and CEGUI throws on setting an unknown one.
    for (const char* name : {"TitlebarEnabled", "CloseButtonEnabled", "SizingEnabled", "DragMovingEnabled"})
        if (root->isPropertyPresent(name)) root->setProperty(name, "False");
    root->setMinSize(CEGUI::USize(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0)));
    // New windows start hidden, which is also what marks them as free for GetFreeSingleWindow and
    // GetFreeListWindow.
    root->setVisible(false);
}

void PlainText(CEGUI::Window* text) {
    text->setProperty("BackgroundEnabled", "False");
    text->setProperty("FrameEnabled", "False");
}

// The window object of an event: the user data of the root the event's window belongs to.
template <typename Window> Window* ModuleOf(const CEGUI::EventArgs& args) {
    // The cast is unchecked, so this may be used only for events that carry window arguments, as
    // the mouse and click events here do.
    const auto& windowArgs = static_cast<const CEGUI::WindowEventArgs&>(args);
    CEGUI::Window* root = windowArgs.window;
    // Climbs to the window directly under the interface's root: from "pickitem1/OK_3" to
    // "pickitem1_3".
    while (root && root->getParent() && root->getParent() != GetRootWindow())
        root = root->getParent();
    // User data is an untyped pointer, so the type asked for must be the one stored: UIPickItem1
    // for roll roots, UIPickItem2 for list roots. It is null until the window was filled once.
    auto* module = root ? static_cast<Window*>(root->getUserData()) : nullptr;
    if (!module)
        DebugPrint("warning: loot window %s has no window object (pModule)\n", root ? root->getName().c_str() : "?");
    return module;
}

// The item's picture on the window, with one reference on its imageset (the last picture's given back).
void ShowPicture(const CEGUI::String& name, int32_t itemId, CEGUI::String& held) {
    // A temporary item made from the id alone is enough to look up the picture; no item of the
    // player is involved.
    ItemWeapon item(itemId);
    const CEGUI::String file = item.GetImageFileName().c_str();
    CEGUI::Window* picture = ui::FindWindow(name);
    // held names the picture this window has a reference on. It is empty before the first item,
    // when there is nothing to give back.
    if (!held.empty()) ReleaseItemIconImage(held);
    held = file;
    if (picture) picture->setProperty("Image", GetItemIconImage(file));
}

void ShowName(const CEGUI::String& name, int32_t itemId) {
    ItemWeapon item(itemId);
    CEGUI::String text;
    item.GetName(text);
    if (CEGUI::Window* window = ui::FindWindow(name); window && window->getText() != text) window->setText(text);
}

bool ShowItemTooltip(const CEGUI::EventArgs& args, int32_t itemId) {
    CEGUI::Window* picture = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    ItemWeapon item(itemId);
    CEGUI::String text;
    item.GetDescription(text, nullptr);
    // The tooltip's anchor is the top left corner of the picture, not the mouse, so it stays put
    // while the mouse moves over the item.
    if (SetTooltipText(text)) ShowTooltipAt(picture, picture->getUnclippedInnerRect().get().getPosition(), false);
    return true;
}

// A window bound to a root of the interface that exists now (a new interface leaves the old roots behind until the
// modules are created again).
bool IsBound(const UIModule* window) {
    return IsWindowAlive(window->GetRoot());
}

void Subscribe(const CEGUI::String& name, const CEGUI::String& event, CEGUI::Event::Subscriber subscriber) {
    // OnCreate can run again for the same windows; subscribing only if absent keeps one click from
    // being answered twice.
    if (CEGUI::Window* window = ui::FindWindow(name)) ui::SubscribeEventIfAbsent(window, event, subscriber);
}

} // namespace

// ---- the roll window

UIPickItem1::UIPickItem1(int32_t index, const std::string& root) : UIModule(root.c_str()), m_nIndex(index) {}

CEGUI::String UIPickItem1::Part(const char* base) const {
    return PartName(base, m_nIndex);
}

bool UIPickItem1::OnCreate() {
    // 1 takes the item and 0 leaves it, the same 0 that Update sends when time runs out. The
    // module is looked up at each click, as the handler captures nothing.
    Subscribe(Part("pickitem1/OK"), CEGUI::PushButton::EventClicked,
              CEGUI::Event::Subscriber([](const CEGUI::EventArgs& args) {
                  if (UIPickItem1* window = ModuleOf<UIPickItem1>(args)) window->Answer(1);
                  return true;
              }));
    Subscribe(Part("pickitem1/NO"), CEGUI::PushButton::EventClicked,
              CEGUI::Event::Subscriber([](const CEGUI::EventArgs& args) {
                  if (UIPickItem1* window = ModuleOf<UIPickItem1>(args)) window->Answer(0);
                  return true;
              }));
    Subscribe(Part("pickitem1/pic"), CEGUI::Window::EventMouseMove,
              CEGUI::Event::Subscriber([](const CEGUI::EventArgs& args) {
                  UIPickItem1* window = ModuleOf<UIPickItem1>(args);
                  return window && ShowItemTooltip(args, window->m_nItemId);
              }));
    return true;
}

void UIPickItem1::Answer(int32_t take) {
    // Through the module's own hide, so that its entry leaves the open-window stack with it.
    Hide();
    // The loot id is the message's parameter and the choice its body; UIPickItem2::Assign has the
    // loot id in the body instead.
    if (pNet) pNet->SendMsg(kAnswer, m_nLootId, &take, sizeof take);
}

void UIPickItem1::Update(float elapsed) {
    // Time counts only while the window is shown, so a free window in the pool never runs into the
    // limit.
    if (!IsBound(this) || !IsVisible()) return;
    m_fElapsed += elapsed;
    if (m_fElapsed >= kLimitSeconds) {
        // Letting the time run out counts as leaving the item. Answer hides the window, so the bar
        // needs no more drawing.
        Answer(0);
        return;
    }
    CEGUI::Window* edge = ui::FindWindow(Part("pickitem1/SlideEdge"));
    CEGUI::Window* bar = ui::FindWindow(Part("pickitem1/Slide"));
    if (!edge || !bar) return;
    // The bar grows with the elapsed share of the limit. The 8 pixels are its margins, 4 on each
    // side: at half the limit an edge 182 pixels wide gives 0.5 * 174 = 87.
    const float width = m_fElapsed / kLimitSeconds * (edge->getPixelSize().d_width - 8.0f);
    bar->setWidth(CEGUI::UDim(0, width));
}

// ---- the assignment window

UIPickItem2::UIPickItem2(int32_t index, const std::string& root) : UIModule(root.c_str()), m_nIndex(index) {}

CEGUI::String UIPickItem2::Part(const char* base) const {
    return PartName(base, m_nIndex);
}

bool UIPickItem2::OnCreate() {
    Subscribe(Part("pickitem2/list"), CEGUI::Window::EventMouseClick,
              CEGUI::Event::Subscriber([](const CEGUI::EventArgs& args) {
                  auto* list = dynamic_cast<CEGUI::Listbox*>(static_cast<const CEGUI::WindowEventArgs&>(args).window);
                  CEGUI::ListboxItem* chosen = list ? list->getFirstSelectedItem() : nullptr;
                  // A click that leaves no line selected picks nobody, and the window stays open.
                  if (!chosen) return true;
                  // The line's ID is the player id that ShowList put there.
                  if (UIPickItem2* window = ModuleOf<UIPickItem2>(args)) window->Assign(int32_t(chosen->getID()));
                  return true;
              }));
    Subscribe(Part("pickitem2/pic"), CEGUI::Window::EventMouseMove,
              CEGUI::Event::Subscriber([](const CEGUI::EventArgs& args) {
                  UIPickItem2* window = ModuleOf<UIPickItem2>(args);
                  return window && ShowItemTooltip(args, window->m_nItemId);
              }));
    return true;
}

void UIPickItem2::Assign(int32_t playerId) {
    Hide();
    const int32_t loot = m_nLootId;
    // The chosen player is the parameter; the loot id goes as the body, which needs a local
    // variable to point to.
    if (pNet) pNet->SendMsg(kAnswer, playerId, &loot, sizeof loot);
}

// ---- the manager

void UIPickItem::Init() {
    // A new interface (the tests make one per case): the same modules get their windows again.
    const bool again = !m_vecRoll.empty();
    m_nCreated = 0;
    // Starting again at 0 gives each module its old index and so its old window names. With the
    // count running on, the create methods would find no module for it and make new ones.
    m_nNextIndex = 0;
    for (int32_t k = 0; k < kWindowsOfAKind; ++k) {
        UIPickItem1* window = CreateSingleWindow();
        // On a later run the create method returned a module that is already in the vector; adding
        // it again would list it twice.
        if (!again) m_vecRoll.push_back(window);
        CEGUI::Window* root = ui::FindWindow(window->GetName());
        // Two columns of four, stacked upwards with a pixel between them.
        const CEGUI::Sizef size = root->getPixelSize();
        // From the base 312, 442 and a size of 198 by 65, window 1 moves up to y 376, and window 5
        // goes to x 511, y 376.
        float x = root->getXPosition().d_offset, y = root->getYPosition().d_offset;
        if (k < 4) {
            y -= (size.d_height + 1) * float(k);
        } else {
            x += size.d_width + 1;
            y -= (size.d_height + 1) * float(k - 4);
        }
        root->setPosition(CEGUI::UVector2(Px(x), Px(y)));
    }
    // Has to come after the roll loop: the indices run on, and CreateListWindow counts its place
    // from kWindowsOfAKind.
    for (int32_t k = 0; k < kWindowsOfAKind; ++k) {
        UIPickItem2* window = CreateListWindow();
        if (!again) m_vecAssign.push_back(window);
        CEGUI::Window* root = ui::FindWindow(window->GetName());
        // Four columns of two.
        const CEGUI::Sizef size = root->getPixelSize();
        float x = root->getXPosition().d_offset, y = root->getYPosition().d_offset;
        // Even k stay in the lower row and odd ones go above it: from 147, 278 and a size of 152
        // by 123, window 3 lands at x 300, y 154.
        x += (size.d_width + 1) * float(k / 2);
        if (k % 2 == 1) y -= size.d_height + 1;
        root->setPosition(CEGUI::UVector2(Px(x), Px(y)));
    }
}

UIPickItem1* UIPickItem::CreateSingleWindow() {
    const int32_t n = m_nNextIndex++;
    ++m_nCreated;
    // An index already in the vector means the interface was made anew: the module is kept and
    // only its windows are built below.
    UIPickItem1* module = size_t(n) < m_vecRoll.size() ? m_vecRoll[size_t(n)] : nullptr;
    if (!module) module = new UIPickItem1(n, PartName("pickitem1", n).c_str());
    CEGUI::Window* sheet = GetRootWindow();
    // The root must hang directly under the sheet, since ModuleOf stops climbing there.
    CEGUI::Window* root =
        MakeWindow("GameUI2/DarkFrame", PartName("pickitem1", n), sheet, Px(312), Px(442), Px(198), Px(65));
    PlainFrame(root);
    MakeWindow("GameUI2/Button", PartName("pickitem1/OK", n), root, Px(143), Px(4), Px(50), Px(20))
        ->setText(GetErrorText(kTakeCaption));
    MakeWindow("GameUI2/Button", PartName("pickitem1/NO", n), root, Px(143), Px(24), Px(50), Px(20))
        ->setText(GetErrorText(kLeaveCaption));
    PlainText(MakeWindow("GameUI2/StaticText", PartName("pickitem1/Name", n), root, Px(42), Px(7), Px(100), Px(32)));
    MakeWindow("GameUI2/StaticImage", PartName("pickitem1/pic", n), root, Px(5), Px(7), Px(32), Px(32));
    CEGUI::Window* edge = MakeWindow("GameUI2/DarkFrame", PartName("pickitem1/SlideEdge", n), root, Px(8), Px(46),
                                     ParentLess(16), Px(14));
    PlainFrame(edge);
    // PlainFrame hides whatever it gets. The edge has to be visible again, or the time bar would
    // stay away when its root is shown.
    edge->setVisible(true);
    // Offset 4 and a width 8 less than the edge leave 4 pixels on each side, the margins Update
    // reckons with when it sets the width.
    MakeWindow("GameUI2/StaticImage", PartName("pickitem1/Slide", n), edge, Px(4), Px(2), ParentLess(8), ParentLess(5))
        ->setProperty("Image", ui::TranslateImageText("set:GameUI2 image:MenuBtn3M"));
    return module;
}

UIPickItem2* UIPickItem::CreateListWindow() {
    const int32_t n = m_nNextIndex++;
    ++m_nCreated;
    const size_t k = size_t(n - kWindowsOfAKind);
    // The first list index gives place 0. A smaller n would wrap to a huge k, so n is tested
    // first.
    UIPickItem2* module = n >= kWindowsOfAKind && k < m_vecAssign.size() ? m_vecAssign[k] : nullptr;
    if (!module) module = new UIPickItem2(n, PartName("pickitem2", n).c_str());
    CEGUI::Window* root =
        MakeWindow("GameUI2/DarkFrame", PartName("pickitem2", n), GetRootWindow(), Px(147), Px(278), Px(152), Px(123));
    PlainFrame(root);
    MakeWindow("GameUI2/StaticImage", PartName("pickitem2/pic", n), root, Px(3), Px(2), Px(32), Px(32));
    PlainText(
        MakeWindow("GameUI2/StaticText", PartName("pickitem2/Name", n), root, Px(37), Px(2), ParentLess(3), Px(32)));
    MakeWindow("GameUI2/ListboxEmpty", PartName("pickitem2/list", n), root, Px(2), Px(36), ParentLess(2),
               ParentLess(2));
    return module;
}

UIPickItem1* UIPickItem::GetFreeSingleWindow() {
    // The search starts at the front, so the lowest free place of the stack is filled first. When
    // all windows are taken the result is null, which ShowSingle accepts.
    for (UIPickItem1* window : m_vecRoll)
        if (IsBound(window) && !window->IsVisible()) return window;
    return nullptr;
}

UIPickItem2* UIPickItem::GetFreeListWindow() {
    for (UIPickItem2* window : m_vecAssign)
        if (IsBound(window) && !window->IsVisible()) return window;
    return nullptr;
}

void UIPickItem::ShowSingle(UIPickItem1* window, int32_t itemId, int32_t lootId) {
    if (!window || !IsBound(window)) return;
    // Set at each filling, because a new interface brings new roots without user data, and the
    // handlers find the module only through it.
    window->GetRoot()->setUserData(window);
    window->m_nItemId = itemId;
    window->m_nLootId = lootId;
    ShowPicture(window->Part("pickitem1/pic"), itemId, window->m_strPicture);
    ShowName(window->Part("pickitem1/Name"), itemId);
    // The bar and the time below still hold the previous item's values when a window is reused;
    // both must start from zero together.
    if (CEGUI::Window* bar = ui::FindWindow(window->Part("pickitem1/Slide"))) bar->setWidth(Px(0));
    window->m_fElapsed = 0.0f;
}

// Fills the window with the item and one line for each listed player. A null players array gives
// an empty list, whatever count says.
void UIPickItem::ShowList(UIPickItem2* window, int32_t itemId, int32_t lootId, const int32_t* players, int32_t count) {
    if (!window || !IsBound(window)) return;
    window->GetRoot()->setUserData(window);
    window->m_nItemId = itemId;
    window->m_nLootId = lootId;
    ShowPicture(window->Part("pickitem2/pic"), itemId, window->m_strPicture);
    ShowName(window->Part("pickitem2/Name"), itemId);
    auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow(window->Part("pickitem2/list")));
    if (!list) return;
    // Removes the previous loot's players before the new ones are added.
    list->resetList();
    for (int32_t i = 0; players && i < count; ++i) {
        std::weak_ptr<CBaseObject> found;
        const ObjectRef ref{1, players[i]};
        if (pObjectMgr) pObjectMgr->GetObjectByID(&ref, found);
        auto* player = dynamic_cast<CPlayer*>(found.lock().get());
        // A player the object manager doesn't know at this moment gets no line and can't be
        // chosen.
        if (!player) continue;
        const PlayerRecordView record = player->GetSqlLoadCharList_t();
        // Without a character record the line is still added, with an empty name, and can be
        // chosen by its ID.
        const std::string name = record ? record.Text(kPlayerNameOffset, kPlayerNameLength) : std::string();
        // The player id becomes the line's ID, which the click handler passes to Assign.
        list->addItem(new CEGUIListboxRichTextItem(ui::CodePageString(name.c_str()), CEGUI::uint(players[i])));
    }
}

// Hides the windows without sending an answer, and so frees them for other loot. Modules whose
// root belongs to an earlier interface are skipped.
void UIPickItem::HideAll() {
    for (UIPickItem1* window : m_vecRoll)
        if (IsBound(window)) window->Hide();
    for (UIPickItem2* window : m_vecAssign)
        if (IsBound(window)) window->Hide();
}
