// The skill panel's services to the skill-list slots: the slots window of a tab and the tab of a skill kind.
#pragma once

#include <cstdint>
#include <vector>

namespace CEGUI {
class Window;
}
struct PlayerFightUnitData;
class Item;

class UISkill {
public:
    // "SKILL/Tab<tab>/Slots", null when absent.
    static CEGUI::Window* GetSlotsWindow(int32_t tab);
    // Kinds 12 to 15 remember the highest tab and switch to it; returns the tab of the kind.
    static int32_t SetTabForKind(int32_t kind);
    static int32_t GetHighestTab() { return s_nHighestTab; }
    // The skills of the own fight record; the panel's slots for them come with the skill panel.
    static void LoadSkillsFromRecord(const PlayerFightUnitData& record);
    // A learned skill's icon state, the redraw of the window and the skill list of a new job; each waits for the
    // skill window.
    static void SetIconState(Item*) {}
    static void Redraw() {}
    static void AddSkill(int32_t) {}
    static const std::vector<int32_t>& GetLoadedSkills() { return s_vecSkillIds; }

private:
    static int32_t s_nHighestTab;
    static std::vector<int32_t> s_vecSkillIds;
};
