/*
 * Keeps a fixed pool of private chat windows and a bounded message history for each partner. Init
 * clones the windows from one layout frame; a message is then filed by StoreHistory and displayed
 * by ShowMessage, in that order, since a newly taken window is filled from the history alone. Both
 * use KeyOf, which turns the player's own id into the partner last written to, held in
 * gFriendChatPartnerId. When no window is free the message stays in the history only.
 */
#include "panels/UIFriendChatManager.h"

#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "panels/PanelServices.h"
#include "panels/UIFriendChat.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/WidgetFactory.h"

#include <CEGUI/CEGUI.h>

#include <cstdint>
#include <cstring>

UIFriendChatManager gUIFriendChatManager;
int32_t gFriendChatPartnerId = 0;

namespace {

// In the order of UIFriendChat::Child: Init gives each window its position here as its ID.
const char* const kTemplateNames[] = {"friendchat/content", "friendchat/input", "friendchat/submitBtn",
                                      "friendchat/name"};

// Every window of a clone is named as its template window with the clone's index appended.
class IndexNamer : public ChildNamer {
public:
    explicit IndexNamer(size_t index) : m_suffix(std::to_string(index).c_str()) {}
    void Reset() override {}
    CEGUI::String MakeName(const CEGUI::String& sourceName) override { return sourceName + m_suffix; }

private:
    CEGUI::String m_suffix;
};

// The cast picks the constructor that decodes UTF-8; from a plain char pointer, CEGUI would take
// each byte as a character of its own.
CEGUI::String Utf8Of(const std::string& text) {
    return CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(text.c_str()));
}

int32_t LocalPlayerId() {
    const RoleRecord* role = pGameCtrl ? pGameCtrl->GetSelectedRole() : nullptr;
    return role ? role->nId : 0;
}

// Gives an empty string for an unknown friend. The name field may be full without a terminator,
// hence the bounded length; the copy adds one, and the + 1 passes it on to the conversion.
CEGUI::String FriendName(int32_t id) {
    FriendRecord* record = nullptr;
    if (pGameCtrl) pGameCtrl->GetFriendInfo(id, &record);
    if (!record) return "";
    const std::string name(record->szName, strnlen(record->szName, sizeof record->szName));
    int produced = 0;
    const char* utf8 = CodePageToUtf8(name.c_str(), int(name.size()) + 1, &produced);
    return utf8 ? Utf8Of(utf8) : CEGUI::String();
}

bool OnTitleDoubleClick(const CEGUI::EventArgs& args) {
    // The title bar's frame carries its window object.
    const auto& windowArgs = static_cast<const CEGUI::WindowEventArgs&>(args);
    CEGUI::Window* frame = windowArgs.window ? windowArgs.window->getParent() : nullptr;
    // Init stored the UIFriendChat pointer as the clone's user data; anything else put there would
    // break this cast.
    auto* chat = frame ? static_cast<UIFriendChat*>(frame->getUserData()) : nullptr;
    if (!chat) {
        pErrorReporter->ReportAssert("pModel", __FILE__, __LINE__, true);
        return false;
    }
    return chat->OnTitleDoubleClick(args);
}

} // namespace

// Compares names and not ids, because a history entry keeps only name and text. With no role, or a
// role without a name, nothing counts as the player's own.
bool UIFriendChatManager::IsOwnName(const CEGUI::String& name) {
    const RoleRecord* role = pGameCtrl ? pGameCtrl->GetSelectedRole() : nullptr;
    if (!role || !role->szName[0]) return false;
    int produced = 0;
    const char* utf8 = CodePageToUtf8(role->szName, int(strnlen(role->szName, sizeof role->szName)) + 1, &produced);
    return utf8 && name == Utf8Of(utf8);
}

int32_t UIFriendChatManager::KeyOf(int32_t senderId) {
    const int32_t me = LocalPlayerId();
    // With the player's id 7 and partner 12, a message from 7 is filed under 12 and one from 30
    // under 30. While no role is selected, each sender keeps his own id.
    return me != 0 && senderId == me ? gFriendChatPartnerId : senderId;
}

// Builds the pool once; a call with windows present returns at once, while one that failed before
// making any may be repeated. The template must be complete before the loop, as the clones take
// over its IDs.
void UIFriendChatManager::Init() {
    if (!m_vecWindows.empty()) return;
    CEGUI::Window* layout = nullptr;
    try {
        layout = ui::LoadLayout("UIFriendChat.layout");
    } catch (const CEGUI::Exception& e) {
        DebugPrint2("UIFriendChat: %s\n", e.getMessage().c_str());
    }
    auto* frame = dynamic_cast<CEGUI::FrameWindow*>(layout);
    CEGUI::Window* root = GetRootWindow();
    if (!frame || !root) {
        // Without windows the private chats still reach the history and show once a window can be opened.
        DebugPrint2("UIFriendChat: pWnd, \"UIFriendChat.layout\" gave no frame; private chat has no windows\n");
        if (layout) CEGUI::WindowManager::getSingleton().destroyWindow(layout);
        return;
    }
    root->addChild(frame);
    for (uint32_t id = 0; id < 4; ++id)
        if (CEGUI::Window* child = ui::FindWindow(kTemplateNames[id])) child->setID(id);
    if (CEGUI::Window* name = ui::FindWindow(kTemplateNames[UIFriendChat::kName])) {
        // The name lies over the title bar; letting the mouse through allows the double click to
        // reach the handler on the bar.
        name->setMousePassThroughEnabled(true);
        name->setTextParsingEnabled(false);
    }
    frame->setRollupEnabled(true);
    frame->setSizingEnabled(false);
    frame->setMaxSize(CEGUI::USize(CEGUI::UDim(0, UIFriendChat::kExpandedWidth), CEGUI::UDim(0, 240)));

    const uint32_t now = CGameControl::TickNow();
    for (size_t i = 0; i < kWindows; ++i) {
        IndexNamer namer(i);
        // The index keeps names unique: "friendchat/input" becomes "friendchat/input3" in clone 3.
        // UIFriendChat is built from its root's name, so two clones must not share one.
        auto* clone = dynamic_cast<CEGUI::FrameWindow*>(CloneWindow(frame, namer));
        if (!clone) {
            pErrorReporter->ReportAssert("pNewWnd", __FILE__, __LINE__, true);
            // The windows made so far stay usable; the pool is just smaller.
            break;
        }
        auto* chat = new UIFriendChat(clone->getName());
        chat->m_dwLastBlinkTick = now;
        clone->setUserData(chat);
        m_vecWindows.push_back(chat);
        // The clone's frame made its own title bar and close button; nothing of the copy is removed.
        clone->setAlwaysOnTop(true);
        clone->setRollupEnabled(true);
        clone->setSizingEnabled(false);
        if (CEGUI::Titlebar* title = clone->getTitlebar()) {
            ui::SubscribeEventIfAbsent(title, CEGUI::Window::EventMouseDoubleClick,
                                       CEGUI::Event::Subscriber(&OnTitleDoubleClick));
            title->setFont("hei9");
        }
        // The handler holds the bare chat pointer, so the chat object must live as long as its
        // button.
        if (CEGUI::Window* submit = UIFriendChat::ChildOf(clone, UIFriendChat::kSubmit))
            ui::SubscribeEventIfAbsent(submit, CEGUI::PushButton::EventClicked,
                                       CEGUI::Event::Subscriber([chat](const CEGUI::EventArgs&) {
                                           chat->SendInput();
                                           return true;
                                       }));
        // The user data is the channel number 128 itself, stored in the pointer's value; it is no
        // address and must not be dereferenced.
        if (CEGUI::Window* input = UIFriendChat::ChildOf(clone, UIFriendChat::kInput))
            input->setUserData(reinterpret_cast<void*>(static_cast<uintptr_t>(UIFriendChat::kChannel)));
        if (CEGUI::Window* name = UIFriendChat::ChildOf(clone, UIFriendChat::kName)) name->setTextParsingEnabled(false);
    }
    CEGUI::WindowManager::getSingleton().destroyWindow(frame);
}

UIFriendChat* UIFriendChatManager::FindBound(int32_t key) const {
    // The in-use flag is tested too, since a free window holds friend id 0 and would otherwise
    // match key 0.
    for (UIFriendChat* window : m_vecWindows)
        if (window->m_bInUse && window->m_nFriendId == key) return window;
    return nullptr;
}

// Takes the first free window, rolled up and marked unread so that its title blinks. A window in
// use is not taken from its friend: with all of them bound the result is null.
UIFriendChat* UIFriendChatManager::TakeFree(int32_t friendId) {
    for (UIFriendChat* window : m_vecWindows) {
        if (window->m_bInUse) continue;
        window->SetRollup(false, true);
        window->m_bUnread = true;
        window->m_bInUse = true;
        window->m_nFriendId = friendId;
        window->Show();
        return window;
    }
    return nullptr;
}

// A newly taken window comes back without title or history; unlike ShowMessage, this calls neither
// SetTitle nor Bind. The result may be null.
UIFriendChat* UIFriendChatManager::OpenChat(int32_t friendId) {
    if (UIFriendChat* bound = FindBound(friendId)) {
        bound->m_bUnread = true;
        return bound;
    }
    return TakeFree(friendId);
}

void UIFriendChatManager::AddLine(UIFriendChat* window, const Entry& entry) {
    CEGUI::Window* content = window->ChildById(UIFriendChat::kContent);
    if (!content) return;
    const CEGUI::ColourRect colour(CEGUI::Colour(IsOwnName(entry.name) ? kOwnColour : kOtherColour));
    gPanelServices.AppendChatListLine(content->getName(), entry.text, colour);
}

void UIFriendChatManager::Bind(int32_t key, UIFriendChat* window) {
    if (!window) return;
    // Emptied first, so that binding a window again does not show its lines twice.
    if (auto* content = dynamic_cast<CEGUI::Listbox*>(window->ChildById(UIFriendChat::kContent))) content->resetList();
    if (const auto* history = History(key))
        for (const Entry& entry : *history)
            AddLine(window, entry);
}

void UIFriendChatManager::StoreHistory(int32_t senderId, const std::string& name, const std::string& text) {
    auto& entries = m_mapHistory[KeyOf(senderId)];
    // The oldest entries go before the new one is added, so a partner never has more than
    // kHistory.
    while (entries.size() >= kHistory)
        entries.pop_front();
    entries.push_back({Utf8Of(name), Utf8Of(text)});
}

void UIFriendChatManager::ShowMessage(int32_t senderId, const std::string& name, const std::string& text) {
    const int32_t key = KeyOf(senderId);
    if (UIFriendChat* bound = FindBound(key)) {
        bound->m_bUnread = true;
        // A bound window already shows the earlier lines, so just the new one is added.
        AddLine(bound, {Utf8Of(name), Utf8Of(text)});
        return;
    }
    // The player's own echo opens the partner's window, titled from his friend record.
    const bool own = key != senderId;
    UIFriendChat* window = TakeFree(key);
    if (!window) return;
    // Brings in the new message as well, from the history; adding the line here too would show it
    // twice.
    Bind(key, window);
    window->SetTitle(own ? FriendName(key) : Utf8Of(name));
}

// Hiding resets a window and so frees it for another friend; the history is untouched and fills
// the window again at the next message.
void UIFriendChatManager::HideAll() {
    for (UIFriendChat* window : m_vecWindows)
        if (window->IsVisible()) window->Hide();
}
