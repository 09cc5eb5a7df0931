/*
 * Drives the guild panel from two pieces of local state, the base record and the member list. Data
 * setters such as SetBaseData and SetNotice change that state and then redraw from it; the drawing
 * methods read it without changing it. Clicks in the member menu take the player from the list's
 * selected row and mostly end in one message to the server, while expelling, leaving and
 * disbanding first ask a question whose answer 0 calls the matching confirm method. Leaving and a
 * reset both end in ClearGuildData, which undoes what SetBaseData opened.
 */
#include "panels/UIUnion.h"

#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "items/SlotServices.h"
#include "net/NetMgr.h"
#include "panels/PanelServices.h"
#include "panels/UIPet2.h"
#include "panels/UIViewPet.h"
#include "panels/UIViewPlayer.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/RichTextItem.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cstring>

namespace {

// The messages named RETURN are sent from here as requests, with the target player's id, or 0
// where there is no target, as the parameter.
constexpr uint32_t NET_MSG_PLAYER_UNION_EXIT_RETURN = 0x230010;
constexpr uint32_t NET_MSG_PLAYER_UNION_EXPEL_RETURN = 0x230015;
constexpr uint32_t NET_MSG_PLAYER_UNION_DISBAND_RETURN = 0x230019;
constexpr uint32_t NET_MSG_PLAYER_UNION_APPOINT_OFFICIAL_RETURN = 0x230020;
constexpr uint32_t MSG_C_D_UNION_SYNC = 0x23010d;
constexpr uint32_t NET_MSG_PLAYER_FRIEND_REQUEST_ADD_RETURN = 0x24000d;
constexpr uint32_t MSG_C_D_SQUAD_INVITE = 0x200001;
constexpr uint32_t kGuildChannel = 8;

// Null before the object manager exists, or while it has no local player of this type. The shared
// pointer ends with the call, so use the result at once and do not store it.
CPlayer* LocalPlayer() {
    if (!pObjectMgr) return nullptr;
    std::shared_ptr<CBaseObject> me = pObjectMgr->GetMe();
    return dynamic_cast<CPlayer*>(me.get());
}

// Without a network object the message is dropped silently, and the callers carry on as if it had
// been sent.
void Send(uint32_t id, int32_t param, const void* data = nullptr, int32_t length = 0) {
    if (pNet) pNet->SendMsg(id, param, data, length);
}

// Comparing first spares the window a text event and a redraw when a refresh brings the same
// value.
void SetIfChanged(const char* name, const CEGUI::String& text) {
    if (CEGUI::Window* window = ui::FindWindow(name); window && window->getText() != text) window->setText(text);
}

void SetEnabled(const char* name, bool enabled) {
    // isDisabled() equals enabled exactly when the state has to change: a disabled window that
    // should be enabled gives true == true.
    if (CEGUI::Window* window = ui::FindWindow(name); window && window->isDisabled() == enabled)
        window->setEnabled(enabled);
}

void SetVisible(const char* name, bool visible) {
    if (CEGUI::Window* window = ui::FindWindow(name)) window->setVisible(visible);
}

CEGUI::String Utf8(const std::string& text) {
    return ui::Utf8String(text.c_str());
}

bool Clicked(const char* name, const CEGUI::Event::Subscriber& subscriber) {
    if (CEGUI::Window* window = ui::FindWindow(name))
        return SubscribeEventIfAbsent(window, CEGUI::PushButton::EventClicked, subscriber);
    return false;
}

// The rank's name: its record's title, or the default name of its value.
std::string RankName(const UnionBaseInfo& base, int32_t rank) {
    // Several rank values can share one record, but the default name is looked up by the value
    // itself: rank 30 reads the title of record 2 and, if that is empty, the name for 30.
    const UnionBaseInfo::RankRecord& record = base.stRanks[UnionRankIndex(rank)];
    std::string title = UIUnion::FieldText(record.szTitle, sizeof record.szTitle);
    if (title.empty()) title = GetEnumText209(rank);
    return title;
}

} // namespace

int32_t UIUnion::LocalPlayerId() {
    // His object in the scene, else his selected role (before the scene is entered).
    if (const CPlayer* me = LocalPlayer()) return me->GetID();
    const RoleRecord* role = pGameCtrl ? std::as_const(*pGameCtrl).GetSelectedRole() : nullptr;
    return role ? role->nId : 0;
}

std::string UIUnion::FieldText(const char* field, size_t size) {
    if (!field) return "";
    // strnlen stops at the terminator or at the field's end, so a name filling all 17 bytes is not
    // read past its field. The copy then supplies the terminator the conversion needs.
    const std::string bytes(field, strnlen(field, size));
    const char* converted = CodePageToUtf8(bytes.c_str(), -1, nullptr);
    return converted ? std::string(converted) : std::string();
}

// ---- Creation and the module's hooks

bool UIUnion::OnCreate() {
    SetupList();
    using CEGUI::Event;
    // Adapts the handlers without parameters to CEGUI's subscriber, passing on their result as the
    // event's handled flag.
    auto call = [this](bool (UIUnion::*handler)()) {
        return Event::Subscriber([this, handler](const CEGUI::EventArgs&) { return (this->*handler)(); });
    };
    // The module is captured by reference, which suits the global panels used below because they
    // live as long as the program.
    auto toggle = [](UIModule& module) {
        return Event::Subscriber([&module](const CEGUI::EventArgs&) {
            module.Toggle();
            return true;
        });
    };
    Clicked("GH/Btn/Ext", call(&UIUnion::OnLeaveClicked));
    Clicked("GH/Btn/JS", call(&UIUnion::OnDisbandClicked));
    Clicked("GH/Btn/XGGG", toggle(gUIUnionBoard));
    Clicked("GH/Btn/Add", toggle(gUIUnionAdd));
    Clicked("GH/Btn/GHGL", toggle(gUIUnionMan));
    // The rank submenu opens beside the menu entry that asked for it (its place is the layout's).
    Clicked("GH/SetStatus", Event::Subscriber([](const CEGUI::EventArgs&) {
                SetVisible("GH/PopMenu", true);
                SetVisible("GH/PopSetStatus", true);
                if (CEGUI::Window* menu = ui::FindWindow("GH/PopMenu")) menu->moveToFront();
                return true;
            }));
    // The inspection of a member; on the local player his own character window toggles, or his pet panel shows.
    Clicked("GH/CK", Event::Subscriber([this](const CEGUI::EventArgs&) {
                const int32_t id = GetSelectedMemberId();
                HidePopMenu();
                if (id == 0) return false;
                if (id == LocalPlayerId())
                    gPanelServices.ToggleCharacterWindow(false);
                else
                    UIViewPlayer::RequestView(id);
                return true;
            }));
    Clicked("GH/CKPET", Event::Subscriber([this](const CEGUI::EventArgs&) {
                const int32_t id = GetSelectedMemberId();
                HidePopMenu();
                if (id == 0) return false;
                if (id == LocalPlayerId())
                    gUIPet2.Show();
                else
                    UIViewPet::RequestView(id);
                return true;
            }));
    Clicked("GH/AddFriend", call(&UIUnion::OnAddFriendClicked));
    Clicked("GH/Team", call(&UIUnion::OnTeamClicked));
    Clicked("GH/Chat", call(&UIUnion::OnChatClicked));
    Clicked("GH/FireMem", call(&UIUnion::OnExpelClicked));
    Clicked("SetStatus/HZ", Event::Subscriber([this](const CEGUI::EventArgs&) { return OnSetStatus(0); }));
    Clicked("SetStatus/GY", Event::Subscriber([this](const CEGUI::EventArgs&) { return OnSetStatus(1); }));
    Clicked("SetStatus/CY", Event::Subscriber([this](const CEGUI::EventArgs&) { return OnSetStatus(30); }));
    // The expel entry starts hidden as well; ShowPopMenu decides at each opening whether the
    // player's rights show it.
    for (const char* name : {"GH/PopMenu", "GH/PopSetStatus", "GH/FireMem"})
        SetVisible(name, false);
    return true;
}

void UIUnion::OnShow() {
    UIListModule::OnShow();
    gPanelServices.HideAllPopupMenus();
    // An exception from the buttons is reported and goes no further, so the list is still filled
    // and the sync request still sent.
    try {
        UpdateButtons();
    } catch (...) {
        char text[128];
        snprintf(text, sizeof text, "Except function : %s, %d\n", "UIUnion", __LINE__);
        pErrorReporter->ReportAssert(text, __FILE__, __LINE__, false);
    }
    Refresh();
    Send(MSG_C_D_UNION_SYNC, 0);
}

CEGUI::MultiColumnList* UIUnion::GetList() {
    return dynamic_cast<CEGUI::MultiColumnList*>(ui::FindWindow("GH/MemList"));
}

void UIUnion::AddColumns() {
    CEGUI::MultiColumnList* list = GetList();
    // Repeated calls add nothing once columns exist. The ids run from 0 to 5 in the order of the
    // cells in AddMemberRow, so both tables must change together.
    if (!list || list->getColumnCount() > 0) return;
    const struct {
        int32_t text;
        float width;
    } columns[] = {{3000804, 100}, {3000806, 50}, {3000927, 100}, {3000805, 50}, {3000901, 100}, {3000902, 80}};
    CEGUI::uint id = 0;
    for (const auto& column : columns)
        list->addColumn(GetErrorText(column.text), id++, CEGUI::UDim(0, column.width));
}

// ---- Members

UnionMemberInfo* UIUnion::GetMember(int32_t id) {
    // The pointer leads into a std::list, so adding or removing other members leaves it valid; it
    // ends when this member is removed or the list is cleared.
    for (UnionMemberInfo& member : m_lstMembers)
        if (member.nId == id) return &member;
    return nullptr;
}

void UIUnion::FindMember(int32_t id, UnionMemberInfo& out) {
    // For an unknown id, out keeps what the caller put there.
    if (const UnionMemberInfo* member = GetMember(id)) out = *member;
}

void UIUnion::RemoveMember(int32_t id) {
    auto it = std::find_if(m_lstMembers.begin(), m_lstMembers.end(),
                           [id](const UnionMemberInfo& member) { return member.nId == id; });
    if (it != m_lstMembers.end()) m_lstMembers.erase(it);
}

bool UIUnion::IsLeader(int32_t id) {
    // A player outside the list has rank -1 and so does not count as leader.
    return RankOf(id) == 0;
}

int32_t UIUnion::RankOf(int32_t id) {
    const UnionMemberInfo* member = id != 0 ? GetMember(id) : nullptr;
    return member ? member->nOffice : -1;
}

// ---- The base record

void UIUnion::SetBaseData(bool created, const UnionBaseInfo* record) {
    // Without a record the stored one stays, and the created flag alone can still open the guild.
    if (record) {
        m_stBase = *record;
        const int32_t me = LocalPlayerId();
        // The record's leader id overrides the rank in the member list, so IsLeader and
        // UpdateButtons agree with the record from here on. The test for 0 keeps an unknown local
        // player from matching a record without a leader.
        if (me != 0 && m_stBase.nLeaderId == me) {
            if (UnionMemberInfo* own = GetMember(me)) own->nOffice = 0;
            if (RoleRecord* role = pGameCtrl ? pGameCtrl->GetSelectedRole() : nullptr) role->nUnionLeaderId = me;
        }
    }
    if (m_stBase.nId != 0 || created) {
        // A guild just created may have no id yet; guild chat opens all the same.
        m_nUnionId = m_stBase.nId != 0 ? m_stBase.nId : -1;
        Clicked("BTN/SYS/GH", CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return Show(); }));
        gPanelServices.SetChatChannelEnabled(kGuildChannel, true);
        ShowNameOverMe();
    }
    Refresh();
    // Refresh returns early while the panel is hidden; this call keeps the labels and the
    // storage's money current in that case too.
    RefreshInfo();
}

void UIUnion::ShowNameOverMe() {
    CPlayer* me = LocalPlayer();
    // Tests m_nUnionId rather than the record's id, so a new guild with the value -1 also shows
    // its name.
    if (!me || m_nUnionId == 0) return;
    me->SetPartWindow(Utf8(FieldText(m_stBase.szName, sizeof m_stBase.szName)), 2, true);
}

void UIUnion::SetNotice(const char* text, size_t length) {
    std::memset(m_stBase.szNotice, 0, sizeof m_stBase.szNotice);
    // The smaller of length and field size bounds the copy: 200 bytes of text are cut to 160. The
    // field then has no terminator, which FieldText allows for.
    if (text) std::memcpy(m_stBase.szNotice, text, strnlen(text, std::min(length, sizeof m_stBase.szNotice)));
    RefreshInfo();
}

void UIUnion::OnUnionMax(int32_t maxMoney, int32_t maxMember) {
    m_nMaxMoney = maxMoney;
    m_nMaxMember = maxMember;
    RefreshInfo();
}

// ---- Drawing

void UIUnion::Refresh() {
    // Nothing is lost by skipping a hidden panel, because OnShow calls Refresh again.
    if (!IsVisible()) return;
    CEGUI::MultiColumnList* list = GetList();
    if (list) list->resetList();
    // Components are 0..1: the red of offline members is 70 of 255 in green and blue.
    const CEGUI::Colour online(1.0f, 1.0f, 1.0f, 0.8f), offline(1.0f, 70 / 255.0f, 70 / 255.0f, 0.8f);
    int32_t row = 0;
    // Two passes over the list put the online members first without reordering it; the row number
    // runs on from the first pass into the second.
    for (bool on : {true, false})
        for (const UnionMemberInfo& member : m_lstMembers)
            if ((member.byOnline != 0) == on) AddMemberRow(member, on ? online : offline, row++);
    RefreshInfo();
    gUIUnionMan.OnBeforeShow();
}

void UIUnion::AddMemberRow(const UnionMemberInfo& member, const CEGUI::Colour& colour, int32_t row) {
    CEGUI::MultiColumnList* list = GetList();
    // The six cells below need six columns, so a list that AddColumns has not filled yet gets no
    // row.
    if (!list || list->getColumnCount() < 6) return;
    std::string map;
    // A location of 0 or less leaves the map cell empty.
    if (member.nLocation > 0) gPanelServices.GetMapNameByIndex(member.nLocation, map);
    // The bytes at 17 and 24 are read as signed, so 0xFF in the first is shown as -1.
    const std::string cells[6] = {FieldText(member.szName, sizeof member.szName),
                                  std::to_string(int(int8_t(member.byValue17))),
                                  map,
                                  GetJobName(int8_t(member.byValue24)),
                                  RankName(m_stBase, member.nOffice),
                                  std::to_string(member.nOffer)};
    // The cells are placed by the index the list returns, not by row, which is just handed to the
    // items.
    const CEGUI::uint at = list->addRow();
    for (CEGUI::uint column = 0; column < 6; ++column) {
        // Each cell carries the member's id, so GetSelectedMemberId finds the member whichever
        // cell of the row is selected.
        auto* item = new FriendListItem(Utf8(cells[column]), member.nId, CEGUI::uint(row));
        item->setTextColours(colour);
        list->setItem(item, column, at);
    }
}

void UIUnion::RefreshInfo() {
    // Without a guild id the labels stay as they are; blanking them is the task of ClearInfo.
    if (m_stBase.nId == 0) return;
    SetIfChanged("GH/TEX1", Utf8(FieldText(m_stBase.szName, sizeof m_stBase.szName)));
    SetIfChanged("GH/Board", Utf8(FieldText(m_stBase.szNotice, sizeof m_stBase.szNotice)));
    SetIfChanged("GH/TEX3", Utf8(std::to_string(m_stBase.byLevel) + "/10"));
    SetIfChanged("GH/TEX4", Utf8(std::to_string(m_stBase.nBuild)));
    // Both halves come from different sources: 12 listed members and a limit of 50 from OnUnionMax
    // give "12/50".
    SetIfChanged("GH/CYNum", Utf8(std::to_string(m_lstMembers.size()) + "/" + std::to_string(m_nMaxMember)));
    SetIfChanged("GH/TEX2", Utf8(std::to_string(m_stBase.nMoney) + "/" + std::to_string(m_nMaxMoney)));
    gUIGHSto.SetMoney(m_stBase.nMoney);
}

void UIUnion::ClearInfo() {
    for (const char* name : {"GH/TEX1", "GH/Board", "GH/CYNum", "GH/TEX2", "GH/TEX4", "GH/TEX3"})
        SetIfChanged(name, "");
}

void UIUnion::UpdateButtons() {
    const int32_t me = LocalPlayerId();
    const UnionMemberInfo* own = GetMember(me);
    // A player missing from the list has no rights. For a listed one the rank picks the record,
    // and byRights 5, for example, is notice (4) plus invite (1) and enables both buttons.
    const uint8_t rights = own ? m_stBase.stRanks[UnionRankIndex(own->nOffice)].byRights : 0;
    SetEnabled("GH/Btn/XGGG", (rights & UNION_RIGHT_NOTICE) != 0);
    SetEnabled("GH/Btn/Add", (rights & UNION_RIGHT_INVITE) != 0);
    // Leaving and disbanding exclude each other: the leader can disband but not leave, anyone else
    // the reverse.
    const bool leader = own && own->nOffice == 0;
    SetEnabled("GH/Btn/Ext", !leader);
    SetEnabled("GH/Btn/JS", leader);
}

// ---- The member menu

void UIUnion::HidePopMenu() {
    SetVisible("GH/PopMenu", false);
    SetVisible("GH/PopSetStatus", false);
}

void UIUnion::ShowPopMenu(const CEGUI::UVector2& position) {
    const UnionMemberInfo* own = GetMember(LocalPlayerId());
    const uint8_t rights = own ? m_stBase.stRanks[UnionRankIndex(own->nOffice)].byRights : 0;
    // Expelling follows the right in the rank's record, whereas changing a rank depends on being
    // the leader, whatever the rights say.
    SetVisible("GH/FireMem", (rights & UNION_RIGHT_EXPEL) != 0);
    SetVisible("GH/SetStatus", own && own->nOffice == 0);
    if (CEGUI::Window* menu = ui::FindWindow("GH/PopMenu")) {
        menu->show();
        menu->setAlwaysOnTop(true);
        menu->setPosition(position);
        menu->moveToFront();
    }
    // A submenu left open for the previous member would otherwise appear with the new menu.
    SetVisible("GH/PopSetStatus", false);
}

int32_t UIUnion::GetSelectedMemberId() {
    // The menu's actions run with the mouse over the menu: the selection the right click made is the member.
    CEGUI::MultiColumnList* list = GetList();
    // An item of another type gives null here and counts as no selection.
    const auto* item = list ? dynamic_cast<const FriendListItem*>(list->getFirstSelectedItem()) : nullptr;
    return item ? int32_t(item->GetPlayerData()) : 0;
}

bool UIUnion::OnAddFriendClicked() {
    const int32_t id = GetSelectedMemberId();
    HidePopMenu();
    if (id == 0) return false;
    Send(NET_MSG_PLAYER_FRIEND_REQUEST_ADD_RETURN, id);
    return true;
}

bool UIUnion::OnTeamClicked() {
    const int32_t id = GetSelectedMemberId();
    HidePopMenu();
    if (id == 0) return false;
    Send(MSG_C_D_SQUAD_INVITE, id);
    return true;
}

bool UIUnion::OnChatClicked() {
    const int32_t id = GetSelectedMemberId();
    HidePopMenu();
    // The whisper needs the name as well as the id, so a selected player who is no longer in the
    // list is refused.
    const UnionMemberInfo* member = id != 0 ? GetMember(id) : nullptr;
    if (!member) return false;
    gPanelServices.SetWhisperTarget(id, Utf8(FieldText(member->szName, sizeof member->szName)));
    return true;
}

bool UIUnion::OnExpelClicked() {
    const int32_t id = GetSelectedMemberId();
    HidePopMenu();
    const UnionMemberInfo* member = id != 0 ? GetMember(id) : nullptr;
    if (!member) return false;
    // The callback captures nothing, so the id waits here for the answer. It also fixes the
    // target: a selection changed while the question is open does not change who is expelled.
    m_nPendingExpel = id;
    const std::string text = FormatText(GetErrorTextUtf8(3000910), {FieldText(member->szName, sizeof member->szName)});
    AskOverPanels(Utf8(text), [](int32_t answer, CEGUI::Window*, void*) {
        if (answer == 0) gUIUnion.OnExpelConfirmed();
    });
    return true;
}

void UIUnion::OnExpelConfirmed() {
    // Expelling oneself brings a tip instead of a request.
    if (m_nPendingExpel == LocalPlayerId())
        slotservices::ShowTip(3000913);
    else if (m_nPendingExpel != 0)
        Send(NET_MSG_PLAYER_UNION_EXPEL_RETURN, m_nPendingExpel);
    // Cleared after either outcome, so a second confirmation cannot send the same request again.
    m_nPendingExpel = 0;
}

bool UIUnion::OnSetStatus(int32_t rank) {
    const int32_t id = GetSelectedMemberId();
    HidePopMenu();
    // The own rank cannot be changed here, not even by the leader.
    if (id == 0 || id == LocalPlayerId()) return false;
    // The member goes in the parameter and the new rank as a 4-byte payload. The local list keeps
    // the old rank, since nothing here writes it.
    Send(NET_MSG_PLAYER_UNION_APPOINT_OFFICIAL_RETURN, id, &rank, int32_t(sizeof rank));
    return true;
}

// ---- Leaving and disbanding

bool UIUnion::OnLeaveClicked() {
    if (m_stBase.nId == 0) return false;
    AskOverPanels(GetErrorText(3000906), [](int32_t answer, CEGUI::Window*, void*) {
        if (answer == 0) gUIUnion.OnLeaveConfirmed();
    });
    return true;
}

void UIUnion::OnLeaveConfirmed() {
    // Tested when the answer comes, against the member list as it stands then, not as it was at
    // the click.
    if (IsLeader(LocalPlayerId())) {
        slotservices::ShowTip(3000909);
        return;
    }
    // The local guild is cleared right after sending, without waiting for a reply.
    Send(NET_MSG_PLAYER_UNION_EXIT_RETURN, 0);
    // ClearGuildData empties the data but not the widgets, and Refresh skips a hidden panel, so
    // the rows and labels are cleared here.
    if (CEGUI::MultiColumnList* list = GetList()) list->resetList();
    ClearInfo();
    ClearGuildData();
    slotservices::ShowTip(3000908);
}

bool UIUnion::OnDisbandClicked() {
    if (m_stBase.nId == 0) return false;
    AskOverPanels(GetErrorText(3000925), [](int32_t answer, CEGUI::Window*, void*) {
        if (answer == 0) gUIUnion.OnDisbandConfirmed();
    });
    return true;
}

void UIUnion::OnDisbandConfirmed() {
    // Unlike leaving, this clears nothing locally; the guild stays on screen until ClearGuildData
    // runs.
    Send(NET_MSG_PLAYER_UNION_DISBAND_RETURN, 0);
}

void UIUnion::ClearGuildData() {
    // The zero id of a fresh record makes RefreshInfo, OnLeaveClicked and OnDisbandClicked return
    // early.
    m_stBase = UnionBaseInfo();
    m_lstMembers.clear();
    m_nUnionId = 0;
    // With the pending id gone, an expel question answered after this sends nothing.
    m_nPendingExpel = 0;
    gPanelServices.SetChatChannelEnabled(kGuildChannel, false);
    Hide();
    // Removes the click event with its subscribers, so the button no longer opens the panel until
    // SetBaseData subscribes it again.
    if (CEGUI::Window* button = ui::FindWindow("BTN/SYS/GH")) button->removeEvent(CEGUI::PushButton::EventClicked);
    // Part 2 is the one ShowNameOverMe sets; the two numbers must match.
    if (CPlayer* me = LocalPlayer()) me->RemovePartWindow(2);
}

void UIUnion::OnReset() {
    // The same local clearing as in OnLeaveConfirmed, without the request and the tip.
    if (CEGUI::MultiColumnList* list = GetList()) list->resetList();
    ClearInfo();
    ClearGuildData();
}
