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
// After a scene switch: the team members' marks on the new map; the team frames come with the team service.
inline void RefreshMemberPositions() {}

// The team frames as they were before the interface was rebuilt; nothing while there is no team.
void InitSquadUI();
// The member index (1 or more) of a player in the local player's team; 0 when he is not in it.
int32_t FindMemberIndex(int32_t playerId);

} // namespace MsgSquad
