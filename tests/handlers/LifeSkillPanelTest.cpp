// The life-skill panel over the sample Recipe.dc: tabs by skill group (also after a reset), learned skills first,
// the recipe list with its gaps and highlighted learned recipes, a recipe's lines, make and raise, and the server's
// records with their chat line.
#include "../gameui/SceneUiFixture.h"

#include "gameui/SystemChat.h"
#include "panels/UIForge.h"
#include "panels/UIQueryChat.h"
#include "ui/RichTextItem.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <cstring>
#include <vector>

namespace {

using namespace gameuitest;

// Feeds skill records to the dispatcher and reads back the life-skill panel's lists, buttons and
// sent messages. The records land in the shared UIForge::Skills() table, which the fixture blanks
// before each test because it outlives one. Selecting a skill fills the recipe list, and showing a
// recipe fills its lines and decides whether it can be made. Learned recipes are bits counted from
// index 1: index 2 is bit 1 of the first word, index 64 its bit 63, and 65 would start the second
// word, so an index below 1 must not be passed.
LifeSkillRecord Record(int32_t id, int32_t level, int32_t experience, std::vector<int32_t> learned) {
    LifeSkillRecord record;
    record.id = id;
    record.level = level;
    record.experience = experience;
    for (int32_t index : learned)
        record.recipeBits[(index - 1) / 64] |= uint64_t(1) << ((index - 1) % 64);
    return record;
}

class LifeSkillPanel : public SceneUiTest {
protected:
    void SetUp() override {
        SceneUiTest::SetUp();
        if (IsSkipped()) return;
        charInfo.llMoney = 1000;
        // The control holds a plain pointer into this fixture, so TearDown has to clear it before
        // the fixture goes.
        control.m_stMyCharInfo = &charInfo;
        // Keeps the table's ids and wipes level, experience and learned bits, so each test starts
        // with nothing learned.
        for (LifeSkillRecord& record : UIForge::Skills())
            record = Record(record.id, 0, 0, {});
        gUIForge.Hide();
    }
    void TearDown() override {
        // After a skip the setup above never ran, so only the base has something to undo.
        if (IsSkipped()) return SceneUiTest::TearDown();
        gUIForge.Hide();
        control.m_stMyCharInfo = nullptr;
        SceneUiTest::TearDown();
    }
    // One message per record; the default id is the single-record update.
    void Send(const std::vector<LifeSkillRecord>& records, uint32_t id = 0x180004) {
        for (const LifeSkillRecord& record : records)
            net.DispatchMsg(id, 0, reinterpret_cast<const char*>(&record), int32_t(sizeof record));
    }
    static CEGUI::Listbox* List(const char* name) { return dynamic_cast<CEGUI::Listbox*>(Win(name)); }
    // The ids of a list's items in order.
    static std::vector<int32_t> Ids(const char* name) {
        std::vector<int32_t> ids;
        for (size_t i = 0; i < List(name)->getItemCount(); ++i)
            ids.push_back(int32_t(List(name)->getListboxItemFromIndex(i)->getID()));
        return ids;
    }
    // The static_cast is valid only for lists filled with rich text items, and the index must be
    // within the list.
    static std::string Line(const char* name, size_t i) {
        auto* item = static_cast<CEGUIListboxRichTextItem*>(List(name)->getListboxItemFromIndex(i));
        return Utf8(item->GetRichText());
    }
    // Selecting through the list, not through gUIForge, makes the panel react to the selection as
    // it does to a player's click. An id that is not listed selects nothing.
    static void Choose(const char* name, int32_t id) {
        CEGUI::Listbox* list = List(name);
        for (size_t i = 0; i < list->getItemCount(); ++i)
            if (int32_t(list->getListboxItemFromIndex(i)->getID()) == id) list->setItemSelectState(i, true);
    }
    // A learned recipe is known by its text colour alone. The result is also false when the recipe
    // is not in the list, so the tests check the ids separately.
    static bool Highlighted(int32_t recipeId) {
        CEGUI::Listbox* list = List("Forge/RecipeList");
        for (size_t i = 0; i < list->getItemCount(); ++i) {
            auto* item = static_cast<CEGUI::ListboxTextItem*>(list->getListboxItemFromIndex(i));
            if (int32_t(item->getID()) == recipeId)
                return item->getTextColours().d_top_left == CEGUI::Colour(0xFFEEEE99);
        }
        return false;
    }
    void SelectTabOfType(int32_t type) {
        for (const TabRecord& tab : gUIForge.GetTabs())
            if (tab.value == type) gUIForge.SelectTab(tab);
    }

    // Must live as long as control.m_stMyCharInfo points to it; the raise test changes the money
    // in it between cases.
    MyCharInfo charInfo;
};

TEST_F(LifeSkillPanel, TabsGroupTheSkillsAndComeBackAfterAReset) {
    std::vector<int32_t> types;
    for (const TabRecord& tab : gUIForge.GetTabs())
        types.push_back(tab.value);
    EXPECT_EQ(types, (std::vector<int32_t>{0, 1, 2}));
    Send({Record(2, 1, 0, {})});
    ASSERT_TRUE(gUIForge.Show());
    SelectTabOfType(0);
    // Skill 2 was learned and skill 1 was not, so 2 precedes 1 despite its higher id.
    EXPECT_EQ(Ids("Forge/list"), (std::vector<int32_t>{2, 1})) << "a learned skill comes first";
    EXPECT_EQ(Line("Forge/list", 0), "|cEEEE99采矿|");
    EXPECT_EQ(Line("Forge/list", 1), "|c999999采药|");
    gUIForge.Hide();
    // Reset drops the tabs and the selected skill; the next Show has to build the tabs again or
    // the panel would open without them.
    gUIForge.Reset();
    EXPECT_TRUE(gUIForge.GetTabs().empty());
    EXPECT_EQ(gUIForge.GetSelectedSkill(), 0);
    EXPECT_TRUE(gUIForge.Show()) << "the tabs are added again";
    EXPECT_EQ(gUIForge.GetTabs().size(), 3u);
}

TEST_F(LifeSkillPanel, TheRecipeListStopsAtAGapAndLightsTheLearnedOnes) {
    // Skill 5 has learned index 2 only, skill 6 the first and the sixty-fourth.
    Send({Record(5, 1, 0, {2}), Record(6, 1, 0, {1, 64})});
    gUIForge.SelectSkill(5);
    // Places 1 and 2 (none at 3, so not 4); Index 0 and 513 were never listed.
    EXPECT_EQ(Ids("Forge/RecipeList"), (std::vector<int32_t>{502, 501}));
    EXPECT_TRUE(Highlighted(502));
    EXPECT_FALSE(Highlighted(501));
    // The kept items are indexed by the recipe's place, which starts at 1, so slot 0 stays null.
    EXPECT_EQ(gUIForge.GetRecipeItems().at(5)[0], nullptr);
    gUIForge.SelectSkill(6);
    const std::vector<int32_t> forging = Ids("Forge/RecipeList");
    ASSERT_EQ(forging.size(), 64u);
    // Places are walked upwards: 601 goes to the top, 602 to 663 are appended, then the learned
    // 664 goes above 601.
    EXPECT_EQ(forging[0], 664) << "learned ones inserted at the top";
    EXPECT_EQ(forging[1], 601);
    EXPECT_TRUE(Highlighted(664));
    EXPECT_FALSE(Highlighted(602));
    // The same items come back: none is rebuilt.
    const CEGUIListboxRichTextItem* kept = gUIForge.GetRecipeItems().at(6)[64];
    gUIForge.SelectSkill(5);
    gUIForge.SelectSkill(6);
    // Comparing pointers proves that the item was kept while skill 5 was shown and put back, not
    // created anew.
    EXPECT_EQ(List("Forge/RecipeList")->getListboxItemFromIndex(0), kept);
}

// The interface's end releases every module: the kept recipe items, which belong to no list, are freed while the
// interface still lives, and the list is empty.
TEST_F(LifeSkillPanel, TheInterfaceEndFreesTheKeptRecipeItems) {
    Send({Record(6, 1, 0, {1})});
    gUIForge.SelectSkill(6);
    // Skill 5 is now on show, so the items of skill 6 are in no list and only the panel's own
    // store can free them.
    gUIForge.SelectSkill(5);
    ASSERT_FALSE(gUIForge.GetRecipeItems().empty());
    UIModuleManager::Release();
    EXPECT_TRUE(gUIForge.GetRecipeItems().empty());
    EXPECT_EQ(List("Forge/RecipeList")->getItemCount(), 0u);
}

TEST_F(LifeSkillPanel, ARecipeShowsItsLinesAndIsMadeOnlyWhenLearned) {
    Send({Record(5, 1, 0, {1}), Record(6, 1, 0, {64})});
    gUIForge.SelectSkill(5);
    client.sent.clear();
    // Selecting a skill does not select a recipe, so there is nothing to raise and no message goes
    // out.
    EXPECT_FALSE(gUIForge.OnRaiseClicked()) << "no recipe chosen yet";
    Choose("Forge/RecipeList", 501);
    EXPECT_EQ(gUIForge.GetSelectedRecipe(), 501);
    const std::vector<std::string> lines = {"小还丹",
                                            "需要等级：1",
                                            "产出物品：",
                                            "#ITM2001",
                                            "需要材料：",
                                            "#ITMpic3001 #ITMstr3001 (x2)",
                                            "#ITMpic3002 #ITMstr3002 (x1)",
                                            "需要金钱：20",
                                            "成功率：90%",
                                            "获得熟练度：10"};
    // The list may hold further lines after these, so only the first ten are compared.
    ASSERT_GE(List("Forge/Content")->getItemCount(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(Line("Forge/Content", i), lines[i]) << i << ": materials stop at the first kind 0";
    EXPECT_FALSE(Win("Forge/OK")->isDisabled());
    Click("Forge/OK");
    Click("Forge/UD");
    ASSERT_EQ(client.sent.size(), 2u);
    EXPECT_EQ(client.sent[0].id, 0x180003u);
    EXPECT_EQ(client.sent[0].param, 501);
    EXPECT_EQ(client.sent[1].id, 0x180005u);
    EXPECT_EQ(client.sent[1].param, 501) << "the raise carries the selected recipe";

    // The same recipe again changes nothing; an unlearned one disables the make.
    List("Forge/Content")->resetList();
    // The content list was emptied by hand just before, so a refill for the already shown recipe
    // would be noticed.
    gUIForge.ShowRecipe(501, 1);
    EXPECT_EQ(List("Forge/Content")->getItemCount(), 0u);
    // The second argument is the index looked up in the learned bits: skill 5 has bit 1 but not 2.
    gUIForge.ShowRecipe(502, 2);
    EXPECT_TRUE(Win("Forge/OK")->isDisabled());
    // Index 64, the first word's last bit.
    gUIForge.SelectSkill(6);
    gUIForge.ShowRecipe(664, 64);
    EXPECT_FALSE(Win("Forge/OK")->isDisabled());
}

TEST_F(LifeSkillPanel, TheRaiseNeedsExperienceMoneyAndLevel) {
    auto* player = dynamic_cast<CPlayer*>(me.get());
    ASSERT_NE(player, nullptr);
    // Level 1 of skill 1 needs 100 experience, 50 money and player level 5.
    const struct {
        int32_t experience, money, level;
        bool enabled;
    } cases[] = {{100, 50, 5, true}, {99, 50, 5, false}, {100, 49, 5, false}, {100, 50, 4, false}};
    for (const auto& c : cases) {
        Send({Record(1, 1, c.experience, {})});
        charInfo.llMoney = c.money;
        player->SetLevel(c.level);
        // Selected after money and level are set, since selecting works out the button again, even
        // for the skill already chosen.
        gUIForge.SelectSkill(1);
        EXPECT_EQ(!Win("Forge/UD")->isDisabled(), c.enabled) << c.experience << " " << c.money << " " << c.level;
    }
    EXPECT_EQ(Line("Forge/Desc", 0), "初级采药 经验：100");
    gUIForge.SelectSkill(2);
    EXPECT_EQ(Line("Forge/Desc", 0), "尚未学会该技能");
}

TEST_F(LifeSkillPanel, EveryUpdateIsToldInTheChat) {
    // A developer's line: shown while the chat's debug channel is on.
    const uint32_t filter = gChatFilter;
    gChatFilter |= CHAT_DEBUG;
    // Counts only the recipe lines, so other debug lines in between do not disturb the difference.
    auto lines = [] {
        size_t count = 0;
        for (const CEGUI::String& line : gUIQueryChat.Lines(CHAT_DEBUG))
            count += Utf8(line).find("change/add Recipe") != std::string::npos;
        return count;
    };
    const size_t before = lines();
    Send({Record(1, 1, 0, {}), Record(77, 1, 0, {})});
    EXPECT_EQ(UIForge::FindSkill(77), nullptr);
    std::string base(960, '\0');
    net.DispatchMsg(0x100012, 0, base.data(), int32_t(base.size()));
    // One line for skill 1, one for the unknown 77 and one for the 960 zero bytes of the login
    // message: 3.
    EXPECT_EQ(lines(), before + 3) << "the unknown id and the empty login records too";
    // The filter is a global and would otherwise stay changed for the tests that follow.
    gChatFilter = filter;
}

} // namespace
