// The guild storage: its slots (container kind 37), the guild's money paid in and taken out through the quantity
// dialog, and the history of who put in or took out what.
#include "panels/UIUnion.h"

#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "items/ItemInfo.h"
#include "items/ItemSlotManager.h"
#include "net/NetMgr.h"
#include "panels/PanelServices.h"
#include "panels/UIBag.h"
#include "panels/UISplite.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "ui/RichTextItem.h"
#include "world/ObjectManager.h"

#include <CEGUI/CEGUI.h>

#include <cstring>

namespace {

constexpr int32_t kWindowType = 34;
constexpr uint32_t MSG_C_D_UNION_ITEM_LIST = 0x230118;
constexpr uint32_t MSG_C_D_UNION_RECORD_LOD_LIST = 0x23011a;
constexpr uint32_t MSG_C_D_UNION_MONEY_ADD = 0x230114;
constexpr uint32_t MSG_C_D_UNION_MONEY_GET = 0x230115;

// The callback of the quantity dialog. The message id travels along as the value registered with
// it, so this one function serves both paying in and taking out. Without a network manager the
// amount is dropped.
void SendAmount(int32_t amount, uint32_t message) {
    if (pNet) pNet->SendMsg(message, amount, nullptr, 0);
}

// Validation and callback are set before the dialog opens, so a confirmed amount goes out under
// this question's message and not under that of an earlier one.
bool AskAmount(uint32_t message) {
    gUISplite.SetValidation(1);
    gUISplite.SetCountCallback(&SendAmount, message);
    return gUISplite.ShowWithOne();
}

// A window the layout does not have is passed over, and a click handler already present is not
// added twice.
void OnClick(const char* name, const CEGUI::Event::Subscriber& subscriber) {
    if (CEGUI::Window* window = ui::FindWindow(name))
        ui::SubscribeEventIfAbsent(window, CEGUI::PushButton::EventClicked, subscriber);
}

// Null both when the window is missing and when it is no list box, so callers must check before
// using it.
CEGUI::Listbox* HistoryList() {
    return dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("GHStorHis/LIST"));
}

#pragma pack(push, 1)
// The wire layout of one history entry, packed without gaps: 4 + 20 + 4 + 4 + 4 + 4 = 40 bytes.
// The assertion below ties it to kRecordSize, so a changed field stops the build instead of
// shifting the fields after it.
struct HistoryRecord {
    int32_t nId;
    char szName[20];
    int32_t nKind;
    int32_t nItemId;
    int32_t nCount;
    uint8_t byUnused[4];
};
#pragma pack(pop)
static_assert(sizeof(HistoryRecord) == UIGHStorHis::kRecordSize);

HistoryRecord RecordOf(const UIGHStorHis::Record& record) {
    HistoryRecord fields;
    std::memcpy(&fields, record.bytes, sizeof fields);
    return fields;
}

// The entry is a bare pointer from new, so the caller must hand it to the list at once, as both
// callers do.
CEGUI::ListboxItem* MakeItem(const UIGHStorHis::Record& record) {
    return new IdListItem(ui::Utf8String(UIGHStorHis::MakeLine(record).c_str()), CEGUI::uint(RecordOf(record).nId));
}

} // namespace

// ---- The storage

bool UIGHSto::OnCreate() {
    WndMutexRegistry::RegisterModule(this, kWindowType, m_vecExclusions);
    OnClick("GHSto/Btn/GET", CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnGetClicked(); }));
    OnClick("GHSto/Btn/HIS", CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) { return gUIGHStorHis.Toggle(); }));
    OnClick("GHSto/Btn/ADD", CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnAddClicked(); }));
    return true;
}

void UIGHSto::OnShow() {
    WndMutexRegistry::HideConflicting(m_vecExclusions);
    gUIBag.Show();
    // Only the leader can take money out, so the button is set at each opening; the leadership may
    // have changed since the last one.
    if (CEGUI::Window* get = ui::FindWindow("GHSto/Btn/GET"))
        get->setEnabled(gUIUnion.IsLeader(UIUnion::LocalPlayerId()));
    if (pNet) {
        pNet->SendMsg(MSG_C_D_UNION_ITEM_LIST, 0, nullptr, 0);
        pNet->SendMsg(MSG_C_D_UNION_RECORD_LOD_LIST, 0, nullptr, 0);
    }
    // The counts are shown at once and the interval starts here, so Update repeats them only after
    // a full interval.
    m_dwLastCountRefresh = CGameControl::TickNow();
    gItemSlotManager.ShowContainerCounts(FST_UNI_STOR);
}

void UIGHSto::Update(float) {
    if (!IsVisible()) return;
    const uint32_t now = CGameControl::TickNow();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to
    // 0x00000100 it is 512.
    if (uint32_t(now - m_dwLastCountRefresh) > UIBag::kCountRefreshMs) {
        gItemSlotManager.ShowContainerCounts(FST_UNI_STOR);
        m_dwLastCountRefresh = now;
    }
}

void UIGHSto::OnHide() {
    gPanelServices.CloseNpcTalk(0);
    gUIBag.Hide();
    gUIGHStorHis.Hide();
    // The contents are asked for again at the next opening; the display items go with the panel.
    gItemSlotManager.DestroyGuildStorageItems();
}

void UIGHSto::OnReset() {
    // The items go before their slots and the interface do (at a return to the login screen and at exit); the next
    // capacity then builds the slots anew.
    gItemSlotManager.DestroyGuildStorageItems();
    gItemSlotManager.ClearKind(FST_UNI_STOR);
    gItemSlotManager.SetGuildStorageCapacity(0);
}

// The amount is kept even without the window, and the text is set only when it differs, which
// spares a needless redraw.
void UIGHSto::SetMoney(int32_t money) {
    m_nMoney = money;
    const CEGUI::String text = CEGUI::PropertyHelper<int>::toString(money);
    if (CEGUI::Window* window = ui::FindWindow("GHSto/TEX1"); window && window->getText() != text)
        window->setText(text);
}

bool UIGHSto::OnAddClicked() {
    return AskAmount(MSG_C_D_UNION_MONEY_ADD);
}

bool UIGHSto::OnGetClicked() {
    return AskAmount(MSG_C_D_UNION_MONEY_GET);
}

// ---- The history

bool UIGHStorHis::OnCreate() {
    WndMutexRegistry::RegisterModule(this, kWindowType, m_vecExclusions);
    return true;
}

void UIGHStorHis::OnShow() {
    WndMutexRegistry::HideConflicting(m_vecExclusions);
}

// Builds "【name】: " followed by what the kind calls for: kinds 1 and 2 add a text, the item's name
// and " x" before the count, kinds 3 and 4 a text and the bare amount. Any other kind shows just
// the name and the number.
std::string UIGHStorHis::MakeLine(const Record& record) {
    const HistoryRecord fields = RecordOf(record);
    // The converted text is copied into a string at once, so the line does not depend on the
    // converter's buffer; a null result becomes an empty text.
    auto utf8 = [](const std::string& gbk) {
        const char* converted = CodePageToUtf8(gbk.c_str(), -1, nullptr);
        return std::string(converted ? converted : "");
    };
    // A name that fills all 20 bytes has no terminating NUL, so its length is bounded by the
    // field.
    std::string line = "【" + utf8(std::string(fields.szName, strnlen(fields.szName, sizeof fields.szName))) + "】: ";
    switch (fields.nKind) {
    case 1:
    case 2:
        line += GetErrorTextUtf8(fields.nKind == 1 ? 3000933 : 3000934) + " " + utf8(GetItemNameById(fields.nItemId)) +
                " x";
        break;
    case 3:
    case 4:
        line += GetErrorTextUtf8(fields.nKind == 3 ? 3000935 : 3000936) + " ";
        break;
    default:
        break;
    }
    return line + std::to_string(fields.nCount);
}

// Replaces the whole history. A null pointer or a count of zero leaves it empty; otherwise the
// caller must supply count times kRecordSize bytes. The records are kept even when the list window
// is missing.
void UIGHStorHis::SetRecords(const char* records, int32_t count) {
    m_vecRecords.clear();
    CEGUI::Listbox* list = HistoryList();
    if (list) list->resetList();
    for (int32_t i = 0; records && i < count; ++i) {
        Record record;
        std::memcpy(record.bytes, records + size_t(i) * kRecordSize, kRecordSize);
        m_vecRecords.push_back(record);
        if (list) list->addItem(MakeItem(record));
    }
}

void UIGHStorHis::AddRecord(const char* record) {
    if (!record) return;
    Record added;
    std::memcpy(added.bytes, record, kRecordSize);
    // A new record goes to the front, in the vector as in the list, so both keep the same order.
    m_vecRecords.insert(m_vecRecords.begin(), added);
    CEGUI::Listbox* list = HistoryList();
    if (!list) return;
    // An empty list has no item at index 0, and CEGUI throws when asked for one, so the first
    // entry is added plainly.
    if (list->getItemCount() == 0)
        list->addItem(MakeItem(added));
    else
        list->insertItem(MakeItem(added), list->getListboxItemFromIndex(0));
}
