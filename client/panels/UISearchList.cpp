/*
 * Fills a list widget with one row per non-null player record and turns the selected row into a
 * request to the server or a whisper target. Each cell keeps the record's id as its user data, so
 * the menu handlers need nothing but the selection to know whom they act on. Names are held in GBK
 * in the records and become UTF-8 on their way into the widgets. The columns have to exist before
 * rows are added, and the rows are a snapshot taken when the panel opens.
 */
#include "panels/UISearchList.h"

#include "panels/PanelServices.h"

#include "core/TextConv.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "ui/RichTextItem.h"

#include <CEGUI/CEGUI.h>

#include <cstring>

UISearchList gUISearchList;

namespace {

constexpr const char* kPopup = "Search/POPUP";
constexpr int32_t kColumns = 4;
// The order must match the cells built in AddRow: name, level, job, state.
constexpr int32_t kHeaderTexts[kColumns] = {3000804, 3000806, 3000805, 3000807};
constexpr float kWidths[kColumns] = {100, 50, 50, 50};
// Offsets in the record's bytes after the id.
constexpr size_t kName = 0, kLevel = 17, kStatus = 18, kJob = 140;

// A conversion that yields null becomes an empty string, so the widget text is never built from a
// null pointer.
CEGUI::String Utf8OfGbk(const std::string& gbk) {
    const char* converted = CodePageToUtf8(gbk.c_str(), -1, nullptr);
    return ui::Utf8String(converted ? converted : "");
}

} // namespace

bool UISearchList::OnCreate() {
    SetupList();
    // A button missing from the layout is skipped and the remaining ones still get their handlers.
    auto subscribe = [this](const char* name, bool (UISearchList::*handler)(const CEGUI::EventArgs&)) {
        if (CEGUI::Window* button = ui::FindWindow(name))
            ui::SubscribeEventIfAbsent(button, CEGUI::PushButton::EventClicked,
                                       CEGUI::Event::Subscriber(handler, this));
    };
    subscribe("Search/JYi", &UISearchList::OnTradeClicked);
    subscribe("Search/JWHY", &UISearchList::OnFriendClicked);
    subscribe("Search/ZD", &UISearchList::OnTeamClicked);
    subscribe("Search/MY", &UISearchList::OnWhisperClicked);
    HidePopup();
    return true;
}

void UISearchList::AddColumns() {
    CEGUI::MultiColumnList* list = GetList();
    // Columns go in only while the list has none, so a second call does not double them.
    if (!list || list->getColumnCount() != 0) return;
    for (int32_t c = 0; c < kColumns; ++c)
        list->addColumn(GetErrorText(kHeaderTexts[c]), CEGUI::uint(c), CEGUI::UDim(0.0f, kWidths[c]));
}

CEGUI::MultiColumnList* UISearchList::GetList() {
    return dynamic_cast<CEGUI::MultiColumnList*>(ui::FindWindow("SearchList/List"));
}

void UISearchList::HidePopup() {
    if (CEGUI::Window* popup = ui::FindWindow(kPopup)) popup->hide();
}

void UISearchList::ShowPopup(const CEGUI::UVector2& position) {
    CEGUI::Window* popup = ui::FindWindow(kPopup);
    if (!popup) return;
    popup->setAlwaysOnTop(true);
    popup->setPosition(position);
    popup->show();
    // Activating brings the menu in front of the list's panel, which is on top too.
    popup->activate();
}

std::string UISearchList::RecordName(const sql_load_char_list_t& record) {
    const char* field = reinterpret_cast<const char*>(record.byData + kName);
    // A name that fills all 17 bytes has no terminator, and the byte after it is the level at
    // offset 17. The bounded length keeps the read inside the field.
    return std::string(field, strnlen(field, kNameField));
}

void UISearchList::AddRow(const sql_load_char_list_t& record, uint32_t row) {
    CEGUI::MultiColumnList* list = GetList();
    if (!list) return;
    const CEGUI::String cells[kColumns] = {Utf8OfGbk(RecordName(record)),
                                           CEGUI::PropertyHelper<int>::toString(record.byData[kLevel]),
                                           ui::Utf8String(GetJobName(record.byData[kJob])),
                                           GetErrorText(int8_t(record.byData[kStatus]) != 0 ? 3000808 : 3000809)};
    const CEGUI::uint at = list->addRow();
    for (int32_t c = 0; c < kColumns; ++c) {
        auto* item = new FriendListItem(cells[c], intptr_t(record.nId), row);
        // Every cell of the row carries the id, so it does not matter which column's cell the list
        // reports as selected.
        item->setUserData(reinterpret_cast<void*>(intptr_t(record.nId)));
        item->setTextColours(CEGUI::Colour(1.0f, 1.0f, 1.0f, 0.8f));
        list->setItem(item, CEGUI::uint(c), at);
    }
}

void UISearchList::OnBeforeShow() {
    CEGUI::MultiColumnList* list = GetList();
    if (!list) return;
    // Clears the rows but keeps the columns. This comes before the controller check, so without a
    // controller the list opens empty.
    list->resetList();
    if (!pGameCtrl) return;
    // Counts just the records that exist, so the row numbers given to the items have no gaps: with
    // the second of three records null, the rows are 0 and 1.
    uint32_t row = 0;
    for (const auto& [id, record] : pGameCtrl->m_mapPlayerInfo)
        if (record) AddRow(*record, row++);
}

std::string UISearchList::FindPlayerName(int32_t playerId) {
    if (!pGameCtrl) return {};
    // The match is on the id inside the record, not on the map's key, hence the walk through the
    // whole map.
    for (const auto& [id, record] : pGameCtrl->m_mapPlayerInfo)
        if (record && record->nId == playerId) return RecordName(*record);
    return {};
}

int32_t UISearchList::GetSelectedId() const {
    // GetList is a non-const virtual, so the cast is what lets this const query use it.
    auto* list = const_cast<UISearchList*>(this)->GetList();
    CEGUI::ListboxItem* item = list ? list->getFirstSelectedItem() : nullptr;
    return item ? int32_t(reinterpret_cast<intptr_t>(item->getUserData())) : 0;
}

void UISearchList::SendAction(uint32_t request) {
    const int32_t id = GetSelectedId();
    if (id != 0 && pNet) pNet->SendMsg(request, id, nullptr, 0);
    // The menu closes even when there was no selection and nothing was sent.
    HidePopup();
}

bool UISearchList::OnTradeClicked(const CEGUI::EventArgs&) {
    SendAction(kTradeRequest);
    return true;
}

bool UISearchList::OnFriendClicked(const CEGUI::EventArgs&) {
    SendAction(kFriendRequest);
    return true;
}

bool UISearchList::OnTeamClicked(const CEGUI::EventArgs&) {
    SendAction(kTeamInvite);
    return true;
}

bool UISearchList::OnWhisperClicked(const CEGUI::EventArgs&) {
    CEGUI::MultiColumnList* list = GetList();
    CEGUI::ListboxItem* item = list ? list->getFirstSelectedItem() : nullptr;
    if (item) {
        // The selected cell may lie in any column, so the name is fetched from column 0 of the
        // same row. Its text was converted when the row was built and needs no second conversion.
        const CEGUI::ListboxItem* name =
            list->getItemAtGridReference(CEGUI::MCLGridRef(list->getItemRowIndex(item), 0));
        gPanelServices.SetWhisperTarget(int32_t(reinterpret_cast<intptr_t>(item->getUserData())),
                                        name ? name->getText() : CEGUI::String());
    }
    HidePopup();
    return true;
}

int32_t SearchListSelection(CEGUI::String* name) {
    const int32_t id = int32_t(reinterpret_cast<intptr_t>(gUISearchList.GetSelectedData()));
    // The caller's string is left untouched when the id is 0. If the player's record has gone
    // since the list was filled, the id is still returned but the name is looked up as empty.
    if (id != 0 && name) *name = Utf8OfGbk(UISearchList::FindPlayerName(id));
    return id;
}
