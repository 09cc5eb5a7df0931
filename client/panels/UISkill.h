// The skill book "DLG/SKILL": the learned skills and the job chain's skills still to learn, on one tab per job stage.
#pragma once

#include "ui/ModuleBases.h"

#include <cstdint>
#include <vector>

namespace CEGUI {
class Window;
}
struct PlayerFightUnitData;
struct SkillRecord;
class Item;
class ItemIconBase;
class ItemIconStyle;

class UISkill : public UITabMod {
public:
    UISkill() : UITabMod("DLG/SKILL") {}

    bool OnCreate() override;
    void OnReset() override;
    void OnBeforeShow() override;
    int32_t NormalizeTabIndex(int32_t tab) override { return GetDefaultTab(tab); }

    // The tab itself, or for -1 the highest tab added (0 when none was).
    int32_t GetDefaultTab(int32_t tab) const;
    // Adds the tab of a container kind 12 to 15 and answers it; -1 for any other kind (class-4 skills have no tab).
    virtual int32_t SetTabForKind(int32_t kind);
    // "SKILL/Tab<tab>/Slots", null when absent.
    static CEGUI::Window* GetSlotsWindow(int32_t tab);

    // The job chain's lists, then the learned skills of the fight record, then the unlearned ones greyed.
    void LoadSkillsFromRecord(const PlayerFightUnitData& record);
    // A job change: the new job's list and its unlearned skills.
    void AddJobSkills(int32_t job);
    // Refreshes the icon, sets its usable flag and the frame of its slot.
    static void SetIconState(ItemIconBase* icon, bool usable);
    // The labels of every slot again while the panel is shown.
    void Redraw();
    bool IsSkillLearned(int32_t skillId) const;
    // Appends the AllSkill list of the job; false when IconItem.dc or the statement fails.
    bool LoadAllSkills(int32_t job);
    bool LoadCareerSkillLists(int32_t job);

    ItemIconBase* AddSkillItem(const int32_t values[6]);
    ItemIconBase* AddScaledSkillItem(int32_t skillId, int32_t level);
    static ItemIconBase* CreateSkillItem(const SkillRecord& record, const ItemIconStyle& style);
    ItemIconBase* AddUnlearnedSkill(int32_t skillId);
    void AddUnlearnedSkills();

    int32_t GetHighestTab() const { return m_nHighestTab; }
    const std::vector<int32_t>& GetSkillList() const { return m_vecSkillList; }

private:
    // The learned lists of the last fight record.
    const PlayerFightUnitData* LearnedRecord() const;

    int32_t m_nHighestTab = -1;
    std::vector<int32_t> m_vecSkillList;
};

extern UISkill gUISkill;
