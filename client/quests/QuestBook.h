// The quest book: the quests the player holds, grouped by the region of the giver's map, the quest data of Object.dc
// they are read from, the region names of Map.dc, and the catalogue of quests the quest window can offer.
#pragma once

#include <CEGUI/String.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace CEGUI {
class ListboxItem;
}

// One quest as the client knows it. A task id of 0 marks a group's header record (Title = the group name).
struct QuestInfo {
    int32_t nTaskId = 0;
    CEGUI::String Title;
    int32_t Type = 0;
    CEGUI::String Describe;
    CEGUI::String Short_Describe;
    int32_t Degree = 0;
    CEGUI::String Quest;
    CEGUI::String Award;
    CEGUI::String Answers;
    int32_t nGroupId = 0;
    bool bComplete = false;

    QuestInfo() = default;
    // A record for a quest id filed under the region of its giver's map (0 when none is known).
    explicit QuestInfo(int32_t id);
};

struct QuestGroup {
    int32_t nGroupId = 0;
    bool bCollapsed = false;
    // A filled group starts with a copy of its header record.
    std::vector<QuestInfo> quests;
};

using QuestBookMap = std::map<int32_t, QuestGroup>;

struct QuestCatalogueEntry {
    int32_t nLevel = 0;
    CEGUI::ListboxItem* pRow = nullptr;
};

// Files a quest (nothing for an invalid id or before the NPC dialog exists); every filed quest is also tracked.
void AddQuest(int32_t id, int32_t complete, int32_t loadVariables);
// The first held record of that id (collapsed groups included), or null.
QuestInfo* FindQuest(int32_t id);

namespace Quset {

QuestBookMap& QuestBook();
std::map<int32_t, QuestInfo>& QuestGroupHeaders();
// The header of a region; a region without one gets an empty header of group id -1.
QuestInfo& GroupHeader(int32_t groupId);
std::map<int32_t, int32_t>& MapLinkTable();
std::vector<QuestInfo>& CollapsedQuests();
std::vector<QuestCatalogueEntry>& QuestCatalogue();

// Queries of Object.dc, each prepared per call; a closed database answers as for a missing row.
int32_t GetQuestLevel(int32_t id);
bool GetQuestTexts(QuestInfo& quest);
bool LoadAllQuestTexts(std::vector<QuestInfo>& quests);
void LoadQuestTitle(QuestInfo& quest);
void GetQuestTitleType(std::vector<QuestInfo>& quests);
CEGUI::String GetQuestFinishedText(int32_t id);
int32_t GetQuestType(int32_t id);
void LoadQuestVars(int32_t id);
// Pieces "varId:varType:need" joined by "#"; a piece of another shape is logged and skipped.
void SplitKillVar(const std::string& text, int32_t id);
std::pair<int32_t, int32_t> GetQuestNpcs(int32_t id);
int32_t GetItemQuest(int32_t itemId);
// Map.dc: map index -> region, and the region names.
void LoadMapLinks();
void LoadGroupNames();

bool GetQuestComplete(int32_t id, bool* found = nullptr);
bool IsQuestInBook(int32_t id);
int32_t CountQuests();
QuestGroup& GetGroup(int32_t groupId);
void CollapseGroup(QuestGroup& group);
void ExpandGroup(QuestGroup& group);
void ClearQuestBook();
void PlayQuestSound(QuestInfo& quest);

// The book changes the server orders.
void OnInitTaskList(int32_t count, const char* pchData, int32_t ulLen);
void OnMacroFulfillReturn(int32_t id);
void OnMacroComplete(int32_t id, bool complete);
void OnTaskDelete(int32_t id);

// The catalogue of quests of Type <= 3 sorted by level, with the type-4 task list first; built once.
void BuildQuestCatalogue();
// Builds it again regardless (tests and the benchmark); rows of an earlier build are deleted when no list shows them.
void RebuildQuestCatalogueForTest();

} // namespace Quset

bool IsQuestFinished(int32_t id);
