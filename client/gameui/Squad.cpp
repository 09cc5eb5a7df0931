/*
 * Keeps the local player's team and its display in step. The shared SquadState holds three records
 * for the other members and an array of pointers that gives their order; the local player has no
 * record and counts as index 0. Filled slots stay together at the front, because GetMemberCount
 * stops at the first empty one. ApplyTeamList and the functions that add or remove members change
 * the slots, and RefreshMemberFrames then brings the leader forward and redraws. Menu handlers
 * only send requests or prepare a choice; they do not change the member slots themselves.
 */
#include "gameui/Squad.h"

#include "gameui/GameUIWnd.h"
#include "gameui/MapMarkers.h"
#include "gameui/SystemChat.h"
#include "gameui/TeamFrames.h"
#include "gameui/ServerTip.h"
#include "panels/UIPickItem.h"
#include "panels/UISearchList.h"

#include "core/DebugLog.h"
#include "net/NetLog.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "shell/GameControl.h"
#include "ui/OgreCegui.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/SceneControl.h"

#include <CEGUI/CEGUI.h>

#include <cstring>
#include <string>

namespace MsgSquad {
namespace {

constexpr uint32_t kInvite = 0x200001;
constexpr uint32_t kInviteAnswer = 0x200002;
constexpr uint32_t kLeave = 0x200003;
constexpr uint32_t kKick = 0x200004;
constexpr uint32_t kHeader = 0x200005;
constexpr uint32_t kDisband = 0x200009;
constexpr uint32_t kCollect = 0x20000f;
constexpr uint32_t kDbgInfo = 0x200011;
constexpr uint32_t kUnionInvite = 0x230038;
constexpr int32_t kListHeader = 16;

// Sent when the slots cannot follow a change: no slot is free, the member to remove is not found,
// or the leader is in none of them.
void AskForFullList() {
    if (pNet) pNet->SendMsg(kDbgInfo, 0, nullptr, 0);
}

void MoveLeaderToFirstSlot() {
    SquadState& state = State();
    // A local leader has no slot to move, so there is nothing to reorder.
    if (state.leader == 0 || IsWithoutTeam() || state.leader == GetMyId()) return;
    for (int slot = 1; slot <= 3; ++slot) {
        if (state.slots[slot]->nId != state.leader) continue;
        SquadMemberInfo* leader = state.slots[slot];
        // Moves pointers and leaves the records in place, keeping the order of the others: A, B, C
        // with leader C becomes C, A, B.
        for (int at = slot; at > 1; --at)
            state.slots[at] = state.slots[at - 1];
        state.slots[1] = leader;
        return;
    }
    AskForFullList();
}

void ShowLeaderMarks() {
    const SquadState& state = State();
    // Both marks are hidden first, since leadership can pass between the local player and slot 1,
    // and at most one mark may stay.
    for (const char* name : {"ICON/DZ", "ICON1/DZ"})
        if (CEGUI::Window* mark = ui::FindWindow(name)) mark->hide();
    if (state.leader == 0 || IsWithoutTeam()) return;
    if (CEGUI::Window* mark = ui::FindWindow(state.leader == GetMyId() ? "ICON/DZ" : "ICON1/DZ")) mark->show();
}

CEGUI::String PickModeName(int32_t mode) {
    // Indexed by mode; the last two ids are not in ascending order, so mode 2 reads 1000020 and
    // mode 3 reads 1000019.
    static const int32_t texts[] = {1000017, 1000018, 1000020, 1000019};
    return mode >= 0 && mode <= 3 ? GetErrorText(texts[mode]) : CEGUI::String();
}

int32_t MenuTarget() {
    // Starts at 0 so that a lookup that writes nothing yields no player.
    int32_t id = 0;
    CGameUIWnd::GetPopupMenuTarget(id);
    return id;
}

void Send(uint32_t id, int32_t param) {
    if (pNet) pNet->SendMsg(id, param, nullptr, 0);
}

void Show(const char* name, bool visible) {
    if (CEGUI::Window* window = ui::FindWindow(name)) window->setVisible(visible);
}

void SetEnabled(const char* name, bool enabled) {
    if (CEGUI::Window* window = ui::FindWindow(name)) window->setEnabled(enabled);
}

bool OnMenuInvite(const CEGUI::EventArgs&) {
    if (!gpGameUIWnd) return true;
    gpGameUIWnd->m_bDeselectArmed = 0;
    // The player selected in the search list, else the current target.
    const int32_t selected = SearchListSelection();
    Send(kInvite, selected != 0 ? selected : gpGameUIWnd->m_nSelectedId);
    HideAllPopupMenus();
    return true;
}

bool OnMenuKick(const CEGUI::EventArgs&) {
    Send(kKick, MenuTarget());
    HideSquadPopups();
    return true;
}

bool OnMenuMakeLeader(const CEGUI::EventArgs&) {
    Send(kHeader, MenuTarget());
    HideSquadPopups();
    return true;
}

bool OnMenuLeave(const CEGUI::EventArgs&) {
    Send(kLeave, 0);
    HideAllPopupMenus();
    return true;
}

bool OnMenuDisband(const CEGUI::EventArgs&) {
    Send(kDisband, 0);
    return true;
}

bool OnMenuGuildInvite(const CEGUI::EventArgs&) {
    Send(kUnionInvite, MenuTarget());
    HideSquadPopups();
    return true;
}

template <int32_t Value> bool OnMenuFreePick(const CEGUI::EventArgs&) {
    Show("DZ/SQSZ/Menu", false);
    // Modes 0 and 1 are sent bare, with no choice in the upper half, and so need no second menu.
    Send(kCollect, Value);
    return true;
}

template <int32_t Mode> bool OnMenuSharedPick(const CEGUI::EventArgs&) {
    SquadState& state = State();
    Show("DZ/SQSZ/Menu1", true);
    // Nothing is sent yet: the mode waits here until OnMenuPickChoice joins it with the choice.
    state.pendingMode = Mode;
    // Reopening the mode used last disables the button of the choice in force. For another mode, 6
    // matches no button and all five are enabled.
    EnableHeaderButtons(state.lastMode == Mode ? state.subChoice : 6);
    return true;
}

template <int32_t Choice> bool OnMenuPickChoice(const CEGUI::EventArgs&) {
    if (IsWithoutTeam()) return true;
    SquadState& state = State();
    state.lastMode = state.pendingMode;
    // The choice goes in the upper 16 bits and the mode in the lower: choice 3 with mode 2 gives 3
    // * 65536 + 2 = 196610. UpdatePickMode takes such a value apart again.
    Send(kCollect, Choice * 65536 + (state.pendingMode & 0xFFFF));
    Show("DZ/SQSZ/Menu", false);
    Show("DZ/SQSZ/Menu1", false);
    return true;
}

} // namespace

SquadState& State() {
    static SquadState state;
    return state;
}

CEGUI::String FromCodePage(const char* text, size_t size) {
    // Bounded by the field size, so a name that fills its whole field without a closing zero is
    // still read within it.
    const std::string bytes(text, strnlen(text, size));
    const char* converted = CodePageToUtf8(bytes.c_str(), -1, nullptr);
    return ui::Utf8String(converted ? converted : "");
}

void RefreshNameColour(int32_t playerId) {
    if (!pObjectMgr || playerId == 0) return;
    const ObjectRef ref{1, playerId};
    std::weak_ptr<CBaseObject> found;
    pObjectMgr->GetObjectByID(&ref, found);
    // The object may be gone or may not be a player; in both cases nothing happens.
    if (auto object = found.lock())
        if (auto* player = dynamic_cast<CPlayer*>(object.get())) player->RefreshNameColour();
}

void ShowText(int32_t textId, const CEGUI::String& argument) {
    if (argument.empty()) {
        ShowServerTip(textId, nullptr, 0);
        return;
    }
    const std::string codePage = ui::ToCodePage(argument);
    // The extra byte counts the closing zero of the argument.
    ShowServerTip(textId, codePage.c_str(), int32_t(codePage.size()) + 1);
}

bool AddMember(const SquadMemberInfo& member) {
    SquadState& state = State();
    for (int slot = 1; slot <= 3; ++slot) {
        // An id of 0 marks a free slot. Taking the first one keeps the filled slots together.
        if (state.slots[slot]->nId != 0) continue;
        *state.slots[slot] = member;
        // The record may come from network data, so the closing zero of the name is forced here.
        state.slots[slot]->szName[sizeof member.szName - 1] = '\0';
        return true;
    }
    AskForFullList();
    return false;
}

void RemoveMember(int32_t id) {
    SquadState& state = State();
    for (int slot = 1; slot <= 3; ++slot) {
        if (state.slots[slot]->nId != id) continue;
        SquadMemberInfo* record = state.slots[slot];
        record->nId = 0;
        std::memset(record->szName, 0, sizeof record->szName);
        // The emptied record goes behind the filled slots that follow it.
        int at = slot;
        // Removing A from A, B, C leaves B, C and the emptied record. A gap in front would make
        // GetMemberCount stop early and report too few members. Only pointers move, so each of the
        // three records stays reachable through exactly one slot.
        while (at < 3 && state.slots[at + 1]->nId != 0) {
            state.slots[at] = state.slots[at + 1];
            ++at;
        }
        state.slots[at] = record;
        return;
    }
    AskForFullList();
}

void ApplyTeamList(const char* data, int32_t length) {
    if (!data || length < kListHeader) {
        NetLogDropWarning("warning: team list of %d bytes dropped\n", length);
        return;
    }
    int32_t teamValue, count, leader;
    int16_t subChoice, mode;
    // The 16-byte header holds three 4-byte values and two 2-byte ones. Copying them out avoids
    // any demand on the alignment of the data.
    std::memcpy(&teamValue, data, 4);
    std::memcpy(&count, data + 4, 4);
    std::memcpy(&leader, data + 8, 4);
    std::memcpy(&subChoice, data + 12, 2);
    std::memcpy(&mode, data + 14, 2);
    SquadState& state = State();
    state.leader = leader;
    if (count > 4 || count < 0) return;
    // The count is already known to lie within 0 to 4, so the product cannot overflow; the test
    // ensures that each record read below lies inside the payload.
    if (kListHeader + count * int32_t(sizeof(SquadMemberInfo)) > length) {
        NetLogDropWarning("warning: team list of %d members in %d bytes dropped\n", count, length);
        return;
    }
    state.teamValue = teamValue;
    for (int32_t i = 0; i < count; ++i) {
        SquadMemberInfo member;
        std::memcpy(&member, data + kListHeader + i * sizeof(SquadMemberInfo), sizeof member);
        // The list may include the local player, which is why up to four entries are accepted for
        // three slots.
        if (member.nId == GetMyId()) continue;
        AddMember(member);
        Guard(__LINE__, [&] {
            ShowSquadMemberOnMap(member);
            UpdateSquadMarker(member.stPos);
        });
        DebugPrint2("#ZD: joined:\n");
        DebugPrint2("#ZD: member: %d\n", member.nId);
        RefreshNameColour(member.nId);
    }
    // Must precede UpdatePickMode: it clears the leader when no one else is in the team, and
    // UpdatePickMode asks IsMeHeader which controls to update.
    RefreshMemberFrames();
    // Packs both halves as the pick menus do. The mask keeps a negative mode from spilling its
    // sign bits into the choice.
    UpdatePickMode((int32_t(subChoice) * 65536) | (int32_t(mode) & 0xFFFF));
}

void OnInviteAnswered(int32_t result, CEGUI::Window*, void*) {
    SquadState& state = State();
    // A forgotten invitation (the world was left) is answered by no one.
    if (result >= 0 && result <= 2 && pNet && state.pendingInviter != 0) {
        // Result 0 accepts, 1 and 2 decline; other results send no answer but still forget the
        // inviter below.
        const char accept = result == 0 ? 1 : 0;
        pNet->SendMsg(kInviteAnswer, state.pendingInviter, &accept, 1);
    }
    state.pendingInviter = 0;
}

bool IsWithoutTeam() {
    // The count includes the local player, so 1 means that slot 1 is empty.
    return GetMemberCount() == 1;
}

int32_t GetMyId() {
    const RoleRecord* role = pGameCtrl ? pGameCtrl->GetSelectedRole() : nullptr;
    return role ? role->nId : 0;
}

void GetMyName(CEGUI::String& name) {
    const RoleRecord* role = pGameCtrl ? pGameCtrl->GetSelectedRole() : nullptr;
    name = role ? FromCodePage(role->szName, sizeof role->szName) : CEGUI::String();
}

int32_t FindMemberIndex(int32_t playerId) {
    if (playerId == 0) return -1;
    // The local player is index 0, but only inside a team; the others have 1 to 3.
    if (playerId == GetMyId()) return IsWithoutTeam() ? -1 : 0;
    for (int slot = 1; slot <= 3; ++slot)
        if (State().slots[slot]->nId == playerId) return slot;
    return -1;
}

int32_t GetMemberCount() {
    int32_t count = 1;
    // Stops at the first empty slot and so depends on AddMember and RemoveMember leaving no gaps.
    for (int slot = 1; slot <= 3 && State().slots[slot]->nId != 0; ++slot)
        ++count;
    return count;
}

int32_t GetMemberId(int32_t slot) {
    return slot >= 1 && slot <= 3 ? State().slots[slot]->nId : 0;
}

void GetMemberName(int32_t slot, CEGUI::String& name) {
    if (slot == 0) {
        GetMyName(name);
    } else if (slot >= 1 && slot <= 3) {
        const SquadMemberInfo& member = *State().slots[slot];
        name = FromCodePage(member.szName, sizeof member.szName);
    } else {
        name.clear();
    }
}

bool IsHeader(int32_t playerId) {
    return playerId != 0 && playerId == State().leader;
}

bool IsMeHeader() {
    const int32_t me = GetMyId();
    // Without a selected role the id is 0; the answer is then true only while no leader is known.
    return me != 0 ? me == State().leader : State().leader == 0;
}

const SquadMemberInfo* GetMemberRecord(int32_t slot) {
    return slot >= 1 && slot <= 3 ? State().slots[slot] : nullptr;
}

SquadMemberInfo* FindMemberInfo(int32_t id) {
    // Emptied slots carry id 0, so a search for 0 would return one of them as a member.
    if (id == 0) return nullptr;
    for (int slot = 1; slot <= 3; ++slot)
        if (State().slots[slot]->stPos.nId == id || State().slots[slot]->nId == id) return State().slots[slot];
    return nullptr;
}

void InitSquadUI() {
    SquadState& state = State();
    for (int slot = 1; slot <= 3; ++slot)
        state.slots[slot] = &state.records[slot - 1];
    Guard(__LINE__, [] { RefreshSquadUI(); });
    Guard(__LINE__, [] { RefreshMemberFrames(); });
}

void RefreshSquadUI() {
    SquadState& state = State();
    int32_t ids[3];
    // The ids are saved because the records are wiped next; the name colours are refreshed
    // afterwards, when the team state is already empty.
    for (int slot = 1; slot <= 3; ++slot)
        ids[slot - 1] = state.slots[slot]->nId;
    for (SquadMemberInfo& record : state.records)
        record = SquadMemberInfo();
    state.leader = state.teamValue = state.subChoice = 0;
    Guard(__LINE__, [] { EnableHeaderButtons(6); });
    for (int32_t id : ids)
        Guard(__LINE__, [id] { RefreshNameColour(id); });
    Guard(__LINE__, [] { gUIPickItem.HideAll(); });
}

void RefreshMemberFrames() {
    SquadState& state = State();
    Guard(__LINE__, [&] {
        const bool alone = IsWithoutTeam();
        if (alone) state.leader = state.teamValue = 0;
        SetChatChannelEnabled(CHAT_TEAM, !alone);
    });
    // Comes before the frames are filled, as they follow the slot order and the leader's mark for
    // another player belongs to the first one.
    Guard(__LINE__, [] { MoveLeaderToFirstSlot(); });
    for (int slot = 1; slot <= 3; ++slot)
        Guard(__LINE__, [&] { FillTeamMemberFrame(slot, *state.slots[slot]); });
    Guard(__LINE__, [] { ShowLeaderMarks(); });
    Guard(__LINE__, [] { RefreshSquadMapIcons(); });
}

void UpdateMemberPositions(const SquadPosInfo& position) {
    // A member on another map gets only a scene name; the map markers below are for the map the
    // local player is on.
    if (pSceneCtrl && position.nMapIndex != pSceneCtrl->GetMapIndex()) {
        Guard(__LINE__, [&] { SetSquadMemberSceneName(position.nId, position.nMapIndex); });
        return;
    }
    Guard(__LINE__, [&] { ShowTeamMemberMapMarker(position.nId, position.nMapIndex); });
    Guard(__LINE__, [&] { UpdateSquadMarker(position); });
}

void RefreshMemberPositions() {
    for (int slot = 1; slot <= 3; ++slot)
        UpdateMemberPositions(State().slots[slot]->stPos);
}

void EnableHeaderButtons(int32_t except) {
    // 0 leaves the buttons as they are, 1 to 5 disables that one and enables the rest, and a
    // higher value enables all five.
    if (except == 0) return;
    for (int button = 1; button <= 5; ++button)
        SetEnabled(("DZ/FPSZ/Btn" + std::to_string(button)).c_str(), button != except);
}

void UpdatePickMode(int32_t value) {
    SquadState& state = State();
    int32_t mode = value;
    // The bare values 0 and 1 carry no choice and leave subChoice alone. Otherwise 196610 splits
    // into choice 3 and mode 2; the unsigned division keeps a set top bit from giving a negative
    // choice.
    if (value != 0 && value != 1) {
        state.subChoice = int32_t(uint32_t(value) / 65536);
        mode = value & 0xFFFF;
    }
    const CEGUI::String name = PickModeName(mode);
    if (IsMeHeader()) {
        if (mode == 0 || mode == 1) {
            // The button of the mode in force is disabled: Btn1 requests mode 1 and Btn2 mode 0.
            SetEnabled("DZ/SQSZ/Btn2", mode == 1);
            SetEnabled("DZ/SQSZ/Btn1", mode == 0);
        } else if (mode == 2 || mode == 3) {
            SetEnabled("DZ/SQSZ/Btn1", true);
            SetEnabled("DZ/SQSZ/Btn2", true);
            EnableHeaderButtons(state.subChoice);
        }
    } else if (CEGUI::Window* label = ui::FindWindow("MaI/PICK")) {
        label->setText(name);
    }
    CEGUI::String line = GetErrorText(1000021) + name;
    // The value is tested again because after a bare mode subChoice may still hold an earlier
    // choice, which must not appear in the line.
    if (value != 0 && value != 1 && state.subChoice >= 1 && state.subChoice <= 5) {
        line += " " + GetErrorText(1000022);
        if (CEGUI::Window* button = ui::FindWindow("DZ/FPSZ/Btn" + std::to_string(state.subChoice)))
            line += button->getText();
    }
    AddChatMessage(line.c_str(), CHAT_SHOW_LIST, CHAT_TEAM);
}

void BindMenuHandlers() {
    ChatSubscribeClicked("MaI/ZD", &OnMenuInvite);
    ChatSubscribeClicked("DZ/TCDY", &OnMenuKick);
    ChatSubscribeClicked("DZ/WTDZ", &OnMenuMakeLeader);
    ChatSubscribeClicked("MaI/LKDW", &OnMenuLeave);
    ChatSubscribeClicked("DZ/LKDW", &OnMenuLeave);
    ChatSubscribeClicked("DZ/JSDW", &OnMenuDisband);
    ChatSubscribeClicked("DZ/YQRH", &OnMenuGuildInvite);
    ChatSubscribeClicked("MaI/YQRH", &OnMenuGuildInvite);
    ChatSubscribeClicked("DZ/SQSZ/Btn1", &OnMenuFreePick<1>);
    ChatSubscribeClicked("DZ/SQSZ/Btn2", &OnMenuFreePick<0>);
    // Button numbers and modes run in opposite order here: Btn3 prepares mode 3 and Btn4 mode 2.
    ChatSubscribeClicked("DZ/SQSZ/Btn3", &OnMenuSharedPick<3>);
    ChatSubscribeClicked("DZ/SQSZ/Btn4", &OnMenuSharedPick<2>);
    ChatSubscribeClicked("DZ/FPSZ/Btn1", &OnMenuPickChoice<1>);
    ChatSubscribeClicked("DZ/FPSZ/Btn2", &OnMenuPickChoice<2>);
    ChatSubscribeClicked("DZ/FPSZ/Btn3", &OnMenuPickChoice<3>);
    ChatSubscribeClicked("DZ/FPSZ/Btn4", &OnMenuPickChoice<4>);
    ChatSubscribeClicked("DZ/FPSZ/Btn5", &OnMenuPickChoice<5>);
}

void ForgetPendingInvite() {
    // With 0 stored, a dialog still open can be answered without OnInviteAnswered sending
    // anything.
    State().pendingInviter = 0;
}

} // namespace MsgSquad
