#include "handlers/MsgSquad.h"

// The handlers are filled in by the issue of their feature; until then a message is taken and ignored.
namespace MsgSquad {

void OnSquadHeaderInfo(int32_t, const char*, int32_t) {}
void OnSquadInvite(const char*, int32_t, int32_t) {}
void OnSquadInviteFail(const char*, int32_t, int32_t) {}
void OnSquadInviteAnswer(const char*, int32_t) {}
void OnSquadInviteAnswerFail(int32_t) {}
void OnSquadLeave(int32_t) {}
void OnSquadKick(int32_t) {}
void OnSquadHeader(int32_t) {}
void OnSquadCollect(int32_t) {}
void OnSquadDisband() {}
void OnSquadGamerSync(int32_t, const char*) {}
void OnSquadPosInfo(int32_t, const char*) {}
void OnSquadInfo(const char*) {}
void OnSquadDbgInfo(const char*) {}
void OnSquadAdd(const char*, int32_t) {}

// No team data is kept until the team messages are handled.
void InitSquadUI() {}
int32_t FindMemberIndex(int32_t) {
    return 0;
}

} // namespace MsgSquad
