#include "quests/MsgQuest.h"

#include "net/NetMgr.h"

// Handlers not yet filled in by the issue of their feature take a message and ignore it.
namespace MsgQuest {

void OnItemNotifyGet(int32_t, const char*) {}
void OnNotifyLose(int32_t, const char*) {}
void OnItemSelect(int32_t) {}
void OnPlayerMacroNpc(int32_t, int32_t, const char*) {}
void OnMacroOverMacro(int32_t) {}
void OnTaskVarUpdate(const char*, int32_t) {}
void OnMacroNotice(int32_t, int32_t) {}
void SendMacroClose() {
    if (!pNet || pNet->IsMsgLocked(0x150002) || pNet->IsMsgLocked(0x15000a)) return;
    // A close right after an item selection or a macro choice travels with that request.
    if (pNet->m_dwLastSendMsg == 0x14000c || pNet->m_dwLastSendMsg == 0x150003) {
        pNet->m_dwLastSendMsg = 0x15000a;
        return;
    }
    pNet->SendMsg(0x15000a, 0, nullptr, 0);
    pNet->LockMsg(0x15000a, 3, 1);
}

} // namespace MsgQuest
