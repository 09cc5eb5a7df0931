// Teams (family 0x20 and the team header).
#pragma once

#include <cstdint>

namespace MsgSquad {

void OnSquadHeaderInfo(int32_t dwParam, const char* pchData, int32_t ulLen);
void OnSquadInvite(const char* pchData, int32_t ulLen, int32_t dwParam);
void OnSquadInviteFail(const char* pchData, int32_t ulLen, int32_t dwParam);
void OnSquadInviteAnswer(const char* pchData, int32_t ulLen);
void OnSquadInviteAnswerFail(int32_t reason);
void OnSquadLeave(int32_t dwParam);
void OnSquadKick(int32_t dwParam);
void OnSquadHeader(int32_t dwParam);
void OnSquadCollect(int32_t dwParam);
void OnSquadDisband();
void OnSquadGamerSync(int32_t dwParam, const char* pchData);
void OnSquadPosInfo(int32_t dwParam, const char* pchData);
void OnSquadInfo(const char* pchData);
void OnSquadDbgInfo(const char* pchData);
void OnSquadAdd(const char* pchData, int32_t dwParam);

// The team frames as they were before the interface was rebuilt; nothing while there is no team.
void InitSquadUI();
// The party: slot 0 is the local player, 1..3 the other members (0 an empty slot).
// The slot of a player by server id: 0 the local player, 1..3 a member, -1 anyone else.
int32_t FindMemberIndex(int32_t playerId);
// The member id of a slot 0..3; 0 for an empty or invalid slot.
int32_t GetMemberInfo(int32_t slot);
// The team messages fill the member slots 1..3 (0 empties one).
void SetMemberSlot(int32_t slot, int32_t playerId);

} // namespace MsgSquad
