/*
 * Runs the friend window: five lists (friends, blacklist, slaves, master, enemies), their tabs,
 * the right-click menus and the requests they send to the server. The rows are built from the
 * records in pGameCtrl, and each cell carries the player's id. The current tab in gTab decides
 * which list GetSelectedFriendId reads, and the menu actions work on that selection, so a row must
 * be selected before its menu opens. InitFriendUI has to run first, because cells for columns that
 * do not exist are dropped. RefreshFriendWindow clears and refills the lists, and does so only
 * while the window is visible. The helpers at the end convert names and find players for other
 * panels too.
 */
#include "gameui/FriendList.h"

#include "gameui/GameUIWnd.h"
#include "gameui/LoginScreens.h"
#include "gameui/MainUI.h"
#include "gameui/MapMarkers.h"
#include "gameui/SlaveryPanel.h"
#include "gameui/SystemChat.h"
#include "panels/UIChw.h"
#include "panels/UIFriendChat.h"
#include "panels/UIFriendChatManager.h"
#include "panels/UIPet2.h"
#include "panels/UISearchList.h"
#include "panels/UIViewPet.h"
#include "panels/UIViewPlayer.h"

#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "net/NetMgr.h"
#include "shell/GameControl.h"
#include "ui/OgreCegui.h"
#include "ui/RichTextItem.h"
#include "ui/UIModule.h"
#include "world/BaseObject.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kFriendRequest = 0x24000d;
constexpr uint32_t kFriendType = 0x240007;
constexpr uint32_t kFriendDelete = 0x240009;
constexpr uint32_t kFriendSync = 0x24001b;
constexpr uint32_t kSquadInvite = 0x200001;
constexpr uint32_t kUnionInvite = 0x230038;
constexpr size_t kNameChars = 16;

const char* const kWindow = "DLG/JU";
// This array and kTabButtons are both indexed by the tab number, so their order must match the
// kTab constants and each other.
const char* const kLists[5] = {"JU/Panel/leftBK", "JU/Panel/RightBK", "DLG/SlaveryScrollPane", "DLG/SlaveryOwner",
                               "JU/Panel/Ememy"};
const char* const kTabButtons[5] = {"JU/HY", "JU/HMD", "JU/Slavery", "JU/SlaveryOwner", "JU/Enemy"};

const CEGUI::Colour kOnline(1.0f, 1.0f, 1.0f, 0.8f);
const CEGUI::Colour kOffline(1.0f, 70.0f / 255.0f, 70.0f / 255.0f, 0.8f);

// Changed in SelectFriendTab alone, which keeps it between 0 and 4; the array lookups by tab rely
// on that.
int32_t gTab = kTabFriends;
int32_t gAddSource = 0;

CEGUI::Window* Find(const char* name) {
    return ui::FindWindow(name);
}

// Null for a tab out of range, a missing window or a window that is not a multi-column list;
// callers have to test for it.
CEGUI::MultiColumnList* List(int32_t tab) {
    if (tab < 0 || tab > 4) return nullptr;
    return dynamic_cast<CEGUI::MultiColumnList*>(Find(kLists[tab]));
}

void Show(const char* name, bool visible) {
    if (CEGUI::Window* window = Find(name)) window->setVisible(visible);
}

void Enable(const char* name, bool enabled) {
    if (CEGUI::Window* window = Find(name)) window->setEnabled(enabled);
}

// Without a network object the message is dropped silently, so handlers need no test of their own.
void Send(uint32_t id, int32_t param, const void* data = nullptr, int32_t length = 0) {
    if (pNet) pNet->SendMsg(id, param, data, length);
}

CEGUI::String Cell(const std::string& utf8) {
    return ui::Utf8String(utf8.c_str());
}

void SetCell(CEGUI::MultiColumnList* list, uint32_t column, uint32_t row, const CEGUI::String& text, int32_t id,
             const CEGUI::Colour& colour, int rowNumber) {
    // Leaving before the item is created means there is nothing to free. Once set, the item
    // belongs to the list, which deletes it when the list is reset.
    if (column >= list->getColumnCount()) return;
    // The id goes into each cell of the row, so GetSelectedFriendId can read it from whichever
    // cell comes back as the first selected one.
    auto* item = new FriendListItem(text, id, CEGUI::uint(rowNumber));
    item->setTextColours(colour);
    list->setItem(item, column, row);
}

struct ColumnSpec {
    int32_t textId;
    float width;
};

void SetColumns(CEGUI::MultiColumnList* list, std::initializer_list<ColumnSpec> columns) {
    if (!list) return;
    list->resetList();
    // Removing column 0 until none is left avoids shifting indices and lets the function run again
    // on a list that already has columns.
    while (list->getColumnCount() > 0)
        list->removeColumn(0);
    CEGUI::uint id = 0;
    for (const ColumnSpec& column : columns)
        list->addColumn(GetErrorText(column.textId), id++, CEGUI::UDim(0, column.width));
    list->setUserColumnSizingEnabled(false);
    list->setUserColumnDraggingEnabled(false);
    // Without user sorting the rows keep the order in which they were added, which is what holds
    // online players above offline ones.
    list->setUserSortControlEnabled(false);
    list->setSelectionMode(CEGUI::MultiColumnList::RowSingle);
    ui::InstallListItemHooks(list);
}

void InitFriendLists() {
    // These three tabs share one set of columns because FillFriendList fills them all. The order
    // here must match the column numbers in the fill functions: name, level, job, price, map.
    for (int32_t tab : {kTabFriends, kTabBlacklist, kTabEnemies})
        SetColumns(List(tab), {{3000804, 100}, {3000806, 50}, {3000805, 50}, {3000824, 100}, {3000825, 100}});
    // Four columns for FillSlaveRow and three for FillMasterRow, in the order those functions
    // write them.
    SetColumns(List(kTabSlaves), {{3000804, 100}, {3001505, 100}, {3000824, 100}, {3001504, 100}});
    SetColumns(List(kTabMaster), {{3000804, 100}, {3001505, 100}, {3000824, 100}});
}

void ClearFriendLists() {
    for (int32_t tab = 0; tab < 5; ++tab)
        if (CEGUI::MultiColumnList* list = List(tab)) list->resetList();
}

std::string RecordName(const FriendRecord& record) {
    return FieldUtf8(record.szName, sizeof record.szName);
}

void FillSlaveRow(CEGUI::MultiColumnList* list, const FriendRecord& record, const CEGUI::Colour& colour, int row) {
    // The grid index from addRow says where the cells go; the parameter row is a separate running
    // number handed to the items.
    const uint32_t at = list->addRow();
    SetCell(list, 0, at, Cell(RecordName(record)), record.nId, colour, row);
    SetCell(list, 1, at, Cell(FieldUtf8(record.szNickname, sizeof record.szNickname)), record.nId, colour, row);
    SetCell(list, 2, at, Cell(std::to_string(record.nPrice)), record.nId, colour, row);
    std::string title, content;
    // A failed lookup may leave something in title, so it is cleared and the cell stays empty.
    if (!ReadCommunionText(record.nSlaveCommunion, title, content)) title.clear();
    SetCell(list, 3, at, Cell(title), record.nId, colour, row);
}

void FillMasterRow(CEGUI::MultiColumnList* list, const FriendRecord& record) {
    // The master list has at most one row, so the colour is chosen here instead of by
    // FillByOnline, and the row number is a fixed 0.
    const CEGUI::Colour& colour = record.byOnline ? kOnline : kOffline;
    const uint32_t at = list->addRow();
    SetCell(list, 0, at, Cell(RecordName(record)), record.nId, colour, 0);
    SetCell(list, 1, at, Cell(FieldUtf8(record.szNickname, sizeof record.szNickname)), record.nId, colour, 0);
    SetCell(list, 2, at, Cell(std::to_string(record.nPrice)), record.nId, colour, 0);
}

// Online records first, then offline ones, of those that pass.
template <typename Pass, typename Fill> void FillByOnline(CEGUI::MultiColumnList* list, Pass pass, Fill fill) {
    if (!list || !pGameCtrl) return;
    // The number runs on through both passes: with A and C online and B offline, the rows are A 0,
    // C 1, B 2. Within a pass the order of m_vecFriends is kept.
    int row = 0;
    for (bool online : {true, false})
        for (const FriendRecord& record : pGameCtrl->m_vecFriends)
            if (pass(record) && (record.byOnline != 0) == online)
                fill(list, record, online ? kOnline : kOffline, row++);
}

// Adds rows without removing old ones, so ClearFriendLists must come first or the players appear
// twice. byFriendType is a set of bits, and one record can therefore stand in several lists.
void RefreshFriendLists() {
    if (!pGameCtrl) return;
    FillByOnline(
        List(kTabFriends), [](const FriendRecord& r) { return (r.byFriendType & FRIEND_NORMAL) != 0; }, FillFriendList);
    // The blacklist ignores the online state: its rows keep the order of the records and all take
    // the offline colour.
    if (CEGUI::MultiColumnList* blacklist = List(kTabBlacklist)) {
        int row = 0;
        for (const FriendRecord& record : pGameCtrl->m_vecFriends)
            if (record.byFriendType & FRIEND_BLACKLIST) FillFriendList(blacklist, record, kOffline, row++);
    }
    FillByOnline(
        List(kTabEnemies), [](const FriendRecord& r) { return (r.byFriendType & FRIEND_ENEMY) != 0; }, FillFriendList);
    // With an unknown own id of 0, the records without a master (nMasterId 0) would all pass as
    // slaves; the test for 0 in the filter prevents that.
    const int32_t me = MyPlayerId();
    FillByOnline(
        List(kTabSlaves), [me](const FriendRecord& r) { return me != 0 && r.nMasterId == me; }, FillSlaveRow);
    const int32_t master = pGameCtrl->m_stFriendSelf.nMasterId;
    FriendRecord* record = nullptr;
    // An id below 1 means there is no master; record then stays null and the list stays empty.
    if (master >= 1) pGameCtrl->GetFriendInfo(master, &record);
    if (CEGUI::MultiColumnList* list = List(kTabMaster); list && record) FillMasterRow(list, *record);
}

bool IsWindowPresent() {
    return Find(kWindow) != nullptr;
}

// The close callback that ToggleFriendWindow hands to UIModuleManager. The 1 forces hiding, so a
// call on a closed window does not open it.
void CloseFriendWindow() {
    if (gpGameUIWnd) gpGameUIWnd->ToggleFriendWindow(1);
}

// GetFriendName gives the raw field bytes; they are converted to UTF-8 here. An empty string means
// that no record has this id.
std::string SelectedName(int32_t id) {
    const char* name = GetFriendName(id);
    return name ? FieldUtf8(name, kNameChars) : std::string();
}

// ---- Event handlers

bool OnToggleClicked(const CEGUI::EventArgs&) {
    // Bound both to the button that opens the window and to the window's own close button, which
    // is why it toggles.
    if (!Find(kLists[kTabFriends]) || !Find(kLists[kTabBlacklist]) || !gpGameUIWnd) return false;
    gpGameUIWnd->m_bDeselectArmed = 0;
    gpGameUIWnd->ToggleFriendWindow(0);
    HideAllPopupMenus();
    return true;
}

// A subscriber takes a plain function without extra data, so the tab is fixed as a template
// argument, one function per button. OnAddClicked does the same with its source number.
template <int32_t Tab> bool OnTabClicked(const CEGUI::EventArgs&) {
    SelectFriendTab(Tab);
    return true;
}

template <int32_t Source> bool OnAddClicked(const CEGUI::EventArgs&) {
    AddFriendFrom(Source);
    return true;
}

void OnDeleteAnswered(int32_t result, CEGUI::Window*, void*) {
    DebugPrint(">>>>>>>>>Start Delete Your Friend!\n");
    SH_ASSERT(pNet);
    SH_ASSERT(pGameCtrl);
    const int32_t id = GetSelectedFriendId();
    // Result 0 is the answer that goes ahead; any other result, or a selection that is gone, sends
    // nothing.
    if (id == 0 || result != 0) return;
    Send(kFriendDelete, id);
    DebugPrint(">>>>>>>>>Finished Delete Your Friend!\n");
}

bool OnDeleteClicked(const CEGUI::EventArgs&) {
    const int32_t id = GetSelectedFriendId();
    if (id == 0 || !gpGUI) return true;
    SH_ASSERT(pNet);
    const std::string text = FormatText(GetErrorTextUtf8(3000817), {SelectedName(id)});
    gpGUI->ShowCommonDialog(Cell(text), GetErrorText(3000803), &OnDeleteAnswered, true, true, nullptr, false);
    return true;
}

void OnBlacklistAnswered(int32_t result, CEGUI::Window*, void*) {
    const int32_t id = GetSelectedFriendId();
    if (result != 0 || id == 0) return;
    // The new type travels as a four-byte payload and the player's id as the message parameter;
    // AddFriendFrom uses the same form to turn an entry back into a normal friend.
    const int32_t type = FRIEND_BLACKLIST;
    Send(kFriendType, id, &type, int32_t(sizeof type));
}

bool OnBlacklistClicked(const CEGUI::EventArgs&) {
    const int32_t id = GetSelectedFriendId();
    if (id == 0 || !gpGUI) return true;
    SH_ASSERT(pNet);
    // The menu that holds this entry is closed before the dialog opens, so it does not stay on top
    // beside the question.
    HideFriendPopups();
    const std::string text = FormatText(GetErrorTextUtf8(3000818), {SelectedName(id)});
    gpGUI->ShowCommonDialog(Cell(text), GetErrorText(3000802), &OnBlacklistAnswered, true, false, nullptr, false);
    return true;
}

bool OnSearchListClicked(const CEGUI::EventArgs&) {
    gUISearchList.Toggle();
    return true;
}

// The view entries of the friend and slave menus. The local player views his own character window or pet panel;
// anyone else is asked for through the inspect panel.
bool OnViewClicked(const CEGUI::EventArgs& args, bool pet) {
    const int32_t id = GetSelectedFriendId();
    DebugPrint("%s\n", static_cast<const CEGUI::WindowEventArgs&>(args).window->getName().c_str());
    if (id == 0) return false;
    if (pet) {
        // The own pet panel shows; a friend's pet is inspected.
        if (id == MyPlayerId())
            gUIPet2.Show();
        else
            UIViewPet::RequestView(id);
    } else if (id == MyPlayerId()) {
        if (gpGameUIWnd) gpGameUIWnd->ToggleCharacterWindow(0);
        return false;
    } else {
        UIViewPlayer::RequestView(id);
    }
    HideAllPopupMenus();
    return false;
}

// The two menu entries differ in the pet flag alone; these wrappers supply it, since the
// subscriber cannot.
bool OnViewPlayer(const CEGUI::EventArgs& args) {
    return OnViewClicked(args, false);
}

bool OnViewPet(const CEGUI::EventArgs& args) {
    return OnViewClicked(args, true);
}

bool OnInviteToTeam(const CEGUI::EventArgs&) {
    Send(kSquadInvite, GetSelectedFriendId());
    HideAllPopupMenus();
    return true;
}

bool OnInviteToGuild(const CEGUI::EventArgs&) {
    Send(kUnionInvite, GetSelectedFriendId());
    HideAllPopupMenus();
    return true;
}

bool OnWhisper(const CEGUI::EventArgs&) {
    const int32_t id = GetSelectedFriendId();
    if (id != 0) SetWhisperTarget(id, Cell(SelectedName(id)));
    HideAllPopupMenus();
    return true;
}

// Opens the friend's window bound, titled and unrolled; nothing when all windows are taken.
void OpenFriendChat(int32_t id, const std::string& name) {
    UIFriendChat* window = gUIFriendChatManager.OpenChat(id);
    if (!window) return;
    gUIFriendChatManager.Bind(id, window);
    // The cast makes CEGUI decode the bytes as UTF-8. Given a plain char pointer it would take
    // each byte as one character and garble names outside ASCII.
    window->SetTitle(CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(name.c_str())));
    window->SetRollup(true, true);
}

bool OnPrivateChat(const CEGUI::EventArgs&) {
    const int32_t id = GetSelectedFriendId();
    if (id != 0) OpenFriendChat(id, SelectedName(id));
    HideAllPopupMenus();
    return true;
}

bool OnWindowClicked(const CEGUI::EventArgs& args) {
    // A left click in the window dismisses an open menu. Returning false leaves the click
    // unhandled, so that it can still reach others.
    if (static_cast<const CEGUI::MouseEventArgs&>(args).button == CEGUI::LeftButton) HideFriendPopups();
    return false;
}

// The list selects on the left button only: a right click selects the row under the pointer itself, so that the
// menu it opens is about that row.
void SelectRowAt(CEGUI::MultiColumnList* list, const CEGUI::Vector2f& screen) {
    if (!list) return;
    const CEGUI::Vector2f local = CEGUI::CoordConverter::screenToWindow(*list, screen);
    const CEGUI::Rectf area = list->getListRenderArea();
    // A click on the header or the scroll bar below the rows lies outside the render area and
    // leaves the selection as it is.
    if (local.d_y < area.top() || local.d_y >= area.bottom()) return;
    // y becomes the distance from the top of the first row, with the scrolled-off part included.
    // With rows 20 high, a scroll position of 30 and the pointer 15 below the top, y starts at 45
    // and goes 25, 5, -15: the third row, index 2, is hit.
    float y = local.d_y - area.top() + list->getVertScrollbar()->getScrollPosition();
    for (CEGUI::uint row = 0; row < list->getRowCount(); ++row) {
        y -= list->getHighestRowItemHeight(row);
        if (y >= 0) continue;
        list->clearAllSelections();
        list->setItemSelectState(CEGUI::MCLGridRef(row, 0), true);
        return;
    }
}

bool OnListClicked(const CEGUI::EventArgs& args) {
    const auto& mouse = static_cast<const CEGUI::MouseEventArgs&>(args);
    if (mouse.button != CEGUI::RightButton) return false;
    // Selecting comes before the menu, because ShowFriendPopup and the entries work on the
    // selected row and not on the pointer. The position is in screen coordinates.
    SelectRowAt(dynamic_cast<CEGUI::MultiColumnList*>(mouse.window), mouse.position);
    if (GetSelectedFriendId() != 0) ShowFriendPopup(mouse.position);
    return false;
}

void ShowPopupFromItem(int32_t x, int32_t y) {
    ShowFriendPopup(CEGUI::Vector2f(float(x), float(y)));
}

void SubscribeClicked(const char* name, bool (*handler)(const CEGUI::EventArgs&)) {
    SubscribeWindowClicked(name, CEGUI::Event::Subscriber(handler));
}

} // namespace

// ---- Window

bool CGameUIWnd::ToggleFriendWindow(int32_t forceHide) {
    CEGUI::Window* window = Find(kWindow);
    if (!window) return false;
    // A non-zero forceHide closes the window even when it is already hidden, so this branch must
    // be harmless to repeat.
    if (forceHide || window->isVisible()) {
        window->hide();
        window->setAlwaysOnTop(false);
        UIModuleManager::RemoveWindow(window);
        return true;
    }
    window->setAlwaysOnTop(true);
    // The window has to be visible before RefreshFriendWindow, which skips the lists of a hidden
    // one. The lists are filled at once from the records at hand, without waiting for an answer to
    // the sync request.
    window->show();
    UIModuleManager::PushWindow(window, &CloseFriendWindow);
    Send(kFriendSync, 0);
    RefreshFriendWindow();
    return true;
}

bool InitFriendUI() {
    CEGUI::Window* window = Find(kWindow);
    if (!window) return false;
    // Columns first: SetCell drops cells for columns that do not exist, so lists filled before
    // this would have empty rows.
    InitFriendLists();
    SubscribeClicked("BTN/SYS/JY", &OnToggleClicked);
    SubscribeCloseClicked(window, CEGUI::Event::Subscriber(&OnToggleClicked));
    SubscribeClicked(kTabButtons[kTabFriends], &OnTabClicked<kTabFriends>);
    SubscribeClicked(kTabButtons[kTabBlacklist], &OnTabClicked<kTabBlacklist>);
    SubscribeClicked(kTabButtons[kTabSlaves], &OnTabClicked<kTabSlaves>);
    SubscribeClicked(kTabButtons[kTabMaster], &OnTabClicked<kTabMaster>);
    SubscribeClicked(kTabButtons[kTabEnemies], &OnTabClicked<kTabEnemies>);
    // The template number is the source that AddFriendFrom switches on: 1 the name box, 2 the id
    // box, 3 and 4 the player menus, 5 the friend menu.
    SubscribeClicked("JU/JHY/JY", &OnAddClicked<1>);
    SubscribeClicked("JU/JHY/JY1", &OnAddClicked<2>);
    SubscribeClicked("JU/SCHY", &OnDeleteClicked);
    SubscribeClicked("JU/SXWJ", &OnSearchListClicked);
    SubscribeClicked("MaI/JWHY", &OnAddClicked<3>);
    SubscribeClicked("DZ/JWHY", &OnAddClicked<4>);
    SubscribeClicked("Fri/JWHY", &OnAddClicked<5>);
    for (const char* name : {"Fri/CK", "Sla/CK"})
        SubscribeClicked(name, &OnViewPlayer);
    for (const char* name : {"Fri/CKPET", "Sla/CKPET"})
        SubscribeClicked(name, &OnViewPet);
    SubscribeClicked("Fri/ZD", &OnInviteToTeam);
    for (const char* name : {"Fri/MY", "Sla/my"})
        SubscribeClicked(name, &OnWhisper);
    SubscribeClicked("Fri/MY1", &OnPrivateChat);
    SubscribeClicked("Fri/HMD", &OnBlacklistClicked);
    SubscribeClicked("Fri/YQRH", &OnInviteToGuild);
    SubscribeMouseClick(window, CEGUI::Event::Subscriber(&OnWindowClicked));
    for (int32_t tab = 0; tab < 5; ++tab)
        SubscribeMouseClick(List(tab), CEGUI::Event::Subscriber(&OnListClicked));
    InitSlaveryPanel();
    // Lets rich text items open the friend menu without knowing this window; ShowPopupFromItem
    // turns the two integers into a position.
    GetRichTextServices().showFriendPopup = &ShowPopupFromItem;
    HideFriendPopups();
    SelectFriendTab(kTabFriends);
    window->hide();
    return true;
}

// Clearing the lists also drops the selection, so a handler that still needs the selected id must
// read it before calling this.
void RefreshFriendWindow() {
    CEGUI::Window* window = Find(kWindow);
    if (window && window->isVisible()) {
        ClearFriendLists();
        RefreshFriendLists();
    }
    // The gUIChw panel is refreshed on its own condition, even when the friend window is closed.
    if (gUIChw.IsVisible()) gUIChw.OnBeforeShow();
}

// Empties the rows alone; the records in pGameCtrl stay, and the next refresh shows them again.
bool ResetFriendData() {
    if (!Find(kLists[kTabFriends])) return false;
    ClearFriendLists();
    return true;
}

// Gives 0 when nothing is selected, and callers treat 0 as "no player". A missing list is reported
// as an assertion, while a missing selection is normal.
int32_t GetSelectedFriendId() {
    CEGUI::MultiColumnList* list = List(gTab);
    if (!list) {
        pErrorReporter->ReportAssert("pWnd", __FILE__, __LINE__, true);
        return 0;
    }
    auto* item = dynamic_cast<FriendListItem*>(list->getFirstSelectedItem());
    return item ? int32_t(item->GetPlayerData()) : 0;
}

const char* GetFriendName(int32_t id) {
    // A full name field has no terminator: the name is handed out from a terminated copy.
    static char name[18];
    FriendRecord* record = nullptr;
    if (pGameCtrl) pGameCtrl->GetFriendInfo(id, &record);
    if (!record) return nullptr;
    // The buffer is shared by all calls, so the result holds until the next one and must be copied
    // to be kept. Its 18 bytes leave room for a field of up to 17 and the terminator; a wider
    // szName needs a wider buffer.
    std::memcpy(name, record->szName, sizeof record->szName);
    name[sizeof record->szName] = '\0';
    return name;
}

void FillFriendList(CEGUI::MultiColumnList* list, const FriendRecord& record, const CEGUI::Colour& colour, int row) {
    if (!list) return;
    const uint32_t at = list->addRow();
    SetCell(list, 0, at, Cell(RecordName(record)), record.nId, colour, row);
    SetCell(list, 1, at, Cell(std::to_string(record.cLevel)), record.nId, colour, row);
    SetCell(list, 2, at, Cell(GetJobName(record.cJob)), record.nId, colour, row);
    SetCell(list, 3, at, Cell(std::to_string(record.nPrice)), record.nId, colour, row);
    std::string map;
    if (record.nMapIndex > 0) {
        GetMapNameByIndex(record.nMapIndex, map);
        map += "(" + std::to_string(record.nLine) + GetErrorTextUtf8(3000828) + ")";
    }
    SetCell(list, 4, at, Cell(map), record.nId, colour, row);
}

void SelectFriendTab(int32_t tab) {
    if (tab < 0 || tab > 4) return;
    // One list is shown at a time, and its tab button is disabled while the other four are
    // enabled. A tab out of range has already returned, so the old one stays.
    for (int32_t other = 0; other < 5; ++other) {
        Show(kLists[other], other == tab);
        Enable(kTabButtons[other], other != tab);
    }
    gTab = tab;
}

int32_t GetFriendTab() {
    return gTab;
}

namespace {

// The shown entries stand one under the other from the top and the menu ends below the last: an entry hidden for
// this tab leaves no blank row.
void StackMenuEntries(CEGUI::Window* menu) {
    constexpr float kGap = 2.0f;
    float y = kGap;
    for (size_t i = 0; i < menu->getChildCount(); ++i) {
        CEGUI::Window* entry = menu->getChildAtIdx(i);
        // Parts that CEGUI creates itself are not entries and keep their place. isVisible looks at
        // the entry's own flag, so the stacking works while the menu itself is still hidden.
        if (entry->isAutoWindow() || !entry->isVisible()) continue;
        entry->setYPosition(CEGUI::UDim(0, y));
        // With three visible entries 20 high, they stand at 2, 24 and 46 and the menu becomes 68
        // high.
        y += entry->getPixelSize().d_height + kGap;
    }
    menu->setHeight(CEGUI::UDim(0, y));
}

} // namespace

void ShowFriendPopup(const CEGUI::Vector2f& position) {
    CEGUI::Window* menu = nullptr;
    // Three tabs share one menu and two share the other, and the entries keep their flags between
    // openings. Each case therefore has to set again what another case of the same menu changes.
    switch (gTab) {
    case kTabFriends:
        for (const char* name : {"Fri/CK", "Fri/CKPET", "Fri/HMD", "Fri/BUY"})
            Show(name, true);
        Show("Fri/JWHY", false);
        // Undoes the disabling done for the enemies tab, which uses the same entry.
        Enable("Fri/HMD", true);
        Enable("Fri/JWHY", true);
        EnableIfGuildOfficer("Fri/YQRH");
        menu = Find("Fri/POPUP");
        break;
    case kTabBlacklist:
        for (const char* name : {"Fri/CK", "Fri/CKPET", "Fri/JWHY", "Fri/BUY"})
            Show(name, true);
        Show("Fri/HMD", false);
        Enable("Fri/HMD", true);
        Enable("Fri/JWHY", true);
        menu = Find("Fri/POPUP");
        break;
    case kTabEnemies:
        for (const char* name : {"Fri/CK", "Fri/CKPET", "Fri/JWHY"})
            Show(name, true);
        Show("Fri/HMD", false);
        Show("Fri/BUY", false);
        Enable("Fri/HMD", false);
        menu = Find("Fri/POPUP");
        break;
    case kTabSlaves:
        Show("Sla/xgnc", true);
        Show("Sla/sf", true);
        Show("Sla/ss", false);
        menu = Find("Sla/POPUP");
        break;
    case kTabMaster:
        Show("Sla/ss", true);
        Show("Sla/xgnc", false);
        Show("Sla/sf", false);
        menu = Find("Sla/POPUP");
        break;
    default:
        return;
    }
    if (!menu) return;
    // Runs after the entries are switched, because it measures the visible ones.
    StackMenuEntries(menu);
    menu->setAlwaysOnTop(true);
    menu->setPosition(CEGUI::UVector2(CEGUI::UDim(0, position.d_x), CEGUI::UDim(0, position.d_y)));
    menu->show();
    // Activating brings the menu in front of the friend window, which is on top too; a hidden window is not activated.
    menu->activate();
}

void HideFriendPopups() {
    // Both menus are hidden whatever the tab, since the tab may have changed after a menu was
    // opened.
    Show("Fri/POPUP", false);
    Show("Sla/POPUP", false);
}

void AddFriendFrom(int32_t source) {
    gAddSource = source;
    HideAllPopupMenus();
    switch (source) {
    case 1: {
        CEGUI::Window* box = Find("EDT/CZK");
        if (!box || box->getText().empty()) return;
        // The message has a fixed length of 17 bytes. The zero fill pads a short name and
        // terminates one of the full 16; the copy relies on the cut to stay within kNameChars
        // bytes.
        char field[17] = {};
        const std::string name = CutCodePageName(ui::ToCodePage(box->getText()), kNameChars);
        std::memcpy(field, name.data(), name.size());
        Send(kFriendRequest, 0, field, int32_t(sizeof field));
        box->setText("");
        return;
    }
    case 2: {
        CEGUI::Window* box = Find("EDT/CZK1");
        if (!box) return;
        const std::string text = box->getText().c_str();
        char* end = nullptr;
        const long id = std::strtol(text.c_str(), &end, 10);
        // strtol must use up the whole text and give a positive number: "123" is sent, "12a" stops
        // at the "a" and is not. The box is emptied in either case.
        if (!text.empty() && end && *end == '\0' && id > 0 && id <= INT32_MAX) Send(kFriendRequest, int32_t(id));
        box->setText("");
        return;
    }
    case 3:
    case 4: {
        int32_t id = 0;
        CGameUIWnd::GetPopupMenuTarget(id);
        if (id != 0) Send(kFriendRequest, id);
        return;
    }
    case 5: {
        const int32_t id = GetSelectedFriendId();
        // On these two tabs the player already has a record, so its type is changed; from the
        // other tabs a new friend request is sent. The id is read beforehand because the refresh
        // drops the selection.
        if (gTab == kTabBlacklist || gTab == kTabEnemies) {
            DebugPrint("AddToNormalFriend %d\n", id);
            const int32_t type = FRIEND_NORMAL;
            Send(kFriendType, id, &type, int32_t(sizeof type));
            RefreshFriendWindow();
            HideAllPopupMenus();
        } else if (id != 0) {
            Send(kFriendRequest, id);
        }
        return;
    }
    default:
        return;
    }
}

// ---- Texts

std::string FieldUtf8(const char* field, size_t size) {
    if (!field) return std::string();
    // A full field has no terminator, so strnlen stops at size, and the std::string copy supplies
    // the terminator needed by the conversion, which gets -1 instead of a length.
    const std::string bytes(field, strnlen(field, size));
    const char* converted = CodePageToUtf8(bytes.c_str(), -1, nullptr);
    return converted ? converted : "";
}

CPlayer* FindScenePlayer(int32_t playerId) {
    if (!pObjectMgr) return nullptr;
    const ObjectRef ref{1, playerId};
    std::weak_ptr<CBaseObject> found;
    pObjectMgr->GetObjectByID(&ref, found);
    // Null when the player is not in the scene or the object is of another class. The lock ends
    // with this line, so the pointer owns nothing: use it at once and do not store it.
    return dynamic_cast<CPlayer*>(found.lock().get());
}

int32_t MyPlayerId() {
    // The object in the scene comes first; before it exists, the role chosen at login gives the
    // id. With neither the result is 0, which callers must not take for a player.
    if (pObjectMgr)
        if (auto me = pObjectMgr->GetMe()) return me->GetID();
    const RoleRecord* role = pGameCtrl ? pGameCtrl->GetSelectedRole() : nullptr;
    return role ? role->nId : 0;
}

std::string MyPlayerName() {
    const RoleRecord* role = pGameCtrl ? pGameCtrl->GetSelectedRole() : nullptr;
    // The bytes are returned as stored, bounded by the field size but not converted to UTF-8,
    // unlike those from FieldUtf8.
    return role ? std::string(role->szName, strnlen(role->szName, sizeof role->szName)) : std::string();
}

void AddFriendChatText(int32_t textId, std::initializer_list<TextArg> args, size_t limit) {
    int type = 1, pos = 1;
    std::string format;
    // The lookup supplies the format and where the message goes; type and pos start at 1. Note the
    // order: LookupText takes type before pos, AddChatMessage pos before type. The cut comes after
    // the arguments are filled in, so the limit covers the finished text.
    CUtility::LookupText(textId, type, pos, format);
    AddChatMessage(CutUtf8(FormatText(format, args), limit), pos, type);
}
