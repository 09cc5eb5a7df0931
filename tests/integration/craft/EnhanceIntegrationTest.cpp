// Enhancement in a real client window against the test server: the workshop menu opens the enhancement panel, a
// piece and stones go in with the mouse, the server's new record and reply redraw the level and the chance; the
// player standing on a map exit cannot leave the scene while the panel is open; the transfer panel shows the fee the
// server names and the chance. The screenshots "craft_enhance.png" and "craft_transfer.png" are left in the working
// folder for a look.
#include "../ItemWindow.h"

#include "handlers/MsgRoutes.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "items/UIEquipQH.h"
#include "items/UIEquipQHRH.h"
#include "net/NetMgr.h"
#include "panels/UIWorkshopMenu.h"
#include "shell/GameControl.h"
#include "shell/GameControlServices.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/PlayerRules.h"
#include "world/SceneControl.h"

#include "engine/CollisionManager.h"
#include "engine/SceneManager.h"
#include "platform/winsock/WinSock.h"

#include "../ChildProcess.h"
#include "../WindowInput.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

std::string Text(const char* name) {
    return ui::FindWindow(name)->getText().c_str();
}

// A floor of the map-exit class from x -5 to 5 with its top at 0, in the collision world.
void AddExitFloor(SDK::ISceneManager* scene) {
    const float x0 = -5, x1 = 5, y0 = -1, y1 = 0, z0 = -1, z1 = 1;
    const float corners[] = {x0, y1, z0, x1, y1, z0, x1, y1, z1, x0, y1, z0, x1, y1, z1, x0, y1, z1,
                             x0, y0, z0, x1, y0, z1, x1, y0, z0, x0, y0, z0, x0, y0, z1, x1, y0, z1};
    Ogre::ManualObject manual("qh_exit/build");
    manual.begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    for (size_t i = 0; i + 2 < std::size(corners); i += 3) {
        manual.position(corners[i], corners[i + 1], corners[i + 2]);
        manual.normal(0, 1, 0);
    }
    manual.end();
    manual.convertToMesh("qh_exit.mesh");
    SDK::IEntity* entity = scene->CreateEntity("qh_exit");
    entity->SetPart(0, "qh_exit.mesh", true, false);
    SDK::ICollisionManager::GetInstance()->AddEntityShape(entity, COLL_LINK_POINT, "default");
}

TEST(EnhanceIntegration, EnhanceFromTheWorkshopHoldTheSceneAndSeeTheTransferFee) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (DISPLAY is not set)";
    integration::ItemRoad road;
    ASSERT_TRUE(road.Open("EnhanceTestWindow", {"--no-default", "--scenario", SH_ENHANCE_SCENARIO}));
    HWND window = road.window;
    NetMgr& net = road.net;
    CGameControl& control = *road.control;
    SDK::IEngineInterface* engine = SDK::IEngineInterface::GetInstance();
    control.m_stMyCharInfo = new MyCharInfo();
    control.m_stMyCharInfo->llMoney = 5000;
    InstallMsgRoutes();
    InstallItemMoveServices();
    // A frame of the client: the network, the panels, the window.
    auto pollUntil = [&](auto done) {
        return integration::PollNetUntil(
            net,
            [&] {
                UIModuleManager::Update(0.02f);
                return done();
            },
            300);
    };
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            net.Poll();
            UIModuleManager::Update(0.02f);
            integration::PumpAndRender(1);
        }
    };

    gItemSlotManager.RegisterAllSlots();
    gItemSlotManager.SetContainerCapacities(25, 0, 0);
    for (UIModule* module : {static_cast<UIModule*>(&gUIWorkshopMenu), static_cast<UIModule*>(&gUIEquipQH),
                             static_cast<UIModule*>(&gUIEquipQHRH)})
        ASSERT_TRUE(module->Create());
    ItemIconBase* sword = integration::PutInBag(1001, 1, 0);
    integration::PutInBag(42548, 2, 3);
    integration::PutInBag(42634, 5, 4);
    ItemIconBase* staff = integration::PutInBag(1002, 1, 5, 5);
    integration::PutInBag(42633, 3, 6);
    frames(3);

    // The workshop menu opens the enhancement panel; the sword and two stones go in.
    gUIWorkshopMenu.Show();
    frames(1);
    integration::ClickOn(window, ui::FindWindow("DLG/GF/qh"));
    ASSERT_TRUE(gUIEquipQH.IsVisible());
    EXPECT_FALSE(gUIWorkshopMenu.IsVisible());
    integration::DragIconTo(window, sword, ui::FindWindow("SLT/EQH/1"));
    frames(2);
    ASSERT_NE(gItemSlotManager.GetItem(20, 0), nullptr);
    // Two clicks, apart enough not to make a double click.
    for (int i = 0; i < 2; ++i) {
        integration::ClickOn(window, ui::FindWindow("DLG/EQUIP_QH/511"));
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        CEGUI::System::getSingleton().getDefaultGUIContext().injectTimePulse(1.0f);
        frames(1);
    }
    frames(2);
    EXPECT_EQ(Text("DLG/EQUIP_QH//"), "0");
    EXPECT_EQ(Text("DLG/EQUIP_QH/7"), "200");
    EXPECT_EQ(Text("DLG/EQUIP_QH/5/"), "159.25%");
    EXPECT_EQ(Text("DLG/EQUIP_QH/42"), "5/2");
    EXPECT_EQ(Text("DLG/EQUIP_QH/4"), "2/1");
    ASSERT_TRUE(ui::FindWindow("DLG/EQUIP_QH/SUBMIT")->isEffectiveDisabled() == false);
    integration::ClickOn(window, ui::FindWindow("DLG/EQUIP_QH/SUBMIT"));
    ASSERT_FALSE(gpGUI->GetDialogs().empty());
    CEGUI::Window* dialog = gpGUI->GetDialogs().back();
    integration::ClickOn(window, ui::FindWindow((dialog->getName() + "/QD").c_str()));
    ASSERT_TRUE(pollUntil([&] { return Text("DLG/EQUIP_QH//") == "1"; })) << Text("DLG/EQUIP_QH//");
    EXPECT_EQ(Text("DLG/EQUIP_QH/2/"), "2");
    EXPECT_EQ(Text("DLG/EQUIP_QH/5/"), "99.62%") << "level 2's base with the two stones";
    EXPECT_EQ(Text("DLG/EQUIP_QH/7"), "300");
    frames(3);
    std::filesystem::remove("craft_enhance.png");
    engine->SaveScreenshot("craft_enhance.png");
    EXPECT_TRUE(std::filesystem::exists("craft_enhance.png"));

    // The player stands on a map exit and lets go of Up: no scene change while the panel is open.
    SDK::ISceneManager* scene = SDK::ISceneManager::GetInstance();
    CollisionManager::CreateWorld();
    AddExitFloor(scene);
    CObjectManager objects;
    CSceneControl sceneControl;
    sceneControl.CreateCamera();
    std::weak_ptr<CBaseObject> out;
    objects.AddObject("role.1", scene->CreateEntity("role.1"), true, 5, out, true);
    auto me = std::dynamic_pointer_cast<CPlayer>(out.lock());
    ASSERT_TRUE(me);
    me->SetID(1);
    me->SetPosition(0, -0.01f, 0);
    me->UpdateInScene(0.04f);
    ASSERT_TRUE(me->GetBlockFlags() & BlOCK_MAP_LINK_POINT) << me->GetBlockFlags();
    me->StopMove(1, true);
    EXPECT_FALSE(sceneControl.IsSceneSwitching()) << "held by the enhancement panel";
    integration::ClickOn(window, ui::FindWindow("DLG/EQUIP_QH/Quit"));
    EXPECT_FALSE(gUIEquipQH.IsVisible());
    EXPECT_TRUE(sword->IsEnabled()) << "the sword is back in the bag";
    me->UpdateInScene(0.04f);
    me->StopMove(1, true);
    EXPECT_TRUE(sceneControl.IsSceneSwitching()) << "the panel closed, the player goes";
    sceneControl.SetSceneSwitching(false);

    // The transfer panel: the enhanced sword takes the staff's level; the server names the fee.
    gUIWorkshopMenu.Show();
    frames(1);
    integration::ClickOn(window, ui::FindWindow("DLG/GF/rh"));
    ASSERT_TRUE(gUIEquipQHRH.IsVisible());
    integration::DragIconTo(window, sword, ui::FindWindow("QHRH/desitemslot"));
    integration::DragIconTo(window, staff, ui::FindWindow("QHRH/srcitemslot"));
    ASSERT_NE(gItemSlotManager.GetItem(36, 1), nullptr);
    EXPECT_EQ(Text("QHRH/qhlevel"), "5");
    ASSERT_TRUE(pollUntil([&] { return Text("QHRH/usemoneyval") == "1500"; })) << Text("QHRH/usemoneyval");
    integration::ClickOn(window, ui::FindWindow("QHRH/btn+"));
    frames(2);
    EXPECT_EQ(Text("QHRH/percent"), "68.00");
    EXPECT_EQ(Text("QHRH/baoshinum/total"), "3/1");
    EXPECT_EQ(Text("QHRH/mymoneyval"), "5000");
    frames(3);
    std::filesystem::remove("craft_transfer.png");
    engine->SaveScreenshot("craft_transfer.png");
    EXPECT_TRUE(std::filesystem::exists("craft_transfer.png"));

    // The transfer goes out; the server's records of both pieces come back.
    integration::ClickOn(window, ui::FindWindow("QHRH/BTN"));
    ASSERT_FALSE(gpGUI->GetDialogs().empty());
    CEGUI::Window* question = gpGUI->GetDialogs().back();
    ASSERT_TRUE(question->isVisible());
    integration::ClickOn(window, ui::FindWindow((question->getName() + "/QD").c_str()));
    EXPECT_FALSE(gUIEquipQHRH.IsVisible());
    auto level = [](ItemIconBase* icon) {
        ItemVariable* var = icon->GetItem() ? icon->GetItem()->GetAddonProperty() : nullptr;
        return var ? var->EnhanceLevel() : -1;
    };
    ASSERT_TRUE(pollUntil([&] { return level(sword) == 5 && level(staff) == 0; }))
        << level(sword) << " " << level(staff);

    gUIEquipQHRH.Hide();
    me.reset();
    objects.RemoveAllObject();
}

} // namespace
