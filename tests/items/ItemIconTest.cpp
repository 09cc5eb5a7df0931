// Item icons: count texts, group counts over containers, quality edges, the disabled mask, the cooldown cell and its
// redraw ticks, the public cooldown on the shortcut bar, and the framed icon's own kind.
#include "ItemFixture.h"

#include "items/CoolDown.h"

#include "ui/CeguiLayer.h"
#include "ui/WidgetFactory.h"

#include "core/DcDatabase.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

namespace itemtest {
namespace {

// Builds item icons from sample items, through the manager and slots or straight from the factory,
// and reads the outcome back from their windows. A change on the item, such as a new count or a
// cooldown tick, has to end in a text or an image cell of the icon's picture. Slots are registered
// and containers sized before a test puts anything in them. The item database, the slot manager
// and the skill clock are shared, so what a test changes there is undone at its end.
class ItemIcons : public ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        gItemSlotManager.RegisterAllSlots();
        gItemSlotManager.SetContainerCapacities(25, 0, 10);
    }
    // Closes the database because EdgesByQuality writes into it; left open, item 9107 and colour
    // row 7 would still be there for the next test.
    void TearDown() override {
        ItemDb().Close();
        ItemTest::TearDown();
    }
    // Gives null when the picture has no window of that id, which is how the tests state that a
    // part was not made.
    static CEGUI::Window* Child(ItemIconBase* icon, uint32_t id) { return icon->GetPictureChild(id); }
};

TEST_F(ItemIcons, CountTexts) {
    auto* sword = static_cast<ItemIcon*>(Put(1001, 1, 2, 0));
    EXPECT_EQ(Child(sword, ui::kIdCount), nullptr) << "a stack of at most 1 has no count";
    // With no count window there is nothing to write to, so asking for 5 still answers 1.
    EXPECT_EQ(sword->SetCountText(5), 1);

    auto* potion = static_cast<ItemIcon*>(Put(2001, 7, 2, 1));
    CEGUI::Window* count = Child(potion, ui::kIdCount);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getText(), "7");
    // A count of 1 hides the window but keeps it, so the pointer taken above stays good when 2
    // shows it again.
    EXPECT_EQ(potion->SetCountText(1), 1);
    EXPECT_FALSE(count->isVisible());
    EXPECT_EQ(potion->SetCountText(2), 2);
    EXPECT_TRUE(count->isVisible());
    EXPECT_EQ(count->getText(), "2");
    // Unlike SetCountText(1), this blanks the text and leaves the window visible.
    potion->ShowCount(1);
    EXPECT_EQ(count->getText(), "");
    EXPECT_TRUE(count->isVisible());
    // The count now changes on the item, and the new 12 must reach the icon's window from there.
    EXPECT_EQ(potion->GetItem()->SetCount(12), 12);
    EXPECT_EQ(count->getText(), "12");
    EXPECT_EQ(potion->GetItem()->SetCount(12), 12) << "the same count does nothing";
}

TEST_F(ItemIcons, GroupCountsTheBagOnly) {
    Put(2001, 3, 2, 0);
    Put(2001, 4, 2, 1);
    Put(2001, 5, 4, 0);
    auto* group = static_cast<ItemGroupIcon*>(Put(2001, 2, 3, 0, true));
    ASSERT_EQ(group->GetKind(), ICON_GROUP);
    // The group's own stack sits in the trade offer (kind 3): it counts; the warehouse stack does not.
    EXPECT_EQ(group->GetCount(), 3 + 4 + 2);
    EXPECT_EQ(Child(group, ui::kIdCount)->getText(), "9");
    // The icon leaves its old slot before it enters the bar, so two slots do not hold it at once.
    gItemSlotManager.GetSlot(3, 0)->DetachIcon();
    gItemSlotManager.PutIcon(group, {6, 2});
    EXPECT_EQ(group->GetCount(), 3 + 4) << "the shortcut stack itself sits on the bar";
}

TEST_F(ItemIcons, EdgesByQuality) {
    ASSERT_TRUE(OpenItemDb());
    // Clones item 1001 as 9107 with quality 7; the temporary table copies all columns without
    // naming them. Quality 7 has a colour row but no edge image, so its window exists with an
    // empty Image, unlike 1101, which gets no window.
    ASSERT_TRUE(ItemDb().Execute("insert into NameColor values (7, 'x'); create temp table t as select * from item "
                                 "where ID = 1001; update t set ID = 9107, Quality = 7; insert into item select * "
                                 "from t;"));
    struct Case {
        uint16_t id;
        const char* image; // null: no edge window
        bool window;
    };
    const Case cases[] = {{1101, nullptr, false},
                          {1001, "MainUI2/IconEdgeGreen", true},
                          {1002, "MainUI2/IconEdgeBlue", true},
                          {1102, "MainUI2/IconEdgePurpl", true},
                          {1103, "MainUI2/IconEdgeYellow", true},
                          {9107, "", true}};
    // Each case takes a bag slot of its own, so after six cases index is 6 and the plain item
    // below gets a free slot.
    int32_t index = 0;
    for (const Case& c : cases) {
        ItemIconBase* icon = Put(c.id, 1, 2, index++);
        CEGUI::Window* edge = Child(icon, ui::kIdEdge);
        ASSERT_EQ(edge != nullptr, c.window) << c.id;
        if (edge) EXPECT_EQ(edge->getProperty("Image"), c.image ? c.image : "") << c.id;
    }
    // A plain item.dc item (kind 1) has no edge whatever its quality.
    ItemIconStyle style;
    EXPECT_EQ(Child(ItemManager::AddItem(new ItemWeapon(1103), style, {2, index}), ui::kIdEdge), nullptr);
}

TEST_F(ItemIcons, DisabledMaskAndDragging) {
    auto* icon = static_cast<ItemIcon*>(Put(1001, 1, 2, 0));
    auto* drag = static_cast<CEGUI::DragContainer*>(icon->GetWindow());
    EXPECT_TRUE(drag->isDraggingEnabled());
    icon->SetEnabled(false);
    icon->SetEnabled(false);
    EXPECT_FALSE(icon->IsEnabled());
    EXPECT_FALSE(drag->isDraggingEnabled());
    CEGUI::Window* mask = Child(icon, ui::kIdDisabled);
    ASSERT_NE(mask, nullptr);
    // The disabled mask uses cell 0.0 of the cooldown picture, the full mask that a just started
    // cooldown shows.
    EXPECT_EQ(mask->getProperty("Image"), "cdmask.png.FI/0.0");
    // Counted by hand, because a lookup by id would find one mask and hide a second.
    size_t masks = 0;
    for (size_t i = 0; i < icon->GetPicture()->getChildCount(); ++i)
        masks += icon->GetPicture()->getChildAtIdx(i)->getID() == ui::kIdDisabled ? 1 : 0;
    EXPECT_EQ(masks, 1u) << "disabling twice makes one mask";
    EXPECT_FALSE(icon->Use());
    // Enabling takes the mask window out of the picture instead of hiding it, so mask must not be
    // used from here on.
    icon->SetEnabled(true);
    EXPECT_EQ(Child(icon, ui::kIdDisabled), nullptr);
    EXPECT_TRUE(drag->isDraggingEnabled());
}

// The cell is the elapsed share of the duration times 25, plus 0.5, cut to a whole number and held
// to 0..24. Column times 10 plus row puts both digits in one number, so 44 is column 4, row 4.
TEST(Cooldowns, CellAndTickArithmetic) {
    ItemCoolDown cooldown(10.0f);
    uint32_t column = 0, row = 0;
    CooldownMaskCell(cooldown, column, row);
    EXPECT_EQ(column * 10 + row, 44u) << "ready: the clear cell";
    cooldown.Start();
    EXPECT_EQ(cooldown.GetState(), 0);
    CooldownMaskCell(cooldown, column, row);
    EXPECT_EQ(column * 10 + row, 0u) << "just started: the full mask";
    cooldown.Tick(2.5f);
    CooldownMaskCell(cooldown, column, row);
    EXPECT_EQ(column, 1u) << "6.25 + 0.5 gives cell 6";
    EXPECT_EQ(row, 1u);
    // 0.001 s left of 10 gives 24.9975 + 0.5, which cuts to 25, one past the last cell.
    cooldown.SetRemaining(0.001f);
    CooldownMaskCell(cooldown, column, row);
    EXPECT_EQ(column * 10 + row, 44u) << "cell 24 at most";
    // Here the elapsed time is -2.5 s; -6.25 + 0.5 lies below zero and has to be held at cell 0,
    // as column and row are unsigned.
    cooldown.SetRemaining(12.5f);
    CooldownMaskCell(cooldown, column, row);
    EXPECT_EQ(column * 10 + row, 0u) << "a remaining time above the duration (server data) gives the full mask";

    // Redraws come every 4 % of the duration: about every 0.4 s of a 10 s cooldown.
    ItemCoolDown ticking(10.0f);
    ticking.Start();
    std::vector<int> redraws;
    // 100 frames of 0.1 s run the whole 10 s. Four frames make 0.4 s, but rounding in the float
    // sums can push a redraw to the fifth, hence gaps of 4 to 6 and at least 18 redraws, not 25.
    for (int frame = 1; frame <= 100; ++frame)
        if (ticking.Tick(0.1f)) redraws.push_back(frame);
    ASSERT_GE(redraws.size(), 18u);
    for (size_t i = 1; i < redraws.size() && i < 15; ++i)
        EXPECT_NEAR(redraws[i] - redraws[i - 1], 5, 1) << i;
    EXPECT_TRUE(ticking.IsReady());
    ItemCoolDown none(0.0f);
    EXPECT_FALSE(none.Tick(1.0f));
}

TEST_F(ItemIcons, RunningCooldownOverlay) {
    auto* potion = static_cast<ItemIcon*>(Put(2001, 3, 2, 0));
    // The overlay exists as soon as the item has a cooldown, even a ready one, which shows the
    // clear cell.
    CEGUI::Window* overlay = Child(potion, ui::kIdCooldown);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getProperty("Image"), "cdmask.png.FI/4.4");
    EXPECT_EQ(Child(Put(1001, 1, 2, 1), ui::kIdCooldown), nullptr) << "no cooldown, no overlay";
    // The arguments are an item id and a cooldown group; id 0 with group 1 starts the items of
    // that group.
    ItemManager::StartItemCooldown(0, 1);
    // Redrawn every 0.4 s: the frame that reaches 2.4 s shows the cell of 2.4 s (6.5 -> cell 6).
    std::vector<CEGUI::String> shown;
    for (int i = 0; i < 25; ++i) {
        ItemManager::UpdateCooldowns(0.1f);
        if (shown.empty() || shown.back() != overlay->getProperty("Image"))
            shown.push_back(overlay->getProperty("Image"));
    }
    EXPECT_NEAR(potion->GetItem()->GetCooldown()->GetRemaining(), 7.5f, 1e-4);
    EXPECT_GE(shown.size(), 5u) << "a redraw about every 0.4 s";
    EXPECT_EQ(shown.back(), "cdmask.png.FI/1.1");
    // Refresh redraws at once instead of waiting for the next 4 % step; 2.4 s and 2.5 s fall in
    // the same cell.
    potion->Refresh(true);
    EXPECT_EQ(overlay->getProperty("Image"), "cdmask.png.FI/1.1") << "2.5 of 10 s: 6.25 + 0.5 gives cell 6";
    // The other potion of group 1 cools with it; the scroll (group 2) does not.
    ItemIconBase* second = Put(2002, 1, 2, 2);
    ItemIconBase* scroll = Put(2003, 1, 2, 3);
    // The first start came before these two items existed, so the group is started again with both
    // in the list.
    ItemManager::StartItemCooldown(0, 1);
    EXPECT_FALSE(second->GetItem()->GetCooldown()->IsReady());
    EXPECT_TRUE(scroll->GetItem()->GetCooldown()->IsReady());
}

TEST_F(ItemIcons, PublicCooldownFallsOnTheOtherReadySkills) {
    ItemIconStyle style;
    Item* fire = ItemManager::CreateSkillItem({10300, 0.0f, 0.0, 1, 0});
    Item* heal = ItemManager::CreateSkillItem({10400, 0.0f, 0.0, 1, 0});
    Item* whirl = ItemManager::CreateSkillItem({10350, 0.0f, 0.0, 1, 0});
    // Cooling already (started before it was on the bar, so its own public cooldown fell on nothing).
    whirl->GetCooldown()->Start();
    whirl->GetCooldown()->Tick(1.0f);
    // The public cooldown falls on skills that sit on the shortcut bar (kind 6), so heal must be
    // there before fire starts.
    gItemSlotManager.PutIcon(CreateItemIcon(fire, style), {6, 1});
    gItemSlotManager.PutIcon(CreateItemIcon(heal, style), {6, 2});
    gItemSlotManager.PutIcon(CreateItemIcon(whirl, style), {6, 3});

    // The clock is a plain function pointer, so its lambda cannot capture; now is static for that
    // reason, and time moves when the test adds to it.
    static uint32_t now = 50000;
    const auto original = SkillCoolDown::s_pfnClock;
    SkillCoolDown::s_pfnClock = [] { return now; };
    fire->GetCooldown()->Start();
    // State 1 is the skill's own cooldown, state 2 the public one that another skill put on it.
    EXPECT_EQ(fire->GetCooldown()->GetState(), 1);
    EXPECT_FLOAT_EQ(fire->GetCooldown()->GetRemaining(), 5.0f);
    EXPECT_EQ(heal->GetCooldown()->GetState(), 2);
    EXPECT_FLOAT_EQ(heal->GetCooldown()->GetRemaining(), 1.5f);
    EXPECT_FLOAT_EQ(whirl->GetCooldown()->GetRemaining(), 5.0f) << "a cooling skill keeps its own";
    EXPECT_FALSE(fire->GetCooldown()->IsPublicCooldownOver(10300));
    // The end of the public cooldown is read from the clock in milliseconds, with no Tick between:
    // 1500 covers fire's 1.5 s.
    now += 1500;
    EXPECT_TRUE(fire->GetCooldown()->IsPublicCooldownOver(10300));
    // The pointer is static and serves later tests too. The checks before this line are EXPECTs,
    // so a failed one still gets here.
    SkillCoolDown::s_pfnClock = original;
}

TEST_F(ItemIcons, FramedIconsHaveAKindOfTheirOwn) {
    ItemFramedIconStyle framed;
    // A local item that the manager does not know, so the test must release it; Release drops its
    // icon too, and icon is not to be used after that.
    ItemWeaponVar potion(Block(2001, 4));
    ItemIconBase* icon = gItemIconFactory.Create(&potion, framed);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(static_cast<ItemFramedIcon*>(icon)->GetFrame()->getPixelSize().d_width, 145.0f);
    EXPECT_EQ(icon->GetPicture()->getParent(), static_cast<ItemFramedIcon*>(icon)->GetFrame());
    EXPECT_EQ(icon->GetKind(), ICON_FRAMED);
    EXPECT_NE(icon->GetKind(), ICON_GROUP);
    EXPECT_EQ(icon->GetSlot(), nullptr);
    EXPECT_THROW(icon->Use(), FatalReport);
    potion.Release();
    EXPECT_EQ(potion.GetIconCount(), 0);
    // No icon class answers to kind 9; the factory then leaves the item's icon count at 0, so that
    // item needs no Release.
    class UnknownStyle : public ItemIconStyle {
    public:
        int32_t GetIconKind() const override { return 9; }
    };
    ItemWeaponVar item(Block(2001, 1));
    EXPECT_EQ(gItemIconFactory.Create(&item, UnknownStyle()), nullptr);
    EXPECT_EQ(item.GetIconCount(), 0);
}

TEST_F(ItemIcons, FrameLinesShowTheItemByTheirKind) {
    ItemWeaponVar potion(Block(2001, 4));
    ItemSkill fire(SkillRecord{10300, 0.0f, 0.0, 2, 0}, false);
    ItemSkill whirl(SkillRecord{10350, 0.0f, 0.0, 2, 0}, false);
    CEGUI::Window* line = uitest::MakeWindow("GameUI2/StaticText", "ItemIconTest/FrameLine", Root());
    const CEGUI::String caller = "kept";
    // The order of the rows matters: kinds 0 and 9 write nothing, so they expect the text left by
    // the row before them, fire's name. Kind 3 shows the level over the highest level, 2/5 for
    // whirl at level 2.
    const struct {
        Item* item;
        int32_t kind;
        const char* text;
    } cases[] = {{&potion, 1, "小还丹"}, {&potion, 2, "10"},     {&potion, 4, "4"},     {&whirl, 3, "2/5"},
                 {&fire, 1, "火球术"},   {&potion, 0, "火球术"}, {&potion, 9, "火球术"}};
    for (const auto& c : cases) {
        FillIconText(c.item, c.kind, line, &caller);
        EXPECT_NE(std::string(line->getText().c_str()).find(c.text), std::string::npos)
            << "kind " << c.kind << ": " << line->getText().c_str();
    }
    // Kind 5 stores the caller's string on the line as a user string.
    FillIconText(&potion, 5, line, &caller);
    EXPECT_EQ(line->getUserString("UsrDat"), "kept");
    potion.Release();
    fire.Release();
    whirl.Release();
}

} // namespace
} // namespace itemtest
