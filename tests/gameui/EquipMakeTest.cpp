// The making panel over the sample crafting rules with the local player in a scene: a recipe's counts and costs from
// the bag and the making level, who may make, the count buttons, and a batch that sends one request per piece.
#include "CraftPanelFixture.h"

#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"
#include "items/UIEquipMake.h"
#include "panels/UIMarket.h"

#include <chrono>
#include <thread>

namespace {

using namespace gameuitest;

// Drives the global making panel through its own calls and window names, then checks its texts,
// its button states and the frames recorded by the test client. A test fills the bag, opens the
// panel on a trade and level, selects a recipe and reads the counts and costs that follow. A batch
// runs between two calls: Update sends a piece's request once its time is over, and OnMakeResult
// starts the next piece or ends the batch. The panel outlives a single test, so TearDown hides it
// and SetUp creates it only when it has no root window.
class EquipMake : public CraftPanelTest {
protected:
    void SetUp() override {
        CraftPanelTest::SetUp();
        // A skip in the base SetUp only leaves that function, so it is checked again before the
        // panel is created.
        if (IsSkipped()) return;
        if (!gUIEquipMake.GetRoot()) {
            ASSERT_TRUE(gUIEquipMake.Create());
        }
    }
    void TearDown() override {
        gUIEquipMake.Hide();
        CraftPanelTest::TearDown();
    }
    static void PutInBag(uint16_t id, uint8_t count, int32_t index) {
        ItemBlock block{};
        block.itemId = id;
        block.count = count;
        ItemIconStyle style;
        // A failed assert only returns from this helper; the calling test runs on without the
        // item.
        ASSERT_NE(ItemManager::CreateWeaponVarItem(block, style, ItemSlotPos{FST_BAG, index}), nullptr);
    }
    // The player practises trade makeType at makeLevel; the panel opens on it.
    static void Open(int32_t makeType, int32_t makeLevel) {
        // The trade, the value shown as "40/100", then the making level, shown as "1/5" for level
        // 1.
        const int32_t values[5] = {makeType, 40, makeLevel, 0, 0};
        gUIEquipMake.SetMakeSkillInfo(values);
        gUIEquipMake.Show();
    }
};

// The level's part of the cost vanishes in whole numbers: 1 * 200 / 4 is 50, and 50 / 100 is 0,
// which leaves 200.
TEST_F(EquipMake, ARecipeShowsItsMaterialsCountsAndCostWithoutPilingItems) {
    PutInBag(2001, 7, 0);
    PutInBag(2002, 4, 1);
    Open(1, 1);
    EXPECT_EQ(gUIEquipMake.GetSelectedTrade(), 1);
    EXPECT_EQ(Text("EquipMake/SkillInfo/Txt1"), "1/5");
    EXPECT_EQ(Text("EquipMake/SkillInfo/Txt2"), "40/100");
    ASSERT_TRUE(gUIEquipMake.SelectRecipe(1, 0));
    EXPECT_EQ(gUIEquipMake.GetSelectedRecipeId(), 101);
    EXPECT_EQ(gUIEquipMake.GetMaxCount(), 2) << "7/3 and 4/2 pieces";
    EXPECT_EQ(Text("EquipMake/Consume/Item1/Num"), "7/3");
    EXPECT_EQ(Text("EquipMake/Consume/Item2/Num"), "4/2");
    // Quality 2 costs 200 at level 1; the sword needs level 1: 200 + ((1 * 200 / 4) * 1) / 100.
    EXPECT_EQ(Text("EquipMake/Consume/Txt1"), "200");
    EXPECT_EQ(Text("EquipMake/Consume/Txt2"), "5/50");
    EXPECT_NE(gItemSlotManager.GetItem(38, 0), nullptr);
    EXPECT_EQ(gItemSlotManager.GetItem(38, 0)->GetId(), 1001);
    EXPECT_TRUE(Enabled("EquipMake/MakeStart"));
    // Taken with the recipe already drawn, so it includes the panel's own copies; a redraw that
    // left old copies behind would raise it.
    const size_t items = ItemManager::Items().size();
    gUIEquipMake.ShowRecipeDetails();
    gUIEquipMake.ShowRecipeDetails();
    EXPECT_EQ(ItemManager::Items().size(), items) << "redrawing replaces the shown copies";
    gUIEquipMake.ClearDetails();
    EXPECT_EQ(ItemManager::Items().size(), items - 3);
}

TEST_F(EquipMake, AnotherTradeOrALowMakingLevelShowsNoCostAndDisablesMaking) {
    PutInBag(2001, 7, 0);
    PutInBag(2003, 2, 1);
    // Recipe 102 makes a quality-3 staff of level 3 and needs making level 2; level 2 has no money for quality 3,
    // so the money level 1 gave stays.
    const struct {
        // The rows share one panel and depend on their order: the 409 of the second row is what
        // the first row left there.
        int32_t makeType, makeLevel, classId, index;
        const char* cost;
        bool enabled;
    } cases[] = {
        {1, 1, 1, 1, "409", false},
        {1, 2, 1, 1, "409", true},
        {2, 2, 1, 1, "0", false}, // trade 2's player looking at trade 1
    };
    for (const auto& c : cases) {
        Open(c.makeType, c.makeLevel);
        // Matters for the last row, which opens on trade 2 and has to look at a recipe of trade 1.
        gUIEquipMake.SelectTrade(1);
        ASSERT_TRUE(gUIEquipMake.SelectRecipe(c.classId, c.index));
        EXPECT_EQ(Text("EquipMake/Consume/Txt1"), c.cost) << c.makeType << "/" << c.makeLevel;
        EXPECT_EQ(Enabled("EquipMake/MakeStart"), c.enabled) << c.makeType << "/" << c.makeLevel;
        gUIEquipMake.Hide();
    }
}

TEST_F(EquipMake, TheBuyButtonOffersTheForgingStoneOfTheItemMall) {
    PutInBag(2001, 7, 0);
    Open(1, 1);
    gUIEquipMake.SelectTrade(1);
    ASSERT_TRUE(gUIEquipMake.SelectRecipe(1, 0));
    EXPECT_FALSE(Win("EquipMake/Consume/Buy")->isVisible()) << "its second material is no stone";
    ASSERT_TRUE(gUIEquipMake.SelectRecipe(2, 1));
    ASSERT_EQ(gUIEquipMake.GetSelectedRecipeId(), 104);
    ASSERT_TRUE(Win("EquipMake/Consume/Buy")->isVisible());
    // Drops earlier frames, so the one counted below comes from the click.
    client.sent.clear();
    Click("EquipMake/Consume/Buy");
    ASSERT_EQ(CountSent(0x1b000a), 1u) << "the click asks for the offer's record";
    EXPECT_EQ(client.sent.back().param, 190008);
    EXPECT_EQ(gUISingleConfirm.GetOfferId(), 190008);
    EXPECT_EQ(gUISingleConfirm.GetCount(), 1);
    // Closing the confirmation redraws the recipe.
    gUISingleConfirm.Show();
    gUISingleConfirm.Hide();
    EXPECT_EQ(gItemSlotManager.GetItem(38, 2)->GetId(), 42607);
}

TEST_F(EquipMake, HoldingTheCountButtonsRepeatsWithinTheMaterials) {
    PutInBag(2001, 12, 0);
    PutInBag(2002, 8, 1);
    Open(1, 1);
    ASSERT_TRUE(gUIEquipMake.SelectRecipe(1, 0));
    ASSERT_EQ(gUIEquipMake.GetMaxCount(), 4);
    // 1 counts up, 2 counts down and 0 stops. The count is 1 at this point.
    gUIEquipMake.SetRepeat(1);
    gUIEquipMake.Update(0.1f);
    EXPECT_EQ(gUIEquipMake.GetMakeCount(), 2) << "one step at once";
    for (int i = 0; i < 4; ++i)
        gUIEquipMake.Update(0.1f);
    EXPECT_EQ(gUIEquipMake.GetMakeCount(), 2) << "nothing for half a second";
    // Two steps fit into these eight frames, from 2 to 4, which is also the limit set by 12 / 3
    // and 8 / 2.
    for (int i = 0; i < 8; ++i)
        gUIEquipMake.Update(0.1f);
    EXPECT_EQ(gUIEquipMake.GetMakeCount(), 4) << "then every fourth frame, up to the materials";
    gUIEquipMake.SetRepeat(2);
    // Far more frames than four steps down need, so the rest show that the count stops at 0.
    for (int i = 0; i < 40; ++i)
        gUIEquipMake.Update(0.1f);
    EXPECT_EQ(gUIEquipMake.GetMakeCount(), 0);
    gUIEquipMake.SetRepeat(0);
    EXPECT_EQ(Text("EquipMake/MakeNum"), "0");
}

TEST_F(EquipMake, ABatchSendsOneRequestPerPieceAndEndsWithTheControlsBack) {
    // The second material lies ahead of the first in the bag, so the slot 3 expected in the
    // request cannot come from taking the first filled slot.
    PutInBag(2002, 4, 0);
    PutInBag(2001, 6, 3);
    Open(1, 1);
    ASSERT_TRUE(gUIEquipMake.SelectRecipe(1, 0));
    // With true the batch takes the largest count, here 2 from 6 / 3 and 4 / 2, though no count
    // button was used.
    gUIEquipMake.StartMaking(true);
    ASSERT_TRUE(gUIEquipMake.IsMaking());
    EXPECT_EQ(gUIEquipMake.GetMakeCount(), 2);
    EXPECT_EQ(Text("EquipMake/MakeNum"), "2") << "the count it makes is shown";
    EXPECT_FALSE(Enabled("EquipMake/MakeStart"));
    EXPECT_FALSE(Enabled("EquipMake/RecipeList"));
    gUIEquipMake.Update(0.02f);
    EXPECT_EQ(CountSent(0x14001a), 0u);
    // A piece is timed by the real clock, not by the seconds given to Update, so the test has to
    // wait; the 50 ms are a margin.
    std::this_thread::sleep_for(std::chrono::milliseconds(UIEquipMake::kPieceMs + 50));
    gUIEquipMake.Update(0.02f);
    ASSERT_EQ(CountSent(0x14001a), 1u);
    EXPECT_EQ(client.sent.back().param, ContainerSlotId(FST_BAG, 3)) << "the first material's bag slot";
    // IsMaking is also false between a request and its reply, so on its own it does not mean that
    // the batch is over.
    EXPECT_FALSE(gUIEquipMake.IsMaking()) << "waiting for the reply";
    gUIEquipMake.OnMakeResult();
    EXPECT_TRUE(gUIEquipMake.IsMaking()) << "the next piece";
    std::this_thread::sleep_for(std::chrono::milliseconds(UIEquipMake::kPieceMs + 50));
    gUIEquipMake.Update(0.02f);
    ASSERT_EQ(CountSent(0x14001a), 2u);
    gUIEquipMake.OnMakeResult();
    EXPECT_FALSE(gUIEquipMake.IsMaking()) << "the batch is done";
    EXPECT_TRUE(Enabled("EquipMake/MakeStart"));
    EXPECT_TRUE(Enabled("EquipMake/RecipeList"));
    // Without materials for a piece nothing starts.
    ItemManager::DestroyItem(gItemSlotManager.GetItem(FST_BAG, 3));
    // Redraws the recipe after the stack was destroyed directly, so that the panel's counts follow
    // the bag.
    gUIEquipMake.ShowRecipeDetails();
    gUIEquipMake.StartMaking(true);
    EXPECT_FALSE(gUIEquipMake.IsMaking());
}

TEST_F(EquipMake, NoVitalityOrNoMoneyRefusesTheBatch) {
    PutInBag(2001, 7, 0);
    PutInBag(2002, 4, 1);
    Open(1, 1);
    ASSERT_TRUE(gUIEquipMake.SelectRecipe(1, 0));
    // One below the 5 that a single piece costs.
    control.m_nVitality = 4;
    gUIEquipMake.StartMaking(false);
    EXPECT_FALSE(gUIEquipMake.IsMaking());
    control.m_nVitality = 50;
    control.m_stMyCharInfo->llMoney = 199;
    gUIEquipMake.StartMaking(false);
    EXPECT_FALSE(gUIEquipMake.IsMaking());
    // Exactly the cost of one piece is enough; 199 was refused above.
    control.m_stMyCharInfo->llMoney = 200;
    gUIEquipMake.StartMaking(false);
    EXPECT_TRUE(gUIEquipMake.IsMaking());
    // Ends the running batch, which would otherwise stay in the global panel after this test.
    gUIEquipMake.StopMaking();
}

} // namespace
