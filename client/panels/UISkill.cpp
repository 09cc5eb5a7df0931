/*
 * Builds the skill items of the skill book from two sources: the learned skills in the fight
 * record and the comma-separated skill lists of the AllSkill table. The lists accumulate in one
 * vector, and whatever in it is neither learned nor already an item is added greyed. Learned
 * skills go in first, so that the unlearned pass finds them and leaves them alone. Slot containers
 * of kinds 12 to 15 map to tabs 0 to 3, and the highest tab added serves as the default. A reset
 * empties the vector and forgets that tab, but does not touch the items.
 */
#include "panels/UISkill.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "core/Utility.h"
#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"
#include "net/Records.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "ui/Tooltips.h"
#include "ui/WidgetFactory.h"
#include "world/FightEffectData.h"

#include <CEGUI/CEGUI.h>

#include <cstring>
#include <sstream>
#include <string>

UISkill gUISkill;

namespace {

constexpr int32_t kCommonTabCaption = 2010029;
// The placeholder skill of empty skill slots: its labels are left as they are.
constexpr int32_t kPlaceholderSkill = 79997;

// The fight record's job wins once that record has arrived; before that the selected role's job is
// used, and 0 when there is neither.
int32_t PlayerJob() {
    if (!pGameCtrl) return 0;
    if (pGameCtrl->m_bFightRecordArrived && pGameCtrl->m_pFightUnitData)
        return pGameCtrl->m_pFightUnitData->stUnit.nPhyle;
    const RoleRecord* role = pGameCtrl->GetSelectedRole();
    return role ? role->nJob : 0;
}

void GreyIcon(ItemIconBase* icon) {
    UISkill::SetIconState(icon, false);
}

} // namespace

bool UISkill::OnCreate() {
    if (CEGUI::Window* button = ui::FindWindow("BTN/SYS/JN"))
        ui::SubscribeEventIfAbsent(button, CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return Toggle(); }));
    return true;
}

void UISkill::OnReset() {
    m_vecSkillList.clear();
    m_nHighestTab = -1;
}

void UISkill::OnBeforeShow() {
    for (int32_t kind = 12; kind <= 15; ++kind) {
        for (int32_t index = 0; index < ItemSlotManager::KindSize(kind); ++index) {
            ItemSlot* slot = gItemSlotManager.GetSlot(kind, index);
            // A missing slot ends this kind, while an empty or placeholder slot is just passed
            // over.
            if (!slot) break;
            Item* item = slot->GetItem();
            if (!item || item->GetId() == kPlaceholderSkill) continue;
            SetIconFrameFromItem(slot->GetWindow(), item, 1, nullptr, ui::kIdFrameUpper);
            SetIconFrameFromItem(slot->GetWindow(), item, 3, nullptr, ui::kIdFrameLower);
        }
    }
}

void UISkill::Redraw() {
    // A hidden panel needs no work here, because the labels are set again before its next opening.
    if (IsVisible()) OnBeforeShow();
}

int32_t UISkill::GetDefaultTab(int32_t tab) const {
    if (tab != -1) return tab;
    return m_nHighestTab >= 0 ? m_nHighestTab : 0;
}

int32_t UISkill::SetTabForKind(int32_t kind) {
    if (kind < 12 || kind > 15) {
        DebugPrint("skill slot kind %d has no tab of the skill book\n", int(kind));
        return -1;
    }
    // Kind 12 gives tab 0 and kind 15 gives tab 3.
    const int32_t tab = kind - 12;
    const int32_t job = PlayerJob();
    CEGUI::String caption;
    switch (kind) {
    case 12:
        caption = GetErrorText(kCommonTabCaption);
        break;
    case 13:
        // A tier 3 job has moved past this stage, so its tab is named after the branch the job
        // belongs to. For other tiers the job itself names the tab.
        caption = ui::Utf8String(GetJobName(GetJobTier(job) == 3 ? GetJobBranch(job) : job));
        break;
    case 14:
        caption = ui::Utf8String(GetJobName(job));
        break;
    default:
        caption = ui::Utf8String("三转");
        break;
    }
    // Grows only, until OnReset puts it back to -1. It is updated even without a window, where no
    // page is added but the tab number is still returned.
    if (tab > m_nHighestTab) m_nHighestTab = tab;
    if (m_pRoot) AddTabPage(caption, 0, tab);
    return tab;
}

CEGUI::Window* UISkill::GetSlotsWindow(int32_t tab) {
    if (tab < 0 || tab > 9) return nullptr;
    return ui::FindWindow(("SKILL/Tab" + std::to_string(tab) + "/Slots").c_str());
}

const PlayerFightUnitData* UISkill::LearnedRecord() const {
    return pGameCtrl && pGameCtrl->m_bFightRecordArrived ? pGameCtrl->m_pFightUnitData : nullptr;
}

// The two learned lists are compared by different ids: the first by the skill's own id, the second
// by its unscaled base id, as the AllSkill lists have it. The array limits cap both loops if a
// count in the record is too large.
bool UISkill::IsSkillLearned(int32_t skillId) const {
    const PlayerFightUnitData* record = LearnedRecord();
    if (!record) return false;
    for (int32_t i = 0; i < record->nSkillNum && i < kMaxUnitSkills; ++i)
        if (record->stSkills[i].nSkillId == skillId) return true;
    for (int32_t i = 0; i < record->nSkill2Num && i < kMaxUnitSkills2; ++i)
        if (record->stSkills2[i].nBaseId == skillId) return true;
    return false;
}

bool UISkill::LoadAllSkills(int32_t job) {
    if (!OpenIconItemDb()) return false;
    CDcStatement query;
    if (!IconItemDb().Prepare("SELECT SkillList FROM AllSkill WHERE Career = ?1", query) || !query.BindInt(1, job))
        return false;
    // A job without a row still counts as success and adds nothing; false is kept for a database
    // or statement that fails.
    if (query.Step()) {
        std::istringstream list(query.GetText());
        // The text "101,102" appends 101 and 102. Earlier entries stay, so the lists of several
        // jobs add up and an id may occur twice; the item look-up in AddUnlearnedSkill copes with
        // that.
        for (std::string piece; std::getline(list, piece, ',');)
            m_vecSkillList.push_back(int32_t(std::strtol(piece.c_str(), nullptr, 10)));
    }
    return true;
}

// Tier 1 loads list 0 alone, tier 2 adds the job's own list, and tier 3 adds the branch's list and
// then the job's. The first failure stops the chain, but lists already appended remain.
bool UISkill::LoadCareerSkillLists(int32_t job) {
    const int32_t tier = GetJobTier(job);
    if (!LoadAllSkills(0)) return false;
    // Tiers 4 and 5 have no branch: they load list 0 a second time and no list of their own.
    if (tier > 1 && !LoadAllSkills(tier == 2 ? job : GetJobBranch(job))) return false;
    if (tier == 3 && !LoadAllSkills(job)) return false;
    return true;
}

void UISkill::LoadSkillsFromRecord(const PlayerFightUnitData& record) {
    // Without the lists no item is made at all, not even for learned skills.
    if (!LoadCareerSkillLists(record.stUnit.nPhyle)) return;
    // A count outside the array's range skips the whole list instead of being cut down to the
    // limit.
    if (record.nSkillNum >= 1 && record.nSkillNum <= kMaxUnitSkills) {
        for (int32_t i = 0; i < record.nSkillNum; ++i) {
            DebugPrint("%d\n", int(record.stSkills[i].nSkillId));
            // The id followed by the record's values, in the layout that AddSkillItem copies
            // straight into a SkillRecord.
            int32_t values[6] = {record.stSkills[i].nSkillId};
            std::memcpy(values + 1, record.stSkills[i].nValues, sizeof record.stSkills[i].nValues);
            AddSkillItem(values);
        }
    }
    if (record.nSkill2Num >= 1 && record.nSkill2Num <= kMaxUnitSkills2)
        for (int32_t i = 0; i < record.nSkill2Num; ++i)
            AddScaledSkillItem(record.stSkills2[i].nBaseId, record.stSkills2[i].nValue);
    // This pass asks IsSkillLearned, which reads the controller's fight record and not the one
    // passed in here, so the controller's record must already be in place.
    AddUnlearnedSkills();
}

void UISkill::AddJobSkills(int32_t job) {
    // The pass runs over the whole accumulated list, not just the new part. Skills from earlier
    // lists already have items, so they are neither added nor greyed again.
    if (LoadAllSkills(job)) AddUnlearnedSkills();
}

ItemIconBase* UISkill::CreateSkillItem(const SkillRecord& record, const ItemIconStyle& style) {
    // A skill already in the book (listed unlearned, or by an earlier record) takes the record in place: a second
    // item would fill a second slot with the same skill.
    if (auto* known = dynamic_cast<ItemSkill*>(ItemManager::FindItem(record.skillId, ITEM_SKILL))) {
        known->SetSkillRecord(record);
        ItemIconBase* icon = known->GetIcon(0);
        // A level above 0 lights up a skill that was greyed as unlearned. At level 0 the icon
        // keeps the state it had.
        if (record.level > 0) SetIconState(icon, true);
        return icon;
    }
    // Without the skill book's window there is no interface to show it in: the skill is an item without a slot.
    if (!gUISkill.GetRoot()) {
        ItemManager::CreateSkillItem(record);
        return nullptr;
    }
    return ItemManager::AddSkillItem(new ItemSkill(record, true), style);
}

ItemIconBase* UISkill::AddSkillItem(const int32_t values[6]) {
    SkillRecord record{};
    static_assert(sizeof record == 6 * sizeof(int32_t));
    std::memcpy(&record, values, sizeof record);
    // Normal skills become items without an icon. The null result tells AddUnlearnedSkills that
    // there is nothing to grey.
    if (CFightEffectData::IsNormalSkill(record.skillId)) {
        ItemManager::CreateSkillItem(record);
        return nullptr;
    }
    return CreateSkillItem(record, ItemIconStyle());
}

ItemIconBase* UISkill::AddScaledSkillItem(int32_t skillId, int32_t level) {
    SkillRecord record{};
    // The item id is the base id times 100, so base id 850 becomes 85000. Callers must pass the
    // unscaled id, or it would be scaled twice.
    record.skillId = skillId * 100;
    record.level = level;
    return CreateSkillItem(record, ItemIconStyle());
}

ItemIconBase* UISkill::AddUnlearnedSkill(int32_t skillId) {
    // The weapon family's items carry the scaled id: an unscaled look-up would add such a skill twice.
    const int32_t itemId = IsId800To900(skillId) ? skillId * 100 : skillId;
    if (ItemManager::FindItem(itemId, ITEM_SKILL)) return nullptr;
    if (IsId800To900(skillId)) return AddScaledSkillItem(skillId, 0);
    const int32_t values[6] = {skillId, 0, 0, 0, 0, 0};
    return AddSkillItem(values);
}

void UISkill::AddUnlearnedSkills() {
    for (int32_t skillId : m_vecSkillList) {
        if (IsSkillLearned(skillId)) continue;
        // Null means that the skill already had an item or has no icon, and in both cases greying
        // is skipped. This is what keeps a known skill's icon from being dimmed.
        if (ItemIconBase* icon = AddUnlearnedSkill(skillId)) GreyIcon(icon);
    }
}

void UISkill::SetIconState(ItemIconBase* icon, bool usable) {
    if (!icon) return;
    icon->Refresh(true);
    icon->SetEnabled(usable);
    ItemSlot* slot = icon->GetSlot();
    CEGUI::Window* window = slot ? slot->GetWindow() : nullptr;
    // The frame belongs to the parent of the slot's window. An icon not yet placed in a slot gets
    // its own flag and no frame change.
    if (window && window->getParent()) SetSlotFrameEnabled(window->getParent(), usable);
}

CEGUI::Window* slotservices::SkillSlotsWindow(int32_t tab) {
    return UISkill::GetSlotsWindow(tab);
}

int32_t slotservices::SetSkillTabForKind(int32_t kind) {
    // Goes through the one global book, so the tab also counts towards its highest tab; a kind
    // without a tab comes back as -1.
    return gUISkill.SetTabForKind(kind);
}
