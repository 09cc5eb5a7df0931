// The mail panel's compose page: the recipient chosen from the friends or the guild, a reply, the kind boxes and the
// send request 0x280001.
#include "panels/UIMail.h"

#include "core/DebugLog.h"
#include "core/Utility.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"
#include "net/NetMgr.h"
#include "panels/UIUnion.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "world/SceneServices.h"

#include <CEGUI/CEGUI.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t MSG_C_D_MAIL_SEND = 0x280001;
// One byte less than szTitle, whose bytes start as zeros, so a title of full length still ends in
// a NUL.
constexpr size_t kTitleBytes = 26;
// Counts the terminator that OnSendClicked puts after the text, so 86 typed bytes are the longest
// content accepted.
constexpr size_t kContentBytes = 87;
const char* const kWhite = "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF";

CEGUI::ToggleButton* Box(const char* name) {
    return dynamic_cast<CEGUI::ToggleButton*>(ui::FindWindow(name));
}

// A missing window reads as empty text, so a caller treats it like a box nothing was typed into.
CEGUI::String WindowText(const char* name) {
    CEGUI::Window* window = ui::FindWindow(name);
    return window ? window->getText() : CEGUI::String();
}

void SetText(const char* name, const CEGUI::String& text) {
    if (CEGUI::Window* window = ui::FindWindow(name)) window->setText(text);
}

// One box of the pair stays ticked: ticking one unticks the other, unticking the only ticked one ticks it again.
bool KeepOneTicked(const char* changed, const char* other) {
    // A nested call from the partner's handler does no harm: by then one box is ticked and the
    // other is not, and neither branch changes anything.
    CEGUI::ToggleButton* box = Box(changed);
    CEGUI::ToggleButton* partner = Box(other);
    if (!box || !partner) return false;
    if (box->isSelected()) {
        if (partner->isSelected()) partner->setSelected(false);
    } else if (!partner->isSelected()) {
        box->setSelected(true);
    }
    return true;
}

} // namespace

// OnSendClicked sends the stored id; the window just displays the name. An id of 0 stands for no
// recipient and blocks sending.
void UIMail::SetRecipient(int32_t id, const CEGUI::String& name) {
    m_nRecipientId = id;
    m_strRecipientName = name;
    SetText("mail/recvName", name);
}

// Empties the list as well as showing it, so that listing friends after guild members does not
// append to the old entries.
void UIMail::ShowPlayerList() {
    if (CEGUI::Window* frame = ui::FindWindow("mail/playerlist")) frame->show();
    if (auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("mail/playerlist/"))) list->resetList();
}

void UIMail::AddPlayerListItem(int32_t id, const char* name) {
    auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("mail/playerlist/"));
    if (!list) return;
    // The list box owns the item once it is added and frees it in resetList. The id travels as the
    // item's unsigned ID and is cast back in OnPlayerListClicked.
    auto* item = new CEGUI::ListboxTextItem(ui::CodePageString(name), CEGUI::uint(id));
    item->setSelectionBrushImage("GameUI2/InputBack");
    list->addItem(item);
    ui::SubscribeEventIfAbsent(list, CEGUI::Window::EventMouseClick,
                               CEGUI::Event::Subscriber(&UIMail::OnPlayerListClicked, this));
}

// A click that leaves no item selected returns false and keeps the recipient chosen before.
bool UIMail::OnPlayerListClicked(const CEGUI::EventArgs&) {
    auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("mail/playerlist/"));
    const CEGUI::ListboxItem* item = list ? list->getFirstSelectedItem() : nullptr;
    if (!item) return false;
    SetRecipient(int32_t(item->getID()), item->getText());
    return true;
}

bool UIMail::ListFriends() {
    ShowPlayerList();
    if (!pGameCtrl) return true;
    const std::vector<FriendRecord>& friends = pGameCtrl->m_vecFriends;
    // Two passes put online friends first and keep the stored order within both groups: A offline,
    // B online, C offline is listed as B, A, C.
    for (bool online : {true, false})
        for (const FriendRecord& record : friends)
            if ((record.byOnline != 0) == online) {
                const std::string name(record.szName, strnlen(record.szName, sizeof record.szName));
                AddPlayerListItem(record.nId, name.c_str());
            }
    return true;
}

bool UIMail::ListGuildMembers() {
    ShowPlayerList();
    for (const UnionMemberInfo& member : gUIUnion.Members()) {
        const std::string name(member.szName, strnlen(member.szName, sizeof member.szName));
        AddPlayerListItem(member.nId, name.c_str());
    }
    return true;
}

// Looks the open mail up again by id, since its record may have been replaced or removed
// meanwhile. "Re:" takes 3 bytes of the title limit: replying to a 24-byte title gives 27 bytes,
// which OnSendClicked refuses until it is shortened.
bool UIMail::OnReplyClicked() {
    const sql_mail_t* mail = FindMail(m_nShownId);
    if (!mail) return false;
    SelectTabOfText(3001401);
    SetRecipient(mail->nSenderId, ui::Utf8String(NameOf(*mail).c_str()));
    SetText("sendmailtitle", ui::Utf8String(("Re:" + TitleOf(*mail)).c_str()));
    return true;
}

bool UIMail::OnFreeTypeChanged() {
    return KeepOneTicked("mailtypefree", "mailtypesale");
}

bool UIMail::OnSaleTypeChanged() {
    return KeepOneTicked("mailtypesale", "mailtypefree");
}

// Checks the recipient, title, content, attachment and price in that order. A failed check returns
// before SendMsg and leaves the typed text in place for correction.
bool UIMail::OnSendClicked() {
    MailSendHeader header;
    header.nRecipientId = m_nRecipientId;
    if (m_nRecipientId == 0) {
        gSceneServices.ShowNoticeText(GetErrorText(3001410), kWhite);
        return false;
    }
    const CEGUI::String title = WindowText("sendmailtitle");
    if (title.empty()) {
        gSceneServices.ShowNoticeText(GetErrorText(3001411), kWhite);
        return false;
    }
    const std::string titleBytes = ui::ToCodePage(title);
    // The copy is capped because it runs before the length check. The limit counts code page bytes
    // and not characters: 13 two-byte characters fill it.
    std::memcpy(header.szTitle, titleBytes.data(), std::min(titleBytes.size(), kTitleBytes));
    if (titleBytes.size() > kTitleBytes) {
        slotservices::ShowTip(3001414);
        return false;
    }
    // A multi-line box always ends its text with a line break: that break becomes the terminator, so every typed
    // byte is kept, and a box holding only the break is empty. A text without the break gets the terminator added.
    std::string content = ui::ToCodePage(WindowText("sendmailcontent"));
    if (content == "\n") content.clear();
    if (!content.empty()) {
        if (content.back() == '\n')
            content.back() = '\0';
        else
            content.push_back('\0');
    }
    // The size includes the terminator: 86 typed bytes make 87 and pass, 87 make 88 and are
    // refused. Empty content stays at size 0 and is sent without a terminator.
    if (content.size() > kContentBytes) {
        slotservices::ShowTip(3001413);
        return false;
    }
    // A missing slot is logged and the mail goes out without an attachment; an empty slot leaves
    // nItemSlot and byItemCount at 0.
    ItemSlot* slot = gItemSlotManager.GetSlot(32, kComposeSlot);
    if (!slot) DebugPrint("warning: UIMail: no attachment slot (pSlot)\n");
    if (Item* item = slot ? slot->GetItem() : nullptr) {
        const SlotPos* pos = item->GetPosInBag();
        // The server is told the item's place in the bag, not the compose slot. An item without
        // such a place stops the send, as the mail would otherwise leave without it.
        const int32_t slotId = pos ? ContainerSlotId(pos->kind, pos->index) : -1;
        if (slotId < 0) {
            DebugPrint("warning: UIMail: the attachment's position has no slot number; nothing sent\n");
            return false;
        }
        header.nItemSlot = slotId;
        header.byItemCount = uint8_t(item->GetCount());
    }
    const bool free = Box("mailtypefree") && Box("mailtypefree")->isSelected();
    // Text that is no number reads as 0.
    header.nMoney = int32_t(std::strtol(WindowText("sendmailmoney").c_str(), nullptr, 10));
    header.byKind = free ? 1 : 2;
    if (header.nMoney == 0 && !free) {
        slotservices::ShowTip(3001412);
        return false;
    }
    // Money of 0 overrides the kind: free with 500 sends kind 1, sale with 500 sends kind 2, free
    // with 0 sends kind 0. Sale with 0 was refused above.
    if (header.nMoney == 0) header.byKind = 0;
    header.wContentLength = uint16_t(content.size());
    // The content follows the 64 packed header bytes directly: a typed "hi" becomes 3 bytes with
    // its terminator, so the payload is 67 bytes and wContentLength is 3.
    std::string payload(reinterpret_cast<const char*>(&header), sizeof header);
    payload += content;
    if (pNet) pNet->SendMsg(MSG_C_D_MAIL_SEND, 0, payload.data(), int32_t(payload.size()));
    return true;
}

void UIMail::ClearCompose() {
    SetRecipient(0, "");
    SetText("sendmailtitle", "");
    SetText("sendmailcontent", "");
    SetText("sendmailmoney", "0");
    if (CEGUI::ToggleButton* free = Box("mailtypefree")) free->setSelected(true);
}
