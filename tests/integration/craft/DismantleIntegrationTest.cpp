// Crafting as a player meets it. In a real client window against the test server's crafting scenarios: from the
// workshop menu the player dismantles two bronze swords in a row (the second piece follows the server's first
// answer), and makes two swords in one batch (the progress bar runs once per piece). With the client itself in the
// village: gathering points of lingzhi appear on the path beside the player, one is taken and comes back. The pictures
// "craft_*.png" are left in <build>/bin/screenshots.
#include "engine/EngineInterface.h"
#include "engine/SceneManager.h"
#include "gameui/GameUIWnd.h"
#include "handlers/MsgRoutes.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"
#include "items/UIEquipFenJie.h"
#include "items/UIEquipMake.h"
#include "net/NetMgr.h"
#include "panels/UIWorkshopMenu.h"
#include "shell/GameControl.h"
#include "shell/GameControlServices.h"
#include "ui/CeguiLayer.h"
#include "ui/UIModule.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include "core/Utility.h"
#include "platform/win32/Windows.h"
#include "platform/winsock/WinSock.h"

#include "../ChildProcess.h"
#include "../ItemWindow.h"
#include "../Picture.h"
#include "../VillageRoad.h"
#include "../WindowInput.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>
#include <gtest/gtest.h>

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

std::string Utf8(const CEGUI::String& text) {
    return text.c_str();
}
std::string Text(const char* name) {
    return Utf8(ui::FindWindow(name)->getText());
}

std::filesystem::path Screenshots() {
    const std::filesystem::path folder = std::filesystem::path(SH_BIN_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    return folder;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Lines of the system list that end with a text of the text table.
size_t InfoLinesWith(int32_t textId) {
    auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("CHT/INFO"));
    const std::string text = GetErrorTextUtf8(textId);
    size_t n = 0;
    for (size_t i = 0; list && i < list->getItemCount(); ++i) {
        const std::string line = Utf8(list->getListboxItemFromIndex(i)->getText());
        n += line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0;
    }
    return n;
}

// The client's own pieces around the crafting panels, in a window of their own, connected to the test server with
// the crafting scenarios only: the controller with a role that has money, the texts, the local player standing, the
// interface and its modules, the bag.
class CraftWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (DISPLAY is not set)";
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        const int port = integration::StartTestServer(server, {"--no-default", "--scenario", SH_SCENARIOS "/craft.scn",
                                                               "--scenario", SH_SCENARIOS "/craft-fj.scn"});
        ASSERT_GT(port, 0);
        window = integration::OpenItemWindow("CraftTestWindow", target);
        ASSERT_NE(window, nullptr);
        // The item test sheet keeps hidden stand-ins of the panels' slots; the slots are the panels' own here.
        for (const char* name : {"EquipFJ/Equip", "EquipMake/Get/Item/Slot", "EquipMake/Consume/Item1/Slot",
                                 "EquipMake/Consume/Item2/Slot"}) {
            CEGUI::Window* standIn = ui::FindWindow(name);
            if (standIn && standIn->getParent() && standIn->getParent()->getName() == "ItemTest/Hidden")
                standIn->setName(CEGUI::String("ItemTest/") + name);
        }
        control.m_stMyCharInfo = new MyCharInfo();
        control.m_stMyCharInfo->llMoney = 5000;
        LoadEnumTexts();
        std::weak_ptr<CBaseObject> me;
        objects.AddObject("role.1", SDK::ISceneManager::GetInstance()->CreateEntity("role.1"), true, 5, me, true);
        ASSERT_NE(objects.GetMe(), nullptr);
        gameUi = std::make_unique<CGameUIWnd>();
        InstallItemServices();
        InstallItemMoveServices();
        InstallMsgRoutes();
        for (UIModule* module : {static_cast<UIModule*>(&gUIWorkshopMenu), static_cast<UIModule*>(&gUIEquipFenJie),
                                 static_cast<UIModule*>(&gUIEquipMake)})
            ASSERT_TRUE(module->Create());
        gItemSlotManager.RegisterAllSlots();
        gItemSlotManager.SetContainerCapacities(25, 0, 0);
        ASSERT_EQ(net.Init(), 0);
        ASSERT_EQ(net.Connect(net.AddressFromText("127.0.0.1"), port, platform::winsock::InetAddr("0.1.8.9")), 0);
        // The role enters the world: the server sends its vitality and its professions.
        net.SendMsg(0x110005, 1001, nullptr, 0);
        ASSERT_TRUE(Frames([this] { return control.m_nVitality > 0 && gUIEquipFenJie.GetProfession().type == 5; }, 800))
            << "vitality " << control.m_nVitality;
    }
    void TearDown() override {
        if (!window) return;
        gUIEquipFenJie.Hide();
        gUIEquipMake.Hide();
        net.Release();
        ItemManager::Clear();
        ItemSlotManager::ClearPlayerContainers();
        objects.RemoveAllObject();
        SDK::IEngineInterface::Destroy();
        DestroyWindow(window);
    }

    // Client frames (the network, the window's messages, a drawn frame, the modules' update with the frame's time)
    // until done answers true; false when the connection is lost or the frames run out.
    bool Frames(const std::function<bool()>& done, int frames) {
        auto last = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            if (net.Poll() == -1) return false;
            integration::PumpAndRender(1);
            const auto now = std::chrono::steady_clock::now();
            UIModuleManager::Update(std::chrono::duration<float>(now - last).count());
            last = now;
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void Shot(const char* name) {
        integration::PumpAndRender(2);
        const std::string file = (Screenshots() / name).string();
        SDK::IEngineInterface::GetInstance()->SaveScreenshot(file.c_str());
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
    // Opens a crafting panel through the workshop menu, as the toolbar's button shows it.
    void OpenFromMenu(const char* button) {
        gUIWorkshopMenu.Show();
        integration::PumpAndRender(1);
        integration::ClickOn(window, ui::FindWindow(button));
        EXPECT_FALSE(gUIWorkshopMenu.IsVisible());
    }
    // A press and a release on a window one frame apart, as a held button is let go.
    void Press(CEGUI::Window* button) {
        const CEGUI::Vector2f at = integration::CentreOf(button);
        const LPARAM point = MAKELPARAM(int(at.d_x), int(at.d_y));
        PostMessageA(window, WM_MOUSEMOVE, 0, point);
        PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
        Frames([] { return false; }, 1);
        PostMessageA(window, WM_LBUTTONUP, 0, point);
        Frames([] { return false; }, 1);
    }

    std::unique_ptr<integration::ChildProcess> server;
    Ogre::RenderWindow* target = nullptr;
    HWND window = nullptr;
    CGameControl control;
    CUtility utility;
    CObjectManager objects;
    std::unique_ptr<CGameUIWnd> gameUi;
    NetMgr net;
};

TEST_F(CraftWindow, TwoPiecesAreDismantledInARow) {
    ItemIconBase* first = integration::PutInBag(1001, 1, 0);
    for (int32_t index : {1, 2})
        integration::PutInBag(1001, 1, index);
    integration::PumpAndRender(2);
    OpenFromMenu("DLG/GF/fj");
    ASSERT_TRUE(gUIEquipFenJie.IsVisible());
    EXPECT_EQ(Text("EquipFJ/FJLV"), "1/3");
    EXPECT_EQ(Text("EquipFenJie/FJExp"), "40/100");

    // The first sword goes onto the dismantle slot: its costs and the swords of its kind.
    integration::DragTo(window, first->GetWindow(), ui::FindWindow("EquipFJ/Equip"));
    ASSERT_NE(gItemSlotManager.GetItem(UIEquipFenJie::kSlotKind, 0), nullptr);
    EXPECT_EQ(Text("EquipFJ/Fee"), "80");
    EXPECT_EQ(Text("EquipFJ/HLZ"), "3");
    EXPECT_EQ(Text("EquipFenJie/MaxNum"), "3");
    Press(ui::FindWindow("EquipFenJie/Right"));
    ASSERT_EQ(Text("EquipFenJie/Num"), "2") << "one step of the arrow";
    Shot("craft_dismantle_placed.png");

    integration::ClickOn(window, ui::FindWindow("EquipFJ/FJBtn"));
    ASSERT_TRUE(gUIEquipFenJie.IsRunning());
    ASSERT_TRUE(Frames([] { return gUIEquipFenJie.GetProgressTime() > 1.5f; }, 600));
    EXPECT_TRUE(ui::FindWindow("EquipFJ/FJBtn")->isDisabled());
    Shot("craft_dismantle_progress.png");

    // The server's first answer sends the panel on to the second sword, whose answer ends the run.
    ASSERT_TRUE(Frames([] { return InfoLinesWith(3002000) == 1; }, 800));
    EXPECT_EQ(gUIEquipFenJie.GetSlotNumber(), ContainerSlotId(FST_BAG, 1));
    ASSERT_TRUE(Frames([] { return InfoLinesWith(3002000) == 2; }, 800));
    ASSERT_TRUE(Frames([] { return !gUIEquipFenJie.IsRunning(); }, 50));
    EXPECT_EQ(Text("EquipFenJie/Num"), "1");
    EXPECT_EQ(Text("EquipFenJie/MaxNum"), "1");
    EXPECT_EQ(gUIEquipFenJie.GetSlotNumber(), ContainerSlotId(FST_BAG, 2)) << "the third sword waits for a click";
    EXPECT_FALSE(gItemSlotManager.GetSlot(FST_BAG, 2)->GetIcon()->IsEnabled());
    Frames([] { return false; }, 20);
    EXPECT_EQ(InfoLinesWith(3002000), 2u) << "nothing more is sent";
    EXPECT_FALSE(ui::FindWindow("EquipFJ/FJBtn")->isDisabled());
    Shot("craft_dismantle_done.png");

    // Closed, the panel lets go of the held sword and of its copy.
    const size_t items = ItemManager::Items().size();
    gUIEquipFenJie.Hide();
    EXPECT_TRUE(gItemSlotManager.GetSlot(FST_BAG, 2)->GetIcon()->IsEnabled());
    EXPECT_EQ(ItemManager::Items().size(), items - 1);
}

TEST_F(CraftWindow, TwoPiecesAreMadeInOneBatch) {
    integration::PutInBag(2001, 7, 0);
    integration::PutInBag(2002, 4, 1);
    // The role's base data: the weaponsmith's trade at level 1 with 40 experience.
    const int32_t skill[5] = {1, 40, 1, 0, 3};
    gUIEquipMake.SetMakeSkillInfo(skill);
    OpenFromMenu("DLG/GF/zz");
    ASSERT_TRUE(gUIEquipMake.IsVisible());
    ASSERT_TRUE(gUIEquipMake.SelectRecipe(1, 0));
    EXPECT_EQ(gUIEquipMake.GetMaxCount(), 2);
    EXPECT_EQ(Text("EquipMake/Consume/Txt1"), "200");
    ASSERT_NE(gItemSlotManager.GetItem(UIEquipMake::kMutexType, 0), nullptr);
    EXPECT_EQ(gItemSlotManager.GetItem(UIEquipMake::kMutexType, 0)->GetId(), 1001) << "the product shows";
    Shot("craft_make_recipe.png");

    integration::ClickOn(window, ui::FindWindow("EquipMake/MakeAll"));
    ASSERT_TRUE(gUIEquipMake.IsMaking());
    EXPECT_EQ(gUIEquipMake.GetMakeCount(), 2);
    // The bar fills once per piece and empties when the piece is sent.
    CEGUI::Window* bar = ui::FindWindow("EquipMake/ProgressBar");
    int runs = 0;
    bool filling = false;
    bool shot = false;
    ASSERT_TRUE(Frames(
        [&] {
            const float width = bar->getWidth().d_scale;
            if (width > 0.5f && !shot) {
                Shot("craft_make_progress.png");
                shot = true;
            }
            if (width > 0.1f && !filling) ++runs, filling = true;
            if (width == 0.0f) filling = false;
            return InfoLinesWith(3001020) == 2;
        },
        1500));
    EXPECT_EQ(runs, 2);
    ASSERT_TRUE(Frames([] { return !gUIEquipMake.IsMaking(); }, 50));
    EXPECT_EQ(gUIEquipMake.GetMakeCount(), 0);
    EXPECT_FALSE(ui::FindWindow("EquipMake/MakeStart")->isDisabled()) << "the controls are back";
    Shot("craft_make_done.png");
}

TEST(GatheringIntegration, PointsAppearBesideThePlayerAndOneIsTakenAndComesBack) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Ogre::Root root("", "", (std::filesystem::temp_directory_path() / "gathering_ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const std::filesystem::path folder = Screenshots();
    integration::VillageRoad road;
    ASSERT_TRUE(road.Enter(SH_GATHERING_SCENARIO, "gathering"));
    integration::ChildProcess& client = *road.client;
    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));

    ASSERT_TRUE(integration::WaitFor(client, "未存在的蘑菇的编号是703", 20)) << client.Log();
    const std::string shown = (folder / "craft_gathering_points.png").string();
    ASSERT_TRUE(keys.CaptureShown(shown));
    ASSERT_TRUE(integration::WaitFor(client, "编号702的蘑菇隐藏了", 20)) << client.Log();
    const std::string taken = (folder / "craft_gathering_taken.png").string();
    ASSERT_TRUE(keys.CaptureShown(taken));
    // Announced again: "存在的…" without the "未" of a new point.
    auto announcedAgain = [&client](int id) {
        const std::string text = client.Log(), again = "存在的蘑菇的编号是" + std::to_string(id);
        return Count(text, again) - Count(text, "未" + again);
    };
    for (int i = 0; i < 1000 && announcedAgain(702) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(announcedAgain(702), 1u) << client.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const std::string back = (folder / "craft_gathering_back.png").string();
    ASSERT_TRUE(keys.Capture(back));

    const std::string text = client.Log();
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    EXPECT_EQ(text.find("has no model"), std::string::npos) << "every point shows the lingzhi";
    EXPECT_EQ(Count(text, "增加了3个蘑菇"), 1u);
    EXPECT_EQ(Count(text, "增加了2个蘑菇"), 1u);
    for (int id : {701, 702, 703})
        EXPECT_EQ(Count(text, "未存在的蘑菇的编号是" + std::to_string(id)), 1u) << id;
    // 701, announced again at another cell, stays where it was (its picture region does not change).
    EXPECT_EQ(announcedAgain(701), 1u) << text;

    // The taken point leaves the right of the player's place, and shows there again when it comes back.
    const Ogre::Image withPoints = integration::LoadPicture(shown), withoutOne = integration::LoadPicture(taken),
                      again = integration::LoadPicture(back);
    const double gone = integration::ChangedShare(withPoints, withoutOne, 0.5f, 0.3f, 0.95f, 0.75f);
    EXPECT_GT(gone, 0.001) << "the taken lingzhi leaves the picture";
    EXPECT_LT(integration::ChangedShare(withPoints, again, 0.5f, 0.3f, 0.95f, 0.75f), gone) << "and is back";
}

} // namespace
