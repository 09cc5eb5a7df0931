/*
 * Carries chat both ways between the server and the interface. A received message is converted to
 * UTF-8, split into name and text, given its channel's look and passed on to the chat list, the
 * query window, speech bubbles and the side window. Typed text goes the other way: commands first,
 * then channel prefix, word mask and link replacement, then the network. Windows are found by
 * name, and a channel's value is kept in the user data of its button, its filter box and the edit
 * box. InitChat sets those values and hooks up the handlers, so it has to run once the windows
 * exist and before the rest is used.
 */
#include "gameui/SystemChat.h"

#include "gameui/ChatMarkup.h"
#include "gameui/FriendList.h"
#include "gameui/GameUIWnd.h"
#include "gameui/UINoticeBoard.h"
#include "gameui/chatwindow/ChatWindow.h"
#include "gameui/ServerTip.h"
#include "panels/PanelServices.h"
#include "panels/UIFriendChatManager.h"
#include "panels/UILaBa.h"
#include "panels/UIQueryChat.h"
#include "panels/UISearchList.h"
#include "panels/UIUnion.h"

#include "core/DebugLog.h"
#include "net/NetLog.h"
#include "core/GameDefs.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "items/ItemInfo.h"
#include "net/DispatchTargets.h"
#include "net/NetMgr.h"
#include "shell/GameControl.h"
#include "ui/OgreCegui.h"
#include "ui/UIConstants.h"
#include "ui/UIModule.h"
#include "ui/UIServices.h"
#include "engine/Camera.h"
#include "engine/Entity.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/SceneControl.h"
#include "world/SceneServices.h"

#include "platform/win32/Clipboard.h"

#include <CEGUI/CEGUI.h>

#include <cstdio>
#include <cstring>

// One bit for each channel whose received lines go to the chat list. It limits that list only: the
// query window, the bubbles and the side window get the message whatever the filter says.
uint32_t gChatFilter = 0;
// 0 means no target. The target's name is kept only as the caption of the whisper button, so id
// and name must change together, which SetWhisperTarget sees to.
int32_t gWhisperTargetId = 0;
// The player on whose line the right-click menu was opened. The menu's handlers know their target
// only from here, so it has to be set before the menu is shown.
int32_t gPopupTargetId = 0;
bool gChatEditActive = false;

namespace {

// Prefix texts, read on first use.
const CTextConstant kPrefixLocal(3000101);
const CTextConstant kPrefixSystem(3000102);
const CTextConstant kPrefixTeam(3000103);
const CTextConstant kPrefixGuild(3000104);
const CTextConstant kPrefixPrivate(3000105);
const CTextConstant kPrefixWorld(3000106);
const CTextConstant kPrefixDebug(3000109);
const CTextConstant kPrefixHint(3000111);
// Both whisper formats take one argument, the finished player element. The colon and the message
// are added after formatting, so a message containing format characters does no harm.
const CTextConstant kWhisperToFormat(3000112);
const CTextConstant kWhisperFromFormat(3000113);
const CTextConstant kPrefixLoudspeaker(3000119);
const CTextConstant kWorldLineClose(3000828);

const char* const kChatList = "CHT/LIST";
const char* const kInfoList = "CHT/INFO";
const char* const kEdit = "CHT/EDT";
const char* const kPopup = "CHT/POPUP";
const char* const kPopMenu = "Chat/PopMenu";
// The private channel's button, and at the same time the place where the whisper target's name is
// kept.
const char* const kWhisperButton = "CHT/0";
// A chat list keeps this many lines; the next one pushes out the first.
constexpr size_t kMaxListLines = 51;
// These bits are put back after each change of a filter box, so private and system lines cannot be
// filtered out. Neither channel has a box of its own.
constexpr uint32_t kFilterAlways = CHAT_PRIVATE | CHAT_SYSTEM;

constexpr uint32_t kFriendRequest = 0x24000d;
constexpr uint32_t kSquadInvite = 0x200001;
constexpr uint32_t kUnionInvite = 0x230038;

CEGUI::ColourRect Colour(uint32_t argb) {
    return CEGUI::ColourRect(CEGUI::Colour(argb));
}

// The copy gives the text a terminating zero, so the source may be a slice of a network payload.
// The size handed over counts that zero. A failed conversion gives an empty string, not the
// unconverted bytes.
std::string CodePageToUtf8String(const char* text, size_t length) {
    const std::string source(text, length);
    int produced = 0;
    const char* converted = CodePageToUtf8(source.c_str(), int(source.size()) + 1, &produced);
    return converted ? std::string(converted) : std::string();
}

// The way back, with the same rule: when the conversion fails the caller gets an empty string.
std::string Utf8ToCodePageString(const std::string& text) {
    int produced = 0;
    const char* converted = Utf8ToCodePage(text.c_str(), int(text.size()) + 1, &produced);
    return converted ? std::string(converted) : std::string();
}

// The side window takes the game code page, so the UTF-8 text has its markup parsed first and is
// converted back afterwards. An exception is reported here and goes no further, so the caller's
// remaining steps still run.
void AddSideLine(int32_t kind, int32_t speakerId, const std::string& nameCodePage, const std::string& textUtf8) {
    try {
        const std::string side = Utf8ToCodePageString(ParseChatMarkup(textUtf8));
        if (ChatWindow* window = GetChatWindow())
            window->AddLine(kind, speakerId, nameCodePage.c_str(), side.c_str(), 0);
    }
    CATCH_REPORT()
}

// 0 while there is no controller or no selected role.
int32_t LocalPlayerId() {
    const RoleRecord* role = pGameCtrl ? pGameCtrl->GetSelectedRole() : nullptr;
    return role ? role->nId : 0;
}

// The channel value itself is stored in the user-data pointer; nothing is allocated or freed. 0
// stands for a missing window as well as for one without a channel. A window used with these two
// helpers must not keep a real pointer there.
uint32_t UserBits(const CEGUI::Window* window) {
    return window ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window->getUserData())) : 0;
}

void SetUserBits(CEGUI::Window* window, uint32_t bits) {
    if (window) window->setUserData(reinterpret_cast<void*>(static_cast<uintptr_t>(bits)));
}

void Show(const char* name, bool shown) {
    if (CEGUI::Window* window = ui::FindWindow(name)) window->setVisible(shown);
}

// A visible window is hidden even when others cover it; only a hidden one is shown and brought to
// the front.
void ToggleOnTop(const char* name) {
    CEGUI::Window* window = ui::FindWindow(name);
    if (!window) return;
    if (window->isVisible()) {
        window->hide();
        return;
    }
    window->show();
    window->moveToFront();
}

// ---- Channel buttons and filter

struct ChannelButton {
    const char* name;
    uint32_t channel;
};
// The digits in the names do not follow the order of the entries. SetChatChannelEnabled and the
// command table repeat these names, so a renamed button has to be changed in all three places.
const ChannelButton kChannelButtons[] = {
    {"CHT/0", CHAT_PRIVATE}, {"CHT/1", CHAT_TEAM}, {"CHT/3", CHAT_GUILD}, {"CHT/2", CHAT_LOCAL}, {"CHT/4", CHAT_WORLD},
};
struct FilterBox {
    const char* name;
    uint32_t channel;
};
// Only these channels can be switched by the player. SetChatChannelEnabled repeats the names of
// the first four.
const FilterBox kFilterBoxes[] = {
    {"CHT/DW", CHAT_TEAM},  {"CHT/GH", CHAT_GUILD},  {"CHT/DQ", CHAT_LOCAL},
    {"CHT/SJ", CHAT_WORLD}, {"CHT/DBG", CHAT_DEBUG},
};

// The chosen channel moves from the button's user data to the edit box's, where SubmitChatText
// reads it for text without a prefix. The send button takes over the caption, which for the
// private channel is the target's name.
bool OnChatChannelChosen(const CEGUI::EventArgs& args) {
    // The interface library's event arguments carry no kind here: every click and programmatic press counts.
    const CEGUI::Window* button = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    if (!button) return false;
    if (CEGUI::Window* edit = ui::FindWindow(kEdit)) SetUserBits(edit, UserBits(button));
    if (CEGUI::Window* send = ui::FindWindow("CHT/SEND")) send->setText(button->getText());
    Show(kPopup, false);
    return true;
}

bool OnChatFilterChanged(const CEGUI::EventArgs& args) {
    auto* box = dynamic_cast<CEGUI::ToggleButton*>(static_cast<const CEGUI::WindowEventArgs&>(args).window);
    const uint32_t bits = UserBits(box);
    // A box without channel bits was never set up by InitChat. It is reported and the filter stays
    // as it was.
    if (!box || bits == 0) {
        pErrorReporter->ReportAssert("!\"how come? 897\"", __FILE__, __LINE__, false);
        return true;
    }
    if (box->isSelected())
        gChatFilter |= bits;
    else
        gChatFilter &= ~bits;
    gChatFilter |= kFilterAlways;
    return true;
}

// Hooked to the send button, which opens the choice of channels instead of sending. The popup also
// closes when a channel is chosen and when the edit box gains or loses the focus.
bool ToggleChannelPopup(const CEGUI::EventArgs&) {
    CEGUI::Window* popup = ui::FindWindow(kPopup);
    if (!popup) return true;
    if (popup->isVisible()) {
        popup->hide();
    } else {
        popup->show();
        popup->setAlwaysOnTop(true);
    }
    return true;
}

bool OnChatEditActivated(const CEGUI::EventArgs&) {
    CEGUI::Window* edit = ui::FindWindow(kEdit);
    // A disabled edit box must not raise the focus flags, otherwise the input would be treated as
    // typing.
    if (edit && edit->isDisabled()) return true;
    gChatEditActive = true;
    // The input's own activation handlers stand in for the interface's edit-box hook ("only when absent").
    gbEditBoxFocused = true;
    Show(kPopup, false);
    // This window lies over the edit box while nobody types; OnChatEditDeactivated brings it back.
    Show("CHT/EDT/", false);
    DebugPrint("====================chat edit is Actived\n");
    return true;
}

bool OnChatEditDeactivated(const CEGUI::EventArgs&) {
    gChatEditActive = false;
    gbEditBoxFocused = false;
    Show(kPopup, false);
    if (CEGUI::Window* overlay = ui::FindWindow("CHT/EDT/")) {
        overlay->show();
        // Without this the overlay would take the click meant to activate the edit box beneath it.
        overlay->setMousePassThroughEnabled(true);
    }
    DebugPrint("====================chat edit is Deactived\n");
    return true;
}

// ---- Whisper target from the target menus, the kept target, the friend panel and the search list

bool OnWhisperTargetClicked(const CEGUI::EventArgs&) {
    // The sources are asked in a fixed order and the first id that is not 0 wins: the two target
    // menus, the kept selection, the friend panel, the search list. With no target at all the
    // event is left unhandled and the present whisper target stays.
    int32_t id = 0;
    CEGUI::String name;
    for (const char* menu : {"DZ/POPUP", "MaI/POPUP"}) {
        CEGUI::Window* window = ui::FindWindow(menu);
        // The menu's user data is the player's id itself, not a pointer to something; the name
        // lies beside it as a user string.
        const int32_t menuId = window ? static_cast<int32_t>(reinterpret_cast<intptr_t>(window->getUserData())) : 0;
        if (menuId != 0) {
            id = menuId;
            name = window->isUserStringDefined("UserStrName") ? window->getUserString("UserStrName") : "";
            break;
        }
    }
    if (id == 0 && gpGameUIWnd && gpGameUIWnd->m_nSelectedId != 0) {
        id = gpGameUIWnd->m_nSelectedId;
        name = gpGameUIWnd->m_strSelectedName;
    }
    if (id == 0) {
        id = GetSelectedFriendId();
        const char* friendName = id != 0 ? GetFriendName(id) : nullptr;
        // Friend names are kept in the game code page, unlike the names from the menus. If the
        // conversion fails the friend is still targeted, with an empty name.
        const char* converted = friendName ? CodePageToUtf8(friendName, -1, nullptr) : nullptr;
        if (converted) name = ui::Utf8String(converted);
    }
    if (id == 0) id = SearchListSelection(&name);
    if (id == 0) return false;
    SetWhisperTarget(id, name);
    HideAllPopupMenus();
    return true;
}

// ---- Right-click menu

bool OnPopMenuFriend(const CEGUI::EventArgs&) {
    if (gPopupTargetId == LocalPlayerId()) ShowServerTip(3000829, nullptr, 0);
    if (pNet) pNet->SendMsg(kFriendRequest, gPopupTargetId, nullptr, 0);
    HideChatPopMenu();
    return true;
}

bool OnPopMenuSquad(const CEGUI::EventArgs&) {
    if (pNet) pNet->SendMsg(kSquadInvite, gPopupTargetId, nullptr, 0);
    HideChatPopMenu();
    return true;
}

bool OnPopMenuUnion(const CEGUI::EventArgs&) {
    if (pNet) pNet->SendMsg(kUnionInvite, gPopupTargetId, nullptr, 0);
    HideChatPopMenu();
    return true;
}

bool OnPopMenuDeactivated(const CEGUI::EventArgs&) {
    HideChatPopMenu();
    return true;
}

// Top-left corner at the cursor, moved back inside the root where it would leave it.
void PlacePopupAtCursor(CEGUI::Window* menu) {
    CEGUI::Window* root = GetRootWindow();
    if (!menu || !root) return;
    const CEGUI::Vector2f cursor = CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().getPosition();
    const CEGUI::Sizef menuSize = menu->getPixelSize();
    const CEGUI::Sizef rootSize = root->getPixelSize();
    // With a root 800 pixels wide, a menu of 120 and the cursor at 750, the right edge would be at
    // 870, so the menu starts at 680. The height is handled the same way.
    const float x = cursor.d_x + menuSize.d_width > rootSize.d_width ? rootSize.d_width - menuSize.d_width : cursor.d_x;
    const float y =
        cursor.d_y + menuSize.d_height > rootSize.d_height ? rootSize.d_height - menuSize.d_height : cursor.d_y;
    menu->setPosition(CEGUI::UVector2(CEGUI::UDim(0, x), CEGUI::UDim(0, y)));
}

// ---- Emoticons and emote words

bool OnEmoticonClicked(const CEGUI::EventArgs& args) {
    const CEGUI::Window* button = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    CEGUI::Window* edit = ui::FindWindow(kEdit);
    if (button && edit) {
        char code[8];
        // Two digits at all times: id 7 gives "#07". The remainder keeps the code at three
        // characters, well inside the buffer.
        std::snprintf(code, sizeof code, "#%02u", unsigned(button->getID()) % 100);
        InsertTextAtEditSelection(edit, code);
    }
    Show("CHT/ICO", false);
    // Back to the edit box, so the player can go on typing after the inserted code.
    if (edit) edit->activate();
    return true;
}

void BuildEmoticonPicker() {
    CEGUI::Window* grid = ui::FindWindow("CHT/ICO/IMG");
    if (!grid) return;
    // 81 buttons in nine columns of 36 pixels. Number 23 is in column 5 of row 2, so it stands at
    // 180, 72. The button's id is the number that OnEmoticonClicked turns into the code.
    for (int n = 0; n <= 80; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "CHT/%02dSSB", n);
        CEGUI::Window* button = GetOrCreateChildWindow(name, grid, "GameUI2/ImageButton");
        if (!button) continue;
        button->setID(CEGUI::uint(n));
        SetWindowPosition(button, CEGUI::UDim(0, float(36 * (n % 9))), CEGUI::UDim(0, float(36 * (n / 9))));
        SetWindowPixelSize(button, CEGUI::UDim(0, 36), CEGUI::UDim(0, 36));
        ui::SetProperty(button, "HoverImage", "set:GameUI2 image:ScrollDownPushed");
        SubscribeButtonClicked(button, CEGUI::Event::Subscriber(&OnEmoticonClicked));
    }
}

// The item's id is the row in the emote table, checked against its present size. The row's text is
// submitted at once as if typed, not inserted for editing. The list closes even when nothing was
// selected.
bool OnSmileySelected(const CEGUI::EventArgs&) {
    auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("BAR/LIST"));
    const CEGUI::ListboxItem* item = list ? list->getFirstSelectedItem() : nullptr;
    if (item && pUtl && item->getID() < pUtl->GetSmilies().size())
        SubmitTextThroughChatEdit(ui::Utf8String(pUtl->GetSmilies()[item->getID()].szText.c_str()));
    Show("BAR/LIST", false);
    return true;
}

// The row number becomes the item's id, so the list has to be filled again whenever the emote
// table changes; otherwise a click would send another row's text.
void FillSmileyList() {
    auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("BAR/LIST"));
    if (!list || !pUtl) return;
    list->resetList();
    const auto& smilies = pUtl->GetSmilies();
    for (size_t i = 0; i < smilies.size(); ++i)
        list->addItem(new CEGUIListboxRichTextItem(ui::Utf8String(smilies[i].szText.c_str()), CEGUI::uint(i), true));
    SubscribeEventIfAbsent(list, CEGUI::Listbox::EventSelectionChanged, CEGUI::Event::Subscriber(&OnSmileySelected));
}

bool ToggleEmoticons(const CEGUI::EventArgs&) {
    ToggleOnTop("CHT/ICO");
    return true;
}

bool ToggleSmileyList(const CEGUI::EventArgs&) {
    ToggleOnTop("BAR/LIST");
    return true;
}

bool ToggleQueryChat(const CEGUI::EventArgs&) {
    gUIQueryChat.Toggle();
    return true;
}

bool ToggleSideChat(const CEGUI::EventArgs&) {
    // The controller's flag is the player's choice: a screenshot or a window-mode change restores what it says.
    if (!pGameCtrl) return true;
    // The flag is changed first and the mode then follows it, so the two agree.
    pGameCtrl->m_bSideChat = !pGameCtrl->m_bSideChat;
    pGameCtrl->SetSideChatMode(pGameCtrl->m_bSideChat);
    return true;
}

// The prefix and colour of a received message's channel; side kind -1 for none.
struct ChannelLook {
    CEGUI::String prefix;
    uint32_t colour = 0xFFFFFFFF;
    // The number under which the side window files the line. Local chat and a channel unknown to
    // LookOfChannel both give 0.
    int32_t sideKind = 0;
};

ChannelLook LookOfChannel(uint32_t channel, uint32_t param) {
    switch (channel) {
    case CHAT_LOCAL:
        return {kPrefixLocal.Get(), 0xFFFFFFFF, 0};
    case CHAT_WORLD:
        // The upper 16 bits of the parameter are a number shown in the prefix: 0x0003 there gives
        // "[3", then the closing text and "]".
        return {kPrefixWorld.Get() + "[" + CEGUI::PropertyHelper<CEGUI::uint>::toString(param >> 16) +
                    kWorldLineClose.Get() + "]",
                0xFFFFF7C9, 5};
    case CHAT_PRIVATE:
        return {kPrefixPrivate.Get(), 0xFFFF69FF, 2};
    case CHAT_GUILD:
        return {kPrefixGuild.Get(), 0xFF37FA3E, 3};
    case CHAT_TEAM:
        return {kPrefixTeam.Get(), 0xFF00DEFF, 1};
    case CHAT_LOUDSPEAKER:
        return {kPrefixLoudspeaker.Get(), 0xFFFFEA00, 10};
    case CHAT_FRIEND:
        return {"", 0xFFFFFFFF, 8};
    default:
        return {"", 0xFFFFFFFF, 0};
    }
}

// Objects are registered under "role." and the id, for example "role.1234". The returned pointer
// keeps the object alive while the caller works with it; it is null when the player is not in the
// scene.
std::shared_ptr<CBaseObject> SpeakerObject(int32_t speakerId) {
    if (!pObjectMgr) return nullptr;
    std::weak_ptr<CBaseObject> found;
    pObjectMgr->GetObject(("role." + std::to_string(speakerId)).c_str(), found);
    return found.lock();
}

// Over the head of a speaker the player sees.
void ShowSpeakerBubble(int32_t speakerId, const std::string& message) {
    std::shared_ptr<CBaseObject> speaker = SpeakerObject(speakerId);
    if (!speaker || !speaker->GetEntity() || !speaker->GetEntity()->IsVisible()) return;
    SDK::ICamera* camera = pSceneCtrl ? pSceneCtrl->GetCamera() : nullptr;
    // Without a camera this test is skipped and the entity's own visibility decides alone.
    if (camera && !camera->IsPointVisible(speaker->GetPositionVector())) return;
    speaker->ShowChatBubble(message);
}

// Gives, for example, "#PLR42[Ann]". ChatListItem reads the id and the name back out of this form,
// so a change here must be made there too.
std::string PlayerElement(int32_t id, const std::string& name) {
    return "#PLR" + std::to_string(id) + "[" + name + "]";
}

} // namespace

// ---- ChatListItem

ChatListItem::ChatListItem(const CEGUI::String& text, CEGUI::uint id) : CEGUIListboxRichTextItem("", id) {
    // The raw text still carries the markup. The display gets the version from ChatListPlainText,
    // while the player element is searched in the raw one.
    const std::string raw = text.c_str();
    SetRichText(ui::Utf8String(ChatListPlainText(raw).c_str()));
    // The first whole player element of the line is its click target.
    const size_t at = raw.find("#PLR");
    if (at != std::string::npos) {
        const size_t open = raw.find('[', at);
        const size_t close = open == std::string::npos ? open : raw.find(']', open);
        if (close != std::string::npos) {
            // The number begins after the four characters of "#PLR" and ends at the bracket, so
            // "#PLR42[Ann]" gives 42 and "Ann". An element without both brackets leaves the line
            // without a click target.
            m_nPlayerId = std::atoi(raw.c_str() + at + 4);
            m_strPlayerName = ui::Utf8String(raw.substr(open + 1, close - open - 1).c_str());
        }
    }
}

namespace {
// A link of the line under the mouse (an item, a piece of equipment, an NPC, a place): a click on it is the link's,
// not the speaker's.
bool IsLinkElement(const RTElement* element) {
    // Plain text under the mouse has no element; it counts as no link, so the click goes to the
    // line's speaker.
    if (!element) return false;
    switch (element->kind) {
    case RT_NPC:
    case RT_SCENE:
    case RT_ITEM_ICON:
    case RT_ITEM_NAME:
    case RT_EQUIPMENT:
    case RT_ITEM_PICTURE:
        return true;
    default:
        return false;
    }
}
} // namespace

void ChatListItem::OnClick() {
    CEGUIListboxRichTextItem::OnClick();
    const RTElement* element = HoveredElement();
    // A click on an equipment link ends here: it neither changes the whisper target nor closes an
    // open right-click menu. The other links do close the menu.
    if (element && element->kind == RT_EQUIPMENT) return;
    if (!IsLinkElement(element) && m_nPlayerId != 0 && !m_strPlayerName.empty())
        SetWhisperTarget(m_nPlayerId, m_strPlayerName);
    else
        HideChatPopMenu();
}

void ChatListItem::OnRightClick() {
    if (!IsLinkElement(HoveredElement()) && m_nPlayerId != 0 && !m_strPlayerName.empty()) {
        // The target is set before the menu opens, since the menu's handlers read only the stored
        // id.
        SetPopupTargetId(m_nPlayerId);
        InitChatPopMenu();
    } else {
        HideChatPopMenu();
    }
}

// ---- Lines

void AppendChatListLine(const CEGUI::String& listName, const CEGUI::String& text, const CEGUI::ColourRect& colour) {
    auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow(listName));
    if (!list) return;
    CEGUI::Scrollbar* bar = list->getVertScrollbar();
    // Measured before the line is added, because adding enlarges the document. With a document of
    // 500 and a page of 100 the bottom is at 400: there the list follows new lines, while at 250
    // the reader keeps his place.
    const bool atBottom = !bar || bar->getScrollPosition() >= bar->getDocumentSize() - bar->getPageSize();
    const size_t before = list->getItemCount();
    // The list takes over the item. Its id is the number of lines before it; in a full list each
    // new line gets the same id, so the id does not identify a line.
    auto* item = new ChatListItem(text, CEGUI::uint(before));
    item->setTextColours(colour);
    list->addItem(item);
    // The new line is already in the list here, so it holds one too many for a moment and then
    // returns to its limit.
    if (before >= kMaxListLines) list->removeItem(list->getListboxItemFromIndex(0));
    if (atBottom && bar) bar->setScrollPosition(bar->getDocumentSize() - bar->getPageSize());
}

// The type chooses prefix, colour and side kind, the flags choose the targets. The query window
// gets the line whatever the flags are, and the side window whenever the type has a side kind.
void AddChatMessage(const std::string& text, int flags, int type) {
    CEGUI::String prefix;
    uint32_t colour = 0xFFFFFFFF;
    int32_t sideKind = -1;
    switch (type) {
    case CHAT_TEAM:
        prefix = kPrefixTeam.Get(), colour = 0xFF00DEFF, sideKind = 1;
        break;
    case CHAT_GUILD:
        prefix = kPrefixGuild.Get(), colour = 0xFF37FA3E, sideKind = 3;
        break;
    case CHAT_SYSTEM:
        prefix = kPrefixSystem.Get(), colour = 0xFFFF9018, sideKind = 6;
        break;
    case CHAT_HINT:
        prefix = kPrefixHint.Get(), sideKind = 7;
        break;
    case CHAT_DEBUG:
        // Debug lines are dropped completely, from all targets, while their filter bit is off.
        if (!(gChatFilter & CHAT_DEBUG)) return;
        prefix = kPrefixDebug.Get(), colour = 0xFFFF9018;
        break;
    default:
        // An unknown type goes on only if it is to be shown as a notice; it then has no prefix and
        // no side line.
        if (!(flags & CHAT_SHOW_NOTICE)) return;
        break;
    }
    const CEGUI::String body = ui::Utf8String(text.c_str());
    const CEGUI::String line = prefix + body;
    gUIQueryChat.AddLine(type, line);
    if (flags & CHAT_SHOW_INFO) AppendChatListLine(kInfoList, line, Colour(colour));
    if (flags & CHAT_SHOW_LIST) AppendChatListLine(kChatList, line, Colour(colour));
    // The notice board gets the text without the channel prefix.
    if (flags & CHAT_SHOW_NOTICE) gUINoticeBoard.ShowNotice(body, ui::kColourWhite);
    if (sideKind >= 0) AddSideLine(sideKind, 0, "", text);
}

// Takes text in the game code page and reads no further than its zero or the given length. It does
// not write to the side window; OnChatMessage does that itself for system messages.
void AddSystemInfoText(const char* text, int32_t length) {
    if (!text || length <= 0) return;
    const std::string utf8 = CodePageToUtf8String(text, strnlen(text, size_t(length)));
    const CEGUI::String line = kPrefixSystem.Get() + ui::Utf8String(utf8.c_str());
    AppendChatListLine(kInfoList, line, Colour(0xFFFF9018));
    gUIQueryChat.AddLine(CHAT_SYSTEM, line);
}

void OnChatMessage(int32_t param, int32_t speakerId, const char* text, int32_t length) {
    if (!text || length <= 0) return;
    // The text is the server's: it ends at its zero or at the payload's end.
    const std::string codePage(text, strnlen(text, size_t(length)));
    // The lower 16 bits are the channel; the upper ones carry the number that LookOfChannel shows
    // for world chat. A message with channel 0 is ignored.
    const uint32_t channel = uint32_t(param) & 0xFFFF;
    if (channel == 0) return;
    // System text has no speaker, so it skips the emote, the name split and the bubble. The side
    // window gets the bytes as they came, since it takes the game code page.
    if (channel == CHAT_SYSTEM) {
        AddSystemInfoText(codePage.c_str(), int32_t(codePage.size()));
        if (ChatWindow* window = GetChatWindow()) window->AddLine(6, 0, "", codePage.c_str(), 0);
        return;
    }
    std::string utf8 = CodePageToUtf8String(codePage.data(), codePage.size());
    // Has to come before the player element is added below, so that it works on the received text
    // only and not on markup built here.
    SanitizeReceivedChatText(utf8);
    const ChannelLook look = LookOfChannel(channel, uint32_t(param));
    // The whole text is searched for an emote, including the name in front of the colon.
    PlayChatEmote(speakerId, utf8);

    // "name:message", split once; a text without a colon is shown as it stands.
    const size_t colon = utf8.find(':');
    const bool split = colon != std::string::npos;
    const std::string name = split ? utf8.substr(0, colon) : std::string();
    // Only the first colon divides: "Ann:at 10:30" gives the name "Ann" and the message "at
    // 10:30".
    const std::string message = split ? utf8.substr(colon + 1) : utf8;
    if (!split) DebugPrint("chat line without a speaker from %d\n", speakerId);

    int32_t targetId = 0;
    CEGUI::String targetName;
    std::string line;
    const bool fromMe = speakerId == LocalPlayerId();
    if (!split) {
        line = utf8;
    } else if (channel == CHAT_PRIVATE && !fromMe) {
        std::string element = PlayerElement(speakerId, name);
        if (element.size() > 254) element.resize(254);
        line = FormatText(kWhisperFromFormat.c_str(), {element}) + ": " + message;
    } else if (channel == CHAT_PRIVATE) {
        // An own whisper comes back with the player's own id as the speaker, so the addressee is
        // taken from the kept whisper target.
        GetWhisperTarget(targetId, targetName);
        if (targetId > 0) {
            std::string element = PlayerElement(targetId, targetName.c_str());
            if (element.size() > 254) element.resize(254);
            line = FormatText(kWhisperToFormat.c_str(), {element}) + ": " + message;
        }
    } else {
        line = PlayerElement(speakerId, name) + ": " + message;
    }
    const CEGUI::String shown = look.prefix + ui::Utf8String(line.c_str());
    // The only place where a received line meets the filter.
    if (uint32_t(param) & gChatFilter) AppendChatListLine(kChatList, shown, Colour(look.colour));
    gUIQueryChat.AddLine(int32_t(channel), shown);
    if (channel == CHAT_LOCAL || channel == CHAT_WORLD) ShowSpeakerBubble(speakerId, message);
    if (channel == CHAT_FRIEND) {
        // Stored first: a window bound now is filled from the history, this message included.
        gUIFriendChatManager.StoreHistory(speakerId, name, shown.c_str());
        gUIFriendChatManager.ShowMessage(speakerId, name, shown.c_str());
        // Friend messages end here: they go to the friend window and its history, not to the side
        // window.
        return;
    }
    if (channel == CHAT_LOUDSPEAKER)
        gUINoticeBoard.ShowNotice(ui::Utf8String(("[" + name + "]: " + message).c_str()), ui::kColourWhite);
    // For an own whisper the side window is given the addressee's name instead of the player's. It
    // expects names in the game code page.
    const std::string sideName =
        Utf8ToCodePageString(channel == CHAT_PRIVATE && fromMe && targetId > 0 ? targetName.c_str() : name);
    AddSideLine(look.sideKind, speakerId, sideName, split ? message : utf8);
}

void OnSquadTextNotice(const char* data, int32_t length) {
    // 24 bytes of name followed by a four-byte item id. Longer payloads are accepted and the rest
    // is ignored.
    constexpr int32_t kRecordSize = 28;
    if (!data || length < kRecordSize) {
        DebugPrint("OnSquadTextNotice: a payload of %d bytes is dropped\n", int(length));
        return;
    }
    int type = 1, pos = 1;
    std::string format;
    // The table row supplies the format and, through the two numbers, the type and the flags for
    // AddChatMessage below.
    CUtility::LookupText(3000715, type, pos, format);
    // A name that fills all 24 bytes has no terminating zero, hence the limit.
    const std::string name = CodePageToUtf8String(data, strnlen(data, 24));
    int32_t itemId = 0;
    std::memcpy(&itemId, data + 24, sizeof itemId);
    const std::string item = GetItemNameById(itemId);
    AddChatMessage(FormatText(format, {name}) + CodePageToUtf8String(item.data(), item.size()), pos, type);
}

// The first row in table order whose text occurs anywhere in the message wins. If "hi" stands
// before "high five", the message "high five" plays the row of "hi". Empty rows are skipped
// because an empty text would be found in every message.
int FindChatEmote(const std::string& text) {
    if (!pUtl) return -1;
    const auto& smilies = pUtl->GetSmilies();
    for (size_t i = 0; i < smilies.size(); ++i)
        if (!smilies[i].szText.empty() && text.find(smilies[i].szText) != std::string::npos) return int(i);
    return -1;
}

void PlayChatEmote(int32_t speakerId, const std::string& text) {
    std::shared_ptr<CBaseObject> object = SpeakerObject(speakerId);
    // The shared pointer above keeps the player alive while this plain one is used.
    auto* player = dynamic_cast<CPlayer*>(object.get());
    if (!player || player->GetKind() != 5 || !player->GetEntity() || !player->GetEntity()->IsVisible()) return;
    // The motion would interrupt walking, fighting or riding, so only a standing player on foot
    // plays it.
    if (player->GetState() != CPlayer::STAND || player->IsRiding()) return;
    const int row = FindChatEmote(text);
    if (row < 0) return;
    // The table pointer needs no test of its own here: FindChatEmote finds no row without it.
    const SmileyInfo& smiley = pUtl->GetSmilies()[size_t(row)];
    player->PlayMotion(smiley.nAnim, 1, false, 0);
    player->SetFaceExpression(smiley.nFace);
    player->SetState(13);
}

// ---- Targets, channels, menu

void SetWhisperTarget(int32_t id, const CEGUI::String& name) {
    // Without the button nothing changes at all, so the id can never be set while the name that
    // belongs to it is missing.
    CEGUI::Window* button = ui::FindWindow(kWhisperButton);
    if (!button) return;
    button->enable();
    gWhisperTargetId = id;
    // The caption must be set before the channel is selected, because the click handler copies it
    // to the send button.
    button->setText(name);
    SelectChatChannel(CHAT_PRIVATE);
}

// When the button is missing both outputs keep what the caller put in, so callers have to
// initialise them.
void GetWhisperTarget(int32_t& id, CEGUI::String& name) {
    CEGUI::Window* button = ui::FindWindow(kWhisperButton);
    if (!button) {
        pErrorReporter->ReportAssert("pWin", __FILE__, __LINE__, false);
        return;
    }
    id = gWhisperTargetId;
    name = button->getText();
}

void SetChatChannelEnabled(uint32_t channel, bool enabled) {
    const char* box = nullptr;
    const char* button = nullptr;
    switch (channel) {
    case CHAT_LOCAL:
        box = "CHT/DQ", button = "CHT/2";
        break;
    case CHAT_WORLD:
        box = "CHT/SJ", button = "CHT/4";
        break;
    case CHAT_PRIVATE:
        button = "CHT/0";
        break;
    case CHAT_GUILD:
        box = "CHT/GH", button = "CHT/3";
        break;
    case CHAT_TEAM:
        box = "CHT/DW", button = "CHT/1";
        break;
    default:
        return;
    }
    // The private channel has no filter box; its null name is passed over.
    for (const char* name : {box, button})
        if (CEGUI::Window* window = name ? ui::FindWindow(name) : nullptr) window->setEnabled(enabled);
}

void SelectChatChannel(uint32_t channel) {
    for (const ChannelButton& entry : kChannelButtons) {
        if (entry.channel != channel) continue;
        if (CEGUI::Window* button = ui::FindWindow(entry.name)) {
            CEGUI::WindowEventArgs args(button);
            // A channel is chosen through the button's own click event, so player and program take
            // the same path through OnChatChannelChosen. The handler reads the button from the
            // arguments, and nothing happens until InitChat has subscribed it.
            button->fireEvent(CEGUI::PushButton::EventClicked, args, CEGUI::PushButton::EventNamespace);
        }
        return;
    }
}

void SetPopupTargetId(int32_t id) {
    gPopupTargetId = id;
}

int32_t GetPopupTargetId() {
    return gPopupTargetId;
}

// SetPopupTargetId comes first; this only shows the menu and connects its entries.
void InitChatPopMenu() {
    CEGUI::Window* menu = ui::FindWindow(kPopMenu);
    if (!menu) return;
    menu->show();
    PlacePopupAtCursor(menu);
    menu->setAlwaysOnTop(true);
    // The menu has to be active before it can be deactivated, and its deactivation is what hides
    // it when the player clicks elsewhere.
    menu->activate();
    SubscribeDeactivated(menu, CEGUI::Event::Subscriber(&OnPopMenuDeactivated));
    ChatSubscribeClicked("Chat/menu0", &OnPopMenuFriend);
    ChatSubscribeClicked("Chat/menu1", &OnPopMenuSquad);
    ChatSubscribeClicked("Chat/menu2", &OnPopMenuUnion);
}

void HideChatPopMenu() {
    Show(kPopMenu, false);
}

void ActivateChatEdit() {
    if (CEGUI::Window* edit = ui::FindWindow(kEdit)) edit->activate();
}

void DeactivateChatEdit() {
    if (CEGUI::Window* edit = ui::FindWindow(kEdit)) edit->deactivate();
}

CEGUI::Window* GetQueryChatListWindow() {
    return ui::FindWindow("QueryChat/List");
}

bool StringsDiffer(const CEGUI::String& a, const CEGUI::String& b) {
    return a != b;
}

// ---- Typing, commands, sending (the input side of the chat box)

int8_t gNoTargetHintsLeft = 3;
// The entry last shown by the arrow keys. When it equals the number of entries it stands behind
// the newest one, which is where AddChatHistory puts it.
int32_t gChatHistoryCursor = 0;

namespace {

const CTextConstant kAliasLocal(3000114);
const CTextConstant kAliasTeam(3000115);
const CTextConstant kAliasGuild(3000116);
const CTextConstant kAliasWhisperQuery(3000117);
const CTextConstant kAliasWorld(3000118);
const CTextConstant kNoTargetHint(3000107);

constexpr uint32_t kChatSend = 0x270000;
constexpr uint32_t kWhisperSend = 0x270001;
constexpr uint32_t kFriendChatSend = 0x270002;
constexpr uint32_t kLoudspeakerSend = 0x140033;
constexpr uint32_t kSyncNameToId = 0x120019;
constexpr uint32_t kItemShowOther = 0x140021;
// The reply carries the item's values when this bit of its second word is set.
constexpr uint32_t kItemShowHasValues = 0x1;
// Two 32-bit words followed by the item's values.
constexpr int32_t kItemShowReplyLength = int32_t(sizeof(ItemVariable) + sizeof(int32_t) * 2);

// Oldest entry first; AddChatHistory keeps it within kChatHistorySize.
std::vector<ChatHistoryEntry> gChatHistory;
// From an item's name as it stands in the typed text, in the game code page, to the link sent in
// its place. It serves a single message: ReplaceChatLinks empties it.
std::map<std::string, std::string> gTransferChatMap;

struct ChannelCommand {
    const char* command;
    const CTextConstant* alias;
    uint32_t channel;
    const char* button;
};
// Only channels that need no target are listed; a whisper begins with the name query in
// ExecuteChatCommand.
const ChannelCommand kChannelCommands[] = {
    {"/d", &kAliasLocal, CHAT_LOCAL, "CHT/2"},
    {"/t", &kAliasTeam, CHAT_TEAM, "CHT/1"},
    {"/g", &kAliasGuild, CHAT_GUILD, "CHT/3"},
    {"/w", &kAliasWorld, CHAT_WORLD, "CHT/4"},
};

CEGUI::Editbox* EditOf(CEGUI::Window* window) {
    return dynamic_cast<CEGUI::Editbox*>(window);
}

void ClearEditText() {
    if (CEGUI::Window* edit = ui::FindWindow(kEdit); edit && !edit->getText().empty()) edit->setText("");
}

// The channel a prefix at the start of the text names ("/t:" or an alias with ":"), the prefix removed; 0 for none.
uint32_t TakeChannelPrefix(CEGUI::String& text) {
    // "/t:hello" gives the team channel and leaves "hello". All slash commands are tried before
    // any alias.
    for (const ChannelCommand& entry : kChannelCommands) {
        const CEGUI::String prefix = CEGUI::String(entry.command) + ":";
        if (text.compare(0, prefix.length(), prefix) == 0) {
            text.erase(0, prefix.length());
            return entry.channel;
        }
    }
    for (const ChannelCommand& entry : kChannelCommands) {
        const CEGUI::String alias = entry.alias->Get() + ":";
        // An alias counts only if it has three characters besides the colon. An empty alias text
        // therefore cannot take every line that starts with a colon.
        if (alias.length() == 4 && text.compare(0, 4, alias) == 0) {
            text.erase(0, 4);
            return entry.channel;
        }
    }
    return 0;
}

// Removes spaces and tabs at both ends; a text of nothing else becomes empty.
CEGUI::String TrimSpaces(const CEGUI::String& text) {
    size_t begin = 0, end = text.length();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(begin, end - begin);
}

std::string OwnRoleNameUtf8() {
    const RoleRecord* role = pGameCtrl ? pGameCtrl->GetSelectedRole() : nullptr;
    return role ? CodePageToUtf8String(role->szName, strnlen(role->szName, sizeof role->szName)) : std::string();
}

void AddChatHint(const CEGUI::String& text) {
    const CEGUI::String line = kPrefixHint.Get() + text;
    AppendChatListLine(kChatList, line, Colour(0xFFFFFFFF));
    gUIQueryChat.AddLine(CHAT_HINT, line);
}

bool Send(uint32_t msgId, int32_t param, const std::string& codePage) {
    // The terminating zero is sent too. A missing network or a negative result counts as not sent.
    return pNet && pNet->SendMsg(msgId, param, codePage.c_str(), int32_t(codePage.size() + 1)) >= 0;
}

// The registered names in key order, each first occurrence swapped for its link; the map is emptied either way.
std::string ReplaceChatLinks(std::string text) {
    for (const auto& [name, link] : gTransferChatMap)
        text = CUtility::ReplaceFirst(text, name, link);
    gTransferChatMap.clear();
    return text;
}

// The list under the mouse that waits for a linked item's data.
CEGUI::Window* HoveredLinkList() {
    const CEGUI::Vector2f cursor = CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().getPosition();
    // Only the rectangles are compared, not visibility or which window lies in front; the chat
    // list is asked first.
    for (CEGUI::Window* list : {ui::FindWindow(kChatList), GetQueryChatListWindow()})
        if (list && list->getUnclippedOuterRect().get().isPointInRect(cursor)) return list;
    return nullptr;
}

bool MarkupItemName(int32_t itemId, std::string& out) {
    // An empty name counts as not found, so the caller learns from the result whether it can use
    // the text.
    const std::string name = GetItemNameById(itemId);
    out = CodePageToUtf8String(name.data(), name.size());
    return !out.empty();
}

bool MarkupNpcName(int32_t id, std::string& out) {
    if (!pUtl) return false;
    // The id range decides between the two tables; an id outside the NPC range is looked up among
    // the enemies.
    if (IsValidId(3, id)) {
        NpcInfoRow row;
        if (!pUtl->GetNpcInfo(id, row)) return false;
        out = CodePageToUtf8String(row.szName.data(), row.szName.size());
        return !out.empty();
    }
    EnemyInfo* enemy = nullptr;
    if (!pUtl->FindEnemy(id, enemy) || !enemy) return false;
    out = CodePageToUtf8String(enemy->szName.data(), enemy->szName.size());
    return !out.empty();
}

} // namespace

const std::vector<ChatHistoryEntry>& GetChatHistory() {
    return gChatHistory;
}

void AddChatHistory(int32_t channel, const CEGUI::String& text) {
    // The oldest entry makes room. The cursor then stands behind the newest, so the first press of
    // the up arrow brings back the line just sent.
    if (gChatHistory.size() >= kChatHistorySize) gChatHistory.erase(gChatHistory.begin());
    gChatHistory.push_back({channel, text});
    gChatHistoryCursor = int32_t(gChatHistory.size());
}

bool CGameUIWnd::SubmitChatText(CEGUI::Window* input, const CEGUI::String& typed) {
    // Commands come first, so a bare "/t" switches the channel and is not sent as text. The result
    // tells whether the input was taken as chat, not whether it was sent: a refused message
    // returns true as well.
    if (ExecuteChatCommand(typed)) return false;
    if (!pGameCtrl) {
        pErrorReporter->ReportAssert("pGameCtrl", __FILE__, __LINE__, false);
        return false;
    }
    CEGUI::String text = typed;
    // A prefix applies to this message only and outranks the channel kept in the edit box. If
    // neither names a channel, nothing is sent.
    uint32_t channel = TakeChannelPrefix(text);
    if (channel == 0) channel = UserBits(input);
    if (channel == 0) return false;
    text = TrimSpaces(text);
    if (text.empty()) return true;
    // The word mask works on the game code page, so the text is converted there and back.
    std::string masked = Utf8ToCodePageString(text.c_str());
    if (pUtl) pUtl->MaskBannedWords(masked);
    const std::string chat = "0000" + OwnRoleNameUtf8() + ": " + CodePageToUtf8String(masked.data(), masked.size());
    // Only a successful send clears the box; after a refusal the text stays for another try. The
    // history keeps the trimmed text without prefix and before masking.
    if (SendChatText(channel, chat)) {
        AddChatHistory(int32_t(channel), text);
        if (input) input->setText("");
    }
    return true;
}

void SubmitChatEdit() {
    CEGUI::Window* edit = ui::FindWindow(kEdit);
    if (edit && !edit->getText().empty() && gpGameUIWnd) gpGameUIWnd->SubmitChatText(edit, edit->getText());
}

void SubmitTextThroughChatEdit(const CEGUI::String& text) {
    CEGUI::Window* edit = ui::FindWindow(kEdit);
    // The edit box is passed only for its channel. If the text is sent, whatever the player had
    // been typing there is cleared.
    if (edit && gpGameUIWnd) gpGameUIWnd->SubmitChatText(edit, text);
}

bool ExecuteChatCommand(const CEGUI::String& text) {
    if (text.empty()) return false;
    const CEGUI::String query = kAliasWhisperQuery.Get();
    size_t nameAt = 0;
    // "/m Ann" asks the server for Ann's id. The answer arrives in OnSyncNameToId, which sets the
    // whisper target and clears the edit box. "/m " without a name is no query.
    if (text.length() > 3 && text.compare(0, 3, "/m ") == 0)
        nameAt = 3;
    else if (query.length() == 4 && text.length() > 4 && text.compare(0, 4, query) == 0)
        nameAt = 4;
    if (nameAt) {
        const std::string name = Utf8ToCodePageString(text.substr(nameAt).c_str());
        Send(kSyncNameToId, 0, name);
        return true;
    }
    for (const ChannelCommand& entry : kChannelCommands) {
        // The whole text has to match: "/t" switches the channel, while "/t:hello" falls through
        // and is handled by TakeChannelPrefix.
        if (text != entry.command && text != entry.alias->Get()) continue;
        SelectChatChannel(entry.channel);
        ClearEditText();
        return true;
    }
    return false;
}

bool SendChatText(uint32_t channel, const std::string& text) {
    // Links go in after the word mask has run, so it cannot damage their markup. The links
    // registered for this text are used up even if a check below refuses the message.
    const std::string codePage = ReplaceChatLinks(Utf8ToCodePageString(text));
    switch (channel) {
    case CHAT_PRIVATE:
        // The result is true with or without a target, so the edit box is cleared in both cases.
        // The hint about a missing target is shown only a limited number of times.
        if (gWhisperTargetId != 0) {
            Send(kWhisperSend, gWhisperTargetId, codePage);
        } else if (gNoTargetHintsLeft > 0) {
            --gNoTargetHintsLeft;
            AddChatHint(kNoTargetHint.Get());
        }
        return true;
    case CHAT_FRIEND:
        return Send(kFriendChatSend, gFriendChatPartnerId, codePage);
    case CHAT_GUILD:
        if (gUIUnion.GetUnionId() == 0) {
            ShowServerTip(3000931, nullptr, 0);
            return false;
        }
        return Send(kChatSend, CHAT_GUILD, codePage);
    case CHAT_LOUDSPEAKER: {
        // The item found here goes along as the message's parameter; -1 means the player has none.
        const int32_t item = gUILaBa.CheckLaBaItem();
        if (item == -1) {
            ShowServerTip(1000204, nullptr, 0);
            return false;
        }
        return Send(kLoudspeakerSend, item, codePage);
    }
    case CHAT_TEAM:
        if (pSceneCtrl && pSceneCtrl->GetSceneMode() == 1) {
            ShowServerTip(1000024, nullptr, 0);
            return false;
        }
        return Send(kChatSend, CHAT_TEAM, codePage);
    default:
        return Send(kChatSend, int32_t(channel), codePage);
    }
}

void InsertTextAtEditSelection(CEGUI::Window* window, const CEGUI::String& text) {
    CEGUI::Editbox* edit = EditOf(window);
    if (!edit) return;
    CEGUI::String line = edit->getText();
    // Without a selection the start is the caret, so the text goes in there. In "hello world" with
    // "world" selected (start 6, length 5), inserting "#07" gives "hello #07" with the caret at 9.
    const size_t start = std::min(edit->getSelectionStartIndex(), line.length());
    const size_t length = std::min(edit->getSelectionLength(), line.length() - start);
    line.erase(start, length);
    line.insert(start, text);
    // A line that would become too long is dropped as a whole. Only a copy was changed so far, so
    // the box keeps its text and its selection.
    if (line.length() >= kChatEditLimit) return;
    edit->setText(line);
    edit->setCaretIndex(start + text.length());
}

void CopyEditSelectionToClipboard(CEGUI::Window* window, bool cut) {
    CEGUI::Editbox* edit = EditOf(window);
    if (!edit || edit->getText().empty()) return;
    const CEGUI::String whole = edit->getText();
    size_t start = std::min(edit->getSelectionStartIndex(), whole.length());
    size_t length = std::min(edit->getSelectionLength(), whole.length() - start);
    // With nothing selected the whole text is taken, and cutting then empties the box.
    if (length == 0) start = 0, length = whole.length();
    const CEGUI::String range = whole.substr(start, length);
    // Bytes, not characters: the text goes to the clipboard as UTF-8, which is how
    // PasteClipboardIntoEdit reads it.
    const size_t bytes = std::strlen(range.c_str());
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes + 1)) {
            std::memcpy(GlobalLock(memory), range.c_str(), bytes);
            GlobalUnlock(memory);
            // From here the memory belongs to the system and must not be freed.
            SetClipboardData(CF_TEXT, memory);
        }
        CloseClipboard();
    }
    // A read-only box is copied from but never changed.
    if (cut && !edit->isReadOnly()) {
        CEGUI::String rest = whole;
        rest.erase(start, length);
        edit->setText(rest);
        edit->setCaretIndex(start);
    }
}

void PasteClipboardIntoEdit(CEGUI::Window* window) {
    CEGUI::Editbox* edit = EditOf(window);
    // The clipboard is opened by the last test, so no early return can leave it open and locked
    // for other programs.
    if (!edit || edit->isReadOnly() || !OpenClipboard(nullptr)) return;
    if (IsClipboardFormatAvailable(CF_TEXT)) {
        HANDLE memory = GetClipboardData(CF_TEXT);
        // The handle belongs to the clipboard: it is locked and unlocked but not freed. Its size
        // limits the read below in case the data has no terminating zero.
        if (const char* bytes = memory ? static_cast<const char*>(GlobalLock(memory)) : nullptr) {
            InsertTextAtEditSelection(edit,
                                      ui::Utf8String(std::string(bytes, strnlen(bytes, GlobalSize(memory))).c_str()));
            GlobalUnlock(memory);
        }
    }
    CloseClipboard();
}

bool OnChatEditCharacter(const CEGUI::EventArgs& args) {
    const auto& key = static_cast<const CEGUI::KeyEventArgs&>(args);
    CEGUI::Window* edit = key.window;
    // Control must be the only modifier. The codes are the control characters of the letters: 3
    // for C, 24 for X and 22 for V.
    if (key.sysKeys == CEGUI::Control) {
        switch (key.codepoint) {
        case 3:
            CopyEditSelectionToClipboard(edit, false);
            return true;
        case 24:
            CopyEditSelectionToClipboard(edit, true);
            return true;
        case 22:
            PasteClipboardIntoEdit(edit);
            return true;
        default:
            break;
        }
    }
    // Enter. Other characters return false and are left to the edit box itself.
    if (key.codepoint == 13) return gpGameUIWnd && edit && gpGameUIWnd->SubmitChatText(edit, edit->getText());
    return false;
}

bool OnChatEditKeyDown(const CEGUI::EventArgs& args) {
    const auto& key = static_cast<const CEGUI::KeyEventArgs&>(args);
    if (gChatHistory.empty()) return false;
    const int32_t count = int32_t(gChatHistory.size());
    if (key.scancode == CEGUI::Key::ArrowUp) {
        // With three entries the cursor starts at 3, and the up arrow shows 2, 1 and 0. A further
        // press stays at 0 and leaves the text alone.
        if (--gChatHistoryCursor < 0 || gChatHistoryCursor >= count) {
            gChatHistoryCursor = 0;
            return true;
        }
    } else if (key.scancode == CEGUI::Key::ArrowDown) {
        // The down arrow stops at the newest entry in the same way; it does not lead back to an
        // empty line.
        if (++gChatHistoryCursor >= count) {
            gChatHistoryCursor = count - 1;
            return true;
        }
        if (gChatHistoryCursor < 0) return true;
    } else {
        return false;
    }
    // Only the text comes back. The channel stored with the entry is not selected again.
    if (key.window) key.window->setText(gChatHistory[size_t(gChatHistoryCursor)].text);
    return true;
}

void RegisterChatLink(const CEGUI::String& name, const std::string& link) {
    std::string key = Utf8ToCodePageString(name.c_str());
    // Submitted text loses its trailing tabs, so a key that kept them would not be found when the
    // name ends the line.
    while (!key.empty() && key.back() == '\t')
        key.pop_back();
    // An empty key would match any text and is refused. For a name registered twice the first link
    // stays until the map is emptied.
    if (!key.empty()) gTransferChatMap.emplace(key, link);
}

void ClearTransferChatMap() {
    gTransferChatMap.clear();
}

const std::map<std::string, std::string>& GetTransferChatMap() {
    return gTransferChatMap;
}

bool RequestItemShowOther(int32_t ownerId, int32_t itemId, int32_t slotId) {
    if (!pNet || pNet->IsMsgLocked(kItemShowOther)) return false;
    // The slot comes first, then the item; the owner travels as the message's parameter.
    // ShowItemInfoInChat checks slot and item again in the reply.
    const int32_t payload[2] = {slotId, itemId};
    pNet->SendMsg(kItemShowOther, ownerId, payload, int32_t(sizeof payload));
    // Locked after sending, so that hovering over a link does not repeat the request; a locked
    // call returns false at the top.
    pNet->LockMsg(kItemShowOther, 3, 1);
    return true;
}

bool ShowItemInfoInChat(uint32_t, int32_t param, const char* data, int32_t length) {
    if (param == -1) return true;
    if (!data || length < int32_t(sizeof(int32_t) * 2)) {
        NetLogDropWarning("WARNING: ShowItemInfoInChat: a reply of %d bytes is dropped\n", data ? int(length) : 0);
        return false;
    }
    try {
        // The reply does not say which link asked for it, so it is matched against the link now
        // under the mouse.
        CEGUI::Window* list = HoveredLinkList();
        auto* element = list ? static_cast<RTElement*>(list->getUserData()) : nullptr;
        // The comparison must come before the element is read: the list's user data may be out of
        // date, and only the pending link is known to be this one.
        if (!element || element != CEGUIListboxRichTextItem::PendingEquipLink(list) || !element->equip) return true;
        RTEquipRecord& record = *element->equip;
        int32_t slotId = 0, word = 0;
        std::memcpy(&slotId, data, 4);
        std::memcpy(&word, data + 4, 4);
        // The upper half of the word is the item's id and the lowest bit tells whether values
        // follow: 0x04D20001 is item 1234 with values.
        const int32_t itemId = int32_t(uint32_t(word) >> 16);
        if (itemId == 0) {
            NetLogDropWarning("WARNING: ShowItemInfoInChat: a reply without an item id is dropped\n");
            return false;
        }
        // The mouse has moved on to another link since the request. The reply is not used, and the
        // data of the present link is asked for instead.
        if (record.numbers[2] != slotId || record.ItemId() != itemId) {
            RequestItemShowOther(record.numbers[0], record.ItemId(), record.numbers[2]);
            return true;
        }
        if (word & kItemShowHasValues) {
            // A reply of the wrong length says nothing reliable about the item: it is dropped, the link waits.
            if (length != kItemShowReplyLength) {
                DebugPrint("ShowItemInfoInChat: sizeof(ItemVariable)+sizeof(int)*2 == ulLen fails (%d)\n", int(length));
                return false;
            }
            std::memcpy(record.instance, data + 8, sizeof record.instance);
        } else {
            // Without the owner's values the item's base data stands in (its full durability, its binding).
            ItemVariable base{};
            gPanelServices.ApplyItemBaseData(itemId, &base);
            static_assert(sizeof base == sizeof record.instance);
            std::memcpy(record.instance, &base, sizeof base);
        }
        // Set last, after the values are in place; the early returns above leave the link waiting.
        record.state = 2;
    }
    CATCH_REPORT()
    return true;
}

bool OnSyncNameToId(uint32_t, int32_t param, const char* data, int32_t length) {
    // The parameter is the id found for the name, 0 if there is none. In both cases the edit box
    // is cleared, since the typed query was left standing there.
    if (param != 0) {
        const std::string name = data && length > 0 ? CodePageToUtf8String(data, strnlen(data, size_t(length))) : "";
        SetWhisperTarget(param, ui::Utf8String(name.c_str()));
    } else {
        ShowServerTip(3000816, nullptr, 0);
    }
    ClearEditText();
    return true;
}

void InitChat() {
    // Clicks on a line reach its item (a player's name becomes the whisper target or opens the menu).
    for (const char* list : {kChatList, kInfoList})
        if (CEGUI::Window* window = ui::FindWindow(list)) ui::InstallListItemHooks(window);
    for (const FilterBox& entry : kFilterBoxes) {
        CEGUI::Window* box = ui::FindWindow(entry.name);
        // The bits have to be there before the first change event, because OnChatFilterChanged
        // reports a box without them.
        SetUserBits(box, entry.channel);
        SubscribeCheckStateChanged(box, CEGUI::Event::Subscriber(&OnChatFilterChanged));
    }
    Show("CHT/DBG", false);
    for (const ChannelButton& entry : kChannelButtons) {
        CEGUI::Window* button = ui::FindWindow(entry.name);
        SetUserBits(button, entry.channel);
        SubscribeButtonClicked(button, CEGUI::Event::Subscriber(&OnChatChannelChosen));
    }
    ChatSubscribeClicked("MaI/MY", &OnWhisperTargetClicked);
    ChatSubscribeClicked("DZ/MY", &OnWhisperTargetClicked);
    ChatSubscribeClicked("CHT/See", &ToggleQueryChat);
    ChatSubscribeClicked("CHT/ChatBoxOutSide", &ToggleSideChat);
    ChatSubscribeClicked("CHT/SEND", &ToggleChannelPopup);
    if (CEGUI::Window* edit = ui::FindWindow(kEdit)) {
        SubscribeActivated(edit, CEGUI::Event::Subscriber(&OnChatEditActivated));
        SubscribeDeactivated(edit, CEGUI::Event::Subscriber(&OnChatEditDeactivated));
    }
    // Works through the button's click event, so it must follow the subscriptions above. It also
    // gives the edit box its first channel, without which SubmitChatText would send nothing.
    SelectChatChannel(CHAT_LOCAL);
    for (const char* name : {"CHT/DW", "CHT/DQ", "CHT/GH", "CHT/SJ"})
        if (auto* box = dynamic_cast<CEGUI::ToggleButton*>(ui::FindWindow(name))) box->setSelected(true);
    // Set directly as well, so the filter is right even if a box is missing. The loudspeaker has
    // no box, and the debug channel stays off.
    gChatFilter |= CHAT_TEAM | CHAT_LOCAL | CHAT_GUILD | CHAT_WORLD | kFilterAlways | CHAT_LOUDSPEAKER;
    if (CEGUI::Window* root = ui::FindWindow("CHT/")) root->setAlpha(0.0f);
    Show("CHT/ICO", false);
    ChatSubscribeClicked("CHT/XP", &ToggleEmoticons);
    BuildEmoticonPicker();
    Show("BAR/LIST", false);
    ChatSubscribeClicked("CHT/ACT", &ToggleSmileyList);
    FillSmileyList();

    if (CEGUI::Window* edit = ui::FindWindow(kEdit)) {
        SubscribeEventIfAbsent(edit, CEGUI::Window::EventCharacterKey, CEGUI::Event::Subscriber(&OnChatEditCharacter));
        SubscribeEventIfAbsent(edit, CEGUI::Window::EventKeyDown, CEGUI::Event::Subscriber(&OnChatEditKeyDown));
    }
    // From here on the other modules reach the chat through these function pointers, without
    // depending on this code.
    ui::GetServices().activateChatEdit = &ActivateChatEdit;
    ui::GetServices().deactivateChatEdit = &DeactivateChatEdit;
    GetChatMarkupNames().itemName = &MarkupItemName;
    GetChatMarkupNames().npcName = &MarkupNpcName;
    GetRichTextServices().requestItemShowOther = &RequestItemShowOther;
    gSceneServices.ClearTransferChatMap = &ClearTransferChatMap;
    gSceneServices.TakeChatTarget = [] {
        ChatWindow* window = GetChatWindow();
        if (!window || !window->m_bTargetPicked) return;
        // Cleared first, so each pick in the side window is taken over only once. The name there
        // is in the game code page and is converted before use.
        window->m_bTargetPicked = false;
        int32_t id = 0;
        const char* name = window->GetChatTarget(id);
        SetWhisperTarget(id, ui::Utf8String(CodePageToUtf8String(name, std::strlen(name)).c_str()));
    };
    gDispatchTargets.OnSyncNameToId = &OnSyncNameToId;
    gDispatchTargets.ShowItemInfoInChat = &ShowItemInfoInChat;
    gDispatchTargets.ChatSetChatTargetId = [](int32_t id) {
        if (ChatWindow* window = GetChatWindow()) window->SetOwnId(id);
    };
    gDispatchTargets.ChatAddLine = [](int32_t kind, int32_t id, const char* name, const char* text, int32_t flags) {
        if (ChatWindow* window = GetChatWindow()) window->AddLine(kind, id, name, text, flags);
    };
    gDispatchTargets.AddSystemInfoText = &AddSystemInfoText;
    gDispatchTargets.OnChatMessage = &OnChatMessage;
    // This target receives no length, so its caller must supply the full record of 28 bytes.
    gDispatchTargets.OnSquadTextNotice = [](const char* data) { OnSquadTextNotice(data, 28); };
}
