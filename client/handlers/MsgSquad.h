// Teams: the client's copy of the squad (the local player and up to three members), the squad messages (family 0x20
// and the team header), the leader's and the pick-mode menus, and the squad questions of the rest of the client.
#pragma once

#include <CEGUI/String.h>

#include <cstdint>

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

// Handlers: every payload is read within its length; a short one is dropped with a warning.
void OnSquadHeaderInfo(int32_t playerId, const char* data, int32_t length);
void OnSquadInvite(const char* data, int32_t length, int32_t inviterId);
void OnSquadInviteFail(const char* data, int32_t length, int32_t reason);
void OnSquadInviteAnswer(const char* data, int32_t length);
void OnSquadInviteAnswerFail(int32_t reason);
void OnSquadLeave(int32_t playerId);
void OnSquadKick(int32_t playerId);
void OnSquadHeader(int32_t leaderId);
void OnSquadCollect(int32_t value);
void OnSquadDisband();
void OnSquadGamerSync(int32_t count, const char* data, int32_t length);
void OnSquadPosInfo(int32_t count, const char* data, int32_t length);
void OnSquadInfo(const char* data, int32_t length);
void OnSquadDbgInfo(const char* data, int32_t length);
void OnSquadAdd(const char* data, int32_t length, int32_t teamValue);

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

} // namespace MsgSquad
