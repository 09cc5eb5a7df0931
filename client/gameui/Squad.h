// Teams: the client's copy of the squad (the local player and up to three members), its frames and map marks, the
// leader's and the pick-mode menus, and the squad questions of the rest of the client. The squad messages
// (handlers/MsgSquad.h) change it through the operations at the end.
#pragma once

#include "core/DebugLog.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/String.h>

#include <cstddef>

#include <cstdint>

namespace CEGUI {
class Window;
}

#pragma pack(push, 1)
// One member's values, as the member sync sends them (32 bytes).
struct SquadGamerInfo {
    int32_t nId = 0;
    int32_t nMaxHp = 0;
    int32_t nMaxMp = 0;
    int32_t nHp = 0;
    int32_t nMp = 0;
    int32_t nLevel = 0;
    int32_t nHead = 0;
    int32_t nReserved = 0;
};
// Where a member is (16 bytes).
struct SquadPosInfo {
    int32_t nId = 0;
    int32_t nMapIndex = 0;
    int16_t nX = 0;
    int16_t nReserved1 = 0;
    int16_t nY = 0;
    int16_t nReserved2 = 0;
};
// One member on the wire and in the squad (72 bytes).
struct SquadMemberInfo {
    char szName[17] = {}; // game code page, zero-terminated
    uint8_t bySex = 0;    // non-zero male
    uint8_t byReserved[2] = {};
    int32_t nId = 0; // 0: empty slot
    SquadGamerInfo stGamer;
    SquadPosInfo stPos;
};
#pragma pack(pop)
static_assert(sizeof(SquadGamerInfo) == 32 && sizeof(SquadPosInfo) == 16 && sizeof(SquadMemberInfo) == 72);

namespace MsgSquad {

// Restores the slot order and refreshes the frames (role selection, HUD set-up).
void InitSquadUI();
// Leaving the world: a pending invitation is not answered any more.
void ForgetPendingInvite();
// 0 for the local player in a team, 1 to 3 for a member's slot, -1 otherwise (the local player alone too).
int32_t FindMemberIndex(int32_t playerId);
int32_t GetMemberCount();
int32_t GetMemberId(int32_t slot);
void GetMemberName(int32_t slot, CEGUI::String& name);
void GetMyName(CEGUI::String& name);
int32_t GetMyId();
bool IsHeader(int32_t playerId);
bool IsMeHeader();
// The member record of a slot 1..3; null for another slot.
const SquadMemberInfo* GetMemberRecord(int32_t slot);
// The member record whose place carries the id; null for anyone else (the maps skip an unknown member).
SquadMemberInfo* FindMemberInfo(int32_t id);
// Clears the squad.
void RefreshSquadUI();
void RefreshMemberFrames();
void RefreshMemberPositions();
void UpdateMemberPositions(const SquadPosInfo& position);
void UpdatePickMode(int32_t value);
void EnableHeaderButtons(int32_t except);
// Binds the leader's, the pick-mode and the player menu's team items once (the HUD calls it).
void BindMenuHandlers();
// True while the local player's team holds nobody else.
bool IsWithoutTeam();

// Window steps of the squad run guarded: a missing window is reported and the rest goes on.
template <typename Step> void Guard(int line, Step&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        DebugPrint("Except function : %s, %d (%s)\n", "MsgSquad", line, e.what());
    } catch (const CEGUI::Exception& e) {
        DebugPrint("Except function : %s, %d (%s)\n", "MsgSquad", line, e.getMessage().c_str());
    }
}

// ---- The squad's own state and its changes, for the squad messages.
struct SquadState {
    // Slot 0 stands for the local player; slots 1 to 3 point into the records.
    SquadMemberInfo records[3];
    SquadMemberInfo* slots[4] = {nullptr, &records[0], &records[1], &records[2]};
    int32_t leader = 0;
    int32_t teamValue = 0;
    int32_t lastMode = 0;
    int32_t pendingMode = 0;
    int32_t subChoice = 0;
    int32_t pendingInviter = 0;
};
SquadState& State();
// A member into the first free slot; false (and the full list asked for) when none is free.
bool AddMember(const SquadMemberInfo& member);
void RemoveMember(int32_t id);
// The team list of the server: the header, then the member records, read within the length.
void ApplyTeamList(const char* data, int32_t length);
// A server tip of the text table, with an interface text as its argument.
void ShowText(int32_t textId, const CEGUI::String& argument = CEGUI::String());
// The player of that id shows his name in the colour of his team state.
void RefreshNameColour(int32_t playerId);
// A name field of the game code page, read within size bytes.
CEGUI::String FromCodePage(const char* text, size_t size);
// The common dialog's answer to a team invitation.
void OnInviteAnswered(int32_t result, CEGUI::Window* dialog, void* userData);

} // namespace MsgSquad
