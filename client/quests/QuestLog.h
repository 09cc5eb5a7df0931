// The quest log "RWXX/DLG": the held quests by region or the quests on offer near the player's level, the text of
// the chosen quest, abandoning, tracking, and the switch of the tracking panel.
#pragma once

#include <cstdint>

namespace CEGUI {
class Listbox;
class Window;
} // namespace CEGUI

struct QuestInfo;
struct QuestTextRows;

namespace Quset {
// 1 the held quests, 3 the quests on offer, 0 between the two filter boxes' changes.
int32_t& QuestLogMode();
void RefreshQuestLog(int32_t questType);
void FillAvailableQuests();
bool ShowQuestDescription(int32_t taskId);
bool ShowCatalogueQuest(int32_t taskId);
void FillQuestList(QuestInfo& quest, QuestTextRows& rows, CEGUI::Listbox* list);
} // namespace Quset

namespace QuestLog {
// Binds the quest log's windows; once when the game interface is built.
void InitQuestWindow();
bool ToggleQuestLog(bool forceHide);
void ShowTakenOrAvailable(int32_t k);
void OnQuestFilterChanged(CEGUI::Window* box);
void RefreshQuestViews();
int32_t GetShownQuest();
void EnableQuestButtons(bool disabled, int32_t taskId);
bool OnDeleteQuestClicked();
bool OnTrackClicked();
bool OnQuestListSelection();
void ToggleQuestGroup(int32_t groupId);
} // namespace QuestLog
