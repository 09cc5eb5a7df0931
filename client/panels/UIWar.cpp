/*
 * Runs the battlefield list and the battle that may follow from it. LoadWarRows makes one row with
 * three list cells per database record; server data then enables rows, marks queues and sets the
 * duration, and the buttons send the ids packed in the selected cell. In a battle, SetWarPlayers
 * creates the participants and their markers, SetStartTime fixes the clock, and Update moves
 * markers and counts down until ClearWarPlayers ends it. Both halves share m_nDuration, which is
 * in seconds until SetStartTime turns it into milliseconds, so the queue's duration must be set
 * before the start time arrives.
 */
#include "panels/UIWar.h"

#include "core/Arith.h"
#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"
#include "ui/UIServices.h"
#include "ui/WidgetFactory.h"
#include "world/BaseObject.h"
#include "world/HeadWindows.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/SceneServices.h"

#include <CEGUI/CEGUI.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kWindowType = 21;
// The two queue messages carry the queue id as the argument after the code; the opening message
// carries 0 there.
constexpr uint32_t MSG_C_D_WAR_ADD_QUEUE = 0x290002;
constexpr uint32_t MSG_C_D_WAR_REMOVE_QUEUE = 0x290003;
constexpr uint32_t MSG_C_D_WAR_PLAYER_OPEN = 0x290004;
const char* const kList = "WAR/List";
const char* const kInfo = "DLG/WarInfo";
const CEGUI::Colour kGrey(59 / 255.0f, 59 / 255.0f, 59 / 255.0f, 0.8f);
const CEGUI::Colour kWhite(1.0f, 1.0f, 1.0f, 0.8f);
constexpr int32_t kColumnTexts[3] = {3001102, 3001107, 3001118};

// Counts on across battles, so marker names do not repeat: "Sel/Indicator0", "Sel/Indicator1" and
// so on.
uint32_t gMarkerCounter = 0;

// Created on first use and opened in OnCreate; the row loading and the description query share
// this one connection.
CDcDatabase& WarDb() {
    static CDcDatabase database;
    return database;
}

// Null when the window is absent or is no multi-column list, so callers test the result.
CEGUI::MultiColumnList* List() {
    return dynamic_cast<CEGUI::MultiColumnList*>(ui::FindWindow(kList));
}

CEGUI::String QueueMark() {
    // The check mark as the game's code page writes it.
    return ui::CodePageString("\xA1\xCC");
}

// If weak is given, it receives the local object even when that is not a CPlayer. The returned raw
// pointer holds no reference, so use it at once and do not store it.
CPlayer* LocalPlayer(std::weak_ptr<CBaseObject>* weak = nullptr) {
    if (!pObjectMgr) return nullptr;
    std::shared_ptr<CBaseObject> me = pObjectMgr->GetMe();
    if (weak) *weak = me;
    return dynamic_cast<CPlayer*>(me.get());
}

// 0 means there is no local player, so callers rule out 0 before comparing ids.
int32_t LocalPlayerId() {
    const std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    return me ? me->GetID() : 0;
}

// Side 1 has its own image; every other value gets the second one.
const char* SideImage(int32_t side) {
    return side == 1 ? "set:MainUI2 image:WarAC" : "set:MainUI2 image:WarBC";
}

void SetWindowText(const char* name, const std::string& text) {
    if (CEGUI::Window* window = ui::FindWindow(name)) SetTextIfChanged(ui::Utf8String(text.c_str()), window);
}

void SubscribeClick(const char* name, CEGUI::Event::Subscriber subscriber) {
    if (CEGUI::Window* window = ui::FindWindow(name))
        ui::SubscribeEventIfAbsent(window, CEGUI::PushButton::EventClicked, subscriber);
}

// Gives back the ids packed by LoadWarRows: the single queue in the upper 16 bits, the team queue
// in the lower 16.
uint32_t CellData(const CEGUI::ListboxItem* cell) {
    return uint32_t(reinterpret_cast<uintptr_t>(cell->getUserData()));
}

} // namespace

bool UIWar::WarRow::IsEnabled() const {
    // The first cell can speak for the row because OnSendList gives all three cells the same
    // state.
    return cells[0] && !cells[0]->isDisabled();
}

UIWar::UIWar() : UIModule("DLG/WAR") {}

UIWar::~UIWar() {
    // At exit the list may be gone already: only the cells the panel owns are freed.
    for (WarRow& row : m_vecRows)
        for (CEGUI::ListboxTextItem* cell : row.cells)
            delete cell;
}

uint32_t UIWar::NextMarkerNumber() {
    return gMarkerCounter;
}

bool UIWar::OnCreate() {
    // Checked before anything is subscribed: without the database, creation fails and no handler
    // is left behind.
    if (!WarDb().IsOpen() && !WarDb().Open("./media/warfield.dc", DC_OPEN_READONLY, true)) {
        DebugPrint("warning: warfield.dc cannot be opened; the battlefield panel stays closed\n");
        return false;
    }
    SubscribeClick("WAR/SinglePDBtn",
                   CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnSinglePDClicked(); }));
    SubscribeClick("WAR/GroupPDBtn",
                   CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnGroupPDClicked(); }));
    SubscribeClick("WAR/CancelPDBtn",
                   CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnCancelPDClicked(); }));
    SubscribeClick("SM/pvpBtn", CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return Toggle(); }));
    if (CEGUI::MultiColumnList* list = List()) {
        ui::SubscribeEventIfAbsent(
            list, CEGUI::MultiColumnList::EventSelectionChanged,
            CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnWarSelected(); }));
        // Columns are added just to a list that has none, so a second creation does not double
        // them. Their ids 0 to 2 are the column numbers used by setItem.
        if (list->getColumnCount() == 0)
            for (CEGUI::uint column = 0; column < 3; ++column)
                list->addColumn(GetErrorText(kColumnTexts[column]), column, CEGUI::UDim(0, 100));
        list->setUserColumnSizingEnabled(false);
        // Without user sorting the rows stay in the order in which OnBeforeShow adds them.
        list->setUserSortControlEnabled(false);
        list->setUserColumnDraggingEnabled(false);
    }
    LoadWarRows();
    if (CEGUI::Window* info = ui::FindWindow(kInfo)) info->hide();
    WndMutexRegistry::RegisterModule(this, kWindowType, m_vecExclusions);
    return true;
}

bool UIWar::LoadWarRows() {
    // Rows already loaded are kept, along with their colours, marks and queue modes. After
    // DestroyCells the next call reads the file again, which is why several methods call this
    // first.
    if (!m_vecRows.empty()) return true;
    CDcDatabase& database = WarDb();
    if (!database.IsOpen()) return false;
    CDcStatement statement;
    if (!database.Prepare("select id, group_id, war_name, level_limit, descript, Singletime, Squadtime from warfield",
                          statement))
        return false;
    while (statement.Step()) {
        WarRow row;
        // The getters walk the columns one after another, so their order must follow the select
        // list.
        row.id = statement.GetInt();
        row.groupId = statement.GetInt();
        row.name = statement.GetText();
        row.level = statement.GetText();
        // Steps over descript, which OnWarSelected queries when it is needed.
        statement.SkipColumn();
        row.singleTime = statement.GetInt();
        row.squadTime = statement.GetInt();
        // A cell's user data packs both ids in 16 bits each.
        if (row.id < 0 || row.id > 0xFFFF || row.groupId < 0 || row.groupId > 0xFFFF) {
            DebugPrint("warning: battlefield %d / %d does not fit the list's 16-bit ids; skipped\n", int(row.id),
                       int(row.groupId));
            continue;
        }
        const CEGUI::String texts[3] = {ui::Utf8String(row.name.c_str()), ui::Utf8String(row.level.c_str()), ""};
        // With id 5 and group 12 the value is 0x0005000C; all three cells carry it, so a click on
        // any column identifies the row.
        const uintptr_t data = uintptr_t(uint32_t(row.id) << 16 | uint32_t(row.groupId));
        for (int column = 0; column < 3; ++column) {
            // The last two arguments make the cell start disabled, until the server offers its
            // row, and keep the list from deleting it.
            auto* cell = new CEGUI::ListboxTextItem(texts[column], 0, reinterpret_cast<void*>(data), true, false);
            cell->setTextColours(kGrey);
            row.cells[column] = cell;
        }
        // WarRow has no destructor that frees cells, so the emptied local row going out of scope
        // leaves the moved pointers valid.
        m_vecRows.push_back(std::move(row));
    }
    return true;
}

void UIWar::DestroyCells() {
    if (CEGUI::MultiColumnList* list = List()) {
        try {
            // The list must let go of the cells before they are deleted below, or it would keep
            // pointers to freed memory.
            list->resetList();
        } catch (const CEGUI::Exception& e) {
            DebugPrint("warning: the battlefield list could not be emptied: %s\n", e.getMessage().c_str());
        }
    }
    for (WarRow& row : m_vecRows)
        for (CEGUI::ListboxTextItem*& cell : row.cells) {
            delete cell;
            cell = nullptr;
        }
    m_vecRows.clear();
}

void UIWar::OnBeforeShow() {
    CEGUI::MultiColumnList* list = List();
    if (!list) return;
    // Detaches the cells without deleting them. They are added again below with the colour, text
    // and enabled state they had, so the panel shows what arrived while it was closed.
    list->resetList();
    LoadWarRows();
    for (const WarRow& row : m_vecRows) {
        const CEGUI::uint index = list->addRow();
        for (CEGUI::uint column = 0; column < 3; ++column)
            list->setItem(row.cells[column], column, index);
    }
}

void UIWar::OnShow() {
    WndMutexRegistry::HideConflicting(m_vecExclusions);
    if (pNet) pNet->SendMsg(MSG_C_D_WAR_PLAYER_OPEN, 0, nullptr, 0);
}

void UIWar::RedrawList() {
    // Changing a cell through its own setters does not make the list redraw itself, so the methods
    // that do so call this afterwards.
    if (CEGUI::MultiColumnList* list = List()) list->invalidate();
}

void UIWar::OnSendList(const char* entry) {
    LoadWarRows();
    int32_t id;
    std::memcpy(&id, entry, sizeof id);
    for (WarRow& row : m_vecRows) {
        // Either queue can be offered: a row with id 3 and group 7 is enabled by 3 as well as by
        // 7. Rows that do not match are greyed and disabled again.
        const bool offered = row.id == id || row.groupId == id;
        for (CEGUI::ListboxTextItem* cell : row.cells) {
            cell->setTextColours(offered ? kWhite : kGrey);
            // A null image leaves a grey row without a highlight; the cast selects the overload
            // that takes an image pointer rather than a name.
            if (offered)
                cell->setSelectionBrushImage("GameUI2/InputBack");
            else
                cell->setSelectionBrushImage(static_cast<const CEGUI::Image*>(nullptr));
            cell->setDisabled(!offered);
        }
        if (!offered) SetDurationSeconds(row.singleTime);
    }
    RedrawList();
}

bool UIWar::HasWar(int32_t id) const {
    for (const WarRow& row : m_vecRows)
        if (row.groupId == id) return true;
    return false;
}

void UIWar::GetWarName(int32_t id, std::string& name) const {
    for (const WarRow& row : m_vecRows)
        if (row.groupId == id) {
            name = row.name;
            return;
        }
}

// Both kinds of id are compared in row order, and within a row the team queue comes first. With
// rows (id 1, group 5) and (id 5, group 9), asking for 5 gives the squad time of the first row.
int32_t UIWar::GetWarDuration(int32_t id) const {
    for (const WarRow& row : m_vecRows) {
        if (row.groupId == id) return row.squadTime;
        if (row.id == id) return row.singleTime;
    }
    return 0;
}

void UIWar::SetDurationSeconds(int32_t seconds) {
    m_nDuration = seconds;
    // Clearing the flag together with the new value lets the next SetStartTime convert it.
    m_bDurationInMs = false;
}

// Touches the first row that has id as either queue. Mode 0 takes the mark away; any other mode
// sets it and is kept for OnCancelPDClicked to tell the queues apart.
void UIWar::SetQueued(int32_t id, int32_t mode) {
    LoadWarRows();
    for (WarRow& row : m_vecRows) {
        if (row.groupId != id && row.id != id) continue;
        row.queueMode = mode;
        if (row.cells[2]) row.cells[2]->setText(mode != 0 ? QueueMark() : CEGUI::String());
        break;
    }
    // Runs even if no row matched, in which case the duration becomes 0.
    SetDurationSeconds(GetWarDuration(id));
    RedrawList();
}

// Resets marks and modes but leaves the duration alone, so a battle about to start still has it.
void UIWar::ClearQueueMarks() {
    for (WarRow& row : m_vecRows) {
        row.queueMode = 0;
        if (row.cells[2]) row.cells[2]->setText("");
    }
    RedrawList();
}

CEGUI::ListboxTextItem* UIWar::SelectedCell() const {
    CEGUI::MultiColumnList* list = List();
    return list ? dynamic_cast<CEGUI::ListboxTextItem*>(list->getFirstSelectedItem()) : nullptr;
}

bool UIWar::OnSinglePDClicked() {
    const CEGUI::ListboxTextItem* cell = SelectedCell();
    // Returning false leaves the click unhandled. Past this point it counts as handled, even when
    // nothing can be sent.
    if (!cell || cell->isDisabled()) return false;
    const uint32_t data = CellData(cell);
    if (data != 0 && pNet) pNet->SendMsg(MSG_C_D_WAR_ADD_QUEUE, int32_t(data >> 16), nullptr, 0);
    return true;
}

bool UIWar::OnGroupPDClicked() {
    const CEGUI::ListboxTextItem* cell = SelectedCell();
    if (!cell || cell->isDisabled()) return false;
    // The lower half is the team queue; 0 there means none, and nothing is sent.
    const uint32_t group = CellData(cell) & 0xFFFF;
    if (group != 0 && pNet) pNet->SendMsg(MSG_C_D_WAR_ADD_QUEUE, int32_t(group), nullptr, 0);
    return true;
}

// Unlike the two joining buttons this accepts a disabled cell, so a queue can be left after its
// row has gone grey. The mark itself stays until SetQueued or ClearQueueMarks removes it.
bool UIWar::OnCancelPDClicked() {
    const CEGUI::ListboxTextItem* cell = SelectedCell();
    if (!cell) return false;
    const uint32_t data = CellData(cell);
    const int32_t id = int32_t(data >> 16), group = int32_t(data & 0xFFFF);
    for (const WarRow& row : m_vecRows) {
        int32_t queue = 0;
        // Compares group ids rather than rows, because SetQueued marks just the first row of a
        // group. With rows (3, 7) and (4, 7) queued as team 7, selecting the second row still
        // finds the mark on the first and cancels 7.
        if (row.queueMode == 2 && row.groupId == group)
            queue = row.groupId;
        else if (row.queueMode == 1 && row.id == id)
            queue = row.id;
        if (queue == 0) continue;
        if (pNet) pNet->SendMsg(MSG_C_D_WAR_REMOVE_QUEUE, queue, nullptr, 0);
        return true;
    }
    return true;
}

bool UIWar::OnWarSelected() {
    const CEGUI::ListboxTextItem* cell = SelectedCell();
    if (!cell || cell->isDisabled()) return false;
    const int32_t id = int32_t(CellData(cell) >> 16);
    std::string text;
    CDcStatement statement;
    if (WarDb().IsOpen() && WarDb().Prepare("select descript from warfield where id=?1 or group_id=?2", statement)) {
        statement.BindInt(1, id);
        statement.BindInt(2, id);
        if (statement.Step()) text = statement.GetText();
    }
    // When the query fails or finds no row, the empty text clears the description of the earlier
    // selection.
    SetWindowText("DLG/WAR/", text);
    return true;
}

// The next LoadWarRows reads the file afresh, with every row disabled and unqueued.
void UIWar::OnReset() {
    ClearWarPlayers();
    DestroyCells();
}

// ---- The battle

void UIWar::SetWarPlayers(const char* entries, int32_t count) {
    // Entries are 8 bytes, the id followed by the side, so entry 2 has its id at byte 16 and its
    // side at byte 20. The fields are copied out because the buffer need not be aligned.
    const int32_t myId = LocalPlayerId();
    for (int32_t i = 0; i < count; ++i) {
        int32_t id, side;
        std::memcpy(&id, entries + 8 * i, 4);
        std::memcpy(&side, entries + 8 * i + 4, 4);
        // A participant listed again keeps its marker and takes the new side.
        if (WarPlayer* known = FindWarPlayer(id)) {
            known->side = side;
            continue;
        }
        WarPlayer player;
        player.id = id;
        player.side = side;
        const std::string name = "Sel/Indicator" + std::to_string(gMarkerCounter++);
        player.marker = std::make_unique<EffectHandle>(name.c_str());
        // Just the local player's marker is attached here; the others wait until MarkWarPlayer is
        // called for them.
        if (myId != 0 && id == myId) {
            std::weak_ptr<CBaseObject> me;
            LocalPlayer(&me);
            player.marker->Attach(me, SideImage(side));
        }
        m_vecPlayers.push_back(std::move(player));
    }
    m_bActive = true;
    if (CEGUI::Window* info = ui::FindWindow(kInfo)) info->show();
    // The local id is compared only when it is not 0, so this call counts nothing and merely
    // writes the current totals into the window.
    OnPlayerKill(0, 0);
}

void UIWar::SetStartTime(float seconds) {
    // The route of this message must not throw: a start that is not a number is dropped, the rest held in range.
    if (!std::isfinite(seconds)) {
        DebugPrint("warning: battle start %f is not a time; ignored\n", double(seconds));
        return;
    }
    // A start of 12.5 is stored as 12500 milliseconds, on the same clock that Update reads.
    m_nStart = ClampToInt32(double(seconds) * 1000.0);
    // The duration turns into milliseconds once per queue; a repeated start keeps it.
    if (!m_bDurationInMs) {
        // A duration of 600 becomes 600000. Without the flag a second start message would make it
        // 600000000.
        m_nDuration = ClampToInt32(double(m_nDuration) * 1000.0);
        m_bDurationInMs = true;
    }
}

void UIWar::OnPlayerKill(int32_t killerId, int32_t victimId) {
    const int32_t myId = LocalPlayerId();
    // Two separate tests: a player who is both killer and victim gets a kill and a death.
    if (myId != 0 && killerId == myId) ++m_nKills;
    if (myId != 0 && victimId == myId) ++m_nDeaths;
    SetWindowText("WarInfo/Text1", std::to_string(m_nKills));
    SetWindowText("WarInfo/Text2", std::to_string(m_nDeaths));
}

// The pointer goes into m_vecPlayers and is valid until SetWarPlayers adds someone or
// ClearWarPlayers empties the list.
UIWar::WarPlayer* UIWar::FindWarPlayer(int32_t playerId) {
    for (WarPlayer& player : m_vecPlayers)
        if (player.id == playerId) return &player;
    return nullptr;
}

// Attaches the marker of a participant whose object exists in the world. If it does not, the entry
// stays unmarked and a later call can try again.
void UIWar::MarkWarPlayer(int32_t playerId) {
    WarPlayer* player = FindWarPlayer(playerId);
    if (!player || !pObjectMgr) return;
    const ObjectRef ref{1, playerId};
    std::weak_ptr<CBaseObject> object;
    pObjectMgr->GetObjectByID(&ref, object);
    if (object.expired()) {
        DebugPrint("warning: Find the other Player Failed!! (%d)\n", int(playerId));
        return;
    }
    player->marker->Attach(object, SideImage(player->side));
    const WarPlayer* me = FindWarPlayer(LocalPlayerId());
    CPlayer* local = LocalPlayer();
    // Players of the other side become fight targets, provided the local player takes part in the
    // battle too.
    if (me && local && me->side != player->side) local->AddFightTarget(object);
}

// Does not change the stored side: it takes the marker off its object and undoes the
// AddFightTarget of MarkWarPlayer. The entry stays in the list, so the player can be marked again.
void UIWar::UpdateWarPlayerSide(int32_t playerId) {
    WarPlayer* player = FindWarPlayer(playerId);
    if (!player) return;
    // Taken before the marker is reset, and held so that the object lives until it is removed as a
    // target.
    const std::shared_ptr<CBaseObject> object = player->marker->GetOwner();
    player->marker->Reset(false);
    const WarPlayer* me = FindWarPlayer(LocalPlayerId());
    CPlayer* local = LocalPlayer();
    if (object && me && local && me->side != player->side) local->RemoveFightTarget(object);
}

void UIWar::ClearWarPlayers() {
    // Does nothing once the battle is inactive, so it has to run before SetActive(false), not
    // after it.
    if (m_vecPlayers.empty() || !m_bActive) return;
    for (WarPlayer& player : m_vecPlayers) {
        // Guarding each marker separately lets the remaining ones be destroyed when one throws.
        try {
            player.marker->Reset(true);
            player.marker.reset();
        } catch (const std::exception& e) {
            DebugPrint("warning: a side marker could not be destroyed: %s\n", e.what());
        }
    }
    if (CEGUI::Window* info = ui::FindWindow(kInfo)) info->hide();
    m_vecPlayers.clear();
    m_bActive = false;
    m_nKills = m_nDeaths = 0;
    SetDurationSeconds(0);
}

std::string UIWar::FormatRemaining(int64_t remaining) {
    // Also covers negative values, when the time has run out.
    if (remaining / 1000 < 1) return std::string();
    char text[32];
    // Seconds are not padded and minutes do not roll over into hours: 65500 gives "1:5" and
    // 3600000 gives "60:0".
    std::snprintf(text, sizeof text, "%d:%d", int(remaining / 60000), int((remaining / 1000) % 60));
    return text;
}

void UIWar::Update(float) {
    if (!m_bActive) return;
    for (WarPlayer& player : m_vecPlayers)
        if (player.marker) player.marker->Update();
    const double now = double(ui::GetServices().gameTime()) * 1000.0;
    // Added in 64 bits, since duration and start can each be near the 32-bit limit. With a
    // duration of 600000, a start of 12500 and now at 552000, 60500 remain, shown as "1:0".
    const int64_t remaining = int64_t(m_nDuration) + m_nStart - int64_t(now);
    const std::string text = FormatRemaining(remaining);
    // Below one second the text is empty and the window keeps what it last showed.
    if (!text.empty()) SetWindowText("WarInfo/TimeText", text);
}
