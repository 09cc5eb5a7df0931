// The controller's queue of skills asked for on the shortcut bar: one entry per shortcut in a row, dropped when its
// skill is gone or cooling on its own, kept through a public cooldown, and in robot mode held 3 s for the answer; the
// skill keys fill it while the player attacks.
#include "ItemFixture.h"

#include "core/DcDatabase.h"
#include "items/CoolDown.h"
#include "items/ItemInfo.h"
#include "panels/UIRobot.h"
#include "shell/KeyMap.h"
#include "world/FightEffectData.h"

namespace {

class ExecSkill : public itemtest::ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        gItemSlotManager.RegisterAllSlots();
        m_control->ClearExecSkills();
        ItemIconStyle style;
        for (int i = 0; i < 3; ++i) {
            m_skills[i] = ItemManager::CreateSkillItem({10300 + 50 * i, 0.0f, 0.0, 1, 0});
            gItemSlotManager.PutIcon(CreateItemIcon(m_skills[i], style), {6, i + 1});
            m_slots[i] = gItemSlotManager.GetSlot(6, i + 1);
        }
        s_called.clear();
        s_original = SkillCoolDown::s_pfnClock;
        SkillCoolDown::s_pfnClock = [] { return s_now; };
    }
    void TearDown() override {
        SkillCoolDown::s_pfnClock = s_original;
        gUIRobot.Stop();
        m_control->ClearExecSkills();
        ItemDb().Close();
        ItemTest::TearDown();
    }
    static void Called(int slot) { s_called.push_back(slot); }

    Item* m_skills[3] = {};
    ItemSlot* m_slots[3] = {};
    static inline std::vector<int> s_called;
    static inline uint32_t s_now = 100000;
    static inline uint32_t (*s_original)() = nullptr;
};

} // namespace

TEST_F(ExecSkill, OneEntryPerShortcutInARow) {
    ASSERT_NE(m_slots[0], nullptr);
    m_control->InsertExecSkill(m_slots[0], Called);
    m_control->InsertExecSkill(m_slots[0], Called);
    EXPECT_EQ(m_control->ExecSkillCount(), 1u);
    m_control->InsertExecSkill(m_slots[1], Called);
    m_control->InsertExecSkill(m_slots[0], Called);
    EXPECT_EQ(m_control->ExecSkillCount(), 3u) << "A, B, A";
    // Only the first entry is ever looked at.
    m_control->RemoveExecSkill(m_skills[1]->GetId());
    EXPECT_EQ(m_control->ExecSkillCount(), 3u);
    m_control->RemoveExecSkill(m_skills[0]->GetId());
    EXPECT_EQ(m_control->ExecSkillCount(), 2u);
    EXPECT_EQ(s_called, std::vector<int>{1});
}

TEST_F(ExecSkill, CooldownStates) {
    int cast = 0;
    // Its own cooldown: the request is over.
    m_skills[0]->GetCooldown()->Start();
    m_control->InsertExecSkill(m_slots[0], Called);
    EXPECT_FALSE(m_control->ExecNextSkill(&cast));
    EXPECT_FALSE(m_control->HasExecSkill());
    // The public cooldown another skill laid on it: it waits.
    m_control->InsertExecSkill(m_slots[1], Called);
    ASSERT_EQ(m_skills[1]->GetCooldown()->GetState(), 2);
    EXPECT_TRUE(m_control->ExecNextSkill(&cast));
    EXPECT_EQ(m_control->ExecSkillCount(), 1u);
    // An emptied shortcut is dropped without its callback.
    m_control->ClearExecSkills();
    ItemSlot* empty = gItemSlotManager.GetSlot(6, 9);
    ASSERT_NE(empty, nullptr);
    m_control->InsertExecSkill(empty, Called);
    EXPECT_FALSE(m_control->ExecNextSkill(&cast));
    EXPECT_FALSE(m_control->HasExecSkill());
    EXPECT_EQ(s_called, std::vector<int>{1}) << "only the removal of the cooling skill calls back";
}

TEST_F(ExecSkill, ReadyOutsideTheRobotEmptiesTheQueue) {
    int cast = 0;
    m_control->InsertExecSkill(m_slots[2], Called);
    m_control->InsertExecSkill(m_slots[1], Called);
    m_control->ExecNextSkill(&cast);
    EXPECT_EQ(cast, m_skills[2]->GetId());
    EXPECT_FALSE(m_control->HasExecSkill());
}

TEST_F(ExecSkill, TheRobotsUnansweredCastLeavesAfterThreeSeconds) {
    std::unique_ptr<CFightEffectData> fightData;
    if (!pFightEffectData) {
        fightData = std::make_unique<CFightEffectData>();
        fightData->Load();
    }
    if (!CFightEffectData::Database().IsOpen())
        CFightEffectData::Database().Open("./media/Fight.dc", DC_OPEN_READONLY, true);
    gUIRobot.Start();
    int cast = 0;
    m_control->InsertExecSkill(m_slots[2], Called);
    m_control->ExecNextSkill(&cast);
    EXPECT_EQ(cast, m_skills[2]->GetId());
    ASSERT_TRUE(m_control->HasExecSkill()) << "the cast waits for its answer";
    s_now += 3000;
    EXPECT_TRUE(m_control->ExecNextSkill(&cast));
    EXPECT_EQ(m_control->ExecSkillCount(), 1u) << "still waiting at 3000 ms";
    s_now += 1;
    EXPECT_TRUE(m_control->ExecNextSkill(&cast));
    EXPECT_FALSE(m_control->HasExecSkill());
    EXPECT_EQ(s_called, std::vector<int>{3});
}

namespace {
// The local player as the key map sees it, in the attack state a test gives.
class AttackingPlayer : public KeyMapPlayer {
public:
    bool Exists() override { return true; }
    bool IsDead() override { return false; }
    int32_t GetAttackState() override { return attackState; }
    int32_t attackState = 5;
};
} // namespace

TEST_F(ExecSkill, SkillKeysQueueTheirSkillWhileTheAttackRuns) {
    AttackingPlayer player;
    SetKeyMapPlayer(&player);
    m_control->SetInWorld(true);
    // Idle: Q uses its shortcut at once, nothing waits.
    KeyMapDispatch('Q', 0);
    EXPECT_FALSE(m_control->HasExecSkill());
    // Attacking (2) or about to attack again (4): Q's skill waits for the running one, once.
    for (int32_t state : {2, 4}) {
        player.attackState = state;
        KeyMapDispatch('Q', 0);
        EXPECT_EQ(m_control->ExecSkillCount(), 1u) << state;
    }
    SetKeyMapPlayer(nullptr);
    m_control->SetInWorld(false);
}
