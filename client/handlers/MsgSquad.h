// The squad messages (family 0x20 and the team header): each changes the team data of gameui/Squad.h.
#pragma once

#include "gameui/Squad.h"

#include <cstdint>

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

} // namespace MsgSquad
