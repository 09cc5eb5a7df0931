#include "panels/UISkill.h"

#include "items/SlotServices.h"
#include "net/Records.h"

#include "ui/CeguiLayer.h"

#include <string>

int32_t UISkill::s_nHighestTab = 0;
std::vector<int32_t> UISkill::s_vecSkillIds;

void UISkill::LoadSkillsFromRecord(const PlayerFightUnitData& record) {
    s_vecSkillIds.clear();
    for (int32_t i = 0; i < record.nSkillNum && i < kMaxUnitSkills; ++i)
        s_vecSkillIds.push_back(record.stSkills[i].nSkillId);
}

CEGUI::Window* UISkill::GetSlotsWindow(int32_t tab) {
    return ui::FindWindow(("SKILL/Tab" + std::to_string(tab) + "/Slots").c_str());
}

int32_t UISkill::SetTabForKind(int32_t kind) {
    // The tab captions and the tab switch come with the skill panel; kind 16 shares the last tab.
    const int32_t tab = kind >= 12 && kind <= 15 ? kind - 12 : kind == 16 ? 3 : 0;
    if (kind >= 12 && kind <= 15 && tab > s_nHighestTab) s_nHighestTab = tab;
    return tab;
}

CEGUI::Window* slotservices::SkillSlotsWindow(int32_t tab) {
    return UISkill::GetSlotsWindow(tab);
}

int32_t slotservices::SetSkillTabForKind(int32_t kind) {
    return UISkill::SetTabForKind(kind);
}
