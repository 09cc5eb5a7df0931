/*
 * Keeps the received mails in a map by mail id and draws them into a fixed set of list rows, a
 * read page and a blinking tip button. StoreMail fills the map, and OnBeforeShow redraws the rows
 * from it, giving each row window the id of its mail. Clicks and ticked boxes find their mail
 * through that window ID. Taking, deleting, rejecting and reading are only requested from the
 * server here; the map changes through StoreMail, RemoveMail and OnReset. Create the rows before
 * anything draws, as later code finds their parts by numbered names.
 */
#include "panels/UIMail.h"

#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "items/ItemIcon.h"
#include "items/ItemInfo.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "net/NetMgr.h"
#include "panels/PanelServices.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/RegexValidator.h"

#include <CEGUI/CEGUI.h>

#include <cstdio>
#include <cstring>

UIMail gUIMail;

namespace {

// Each of these messages is sent with the mail id as its parameter and without a body.
constexpr uint32_t MSG_C_D_MAIL_TAKE = 0x280002;
constexpr uint32_t MSG_C_D_MAIL_DELETE = 0x280003;
constexpr uint32_t MSG_C_D_MAIL_REJECT = 0x280004;
constexpr uint32_t MSG_C_D_MAIL_READ = 0x280006;
// The least time in milliseconds between two changes of the tip button's image.
constexpr uint32_t kBlinkMs = 101;
constexpr float kRowHeight = 57;
const char* const kRed = "tl:FFF10000 tr:FFF10000 bl:FFF10000 br:FFF10000";
const char* const kTipOff = "set:MainUI13 image:MailTipBtn1";
const char* const kTipOn = "set:MainUI13 image:MailTipBtn4";

// The rows are numbered as they are built; the blink phase and its tick are shared by every update.
int32_t gnRowCounter = 0;
bool gbBlinkPhase = false;
uint32_t gdwBlinkTick = 0;

std::string FieldText(const char* field, size_t size) {
    // A field that fills its whole array has no terminator, so the length is bounded by the array
    // size before conversion.
    const std::string bytes(field, strnlen(field, size));
    const char* converted = CodePageToUtf8(bytes.c_str(), -1, nullptr);
    return converted ? std::string(converted) : std::string();
}

// Parts are found by name and row number: part "chk" of row 3 is "mail/num/chk/3". Null when that
// window was not made.
CEGUI::Window* RowPart(const char* part, int32_t row) {
    char name[48];
    snprintf(name, sizeof name, "mail/num/%s/%d", part, int(row));
    return ui::FindWindow(name);
}

void SetTextIfChanged(CEGUI::Window* window, const CEGUI::String& text) {
    if (window && window->getText() != text) window->setText(text);
}

// A property set again redraws its window (and an image one looks the image up): only a change is set.
void SetPropertyIfChanged(CEGUI::Window* window, const char* name, const char* value) {
    // The wanted value goes through TranslateImageText first, so both sides are compared in the
    // same form.
    if (window && ui::GetProperty(window, name) != ui::TranslateImageText(value)) ui::SetProperty(window, name, value);
}

void SetWindowText(const char* name, const CEGUI::String& text) {
    SetTextIfChanged(ui::FindWindow(name), text);
}

CEGUI::Window* MakeChild(const char* part, int32_t row, CEGUI::Window* parent, const char* type, float x, float y,
                         float width, float height) {
    char name[48];
    snprintf(name, sizeof name, "mail/num/%s/%d", part, int(row));
    // A window that already has this name is reused and only gets its position and size again. All
    // measures are pixels, as the relative part is 0.
    CEGUI::Window* window = GetOrCreateChildWindow(name, parent, type);
    if (!window) return nullptr;
    window->setPosition(CEGUI::UVector2(CEGUI::UDim(0, x), CEGUI::UDim(0, y)));
    window->setSize(CEGUI::USize(CEGUI::UDim(0, width), CEGUI::UDim(0, height)));
    return window;
}

void MakeRowText(const char* part, int32_t row, CEGUI::Window* parent, float x, float y, float width) {
    CEGUI::Window* text = MakeChild(part, row, parent, "GameUI2/StaticText", x, y, width, 20);
    if (!text) return;
    // Clicks on the text must fall through to the row button beneath, or OnRowClicked would miss
    // them.
    text->setMousePassThroughEnabled(true);
    text->setProperty("FrameEnabled", "False");
    text->setProperty("BackgroundEnabled", "False");
    text->setText("");
}

bool IsTicked(CEGUI::Window* window) {
    auto* box = dynamic_cast<CEGUI::ToggleButton*>(window);
    return box && box->isSelected();
}

void SetTicked(CEGUI::Window* window, bool ticked) {
    if (auto* box = dynamic_cast<CEGUI::ToggleButton*>(window); box && box->isSelected() != ticked)
        box->setSelected(ticked);
}

void Subscribe(const char* name, const CEGUI::String& event, const CEGUI::Event::Subscriber& subscriber) {
    if (CEGUI::Window* window = ui::FindWindow(name)) SubscribeEventIfAbsent(window, event, subscriber);
}

// Asks with a text from the error table. The callbacks in this code act on answer 0 and ignore the
// others.
void Confirm(int32_t textId, DialogCallback callback) {
    AskOverPanels(GetErrorText(textId), callback);
}

CEGUI::String Utf8Text(const std::string& text) {
    return ui::Utf8String(text.c_str());
}

} // namespace

// ---- Record texts

std::string UIMail::NameOf(const sql_mail_t& record) {
    return FieldText(record.szName, sizeof record.szName);
}

std::string UIMail::TitleOf(const sql_mail_t& record) {
    return FieldText(record.szTitle, sizeof record.szTitle);
}

std::string UIMail::TextOf(const sql_mail_t& record) {
    return FieldText(record.szText, sizeof record.szText);
}

// Whole days, rounded down: 216000 seconds left are 2.5 days and give 2. An expired mail gives 1,
// and a result of 7 is returned as 6. The difference is taken in 64 bits so that it cannot
// overflow.
int32_t UIMail::DaysLeft(int32_t expire, int32_t serverTime) {
    const int64_t left = int64_t(expire) - serverTime;
    if (left <= 0) return 1;
    const int32_t days = int32_t(left / 86400);
    return days == 7 ? 6 : days;
}

// ---- Creation and the module's hooks

bool UIMail::OnCreate() {
    // Rows start hidden; OnBeforeShow shows as many as there are mails.
    for (int32_t i = 0; i < kRowCount; ++i)
        if (CEGUI::Window* row = CreateMailRow()) row->hide();

    using CEGUI::Event;
    using CEGUI::PushButton;
    const CEGUI::String clicked = PushButton::EventClicked;
    const CEGUI::String ticked = CEGUI::ToggleButton::EventSelectStateChanged;
    // Wraps a handler without parameters into a subscriber, so the same method can serve events
    // and direct calls.
    auto call = [this](bool (UIMail::*handler)()) {
        return Event::Subscriber([this, handler](const CEGUI::EventArgs&) { return (this->*handler)(); });
    };
    Subscribe("mail/sendButton", clicked, call(&UIMail::OnSendClicked));
    Subscribe("mail/friend", clicked, call(&UIMail::ListFriends));
    Subscribe("mail/union", clicked, call(&UIMail::ListGuildMembers));
    Subscribe("mail/cancleButton", clicked, Event::Subscriber([this](const CEGUI::EventArgs&) { return Hide(); }));
    Subscribe("answerBtn", clicked, call(&UIMail::OnReplyClicked));
    Subscribe("deleteBtn", clicked, Event::Subscriber([this](const CEGUI::EventArgs&) {
                  // The question is asked only while a stored mail is shown. OnDeleteClicked tests
                  // this again, because the mail may have gone by the time the answer comes.
                  if (m_nShownId == 0 || !FindMail(m_nShownId)) return false;
                  Confirm(3001407, [](int32_t answer, CEGUI::Window*, void*) {
                      if (answer == 0) gUIMail.OnDeleteClicked();
                  });
                  return true;
              }));
    Subscribe("CloseBtn", clicked, Event::Subscriber([](const CEGUI::EventArgs&) {
                  if (CEGUI::Window* page = ui::FindWindow("ReadMail")) page->hide();
                  return true;
              }));
    Subscribe("ReadMail/recvBtn", clicked, call(&UIMail::OnReceiveClicked));
    Subscribe("mailtypefree", ticked, call(&UIMail::OnFreeTypeChanged));
    Subscribe("mailtypesale", ticked, call(&UIMail::OnSaleTypeChanged));
    Subscribe("DelSelectedMail", clicked, Event::Subscriber([](const CEGUI::EventArgs&) {
                  Confirm(3001407, [](int32_t answer, CEGUI::Window*, void*) {
                      if (answer == 0) gUIMail.OnDeleteSelectedClicked();
                  });
                  return true;
              }));
    Subscribe("RejectSelectedMail", clicked, Event::Subscriber([](const CEGUI::EventArgs&) {
                  Confirm(3001409, [](int32_t answer, CEGUI::Window*, void*) {
                      if (answer == 0) gUIMail.OnRejectSelectedClicked();
                  });
                  return true;
              }));
    Subscribe("SM/mailtipBtn", clicked, call(&UIMail::OnMailTipClicked));

    // The compose limits: the title's and content's lengths in characters, the money in digits.
    if (CEGUI::Window* title = ui::FindWindow("sendmailtitle"))
        if (auto* edit = dynamic_cast<CEGUI::Editbox*>(title)) edit->setMaxTextLength(27);
    if (CEGUI::Window* content = ui::FindWindow("sendmailcontent"))
        if (auto* edit = dynamic_cast<CEGUI::MultiLineEditbox*>(content)) edit->setMaxTextLength(87);
    // The pattern also accepts an empty field, so the amount can be deleted while typing.
    ui::SetValidationString(ui::FindWindow("sendmailmoney"), "[0-9]*");

    if (m_pRoot) m_pRoot->setAlwaysOnTop(true);
    gItemSlotManager.RegisterMailSlots();
    return true;
}

CEGUI::Window* UIMail::CreateMailRow() {
    const int32_t n = gnRowCounter;
    CEGUI::Window* pane = ui::FindWindow("mail/page1/scrollpane");
    if (!pane) {
        DebugPrint("warning: UIMail: no \"mail/page1/scrollpane\" for row %d\n", int(n));
        return nullptr;
    }
    char name[48];
    // The button and all its parts carry the same number, which RowPart relies on to find them.
    snprintf(name, sizeof name, "mail/num/btn/%d", int(n));
    CEGUI::Window* row = GetOrCreateChildWindow(name, pane, "GameUI2/Button");
    if (!row) return nullptr;
    // Counted only once the row button exists, so a failed attempt uses up no number and the rows
    // stay numbered without gaps.
    ++gnRowCounter;
    row->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 0), CEGUI::UDim(0, 57)));
    // As wide as the pane less 22 pixels. The height of 56 is one less than kRowHeight, which
    // leaves a one-pixel gap between rows.
    row->setSize(CEGUI::USize(CEGUI::UDim(1, -22), CEGUI::UDim(0, 56)));
    SubscribeEventIfAbsent(row, CEGUI::PushButton::EventClicked, CEGUI::Event::Subscriber(&UIMail::OnRowClicked, this));
    if (CEGUI::Window* check = MakeChild("chk", n, row, "GameUI2/Checkbox", 9, 10, 16, 16)) check->setAlwaysOnTop(true);
    if (CEGUI::Window* icon = MakeChild("ReadFlagIcon", n, row, "GameUI2/StaticImage", 9, 30, 16, 14)) {
        icon->setAlwaysOnTop(true);
        DebugPrint2("%s\n", icon->getName().c_str());
    }
    if (CEGUI::Window* slot = MakeChild("item", n, row, "GameUI2/StaticImage", 27, 13, 36, 36)) {
        ui::SetProperty(slot, "Image", "set:MainUI2 image:Slot");
        slot->setAlwaysOnTop(true);
    }
    MakeRowText("title", n, row, 67, 10, 270);
    MakeRowText("sendName", n, row, 67, 22, 166);
    MakeRowText("type", n, row, 165, 22, 230);
    MakeRowText("time", n, row, 232, 22, 275);
    return row;
}

CEGUI::Window* UIMail::GetMailUIByIdx(int32_t row) {
    DebugPrint2("GetMailUIByIdx %d\n", int(row));
    return RowPart("btn", row);
}

void UIMail::OnShow() {
    // A quarter of the parent's width less 150 pixels: a parent 1280 wide puts the window at 170.
    if (m_pRoot) m_pRoot->setXPosition(CEGUI::UDim(0.25f, -150));
    for (const char* name : {"ReadMail", "mail/playerlist"})
        if (CEGUI::Window* window = ui::FindWindow(name)) window->hide();
    SetRecipient(0, "");
    ShowMoney();
    OnBeforeShow();
}

void UIMail::OnHide() {
    ClearCompose();
}

void UIMail::OnReset() {
    // The read page's and the composed attachment's display items go with the mailbox.
    ItemManager::DestroySlotItem(ItemSlotPos{32, kReadSlot});
    if (ItemSlot* slot = gItemSlotManager.GetSlot(32, kComposeSlot)) slot->DetachIcon();
    // Emptied before the redraw below, which then finds no mails and clears every row.
    m_mapMails.clear();
    // Makes the next redraw fetch the row texts again.
    m_rowTexts.loaded = false;
    m_nShownId = 0;
    // No real capacity is -1, so the next SetMaxNum writes its label even if the number is the
    // same as before.
    m_nMaxNum = -1;
    SetTip(false);
    OnBeforeShow();
}

// ---- The store

void UIMail::StoreMail(const sql_mail_t& record) {
    auto& stored = m_mapMails[record.nId];
    // A mail with a known id replaces the stored one and frees it, so pointers got from FindMail
    // for that id must not be kept across this call. The list is not redrawn here.
    stored = std::make_unique<sql_mail_t>(record);
    if (!(record.byFlags & MAIL_READ)) SetTip(true);
    DebugPrint("mail %d stored: from '%s', '%s', money %d, item %d x %d, flags 0x%x\n", int(record.nId),
               NameOf(record).c_str(), TitleOf(record).c_str(), int(record.nMoney), int(record.sItemId),
               int(record.byItemCount), unsigned(record.byFlags));
}

// The map keeps ownership; the pointer is good until that mail is replaced, removed or the store
// is reset. Null for an unknown id.
sql_mail_t* UIMail::FindMail(int32_t id) {
    auto it = m_mapMails.find(id);
    return it == m_mapMails.end() ? nullptr : it->second.get();
}

void UIMail::RemoveMail(int32_t id) {
    if (m_mapMails.erase(id) != 0) {
        DebugPrint("mail %d removed\n", int(id));
        // With the id back at 0 the read page's buttons no longer act on the removed mail.
        if (m_nShownId == id) m_nShownId = 0;
    }
    OnBeforeShow();
}

// Only the icon of the row changes here, not the flags of the stored record. A mail without a row
// is passed over.
void UIMail::MarkMail(int32_t id, int32_t read) {
    DebugPrint("mail %d marked %s\n", int(id), read ? "read" : "unread");
    const int32_t row = RowOfMail(id);
    if (row < kRowCount) SetReadIcon(row, read != 0);
}

// Searches the IDs that OnBeforeShow gave to the row windows. Empty rows have ID 0, so an id of 0
// is refused as a match; kRowCount means not found.
int32_t UIMail::RowOfMail(int32_t id) const {
    for (int32_t row = 0; row < kRowCount; ++row) {
        CEGUI::Window* window = RowPart("btn", row);
        if (id != 0 && window && window->getID() == CEGUI::uint(id)) return row;
    }
    return kRowCount;
}

// ---- The list

void UIMail::LoadRowTexts() {
    if (m_rowTexts.loaded) return;
    // The texts are fetched once and kept until OnReset clears this flag, as the redraw would
    // otherwise look them up each time.
    m_rowTexts.loaded = true;
    m_rowTexts.system = GetErrorText(3001404);
    m_rowTexts.cashOnDelivery = GetErrorText(3001405);
    m_rowTexts.daysLeft = GetErrorTextUtf8(3001406);
}

void UIMail::OnBeforeShow() {
    ++m_nRedraws;
    LoadRowTexts();
    // Newest on top; mails past the 20 rows stay stored and take a row once newer ones are gone. A row keeps its
    // place and visibility when they do not change: moving or hiding a window redoes the layout below it.
    int32_t row = 0;
    // The map is walked from its highest id down: mails 3, 7 and 9 land in rows 2, 1 and 0.
    for (auto it = m_mapMails.rbegin(); it != m_mapMails.rend() && row < kRowCount; ++it, ++row) {
        ShowRow(row);
        if (CEGUI::Window* window = RowPart("btn", row)) window->setID(CEGUI::uint(it->first));
        FillMailRow(row, *it->second);
    }
    // Goes on from the first row left unused.
    for (; row < kRowCount; ++row) {
        if (CEGUI::Window* window = RowPart("btn", row)) {
            if (window->getYPosition() != CEGUI::UDim(0, 0)) window->setYPosition(CEGUI::UDim(0, 0));
            window->hide();
            // Without this a row would keep the id of the mail it showed before, and RowOfMail
            // would still find it.
            window->setID(0);
        }
        // The attachment icon lives in the item slot and not in the row window, so it is removed
        // separately.
        ItemManager::DestroySlotItem(ItemSlotPos{32, row});
    }
    // The composed attachment goes back: the list it was chosen against changed.
    if (ItemSlot* slot = gItemSlotManager.GetSlot(32, kComposeSlot)) slot->DetachIcon();
}

void UIMail::ShowRow(int32_t row) {
    CEGUI::Window* window = RowPart("btn", row);
    if (!window) {
        DebugPrint("warning: UIMail: row %d has no window (pMail)\n", int(row));
        return;
    }
    // Row 3 lies at 3 * 57 = 171 pixels.
    const CEGUI::UDim y(0, float(row * kRowHeight));
    if (window->getYPosition() != y) window->setYPosition(y);
    window->show();
}

void UIMail::FillMailRow(int32_t row, const sql_mail_t& record) {
    // Mails move between rows as others come and go. A tick left over would belong to a different
    // mail, and SendForTickedRows would act on that one.
    SetTicked(RowPart("chk", row), false);
    SetReadIcon(row, (record.byFlags & MAIL_READ) != 0);
    const ItemSlotPos pos{32, row};
    // The old icon goes first, so a mail without an attachment leaves an empty slot and not that
    // of the mail before.
    ItemManager::DestroySlotItem(pos);
    if (!gItemSlotManager.GetSlot(pos))
        DebugPrint("warning: UIMail: no mail slot %d (pSlot)\n", int(row));
    else
        ShowAttachment(record, pos);
    SetTextIfChanged(RowPart("title", row), Utf8Text(TitleOf(record)));
    SetTextIfChanged(RowPart("sendName", row), Utf8Text(NameOf(record)));
    if (CEGUI::Window* type = RowPart("type", row)) {
        // The kind is a masked value and not a single flag, so it has to be compared and not just
        // tested for nonzero.
        const bool cod = (record.byFlags & MAIL_KIND_MASK) == MAIL_KIND_COD;
        if (record.byFlags & MAIL_SYSTEM || cod) {
            // When a mail is both, the system text wins over the one for cash on delivery.
            SetTextIfChanged(type, (record.byFlags & MAIL_SYSTEM) ? m_rowTexts.system : m_rowTexts.cashOnDelivery);
            SetPropertyIfChanged(type, "TextColours", kRed);
        } else {
            SetTextIfChanged(type, "");
        }
    }
    const int32_t now = pGameCtrl ? pGameCtrl->m_nLastServerTime : 0;
    // The text has a place for the number: with 216000 seconds left it receives 2. The time is the
    // last one known from the server, not the local clock.
    SetTextIfChanged(RowPart("time", row), Utf8Text(FormatText(m_rowTexts.daysLeft, {DaysLeft(record.nExpire, now)})));
}

void UIMail::SetReadIcon(int32_t row, bool read) {
    CEGUI::Window* icon = RowPart("ReadFlagIcon", row);
    if (!icon) {
        DebugPrint("warning: UIMail: row %d has no read icon (pReadFlagIcon)\n", int(row));
        return;
    }
    SetPropertyIfChanged(icon, "Image",
                         read ? "set:MainUI2 image:HaveReadMailIcon" : "set:MainUI2 image:NotReadMailIcon");
}

void UIMail::ShowAttachment(const sql_mail_t& record, const SlotPos& pos) {
    // Nothing is drawn for a mail without an item or with its attachment already taken. Callers
    // empty the slot beforehand.
    if (record.sItemId == 0 || (record.byFlags & MAIL_TAKEN)) return;
    ItemBlock block{};
    block.itemId = uint16_t(record.sItemId);
    block.count = record.byItemCount;
    // The item's variable data comes from the mail when it brings its own; otherwise the tables'
    // base values fill it.
    if (record.byFlags & MAIL_OWN_VARIABLE) {
        std::memcpy(&block.var, record.byItemVariable, sizeof block.var);
    } else if (!gPanelServices.ApplyItemBaseData(block.itemId, &block.var)) {
        // An item the tables do not know is not shown.
        DebugPrint("warning: UIMail: mail %d's item %d has no record\n", int(record.nId), int(record.sItemId));
        return;
    }
    ItemIconStyle style;
    // The icon only displays the attachment, which is taken through the receive button and not by
    // dragging.
    style.draggable = false;
    ItemIconBase* icon = ItemManager::CreateWeaponVarItem(block, style, pos);
    // The count is set on the item itself, and only if an icon was made and the slot really holds
    // an item.
    if (Item* item = icon ? gItemSlotManager.GetItem(pos) : nullptr) item->SetCount(record.byItemCount);
}

// ---- The read page

void UIMail::ShowMail(const sql_mail_t& record) {
    // Take and delete requests refer to this id, so it is set before the page becomes usable.
    m_nShownId = record.nId;
    DebugPrint("mail %d shown: '%s' %s\n", int(record.nId), TitleOf(record).c_str(),
               (record.byFlags & MAIL_TAKEN) ? "(attachment taken)" : "");
    if (CEGUI::Window* page = ui::FindWindow("ReadMail")) page->show();
    SetWindowText("ReadMail/recvname", Utf8Text(NameOf(record)));
    SetWindowText("ReadMail/title", Utf8Text(TitleOf(record)));
    SetWindowText("ReadMail/content", Utf8Text(TextOf(record)));
    // Cleared in every case, so the attachment of the mail read before cannot stay on the page.
    ItemManager::DestroySlotItem(ItemSlotPos{32, kReadSlot});
    CEGUI::Window* area = ui::FindWindow("ReadMail/5");
    // Nothing is left to receive: the attachment is taken, or the mail has neither item nor money.
    // A mail with money alone still shows the area.
    if ((record.byFlags & MAIL_TAKEN) || (record.sItemId == 0 && record.nMoney == 0)) {
        if (area) area->hide();
        const int32_t row = RowOfMail(record.nId);
        // The list is not redrawn here, so the icon of a taken attachment is removed from its row
        // directly.
        if (row < kRowCount) ItemManager::DestroySlotItem(ItemSlotPos{32, row});
    } else {
        if (area) area->show();
        ShowAttachment(record, ItemSlotPos{32, kReadSlot});
        SetWindowText("ReadMail/money",
                      record.nMoney < 1 ? CEGUI::String("0") : CEGUI::PropertyHelper<int>::toString(record.nMoney));
        CEGUI::Window* type = ui::FindWindow("ReadMail/typetext");
        if ((record.byFlags & MAIL_KIND_MASK) == MAIL_KIND_COD) {
            SetTextIfChanged(type, GetErrorText(3001405));
            if (type) ui::SetProperty(type, "TextColours", kRed);
        } else {
            SetTextIfChanged(type, "");
        }
    }
    // Sent only while the record lacks the read flag. The record is not changed here, so opening
    // the mail again sends it again until the stored flags say read.
    if (!(record.byFlags & MAIL_READ) && pNet) pNet->SendMsg(MSG_C_D_MAIL_READ, record.nId, nullptr, 0);
    ShowMoney();
}

void UIMail::ShowMoney() {
    // Shows 0 until the character record has come.
    const long long money = pGameCtrl && pGameCtrl->m_stMyCharInfo ? pGameCtrl->m_stMyCharInfo->llMoney : 0;
    const CEGUI::String text = Utf8Text(std::to_string(money));
    SetWindowText("selfmoney", text);
    SetWindowText("ReadMail/mymoney", text);
}

bool UIMail::OnRowClicked(const CEGUI::EventArgs& args) {
    CEGUI::Window* row = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    // The row's ID is its mail's id, so the click needs no row number.
    if (const sql_mail_t* mail = row ? FindMail(int32_t(row->getID())) : nullptr) {
        ShowMail(*mail);
        return true;
    }
    if (CEGUI::Window* page = ui::FindWindow("ReadMail")) page->show();
    return false;
}

bool UIMail::OnReceiveClicked() {
    const sql_mail_t* mail = FindMail(m_nShownId);
    if (!mail) return false;
    if ((mail->byFlags & MAIL_KIND_MASK) == MAIL_KIND_COD) {
        // The amount is put into the question, because taking such a mail costs the player money.
        // Other mails are taken without asking.
        const std::string text = FormatText(GetErrorTextUtf8(3001403), {mail->nMoney});
        AskOverPanels(Utf8Text(text), [](int32_t answer, CEGUI::Window*, void*) {
            if (answer == 0) gUIMail.SendTakeAttachment();
        });
        return true;
    }
    SendTakeAttachment();
    return true;
}

void UIMail::SendTakeAttachment() {
    // An id of 0 means that no mail is shown, as after RemoveMail or OnReset, and nothing is sent.
    if (m_nShownId != 0 && pNet) pNet->SendMsg(MSG_C_D_MAIL_TAKE, m_nShownId, nullptr, 0);
}

bool UIMail::OnDeleteClicked() {
    if (m_nShownId == 0 || !FindMail(m_nShownId)) return false;
    // The mail stays in the store and in its row until RemoveMail is called; only the page closes
    // at once.
    if (pNet) pNet->SendMsg(MSG_C_D_MAIL_DELETE, m_nShownId, nullptr, 0);
    if (CEGUI::Window* page = ui::FindWindow("ReadMail")) page->hide();
    return true;
}

void UIMail::SendForTickedRows(uint32_t message) {
    for (int32_t row = 0; row < kRowCount; ++row) {
        CEGUI::Window* check = RowPart("chk", row);
        if (!check) {
            DebugPrint("warning: UIMail: row %d has no check box (pChk)\n", int(row));
            continue;
        }
        if (!IsTicked(check) || !check->getParent()) continue;
        // The check box is a child of the row button, and the button holds the mail id. Each
        // ticked row sends its own message, and rows without a mail have 0 and are skipped.
        const int32_t id = int32_t(check->getParent()->getID());
        if (id != 0 && pNet) pNet->SendMsg(message, id, nullptr, 0);
    }
}

void UIMail::OnDeleteSelectedClicked() {
    SendForTickedRows(MSG_C_D_MAIL_DELETE);
}

void UIMail::OnRejectSelectedClicked() {
    SendForTickedRows(MSG_C_D_MAIL_REJECT);
}

void UIMail::SetMaxNum(int32_t capacity) {
    // The text is looked up and formatted only when the capacity changes.
    if (capacity == m_nMaxNum) return;
    m_nMaxNum = capacity;
    SetWindowText("mail/page1/maxnum", Utf8Text(FormatText(GetErrorTextUtf8(3001415), {capacity})));
}

void UIMail::SetMailPointNum(int32_t points) {
    CEGUI::Window* window = ui::FindWindow("mailpointnum");
    if (!window) {
        DebugPrint("warning: UIMail: no \"mailpointnum\" (pWnd)\n");
        return;
    }
    SetTextIfChanged(window, Utf8Text(std::to_string(points)));
}

// ---- The mail tip

void UIMail::SetTip(bool on) {
    m_bTip = on;
    // Switching on sets only the flag and leaves the image to Update. Switching off restores the
    // resting image here, since Update then returns before touching the button.
    if (!on)
        if (CEGUI::Window* tip = ui::FindWindow("SM/mailtipBtn")) ui::SetProperty(tip, "NormalImage", kTipOff);
}

void UIMail::Update(float) {
    if (!m_bTip) return;
    bool unread = false;
    // The store itself is searched each frame while the tip is on, so the blinking ends by itself
    // once the last unread mail is read or removed.
    for (const auto& [id, mail] : m_mapMails)
        if (!(mail->byFlags & MAIL_READ)) {
            unread = true;
            break;
        }
    if (!unread) {
        SetTip(false);
        return;
    }
    const uint32_t now = CGameControl::TickNow();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x60 it
    // is 112, which is past the limit of 101.
    if (uint32_t(now - gdwBlinkTick) < kBlinkMs) return;
    gdwBlinkTick = now;
    gbBlinkPhase = !gbBlinkPhase;
    if (CEGUI::Window* tip = ui::FindWindow("SM/mailtipBtn"))
        ui::SetProperty(tip, "NormalImage", gbBlinkPhase ? kTipOn : kTipOff);
}

// Finds the tab by its label, since the button's name is built from the text. Nothing happens when
// no such tab exists.
void UIMail::SelectTabOfText(int32_t textId) {
    CEGUI::Window* button = ui::FindWindow(TabButtonName(GetErrorText(textId)));
    if (TabRecord* tab = button ? GetTabOfButton(button) : nullptr) {
        // A copy is passed, so the call does not depend on the stored record staying in place
        // while tabs change.
        const TabRecord copy = *tab;
        SelectTab(copy);
    }
}

bool UIMail::OnMailTipClicked() {
    // The tabs must exist before SelectTabOfText looks for their buttons by name.
    AddTabPage(GetErrorText(3001401), 0, 0);
    AddTabPage(GetErrorText(3001402), 1, 1);
    Toggle();
    // With no mail stored the first tab opens, otherwise the second.
    SelectTabOfText(m_mapMails.empty() ? 3001401 : 3001402);
    return true;
}
