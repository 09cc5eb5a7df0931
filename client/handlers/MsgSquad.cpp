/*
 * Carries out the server's squad messages: invitations, joining, leaving, leadership, pick mode
 * and the members' values and positions. The handlers share the SquadState returned by State(),
 * which holds the leader, the pending inviter and the team value, and they work on the member list
 * through helpers such as AddMember, FindMemberIndex and RemoveMember. They change that data first
 * and then refresh the frames, map icons and name colours drawn from it. Payloads made of records
 * are checked for length before they are read, and the records are copied out.
 */
#include "handlers/MsgSquad.h"

#include "gameui/GameUIWnd.h"
#include "gameui/MapMarkers.h"
#include "gameui/ServerTip.h"
#include "gameui/TeamFrames.h"

#include "core/DebugLog.h"
#include "net/NetLog.h"
#include "core/Utility.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "shell/GameControl.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <cstring>
#include <string>

namespace MsgSquad {

// Reads exactly two 4-byte integers, a flag and a size. They go to the player's icon if he is in
// the scene and to his stored record if there is one; either may be absent without stopping the
// other.
void OnSquadHeaderInfo(int32_t playerId, const char* data, int32_t length) {
    if (!data || length != 8) {
        NetLogDropWarning("warning: team header of %d bytes dropped\n", length);
        return;
    }
    int32_t leads, size;
    std::memcpy(&leads, data, 4);
    std::memcpy(&size, data + 4, 4);
    DebugPrint2("team header of %d: %d, %d\n", playerId, leads, size);
    if (pObjectMgr && playerId != 0) {
        const ObjectRef ref{1, playerId};
        std::weak_ptr<CBaseObject> found;
        pObjectMgr->GetObjectByID(&ref, found);
        // The object manager gives a weak reference; locking it keeps the object alive while its
        // icon is updated, and yields nothing if the object is already gone.
        if (auto object = found.lock())
            if (auto* player = dynamic_cast<CPlayer*>(object.get())) player->UpdateTeamIcon(leads != 0, size);
    }
    // The player's record keeps them for the next time he is built (the in-team flag at 644, the mark at 648).
    if (pGameCtrl)
        if (sql_load_char_list_t* record = pGameCtrl->FindPlayerInfo(playerId, false)) {
            // The fields are written by byte offset, so any change to the layout of
            // sql_load_char_list_t before these offsets must be matched here.
            std::memcpy(reinterpret_cast<uint8_t*>(record) + 644, &leads, 4);
            std::memcpy(reinterpret_cast<uint8_t*>(record) + 648, &size, 4);
        }
}

// A repeated invitation from the inviter already pending is ignored, so his dialog does not open
// twice. Another inviter replaces the pending one. A missing name is shown as empty.
void OnSquadInvite(const char* data, int32_t length, int32_t inviterId) {
    SquadState& state = State();
    if (inviterId == state.pendingInviter) return;
    const CEGUI::String name = data && length > 0 ? FromCodePage(data, size_t(length)) : CEGUI::String();
    const std::string text = FormatText(GetErrorTextUtf8(1000010), {name.c_str()});
    state.pendingInviter = inviterId;
    if (gpGUI)
        gpGUI->ShowCommonDialog(ui::Utf8String(text.c_str()), GetErrorText(1000016), &OnInviteAnswered, true, false,
                                nullptr, false);
}

void OnSquadInviteAnswer(const char* data, int32_t length) {
    ShowText(1000011, data && length > 0 ? FromCodePage(data, size_t(length)) : CEGUI::String());
}

void OnSquadInviteAnswerFail(int32_t reason) {
    if (reason == 1) ShowServerTip(1000009, nullptr, 0);
    if (reason == 2) ShowServerTip(1000008, nullptr, 0);
}

// Reasons 1 and 3 name the player in the text, 2 and 4 to 6 have fixed texts. Any other reason, 0
// included, falls to the general text with the name.
void OnSquadInviteFail(const char* data, int32_t length, int32_t reason) {
    const CEGUI::String name = data && length > 0 ? FromCodePage(data, size_t(length)) : CEGUI::String();
    switch (reason) {
    case 1:
        ShowText(1000003, name);
        break;
    case 2:
        ShowText(1000004);
        break;
    case 3:
        ShowText(1000005, name);
        break;
    case 4:
        ShowServerTip(1000006, nullptr, 0);
        break;
    case 5:
        ShowServerTip(1000007, nullptr, 0);
        break;
    case 6:
        ShowServerTip(1000008, nullptr, 0);
        break;
    default:
        ShowText(1000002, name);
        break;
    }
}

// When the player himself leaves, the whole team display is refreshed and the map icons are
// cleared with 0 in place of an id. When another leaves, just his own traces are removed, and an
// id that is not in the list ends the work early.
void OnSquadLeave(int32_t playerId) {
    DebugPrint2("#ZD: Leave: %d\n", playerId);
    SquadState& state = State();
    const bool me = playerId == GetMyId();
    if (me) {
        RefreshSquadUI();
        Guard(__LINE__, [] { ClearSquadMapIcons(0); });
    } else {
        Guard(__LINE__, [&] { ClearSquadMapIcons(playerId); });
        const int32_t slot = FindMemberIndex(playerId);
        if (slot < 0) return;
        CEGUI::String name;
        // The name has to be fetched before RemoveMember, since the slot stands for this member
        // only while he is in the list.
        GetMemberName(slot, name);
        ShowText(1000023, name);
        RemoveMember(playerId);
        // A leader of 0 means that none is known; OnSquadAdd tests for it.
        if (state.leader == playerId) state.leader = 0;
        RefreshNameColour(playerId);
    }
    RefreshMemberPositions();
    RefreshMemberFrames();
}

// A kick is a leave with an extra tip for the player concerned. The name colour is refreshed here
// too because OnSquadLeave returns before doing so when the kicked player is not in the list.
void OnSquadKick(int32_t playerId) {
    const bool me = playerId == GetMyId();
    if (me) ShowServerTip(1000001, nullptr, 0);
    OnSquadLeave(playerId);
    if (!me) RefreshNameColour(playerId);
}

void OnSquadHeader(int32_t leaderId) {
    State().leader = leaderId;
    if (leaderId == GetMyId() && gpGUI)
        gpGUI->ShowCommonDialog(GetErrorText(1000014), GetErrorText(1000016), nullptr, false, false, nullptr, false);
    RefreshMemberFrames();
    RefreshMemberPositions();
}

// A negative value leaves the present pick mode as it is.
void OnSquadCollect(int32_t value) {
    if (value < 0) {
        DebugPrint("Set PickMode Failed!!\n");
        return;
    }
    UpdatePickMode(value);
}

// The leader gets no dialog about the end of his own team; the other members do.
void OnSquadDisband() {
    if (!IsMeHeader() && gpGUI)
        gpGUI->ShowCommonDialog(GetErrorText(1000015), GetErrorText(1000016), nullptr, false, false, nullptr, false);
    RefreshSquadUI();
    RefreshMemberFrames();
    Guard(__LINE__, [] { ClearSquadMapIcons(0); });
}

void OnSquadGamerSync(int32_t count, const char* data, int32_t length) {
    // The product is taken in 64 bits, since a large count would overflow 32 bits and could pass
    // the test. Bytes beyond the counted records are tolerated, and a null payload is dropped even
    // for a count of 0.
    if (count < 0 || !data || int64_t(count) * int64_t(sizeof(SquadGamerInfo)) > length) {
        NetLogDropWarning("warning: member sync of %d records in %d bytes dropped\n", count, length);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        SquadGamerInfo record;
        std::memcpy(&record, data + i * sizeof(SquadGamerInfo), sizeof record);
        // The player's own record is skipped, as are ids not in the member list, without giving up
        // the records that follow.
        if (record.nId == GetMyId()) continue;
        const int32_t slot = FindMemberIndex(record.nId);
        if (slot < 0) {
            DebugPrint2("member sync: %d is no member\n", record.nId);
            continue;
        }
        Guard(__LINE__, [&] { UpdateSquadMemberFrame(slot, record); });
    }
}

// Applies the same length rule as OnSquadGamerSync, but hands over each record unfiltered;
// UpdateMemberPositions gets the player's own as well.
void OnSquadPosInfo(int32_t count, const char* data, int32_t length) {
    if (count < 0 || !data || int64_t(count) * int64_t(sizeof(SquadPosInfo)) > length) {
        NetLogDropWarning("warning: team positions of %d records in %d bytes dropped\n", count, length);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        SquadPosInfo record;
        std::memcpy(&record, data + i * sizeof(SquadPosInfo), sizeof record);
        UpdateMemberPositions(record);
    }
}

void OnSquadInfo(const char* data, int32_t length) {
    ApplyTeamList(data, length);
}

// Differs from OnSquadInfo in refreshing the squad display before the list is applied and the
// member frames after it, so the frames are drawn from the new list.
void OnSquadDbgInfo(const char* data, int32_t length) {
    RefreshSquadUI();
    ApplyTeamList(data, length);
    RefreshMemberFrames();
}

// Takes one member record; a longer payload is accepted and its rest ignored. The team value is
// stored even if AddMember then refuses the member, but a refused member leaves the leader, map
// and frames untouched.
void OnSquadAdd(const char* data, int32_t length, int32_t teamValue) {
    if (!data || length < int32_t(sizeof(SquadMemberInfo))) {
        NetLogDropWarning("warning: team join of %d bytes dropped\n", length);
        return;
    }
    SquadState& state = State();
    state.teamValue = teamValue;
    SquadMemberInfo member;
    std::memcpy(&member, data, sizeof member);
    if (!AddMember(member)) return;
    // With no leader known, the player himself becomes leader and the pick mode starts at 0. A
    // leader already set is kept.
    if (state.leader == 0) {
        state.leader = GetMyId();
        UpdatePickMode(0);
    }
    Guard(__LINE__, [&] {
        ShowSquadMemberOnMap(member);
        UpdateSquadMarker(member.stPos);
    });
    RefreshMemberFrames();
    RefreshNameColour(member.nId);
}

} // namespace MsgSquad
