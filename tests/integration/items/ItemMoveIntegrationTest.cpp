// Dragging bag icons with the mouse in a real client window against the test server: the move shows at once, the
// server's answer keeps it, and a refused move (bag slot 10 is kept for quest items in the scenario) goes back. The
// screenshots "items_move_kept.png", "items_move_shown.png" and "items_move_refused.png" are left in the working
// folder for a look.
#include "../ItemWindow.h"

#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "net/NetMgr.h"
#include "shell/GameControl.h"

#include "platform/winsock/WinSock.h"

#include "../ChildProcess.h"
#include "../WindowInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

TEST(ItemMoveIntegration, DraggedBagIconsMoveAndARefusedOneGoesBack) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (DISPLAY is not set)";
    integration::ItemRoad road;
    ASSERT_TRUE(road.Open("ItemMoveTestWindow", {"--no-default", "--scenario", SH_ITEMS_SCENARIO}));
    HWND window = road.window;
    NetMgr& net = road.net;
    SDK::IEngineInterface* engine = SDK::IEngineInterface::GetInstance();
    auto pollUntil = [&](auto done) { return integration::PollNetUntil(net, done, 300); };

    gItemSlotManager.RegisterAllSlots();
    gItemSlotManager.SetContainerCapacities(25, 0, 0);
    ItemIconBase* potion = integration::PutInBag(2001, 15, 0);
    ItemIconBase* cloth = integration::PutInBag(1101, 1, 4);
    integration::PumpAndRender(3);
    auto slotWindow = [](int32_t index) { return gItemSlotManager.GetSlot(FST_BAG, index)->GetWindow(); };

    // The potion goes to slot 5; the server keeps it there.
    integration::DragIconTo(window, potion, slotWindow(5));
    EXPECT_EQ(gItemSlotManager.GetSlot(FST_BAG, 5)->GetIcon(), potion) << "shown at once";
    EXPECT_TRUE(net.IsMsgLocked(0x140010));
    ASSERT_TRUE(pollUntil([&] { return !net.IsMsgLocked(0x140010); }));
    EXPECT_EQ(gItemSlotManager.GetSlot(FST_BAG, 5)->GetIcon(), potion);
    EXPECT_EQ(gItemSlotManager.GetSlot(FST_BAG, 0)->GetIcon(), nullptr);
    EXPECT_EQ(potion->GetWindow()->getParent(), slotWindow(5));
    integration::PumpAndRender(2);
    std::filesystem::remove("items_move_kept.png");
    engine->SaveScreenshot("items_move_kept.png");

    // The cloth goes to slot 10: shown at once, refused by the server, back in slot 4.
    integration::DragIconTo(window, cloth, slotWindow(10));
    EXPECT_EQ(gItemSlotManager.GetSlot(FST_BAG, 10)->GetIcon(), cloth) << "shown at once";
    integration::PumpAndRender(1);
    engine->SaveScreenshot("items_move_shown.png");
    ASSERT_TRUE(pollUntil([&] { return !net.IsMsgLocked(0x140010); }));
    EXPECT_EQ(gItemSlotManager.GetSlot(FST_BAG, 4)->GetIcon(), cloth);
    EXPECT_EQ(gItemSlotManager.GetSlot(FST_BAG, 10)->GetIcon(), nullptr);
    EXPECT_EQ(cloth->GetWindow()->getParent(), slotWindow(4));
    integration::PumpAndRender(2);
    engine->SaveScreenshot("items_move_refused.png");
    EXPECT_TRUE(std::filesystem::exists("items_move_refused.png"));
}

} // namespace
