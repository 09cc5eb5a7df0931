// Quest messages: the items gained and lost while quests run, the NPC quest list that opens the dialog, the quest
// log request, counter updates, notices, and the requests of the NPC dialog and of quest items.
#pragma once

#include <cstdint>

class CBaseObject;

namespace MsgQuest {

// The choice of the NPC dialog: the NPC id, or the item id of an item's quest offer, the quest and the answer.
struct QuestChoice {
    int32_t nTaskId = 0;
    int32_t nNpcId = 0;
    int32_t nItemId = 0;
    int32_t nAnswer = 0;
};

void OnItemNotifyGet(int32_t count, const char* pchData, int32_t ulLen);
void OnNotifyLose(int32_t dwParam, const char* pchData, int32_t ulLen);
void OnItemSelect(int32_t dwParam);
void OnPlayerMacroNpc(int32_t npcId, int32_t count, const char* ids, int32_t idsLen);
void OnMacroOverMacro(int32_t taskId);
void OnTaskVarUpdate(const char* pchData, int32_t ulLen);
void OnMacroNotice(int32_t second, int32_t first);
void SendMacroClose();
// Asks to talk to the NPC (0x150002 with its id, locked 3 s) unless the NPC dialog is missing, the NPC has no id
// or a talk request or close is still unanswered; the dialog keeps the NPC's id.
bool RequestNpcMacro(CBaseObject* npc);
void SendMacroSelect(const QuestChoice& choice);
void SendItemMacro(int32_t slotNumber, int32_t taskId);
void SendTaskDelete(int32_t giver, int32_t taskId);

} // namespace MsgQuest
