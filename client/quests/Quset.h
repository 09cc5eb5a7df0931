// Quest data messages: the task list, fulfilment, completion, NPC quest states.
#pragma once

#include <CEGUI/String.h>

#include <cstddef>
#include <cstdint>

class CDcDatabase;
namespace CEGUI {
class Listbox;
}

namespace Quset {

void OnInitTaskList(int32_t count, const char* pchData);
void OnMacroFulfillReturn(int32_t value);
void OnMacroComplete(int32_t value, bool complete);
void OnTaskDelete(int32_t value);
// dwParam pairs {NPC server id, quest-mark state}, never read beyond the payload.
void OnNpcQuestState(int32_t dwParam, const char* pchData, int32_t ulLen);
// A function key in the quest dialog chooses an answer row; true when it did. No rows until the dialog exists.
inline bool OnAnswerHotKey(uint32_t virtualKey) { return false; }
// The quest data's Object.dc holder, opened read-only by OpenObjectDb and kept open.
CDcDatabase& ObjectDb();
bool OpenObjectDb();
// The quest catalogue: for now the items of the tasks of type 4 (the quest log that lists them comes later).
void BuildQuestCatalogue();
// A quest text's rows added to a list. Until the quest text builder exists, one rich-text row with the local
// player's name for "#ME"; the switches are kept for it.
struct QuestDescription {
    CEGUI::String text;
    CEGUI::Listbox* list = nullptr;
    int32_t taskId = 0;
    bool switch1 = false;
    bool switch2 = false;
    bool switch3 = false;
};
void BuildQuestDescription(const QuestDescription& description);
// An empty spacer row; the list's row count after it.
size_t AddEmptyListRow(CEGUI::Listbox* list);

} // namespace Quset

namespace UIQuestBrief {
// Shows the quest brief beside the HUD when the player keeps it on; nothing until the brief exists.
inline void ShowIfEnabled() {}
} // namespace UIQuestBrief

// The text with every "#ME" replaced by the local player's name.
CEGUI::String ReplaceMeMarker(const CEGUI::String& text);

// A quest of the quest data by id. The quest data is read with the quest log; until then no quest is known.
struct QuestRecord {
    int32_t id = 0;
    CEGUI::String title;
};
inline const QuestRecord* FindQuest(int32_t) {
    return nullptr;
}
