// The durability figure: which equipment shows it and with which cells, the once-a-second check, and the equipment
// records that give no durability (no maximum, no slot) or full durability (no instance data).
#include "PanelFixture.h"

#include "core/DebugLog.h"
#include "items/ItemSlotManager.h"
#include "panels/UIEndure.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

using paneltest::ItemList;
using paneltest::PanelTest;
using Cells = std::vector<std::pair<int32_t, int32_t>>;

// Equipment of the sample catalogue by its maximum durability.
constexpr uint32_t kMax100 = 1001, kMax0 = 1104, kMaxNone = 1105;

class EndurePanel : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        ASSERT_TRUE(gUIEndure.Create());
        m_now = 50000;
        gUIEndure.CheckAt(m_now); // the first call only starts the clock (or, after another test, checks)
    }
    struct Worn {
        uint8_t slot;
        uint32_t id;
        int32_t wear; // -1: no instance record
    };
    // The role's equipment through the role item list.
    void Equip(const std::vector<Worn>& items) {
        ItemList list;
        list.I32(10).I32(0).I32(int32_t(items.size()));
        for (const Worn& worn : items) {
            list.bytes.push_back(char(worn.slot));
            list.I32(int32_t(worn.id << 16 | 1 << 8 | (worn.wear >= 0 ? 1 : 0)));
            if (worn.wear < 0) continue;
            std::string var(104, '\0');
            std::memcpy(&var[4], &worn.wear, 4);
            list.bytes += var;
        }
        list.I32(0).I32(0).I32(0);
        Receive(0x140004, 0, list.bytes);
    }
    bool Check() { return gUIEndure.CheckAt(m_now += 1001); }
    uint32_t m_now = 0;
};

TEST_F(EndurePanel, WornAndBrokenEquipmentShowsItsCells) {
    struct Case {
        const char* what;
        std::vector<Worn> items;
        bool shown;
        Cells cells;
    };
    const Case cases[] = {
        {"29 % is worn", {{0, kMax100, 29}}, true, {{0, 0}, {0, 1}}},
        {"30 % is not", {{0, kMax100, 30}}, false, {}},
        {"0 of 100 is broken", {{0, kMax100, 0}}, true, {{0, 0}, {1, 1}}},
        {"a maximum of 0", {{0, kMax0, 0}}, false, {}},
        {"a maximum of -1", {{1, kMaxNone, 0}}, false, {}},
        {"slot 3 is not looked at", {{3, kMax100, 5}}, false, {}},
        {"no instance data: full, from the catalogue", {{0, kMax100, -1}}, false, {}},
        {"every looked-at slot, in order",
         {{7, kMax100, 1},
          {0, kMax100, 0},
          {1, kMax100, 10},
          {2, kMax100, 0},
          {4, kMax100, 20},
          {5, kMax100, 0},
          {6, kMax100, 90}},
         true,
         {{0, 0}, {1, 1}, {0, 2}, {3, 0}, {0, 3}, {3, 1}, {2, 3}}},
    };
    for (const Case& c : cases) {
        Equip(c.items);
        EXPECT_TRUE(Check()) << c.what;
        EXPECT_EQ(gUIEndure.GetRoot()->isVisible(), c.shown) << c.what;
        EXPECT_EQ(gUIEndure.GetCells(), c.cells) << c.what;
    }
}

TEST_F(EndurePanel, ARepairHidesTheFigure) {
    // A repair (the item update of 0x140016 on equipment slot 0, global slot 10) hides the figure at the next check.
    Equip({{0, kMax100, 0}});
    ASSERT_TRUE(Check());
    ASSERT_TRUE(gUIEndure.GetRoot()->isVisible());
    std::string update(8 + 104, '\0');
    const int32_t slot = 10, full = 100;
    std::memcpy(&update[4], &slot, 4);
    std::memcpy(&update[12], &full, 4);
    Receive(0x140016, 0, update);
    ASSERT_TRUE(Check());
    EXPECT_FALSE(gUIEndure.GetRoot()->isVisible());
}

TEST_F(EndurePanel, ChecksAtMostOnceASecond) {
    Equip({{0, kMax100, 0}});
    ASSERT_TRUE(Check());
    ASSERT_TRUE(gUIEndure.GetRoot()->isVisible());
    const uint32_t checks = gUIEndure.GetCheckCount();
    // Between checks nothing is read or written: the window hidden by hand stays hidden, the repair unseen.
    gUIEndure.GetRoot()->hide();
    for (uint32_t later : {0u, 1u, 500u, 1000u})
        EXPECT_FALSE(gUIEndure.CheckAt(m_now + later)) << later;
    EXPECT_EQ(gUIEndure.GetCheckCount(), checks);
    EXPECT_FALSE(gUIEndure.GetRoot()->isVisible());
    EXPECT_TRUE(gUIEndure.CheckAt(m_now + 1001));
    EXPECT_TRUE(gUIEndure.GetRoot()->isVisible());
    // The tick counter wraps without stopping the checks.
    m_now = 0xFFFFFF00u;
    EXPECT_TRUE(gUIEndure.CheckAt(m_now));
    EXPECT_TRUE(gUIEndure.CheckAt(m_now + 1001));
}

TEST_F(EndurePanel, AMissingSlotCountsAsNoDurability) {
    Equip({{0, kMax100, 0}});
    gItemSlotManager.ClearKind(FST_EQUIP);
    EXPECT_EQ(UIEndure::WearOfSlot(0), UIEndure::Wear::None);
    EXPECT_TRUE(Check());
    EXPECT_FALSE(gUIEndure.GetRoot()->isVisible());
    EXPECT_FALSE(pErrorReporter->IsShowing()) << "logged, not a fatal report";
}

} // namespace
