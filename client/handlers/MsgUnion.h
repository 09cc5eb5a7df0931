// Guilds (family 0x23, the guild maximum 0x23019 and the guild name sync).
#pragma once

#include <cstdint>

namespace CEGUI {
// A forward declaration is enough here because the dialog callbacks below pass the window as a
// pointer. Code that calls a method of the window needs the full CEGUI header.
class Window;
}

namespace MsgUnion {

// The handlers down to OnUnionRecordLodList share one signature: the message id, a signed number
// from the message, and a payload pointer with its length in bytes. Despite its prefix ulLen is
// signed, so compare it before converting it to size_t, where a negative length would become a
// huge one.
bool OnSyncUnionName(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionBaseDataReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionExitReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionMemberDataReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionExpelReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionDisbandReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionAppointOfficialReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionCreateReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionInviteReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionOnliningReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionOfflineReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionInviteFailReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionUpdataOneReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionMoneyChange(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionContent(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionBuild(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionParam(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionMemberOffer(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionLevel(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionOfficer(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionSync(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionNameChange(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionAddDecItem(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionItemList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnUnionRecordLodList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);

// These two receive the payload alone and return nothing, so an implementation can neither name
// the message id in a warning from its arguments nor report a failure to its caller.
void OnUnionMax(const char* pchData, int32_t ulLen);
void OnUnionRecordLod(const char* pchData, int32_t ulLen);
// No payload reaches this one: what it needs has to fit into the two numbers.
bool OnUnionChangeItem(uint32_t msgId, int32_t dwParam);

// The invitation dialog's answer (OK joins, cancel refuses) and the guild name dialog's confirmation.
void OnUnionInviteAnswer(int32_t answer, CEGUI::Window* dialog, void* userData);
// It has the same parameter list as OnUnionInviteAnswer, with the dialog's answer first. Keep the
// two alike when the dialog callback type changes.
void OnUnionNameConfirm(int32_t answer, CEGUI::Window* dialog, void* userData);
// The inviter whose dialog is open (0: none); the return to the login screen forgets him.
int32_t GetPendingInviter();
// Since 0 stands for no open dialog in GetPendingInviter, 0 can't serve as an inviter's id.
void ResetForLogin();

} // namespace MsgUnion
