// Combining and hatching in a real client window against the test server: the workshop menu opens the combining
// panel, two pieces dragged in from the bag bring the server's fee and the result's property, the confirmed combine
// goes out and its answer empties the panel; an egg and its stone dragged into the hatching dialog go out after the
// progress bar. The screenshots "craft_workshop_menu.png", "craft_combine_shown.png", "craft_combine_done.png",
// "craft_hatch_progress.png" and "craft_craft_level.png" are left in the working folder for a look.
#include "../ItemWindow.h"

#include "core/Utility.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "items/UICompose.h"
#include "items/UIEquipGF.h"
#include "items/UIEquipHC.h"
#include "net/NetMgr.h"
#include "panels/UIWorkshopMenu.h"
#include "shell/GameControl.h"
#include "shell/GameControlServices.h"

#include "platform/winsock/WinSock.h"

#include "../ChildProcess.h"
#include "../WindowInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

CEGUI::Window* Win(const char* name) {
    return gpGUI->GetWindow(name);
}
std::string Text(const char* name) {
    return Win(name)->getText().c_str();
}

// The child of a window whose name ends with the suffix (the common dialog's buttons are copies under its name).
CEGUI::Window* ChildEndingWith(CEGUI::Window* parent, const std::string& suffix) {
    for (size_t i = 0; i < parent->getChildCount(); ++i) {
        CEGUI::Window* child = parent->getChildAtIdx(i);
        const std::string name = child->getName().c_str();
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return child;
        if (CEGUI::Window* found = ChildEndingWith(child, suffix)) return found;
    }
    return nullptr;
}

void Screenshot(const char* file) {
    integration::PumpAndRender(2);
    std::filesystem::remove(file);
    SDK::IEngineInterface::GetInstance()->SaveScreenshot(file);
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

TEST(CombineIntegration, WorkshopCombineAndPetHatching) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (DISPLAY is not set)";
    integration::ItemRoad road;
    ASSERT_TRUE(road.Open("CombineTestWindow", {"--no-default", "--scenario", SH_CRAFT_HC_SCENARIO}, nullptr));
    HWND window = road.window;
    NetMgr& net = road.net;
    CGameControl& control = *road.control;
    control.m_stMyCharInfo = new MyCharInfo();
    control.m_stMyCharInfo->llMoney = 12000;
    control.m_nVitality = 60;
    control.m_nVitalityLimit = 100;
    auto pollUntil = [&](auto done) { return integration::PollNetUntil(net, done, 300); };

    InstallItemMoveServices();
    LoadEnumTexts();
    gItemSlotManager.RegisterAllSlots();
    gItemSlotManager.SetContainerCapacities(25, 0, 0);
    // The bag as the player sees it beside the panels.
    Win("BaG/WND")->show();
    Win("BaG/WND/Tab0")->show();
    for (UIModule* module : std::initializer_list<UIModule*>{&gUIWorkshopMenu, &gUIEquipHC, &gUIPetHatch, &gUIEquipGF})
        ASSERT_TRUE(module->Create()) << module->GetName().c_str();
    ItemIconBase* helmet = integration::PutInBag(1102, 1, 1);
    ItemIconBase* coat = integration::PutInBag(1101, 1, 2);
    integration::PutInBag(40012, 6, 3);
    ItemIconBase* egg = integration::PutInBag(29001, 1, 5);
    ItemIconBase* stone = integration::PutInBag(16201, 2, 6);
    ASSERT_TRUE(helmet && coat && egg && stone);

    // The workshop menu's combining button opens the panel and closes the menu.
    gUIWorkshopMenu.Show();
    Screenshot("craft_workshop_menu.png");
    integration::ClickOn(window, Win("DLG/GF/hc"));
    ASSERT_TRUE(gUIEquipHC.IsVisible());
    EXPECT_FALSE(gUIWorkshopMenu.IsVisible());
    EXPECT_EQ(Text("EquipHC/myMoney"), "12000");
    EXPECT_EQ(Text("EquipHC/HLZ"), "60/100");

    // Two pieces dragged in: the helmet's quality asks five materials; the fee and the property come back.
    integration::DragIconTo(window, helmet, Win("EquipHC/SLT/1"));
    ASSERT_NE(gItemSlotManager.GetItem(UIEquipHC::kKind, 0), nullptr);
    EXPECT_EQ(Text("EquipHC/1/num"), "6/5");
    integration::DragIconTo(window, coat, Win("EquipHC/SLT/2"));
    ASSERT_NE(gItemSlotManager.GetItem(UIEquipHC::kKind, 1), nullptr);
    ASSERT_TRUE(pollUntil([&] { return !Text("EquipHC/fee").empty() && !Text("EquipHC/PropRange").empty(); }));
    EXPECT_EQ(Text("EquipHC/fee"), "1500");
    EXPECT_EQ(Text("EquipHC/PropRange"), "1.50%~3.25%");
    EXPECT_EQ(Text("EquipHC/Prop"), std::string("+ ") + GetItemPropText(38));
    EXPECT_GT(Text("EquipHC/Prop").size(), 2u) << "the property's name";
    Screenshot("craft_combine_shown.png");

    // Combine, confirmed in the common dialog: the server's success empties the panel's pieces.
    integration::ClickOn(window, Win("EquipHC/MakeBtn"));
    ASSERT_FALSE(gpGUI->GetDialogs().empty());
    CEGUI::Window* ok = ChildEndingWith(gpGUI->GetDialogs().back(), "QD");
    ASSERT_NE(ok, nullptr);
    integration::ClickOn(window, ok);
    ASSERT_TRUE(pollUntil([] { return gItemSlotManager.GetItem(UIEquipHC::kKind, 0) == nullptr; }));
    EXPECT_EQ(gItemSlotManager.GetItem(UIEquipHC::kKind, 1), nullptr);
    EXPECT_TRUE(helmet->IsEnabled()) << "the pieces are the bag's again";
    EXPECT_EQ(Text("EquipHC/fee"), "");
    EXPECT_TRUE(gUIEquipHC.IsVisible());
    Screenshot("craft_combine_done.png");
    gUIEquipHC.Hide();

    // Hatching: the egg and its stone, the submit button, three seconds of progress, then the request.
    gUIPetHatch.Show();
    integration::DragIconTo(window, egg, Win("SLT/PFH/1"));
    integration::DragIconTo(window, stone, Win("SLT/PFH/2"));
    ASSERT_NE(gItemSlotManager.GetItem(21, 0), nullptr);
    ASSERT_NE(gItemSlotManager.GetItem(21, 1), nullptr);
    integration::ClickOn(window, Win("DLG/PET_FUHUA/SUBMIT"));
    ASSERT_TRUE(gUIPetHatch.IsRunning());
    auto last = std::chrono::steady_clock::now();
    bool pictured = false;
    for (int frame = 0; frame < 600 && gUIPetHatch.IsVisible(); ++frame) {
        const auto now = std::chrono::steady_clock::now();
        gUIPetHatch.Update(std::chrono::duration<float>(now - last).count());
        last = now;
        if (!pictured && Win("DLG/PET_FUHUA/ProgressBar")->getWidth().d_scale > 0.4f) {
            Screenshot("craft_hatch_progress.png");
            pictured = true;
        }
        net.Poll();
        integration::PumpAndRender(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(pictured);
    EXPECT_FALSE(gUIPetHatch.IsVisible()) << "the request went out and the dialog closed";

    // The craft-level dialog as the server's value change leaves it.
    gUIEquipGF.SetExp(40);
    gUIEquipGF.SetLevel(3);
    gUIEquipGF.LoadLevelCosts();
    gUIEquipGF.Show();
    EXPECT_EQ(Text("EquipGF/GFLevel"), "3/4");
    Screenshot("craft_craft_level.png");
    gUIEquipGF.Hide();
}

} // namespace
