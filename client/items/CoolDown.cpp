/*
 * Runs the cooldowns behind the item icons and picks their mask cell. Start sets a skill's own
 * time and lays its public cooldown on the other ready skills of the shortcut bar, Tick counts
 * down and says when to redraw, and CooldownMaskCell turns the progress into a cell.
 */
#include "items/CoolDown.h"

#include <algorithm>

#include "items/ItemIcon.h"
#include "items/ItemSlotManager.h"

#include "ui/Tooltips.h"

#include "core/DcDatabase.h"

#include "platform/win32/Windows.h"

namespace {
uint32_t TickCount() {
    return GetTickCount();
}
} // namespace

uint32_t (*SkillCoolDown::s_pfnClock)() = &TickCount;

float SkillCoolDown::ReadPublicCooldown(int64_t skillKey) {
    if (!OpenIconItemDb()) return 0.0f;
    CDcStatement statement;
    if (!IconItemDb().Prepare("select [公共CD] from Skill where ID = ?1", statement)) return 0.0f;
    statement.BindInt64(1, skillKey);
    return statement.Step() ? statement.GetFloat() : 0.0f;
}

SkillCoolDown::SkillCoolDown(float base, int64_t skillKey)
    : m_fBase(base), m_fPublic(ReadPublicCooldown(skillKey)), m_fDuration(base) {}

SkillCoolDown::SkillCoolDown(float base, float remaining, float publicCooldown)
    : m_fBase(base), m_fPublic(publicCooldown), m_fDuration(base), m_fRemaining(remaining) {}

void SkillCoolDown::Start() {
    m_fDuration = m_fBase;
    if (m_fDuration != 0.0f) m_fRemaining = m_fDuration;
    m_nState = 1;
    // The public cooldown of this skill falls on every other ready skill of the shortcut bar.
    for (int32_t index = 1; index <= 24; ++index) {
        ItemSlot* slot = gItemSlotManager.GetSlot(FST_SHORTCUT, index);
        // The first missing slot ends the search, while an empty, disabled or non-skill slot is
        // just skipped.
        if (!slot) break;
        ItemIconBase* icon = slot->GetIcon();
        Item* item = slot->GetItem();
        if (!icon || !item || item->GetType() != ITEM_SKILL || !icon->IsEnabled()) continue;
        SkillCoolDown* other = item->GetCooldown();
        // A running cooldown is not replaced by the public one. The test for this object matters
        // when its base is 0, because it then still counts as ready.
        if (!other || other == this || !other->IsReady()) continue;
        other->StartPublic(m_fPublic);
    }
    m_dwStartTick = s_pfnClock();
}

bool SkillCoolDown::IsPublicCooldownOver(int32_t skillId) {
    const float publicCooldown = ReadPublicCooldown(GetLocalSkillKey(skillId));
    // The unsigned subtraction stays right when the millisecond counter wraps past its maximum.
    return publicCooldown * 1000.0f <= static_cast<float>(s_pfnClock() - m_dwStartTick);
}

bool SkillCoolDown::Tick(float dt) {
    if (m_fDuration == 0.0f) return false;
    m_fRemaining -= dt;
    if (m_fRemaining < 0.0f) m_fRemaining = 0.0f;
    // 4 % is one of the mask's 25 cells: a 10 second cooldown redraws about every 0.4 seconds.
    if (m_fSinceRedraw >= m_fDuration * 0.04f) {
        m_fSinceRedraw = 0.0f;
        return true;
    }
    m_fSinceRedraw += dt;
    return false;
}

void SkillCoolDown::StartPublic(float seconds) {
    m_fDuration = seconds;
    m_nState = 2;
    if (seconds != 0.0f) m_fRemaining = seconds;
}

float SkillCoolDown::GetProgress() const {
    if (m_fDuration == 0.0f || m_fRemaining == 0.0f) return 0.0f;
    // A remaining time the server sends can exceed the duration the tables give: the wipe starts full, never below.
    return std::clamp((m_fDuration - m_fRemaining) / m_fDuration, 0.0f, 1.0f);
}

void ItemCoolDown::Start() {
    m_fDuration = m_fBase;
    // No start tick is stored, as IsPublicCooldownOver is constantly true for this class.
    m_nState = 0;
    if (m_fDuration != 0.0f) m_fRemaining = m_fDuration;
}

void CooldownMaskCell(const SkillCoolDown& cooldown, uint32_t& column, uint32_t& row) {
    if (cooldown.GetRemaining() == 0.0f) {
        column = 4;
        row = 4;
        return;
    }
    // Rounds to the nearest cell: progress 0.5 gives 13, column 3 and row 2. Full progress would
    // give 25, hence the limit.
    uint32_t cell = static_cast<uint32_t>(cooldown.GetProgress() * 25.0f + 0.5f);
    if (cell > 24) cell = 24;
    column = cell % 5;
    row = cell / 5;
}
