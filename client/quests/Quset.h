// The quest data's database, the NPC quest marks, the answer hot keys of the NPC dialog and the NPC talk data.
#pragma once

#include "quests/QuestBook.h"

#include <CEGUI/String.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class CDcDatabase;
namespace CEGUI {
class Listbox;
class ListboxItem;
} // namespace CEGUI

// The talk data of the NPC the dialog shows: its greeting and one record per quest id the server listed.
struct NpcTalk {
    int32_t nNpcId = 0;
    CEGUI::String Talk;
    std::vector<QuestInfo> quests;
};

namespace Quset {

// dwParam pairs {NPC server id, quest-mark state}, never read beyond the payload.
void OnNpcQuestState(int32_t dwParam, const char* pchData, int32_t ulLen);
// The quest data's Object.dc holder, opened read-only by OpenObjectDb and kept open.
CDcDatabase& ObjectDb();
bool OpenObjectDb();

// The F1..F12 table of the NPC dialog: each entry a row of "QUEST/LIST" and whether the key clicks the row (fire)
// or selects it and presses "QUEST/OK".
struct AnswerHotKey {
    CEGUI::ListboxItem* row = nullptr;
    bool bFire = true;
};
void ResetAnswerHotKeys();
// The next label "(F1)".."(F12)" (empty past twelve); the first nine rows are bound to F1..F9.
CEGUI::String TakeAnswerHotKey(CEGUI::ListboxItem* row, bool fire);
void BindF10Row(CEGUI::ListboxItem* row, bool fire);
void BindF11Row(CEGUI::ListboxItem* row, bool fire);
void BindF12Row(CEGUI::ListboxItem* row, bool fire);
const AnswerHotKey& GetAnswerHotKey(int32_t index);
// A function key (virtual key 112..123) while the dialog shows: its row is selected and acted on, and every
// binding is spent; false when the key has no row.
bool OnAnswerHotKey(uint32_t virtualKey);

// The NPC texts of Object.dc and the storage questions of the NPC's row.
NpcTalk& CurrentNpcTalk();
bool GetNpcTalk(NpcTalk& talk, const std::vector<int32_t>& ids);
bool GetGossipCount(int32_t npcId);
bool GetGossipIds(int32_t npcId, int32_t& page);
bool GetGossipPage(int32_t npcId, int32_t& page, CEGUI::String& text);
// An NPC without a row offers no storage.
bool HasStorageOption(int32_t npcId);
bool HasGuildStorageOption(int32_t npcId);

// One group of the NPC's quests in "QUEST/LIST": a spacer, the heading, then a row per quest with its hot key.
void FillAnswerOptions(CEGUI::Listbox* list, const CEGUI::String& heading, const std::vector<QuestInfo>& quests,
                       const CEGUI::String& prefix);
// The text view of one quest in the dialog; hasAnswers tells whether "QUEST/OK" needs an answer row chosen.
bool ShowQuestView(CEGUI::Listbox* list, QuestInfo& quest, bool& hasAnswers);
// An item's quest offer: the quest's record read from the data and shown; false when there is nothing to show.
bool ShowItemQuest(const char* listName, int32_t itemId, int32_t taskId, bool& hasAnswers);

} // namespace Quset

// The text with every "#ME" replaced by the local player's name.
CEGUI::String ReplaceMeMarker(const CEGUI::String& text);
