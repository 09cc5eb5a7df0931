#include "handlers/MsgSquad.h"

#include "world/BaseObject.h"
#include "world/ObjectManager.h"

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

// No team frames are kept until the team messages are handled.
void InitSquadUI() {}

namespace {
int32_t gMemberIds[4] = {};
}

int32_t FindMemberIndex(int32_t playerId) {
    if (playerId == 0) return -1;
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    if (me && me->GetID() == playerId) return 0;
    for (int32_t slot = 1; slot < 4; ++slot)
        if (gMemberIds[slot] == playerId) return slot;
    return -1;
}

int32_t GetMemberInfo(int32_t slot) {
    if (slot < 0 || slot > 3) return 0;
    if (slot == 0) {
        std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
        return me ? me->GetID() : 0;
    }
    return gMemberIds[slot];
}

void SetMemberSlot(int32_t slot, int32_t playerId) {
    if (slot >= 1 && slot <= 3) gMemberIds[slot] = playerId;
}

} // namespace MsgSquad
