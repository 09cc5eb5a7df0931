// Item icons over the Ogre frame in a real client window: the bag grid with item pictures, stack counts, quality
// edges and a disabled icon, and a shortcut row whose skills and potions cool down on a fake clock (frame times the
// test chooses). The screenshot "items_bag.png" is left in the working folder for a look.

#include "items/CoolDown.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "ui/CeguiLayer.h"
#include "ui/CeguiSetup.h"
#include "ui/OgreCegui.h"
#include "ui/WidgetFactory.h"

#include "platform/win32/Windows.h"

#include "../ItemWindow.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

void PumpAndRender(int frames) {
    for (int i = 0; i < frames; ++i) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        SDK::IEngineInterface::GetInstance()->RenderOneFrame();
    }
}

struct Frame {
    std::vector<unsigned char> data;
    unsigned width = 0;
    Ogre::ColourValue At(float x, float y) const {
        const unsigned char* p = &data[(static_cast<unsigned>(y) * width + static_cast<unsigned>(x)) * 4];
        return Ogre::ColourValue(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
    }
};

Frame Grab(Ogre::RenderWindow* target) {
    Frame frame;
    frame.width = target->getWidth();
    frame.data.resize(target->getWidth() * target->getHeight() * 4);
    Ogre::PixelBox box(target->getWidth(), target->getHeight(), 1, Ogre::PF_BYTE_RGBA, frame.data.data());
    target->copyContentsToMemory(box, box);
    return frame;
}

float Brightness(const Ogre::ColourValue& c) {
    return c.r + c.g + c.b;
}

// A point of an icon's window in fractions of its size, in screen pixels.
CEGUI::Vector2f PointOf(ItemIconBase* icon, float u, float v) {
    const CEGUI::Rectf area = icon->GetWindow()->getUnclippedOuterRect().get();
    return CEGUI::Vector2f(area.left() + area.getWidth() * u, area.top() + area.getHeight() * v);
}

ItemIconBase* Put(uint16_t id, uint8_t count, int32_t kind, int32_t index, bool group = false) {
    ItemBlock block{};
    block.itemId = id;
    block.count = count;
    ItemIconStyle plain;
    ItemGroupIconStyle grouped;
    return ItemManager::CreateWeaponVarItem(block, group ? static_cast<ItemIconStyle&>(grouped) : plain,
                                            ItemSlotPos{kind, index});
}

TEST(ItemsIntegration, BagGridAndShortcutRow) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (DISPLAY is not set)";
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);

    Ogre::RenderWindow* target = nullptr;
    HWND window = integration::OpenItemWindow("ItemsTestWindow", target);
    ASSERT_NE(window, nullptr);
    SDK::IEngineInterface* engine = SDK::IEngineInterface::GetInstance();

    gItemSlotManager.RegisterAllSlots();
    gItemSlotManager.SetContainerCapacities(25, 0, 0);
    // The bag: equipment of qualities 1 to 5, stacks, a time-limited item, a pet skill book, a pet egg, reins and
    // item-mall goods.
    const struct {
        uint16_t id;
        uint8_t count;
    } bag[] = {{1001, 1}, {1002, 1}, {1101, 1}, {1102, 1}, {1103, 1}, {2001, 15}, {2002, 7}, {2003, 3},
               {2101, 1}, {2201, 1}, {2301, 1}, {2401, 1}, {5001, 2}, {5002, 1},  {2001, 20}};
    std::vector<ItemIconBase*> icons;
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(bag)); ++i)
        icons.push_back(Put(bag[i].id, bag[i].count, FST_BAG, i));
    ItemIconBase* helmet = icons[3];
    helmet->SetEnabled(false);
    gItemSlotManager.ShowContainerCounts(FST_BAG);

    // The shortcut row: a potion group, two skills and the blue potion.
    ItemGroupIconStyle groupStyle;
    ItemIconBase* potions = Put(2001, 1, FST_SHORTCUT, 1, true);
    ItemIconStyle style;
    Item* fire = ItemManager::CreateSkillItem({10300, 0.0f, 0.0, 1, 0});
    Item* heal = ItemManager::CreateSkillItem({10400, 0.0f, 0.0, 1, 0});
    Item* whirl = ItemManager::CreateSkillItem({10350, 0.0f, 0.0, 1, 0});
    ItemIconBase* fireIcon = CreateItemIcon(fire, style);
    gItemSlotManager.PutIcon(fireIcon, {FST_SHORTCUT, 2});
    gItemSlotManager.PutIcon(CreateItemIcon(heal, style), {FST_SHORTCUT, 3});
    gItemSlotManager.PutIcon(CreateItemIcon(whirl, style), {FST_SHORTCUT, 4});
    ItemIconBase* blue = Put(2002, 1, FST_SHORTCUT, 5, true);
    (void)blue;
    (void)groupStyle;

    // The fake clock: the potions of group 1 and the fireball start, then 3 seconds of 0.1 s frames pass.
    ItemManager::StartItemCooldown(0, 1);
    fire->GetCooldown()->Start();
    for (int i = 0; i < 30; ++i)
        ItemManager::UpdateCooldowns(0.1f);
    ItemManager::UpdateCooldowns(0.0f);
    fireIcon->Refresh(true);
    potions->Refresh(true);
    PumpAndRender(5);

    std::filesystem::remove("items_bag.png");
    engine->SaveScreenshot("items_bag.png");
    EXPECT_TRUE(std::filesystem::exists("items_bag.png"));
    const Frame frame = Grab(target);

    // The pictures are drawn: the sword's blade is light, unlike the panel behind it.
    const CEGUI::Vector2f blade = PointOf(icons[0], 0.5f, 0.5f);
    EXPECT_GT(Brightness(frame.At(blade.d_x, blade.d_y)), 1.2f) << "the sword's blade";
    // The disabled helmet is darker than the same picture enabled would be (its mask lies over it).
    const CEGUI::Vector2f helmetTop = PointOf(helmet, 0.5f, 0.45f);
    const float dimmed = Brightness(frame.At(helmetTop.d_x, helmetTop.d_y));
    // The fireball cools (3 of 5 s): the wipe has cleared its right side, its left side is still dark.
    const CEGUI::Vector2f clear = PointOf(fireIcon, 0.8f, 0.3f);
    const CEGUI::Vector2f masked = PointOf(fireIcon, 0.2f, 0.3f);
    EXPECT_GT(Brightness(frame.At(clear.d_x, clear.d_y)), Brightness(frame.At(masked.d_x, masked.d_y)) + 0.05f)
        << "the cooldown wipe of the fireball";
    helmet->SetEnabled(true);
    PumpAndRender(2);
    const Frame after = Grab(target);
    EXPECT_GT(Brightness(after.At(helmetTop.d_x, helmetTop.d_y)), dimmed + 0.1f) << "the mask goes with enabling";
    EXPECT_EQ(ui::FindWindow("BaG/WND/Num")->getText(), "15 / 25");
    helmet->SetEnabled(false);
    PumpAndRender(2);
    engine->SaveScreenshot("items_bag.png");

    ItemManager::Clear();
    ItemSlotManager::ClearPlayerContainers();
    SDK::IEngineInterface::Destroy();
    DestroyWindow(window);
}

} // namespace
