// The skill book as the login record, the job change and the learning result fill it: the job chain's lists by job
// tier, learned skills on their tabs, unlearned ones greyed at level 0, a learned skill lighting up, the labels shown.
#include "../gameui/SceneUiFixture.h"
#include "FightStream.h"

#include "core/Utility.h"
#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "panels/UISkill.h"
#include "ui/WidgetFactory.h"
#include "world/Player.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

using namespace gameuitest;

struct Payload {
    std::vector<char> bytes;
    Payload& I32(int32_t v) {
        const size_t at = bytes.size();
        bytes.resize(at + 4);
        std::memcpy(bytes.data() + at, &v, 4);
        return *this;
    }
};

// A fight record of that job with the two learned lists {id, five values} and {id, level}.
Payload FightRecord(int32_t job, const std::vector<int32_t>& learned,
                    const std::vector<std::pair<int32_t, int32_t>>& scaled) {
    Payload p;
    p.I32(500).I32(300).I32(450).I32(250).I32(20).I32(job).I32(0).I32(0);
    for (int32_t i = 0; i < 14; ++i)
        p.I32(10 + i);
    p.I32(5).I32(0).I32(1234).I32(5000).I32(0).I32(0).I32(170).I32(int32_t(learned.size()));
    for (int32_t id : learned)
        p.I32(id).I32(0).I32(0).I32(0).I32(1).I32(0);
    p.I32(int32_t(scaled.size()));
    for (const auto& [id, level] : scaled)
        p.I32(id).I32(level);
    p.I32(0);
    return p;
}

class SkillPanel : public SceneUiTest {
protected:
    void SetUp() override {
        SceneUiTest::SetUp();
        if (IsSkipped()) return;
        player = dynamic_cast<CPlayer*>(me.get());
        ASSERT_NE(player, nullptr);
        control.m_stMyCharInfo = &charInfo;
        LoadEnumTexts(); // the job names, as the client's start caches them
        Clear();
    }
    void TearDown() override {
        if (IsSkipped()) return SceneUiTest::TearDown();
        Clear();
        control.m_stMyCharInfo = nullptr;
        SceneUiTest::TearDown();
    }
    void Clear() {
        gUISkill.Hide();
        gUISkill.Reset();
        ItemManager::Clear();
        for (int32_t kind = 12; kind <= 16; ++kind)
            gItemSlotManager.ClearKind(kind);
    }
    void Login(int32_t job, const std::vector<int32_t>& learned = {},
               const std::vector<std::pair<int32_t, int32_t>>& scaled = {}) {
        const Payload record = FightRecord(job, learned, scaled);
        player->SetJob(job);
        net.DispatchMsg(0x220101, 0, record.bytes.data(), int32_t(record.bytes.size()));
    }
    static ItemSkill* Skill(int32_t id) { return dynamic_cast<ItemSkill*>(ItemManager::FindItem(id, ITEM_SKILL)); }
    static int32_t Count(int32_t id) {
        std::vector<Item*> found;
        ItemManager::FindItems(id, ITEM_SKILL, found);
        return int32_t(found.size());
    }
    static bool Lit(int32_t id) {
        ItemSkill* skill = Skill(id);
        return skill && skill->GetIcon(0) && skill->GetIcon(0)->IsEnabled();
    }
    static std::vector<std::string> Captions() {
        std::vector<std::string> captions;
        for (const TabRecord& tab : gUISkill.GetTabs())
            captions.push_back(Utf8(tab.button->getText()));
        return captions;
    }

    CPlayer* player = nullptr;
    MyCharInfo charInfo;
};

TEST_F(SkillPanel, TheJobTierChoosesTheListsLoaded) {
    const std::vector<int32_t> common = {10372, 10373, 10374, 79997}, first = {80101, 850, 80102},
                               fifth = {81101, 850, 84101};
    auto join = [](std::vector<std::vector<int32_t>> lists) {
        std::vector<int32_t> all;
        for (const auto& list : lists)
            all.insert(all.end(), list.begin(), list.end());
        return all;
    };
    const struct {
        int32_t job;
        std::vector<int32_t> lists;
    } cases[] = {
        {0, common},                       // tier 1: the common list only
        {1, join({common, first})},        // tier 2: its own list
        {5, join({common, first, fifth})}, // tier 3: the branch's list and its own
        {6, join({common, common})},       // tier 4 has no branch: the common list a second time
    };
    for (const auto& c : cases) {
        Clear();
        Login(c.job);
        EXPECT_EQ(gUISkill.GetSkillList(), c.lists) << "job " << c.job;
    }
}

TEST_F(SkillPanel, LearnedSkillsShowAndTheOthersAreGreyedOnce) {
    // Learned: the middle of the common list, and the weapon family's 850 at level 3.
    Login(5, {10373}, {{850, 3}});
    ASSERT_NE(Skill(10373), nullptr);
    EXPECT_TRUE(Lit(10373));
    ASSERT_NE(Skill(85000), nullptr) << "the weapon family's id scaled by 100";
    EXPECT_EQ(Skill(85000)->GetLevel(), 3);
    EXPECT_TRUE(Lit(85000));
    for (int32_t id : {10372, 10374, 80101, 84101}) {
        ASSERT_NE(Skill(id), nullptr) << id;
        EXPECT_FALSE(Lit(id)) << id;
        EXPECT_EQ(Skill(id)->GetLevel(), 0) << id;
    }
    EXPECT_EQ(Count(10373), 1) << "a learned id of the list is not added again";
    EXPECT_EQ(Count(85000), 1) << "850 of two lists is the learned item";

    // An unlearned 850 listed twice becomes one greyed item at level 0.
    Clear();
    Login(5);
    EXPECT_EQ(Count(85000), 1);
    EXPECT_FALSE(Lit(85000));
    EXPECT_EQ(Skill(85000)->GetLevel(), 0);
}

TEST_F(SkillPanel, TabsFollowTheSkillKindsAndTheDefaultTabTheHighest) {
    EXPECT_EQ(gUISkill.GetDefaultTab(-1), 0) << "no tab added yet";
    Login(5);
    // Tab 1 of a tier-3 job is its branch's, tab 2 its own.
    EXPECT_EQ(Captions(), (std::vector<std::string>{Utf8(GetErrorText(2010029)), GetJobName(1), GetJobName(5), "三转"}))
        << "tabs in the order the skills asked for them";
    EXPECT_EQ(gUISkill.GetHighestTab(), 3);
    const struct { int32_t asked, answered; } defaults[] = {{-1, 3}, {0, 0}, {2, 2}};
    for (const auto& c : defaults)
        EXPECT_EQ(gUISkill.GetDefaultTab(c.asked), c.answered) << c.asked;
    // A skill of class 4 has no tab and gets no slot.
    EXPECT_EQ(gUISkill.SetTabForKind(16), -1);
    const int32_t values[6] = {7, 0, 0, 0, 1, 0};
    EXPECT_EQ(gUISkill.AddSkillItem(values), nullptr);
    ASSERT_NE(Skill(80101), nullptr);
    EXPECT_EQ(Skill(80101)->GetIcon(0)->GetSlot()->GetWindow()->getParent()->getParent(), UISkill::GetSlotsWindow(1));
    // A reset leaves no tab; the panel opens again once slots are built.
    gUISkill.Reset();
    EXPECT_TRUE(gUISkill.GetTabs().empty());
    EXPECT_EQ(gUISkill.GetDefaultTab(-1), 0);
}

TEST_F(SkillPanel, AJobChangeAddsTheNewListAndALearnedSkillLightsUp) {
    Login(1, {10372});
    EXPECT_EQ(Skill(81101), nullptr);
    const std::vector<char> change = [] {
        Payload p;
        p.I32(3).I32(5);
        return p.bytes;
    }();
    net.DispatchMsg(0x220301, 1, change.data(), int32_t(change.size()));
    ASSERT_NE(Skill(81101), nullptr) << "the new job's list";
    EXPECT_FALSE(Lit(81101));
    EXPECT_EQ(Count(85000), 1);

    // A skill book's result: skill 81101 at level 1.
    FightStream learn(1, 1, 2, 2101);
    learn.Target(1, 1, 0, {{5, 81101 * 100 + 1}});
    net.DispatchMsg(0x220002, 0, learn.Bytes().data(), int32_t(learn.Bytes().size()));
    EXPECT_EQ(Skill(81101)->GetLevel(), 1);
    EXPECT_TRUE(Lit(81101)) << "a greyed skill lights up when learned";
}

TEST_F(SkillPanel, OpeningWritesNameAndLevelButLeavesThePlaceholder) {
    Login(1, {10372});
    auto label = [](int32_t id, uint32_t line) {
        CEGUI::Window* frame = Skill(id)->GetIcon(0)->GetSlot()->GetWindow()->getParent();
        for (size_t i = 0; i < frame->getChildCount(); ++i)
            if (frame->getChildAtIdx(i)->getID() == line) return Utf8(frame->getChildAtIdx(i)->getText());
        return std::string("?");
    };
    ASSERT_NE(Skill(79997), nullptr);
    CEGUI::Window* frame = Skill(79997)->GetIcon(0)->GetSlot()->GetWindow()->getParent();
    for (size_t i = 0; i < frame->getChildCount(); ++i)
        if (frame->getChildAtIdx(i)->getID() == ui::kIdFrameUpper) frame->getChildAtIdx(i)->setText("kept");
    ASSERT_TRUE(gUISkill.Show());
    EXPECT_EQ(label(10372, ui::kIdFrameUpper), "疾风步");
    EXPECT_EQ(label(10372, ui::kIdFrameLower), "1/3");
    EXPECT_EQ(label(10374, ui::kIdFrameLower), "0/2");
    EXPECT_EQ(label(79997, ui::kIdFrameUpper), "kept");
}

} // namespace
