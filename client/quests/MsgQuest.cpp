#include "quests/MsgQuest.h"

#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"
#include "world/Npc.h"

#include <CEGUI/CEGUI.h>

// Handlers not yet filled in by the issue of their feature take a message and ignore it.
namespace MsgQuest {

void OnItemNotifyGet(int32_t, const char*) {}
void OnNotifyLose(int32_t, const char*) {}
void OnItemSelect(int32_t) {}
void OnPlayerMacroNpc(int32_t, int32_t, const char*) {}
void OnMacroOverMacro(int32_t) {}
void OnTaskVarUpdate(const char*, int32_t) {}
void OnMacroNotice(int32_t, int32_t) {}
bool RequestNpcMacro(CBaseObject* npc) {
    CEGUI::Window* dialog = ui::FindWindow("QUEST/DLG");
    if (!dialog || !npc || !pNet) return false;
    const int32_t id = npc->GetID();
    if (id == 0) {
        // The id comes from the scene data; a record without one is dropped, not fatal.
        DebugPrint("warning: RequestNpcMacro: NpcId 0 of %s\n", npc->GetName().c_str());
        return false;
    }
    if (pNet->IsMsgLocked(0x150002) || pNet->IsMsgLocked(0x15000a)) return false;
    DebugPrint2("NPC hit:%s, id:%d\n", npc->GetName().c_str(), int(id));
    pNet->SendMsg(0x150002, id, nullptr, 0);
    pNet->LockMsg(0x150002, 3, 1);
    if (!IsId46300To46399(id)) dialog->setUserString("NpcId", CEGUI::PropertyHelper<int32_t>::toString(id));
    if (auto* speaker = dynamic_cast<CNpc*>(npc)) speaker->PlayClickSound();
    return true;
}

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
