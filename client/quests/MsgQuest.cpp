/*
 * Handles incoming quest and item messages and sends the requests of the NPC dialog. The list
 * handlers check the byte length before reading each record, apply what they can to the item slots
 * or quest variables and stop at a truncated record, keeping what was already applied. On the
 * sending side, RequestNpcMacro and SendMacroClose share message locks, so neither goes out while
 * the other is pending, and SendMacroClose also looks at the last message sent.
 */
#include "quests/MsgQuest.h"

#include "quests/QuestLog.h"
#include "quests/QuestServices.h"
#include "quests/QuestText.h"
#include "quests/Quset.h"
#include "world/ObjectManager.h"

#include "core/DebugLog.h"
#include "net/NetLog.h"
#include "core/GameDefs.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "items/ItemExchange.h"
#include "items/ItemIcon.h"
#include "items/ItemInfo.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"
#include "ui/UIServices.h"
#include "world/Npc.h"
#include "world/Player.h"
#include "world/SceneControl.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Copies the bytes because the message records are not always aligned; the item-lost records, for
// example, are five bytes long.
int32_t ReadInt(const char* at) {
    int32_t value = 0;
    std::memcpy(&value, at, 4);
    return value;
}

// A chat line of a text-table text, in the display position and class the table gives it.
void ChatText(int32_t textId, const std::string& text) {
    int type = 1, flags = 1;
    std::string row;
    // Only the position and class are wanted from the table; its text in row is dropped, as the
    // caller has already built the line.
    CUtility::LookupText(textId, type, flags, row);
    gQuestServices.addChatMessage(text, flags, type);
}

} // namespace

namespace MsgQuest {

void OnItemNotifyGet(int32_t count, const char* pchData, int32_t ulLen) {
    ui::GetServices().playSound(".\\media\\sound\\4.wav");
    if (!pchData) return;
    int32_t at = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (at + 8 > ulLen) {
            NetLogDropWarning("warning: item-gained list ends after %d of %d records\n", int(i), int(count));
            return;
        }
        // The word packs the item id in its upper 16 bits, the gained count in bits 8 to 15 and a
        // block flag in the low byte. 0x03E90501 means item 1001, five pieces, with an instance
        // block, so the record takes 112 bytes instead of 8. The unsigned type keeps the shift
        // from spreading a sign bit into the id.
        const uint32_t word = uint32_t(ReadInt(pchData + at));
        const int32_t slot = ReadInt(pchData + at + 4);
        const int32_t itemId = int32_t(word >> 16);
        const int32_t gained = int32_t((word >> 8) & 0xFF);
        const bool hasBlock = (word & 0xFF) != 0;
        const int32_t length = hasBlock ? 112 : 8;
        if (at + length > ulLen) {
            NetLogDropWarning("warning: item-gained record %d lacks its instance block\n", int(i));
            return;
        }
        const char* block = pchData + at + 8;
        // Advanced before the checks below, so skipping a bad record still lands on the start of
        // the next one.
        at += length;
        if (!IsValidId(0, itemId) || slot < 0 || slot > 229) {
            NetLogDropWarning("warning: item-gained record %d: item %d slot %d skipped\n", int(i), int(itemId),
                              int(slot));
            continue;
        }
        const SlotPos pos = SlotNumberToPos(slot);
        // A filled slot only has its count raised; the record's block is used solely when a new
        // item is made.
        if (Item* item = gItemSlotManager.GetItem(pos)) {
            item->SetCount(item->GetCount() + gained);
        } else {
            ItemBlock made{};
            made.itemId = uint16_t(itemId);
            made.count = uint8_t(gained);
            if (hasBlock)
                std::memcpy(&made.var, block, sizeof made.var);
            else
                gQuestServices.applyItemBaseData(itemId, &made.var);
            // Items can only be created in a slot that exists; otherwise the record is skipped and
            // gets no chat line either.
            if (!gItemSlotManager.GetSlot(pos)) {
                NetLogDropWarning("warning: item-gained record %d: no slot %d\n", int(i), int(slot));
                continue;
            }
            ItemManager::CreateWeaponVarItem(made, ItemIconStyle(), pos);
        }
        const std::string name = GetItemNameById(itemId);
        int produced = 0;
        // The length includes the terminator, so the converted text is terminated as well.
        const char* utf8 = CodePageToUtf8(name.c_str(), int(name.size()) + 1, &produced);
        ChatText(3000706, GetErrorTextUtf8(3000706) + std::to_string(gained) + "x " + (utf8 ? utf8 : ""));
    }
}

void OnNotifyLose(int32_t dwParam, const char* pchData, int32_t ulLen) {
    const int32_t n = dwParam & 0xFFFF;
    DebugPrint("ITEM_REMOVE num is %d\n", int(n));
    if (!pchData) return;
    for (int32_t i = 0; i < n; ++i) {
        // Each record is a four-byte slot number followed by one signed count byte. Record 2
        // starts at byte 10 and needs 15 bytes in all.
        if ((i + 1) * 5 > ulLen) {
            NetLogDropWarning("warning: item-lost list ends after %d of %d records\n", int(i), int(n));
            return;
        }
        const int32_t slot = ReadInt(pchData + i * 5);
        const int32_t lost = int8_t(pchData[i * 5 + 4]);
        DebugPrint("ITEM_REMOVE SlotTypeIndex %d, num %d\n", int(slot), int(lost));
        const SlotPos pos = SlotNumberToPos(slot);
        Item* item = gItemSlotManager.GetItem(pos);
        if (!item) continue;
        item->SetCount(item->GetCount() - lost);
        if (pos.kind == 1) ClearEquipWord(pos.index);
    }
}

void OnItemSelect(int32_t dwParam) {
    if (dwParam == 0) gQuestServices.showServerTip(1000201);
}

void OnPlayerMacroNpc(int32_t npcId, int32_t count, const char* ids, int32_t idsLen) {
    if (count < 0) return;
    // The smallest of the announced count, 20 and the ids the data can hold: a count of 30 with 60
    // bytes reads 15. A negative length counts as zero.
    const int32_t readable = std::min({count, int32_t(20), std::max(idsLen, 0) / 4});
    std::vector<int32_t> kept;
    for (int32_t i = 0; ids && i < readable; ++i) {
        const int32_t id = ReadInt(ids + i * 4);
        if (IsValidId(1, id)) kept.push_back(id);
    }
    // The talk opens before the NPC is looked up, so it appears even when the scene has no such
    // object; only the icon and the target selection are then left out.
    gQuestServices.openNpcTalk(npcId, kept);
    CBaseObject* object = pSceneCtrl ? pSceneCtrl->FindSceneObject(npcId) : nullptr;
    if (!object) return;
    gQuestServices.showSelectedObjectIcon(object);
    if (!pObjectMgr) return;
    std::shared_ptr<CBaseObject> me = pObjectMgr->GetMe();
    if (!me) return;
    std::weak_ptr<CBaseObject> target;
    pObjectMgr->GetObjectPtr(object, target);
    me->SetAttackObject(target);
}

void OnMacroOverMacro(int32_t taskId) {
    QuestLog::ToggleQuestLog(false);
    // Type 1 quests select list 1 and other types list 4. GetQuestType returns 1 for an unknown id
    // and 0 with the database closed, so these cases differ.
    QuestLog::ShowTakenOrAvailable(Quset::GetQuestType(taskId) == 1 ? 1 : 4);
    if (Quset::IsQuestInBook(taskId)) Quset::ShowQuestDescription(taskId);
}

void OnTaskVarUpdate(const char* pchData, int32_t ulLen) {
    // The message is exactly four int32 values; any other length is dropped whole.
    if (!pchData || ulLen != 16) {
        NetLogDropWarning("warning: quest variable update of %d bytes dropped\n", int(ulLen));
        return;
    }
    const int32_t task = ReadInt(pchData), type = ReadInt(pchData + 4), var = ReadInt(pchData + 8),
                  num = ReadInt(pchData + 12);
    DebugPrint("TaskId:%d, VarType:%d VarID:%d, Num:%d\n", int(task), int(type), int(var), int(num));
    UpdateTaskConditionCount(task, type, var, num);
}

void OnMacroNotice(int32_t second, int32_t first) {
    // The parameters fill the text in the order second, first.
    std::string text = FormatText(GetErrorTextUtf8(3000423), {second, first});
    if (text.size() > 255) text.resize(255);
    ChatText(3000423, text);
}

bool RequestNpcMacro(CBaseObject* npc) {
    CEGUI::Window* dialog = ui::FindWindow("QUEST/DLG");
    if (!dialog || !npc || !pNet) return false;
    const int32_t id = npc->GetID();
    if (id == 0) {
        // The id comes from the scene data; a record without one is dropped, not fatal.
        DebugPrint("warning: RequestNpcMacro: NpcId 0 of %s\n", npc->GetName().c_str());
        return false;
    }
    // Either lock blocks the request: a talk must not start while an earlier talk or a close is
    // pending.
    if (pNet->IsMsgLocked(0x150002) || pNet->IsMsgLocked(0x15000a)) return false;
    DebugPrint2("NPC hit:%s, id:%d\n", npc->GetName().c_str(), int(id));
    pNet->SendMsg(0x150002, id, nullptr, 0);
    pNet->LockMsg(0x150002, 3, 1);
    if (IsId46300To46399(id)) {
        // For these ids the dialog does not record the NPC. A hidden dialog loses any earlier id,
        // while a visible one keeps what it has.
        if (!dialog->isVisible()) dialog->setUserData(nullptr);
    } else {
        dialog->setUserData(reinterpret_cast<void*>(intptr_t(id)));
    }
    if (auto* speaker = dynamic_cast<CNpc*>(npc)) speaker->PlayClickSound();
    return true;
}

void SendMacroClose() {
    if (!pNet || pNet->IsMsgLocked(0x150002) || pNet->IsMsgLocked(0x15000a)) return;
    // A close right after an item selection or a macro choice travels with that request.
    if (pNet->m_dwLastSendMsg == 0x14000c || pNet->m_dwLastSendMsg == 0x150003) {
        // Recording the close here means that a second call no longer matches the test above and
        // really sends.
        pNet->m_dwLastSendMsg = 0x15000a;
        return;
    }
    pNet->SendMsg(0x15000a, 0, nullptr, 0);
    pNet->LockMsg(0x15000a, 3, 1);
}

void SendMacroSelect(const QuestChoice& choice) {
    if (!pNet) return;
    // An item id takes precedence over the NPC id and also picks the message. NPC 46001, quest
    // 14010 and answer 0 go out as 0x150003 with the first two values, 8 bytes; a non-zero answer
    // adds the third.
    int32_t body[3] = {choice.nItemId != 0 ? choice.nItemId : choice.nNpcId, choice.nTaskId, choice.nAnswer};
    pNet->SendMsg(choice.nItemId != 0 ? 0x14000c : 0x150003, 0, body, choice.nAnswer != 0 ? 12 : 8);
}

void SendItemMacro(int32_t slotNumber, int32_t taskId) {
    if (!pNet) return;
    const int32_t body[2] = {slotNumber, taskId};
    pNet->SendMsg(0x14000b, 0, body, sizeof body);
}

void SendTaskDelete(int32_t giver, int32_t taskId) {
    if (!pNet || pNet->IsMsgLocked(0x15000d)) return;
    const int32_t body[2] = {taskId, giver - 46000};
    // The giver travels as an offset: 46012 is sent as 12. With giver 0 only the quest id is sent,
    // so the negative offset never leaves the client.
    pNet->SendMsg(0x15000d, 0, body, giver != 0 ? 8 : 4);
}

} // namespace MsgQuest
