// The lookups the start-up gives the rich text: item names, icons and descriptions from item.dc, map names from
// Map.dc and the scene's NPCs, so that item, scene and NPC links show in the client.
#include "MapItemFixture.h"

#include "ui/RTStringUtil.h"

namespace {

using mapitemtest::MapItemTest;

TEST_F(MapItemTest, TheRichTextFindsItemsMapsAndNpcs) {
    RichTextServices& text = GetRichTextServices();
    ASSERT_TRUE(text.itemName && text.acquireItemIcon && text.releaseItemIcon && text.itemDescription &&
                text.equipDescription && text.mapName && text.npcGridPosition);
    CEGUI::String out;
    EXPECT_TRUE(text.itemName(1001, out));
    EXPECT_EQ(std::string(out.c_str()), "青铜剑");
    EXPECT_FALSE(text.itemName(999999, out)) << "an id item.dc lacks";
    EXPECT_TRUE(text.mapName(101, out));
    EXPECT_EQ(std::string(out.c_str()), "青石村");
    EXPECT_FALSE(text.mapName(999, out));

    const CEGUI::Image* icon = text.acquireItemIcon(1001);
    ASSERT_NE(icon, nullptr);
    text.releaseItemIcon(icon);
    EXPECT_EQ(text.acquireItemIcon(999999), nullptr);

    RTEquipRecord equip;
    equip.numbers[1] = 1001;
    out.clear();
    text.equipDescription(equip, out);
    CEGUI::String plain;
    text.itemDescription(1001, plain);
    EXPECT_FALSE(plain.empty());

    std::shared_ptr<CBaseObject> smith = AddObject("npc.46002", 4, false, "smith.mesh");
    PutAtCell(smith, 44, 20);
    int32_t x = 0, y = 0;
    EXPECT_TRUE(text.npcGridPosition(46002, out, x, y));
    EXPECT_EQ(x, 44);
    EXPECT_EQ(y, 20);
    EXPECT_FALSE(text.npcGridPosition(46001, out, x, y)) << "not in the scene";
}

} // namespace
