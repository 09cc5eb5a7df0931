// Items as a player meets them in a real client window: the tooltip of the sword in the bag beside the worn helmet,
// then a whole trade with the test server's partner (its trade scenario): the request from the target menu, the
// partner's items, pet, money and confirmation in the trade window, the own confirmation, and the partner's items in
// the bag. The pictures "trade_tooltip.png", "trade_window.png" and "trade_done.png" are left in
// <build>/bin/screenshots.
#include "engine/EngineInterface.h"
#include "engine/SceneManager.h"
#include "gameui/GameUIWnd.h"
#include "gameui/TradeMoney.h"
#include "gameui/TradeWnd.h"
#include "handlers/MsgRoutes.h"
#include "items/ItemExchange.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "net/NetMgr.h"
#include "shell/GameControl.h"
#include "shell/GameControlServices.h"
#include "ui/CeguiLayer.h"
#include "ui/CeguiSetup.h"
#include "ui/OgreCegui.h"
#include "ui/Tooltips.h"
#include "ui/WidgetFactory.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include "core/Utility.h"
#include "platform/win32/Windows.h"
#include "platform/winsock/WinSock.h"

#include "../ChildProcess.h"
#include "../ItemWindow.h"
#include "../WindowInput.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

ItemIconBase* Put(uint16_t id, uint8_t count, int32_t kind, int32_t index, int32_t wear = 0) {
    ItemBlock block{};
    block.itemId = id;
    block.count = count;
    block.var.curWear = wear;
    ItemIconStyle plain;
    return ItemManager::CreateWeaponVarItem(block, plain, ItemSlotPos{kind, index});
}

std::string Utf8(const CEGUI::String& text) {
    return text.c_str();
}

TEST(TradeIntegration, ATooltipOverTheBagAndATradeWithTheServersPartner) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (DISPLAY is not set)";
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    const std::filesystem::path folder = std::filesystem::path(SH_BIN_DIR) / "screenshots";
    std::filesystem::create_directories(folder);

    std::unique_ptr<integration::ChildProcess> server;
    const int port = integration::StartTestServer(server, {"--no-default", "--scenario", SH_TRADE_SCENARIO});
    ASSERT_NE(port, 0);

    Ogre::RenderWindow* target = nullptr;
    HWND window = integration::OpenItemWindow("TradeTestWindow", target);
    ASSERT_NE(window, nullptr);
    SDK::IEngineInterface* engine = SDK::IEngineInterface::GetInstance();

    // The client's own pieces: the controller with the chosen role, the texts, the local player, the interface.
    CGameControl control;
    auto* role = new RoleRecord();
    std::strcpy(role->szName, "Ash");
    role->nJob = 1;
    control.m_vecRoles.push_back(role);
    CUtility utility;
    LoadEnumTexts();
    CObjectManager objects;
    std::weak_ptr<CBaseObject> me;
    objects.AddObject("role.1", SDK::ISceneManager::GetInstance()->CreateEntity("role.1"), true, 5, me, true);
    ASSERT_NE(objects.GetMe(), nullptr);
    dynamic_cast<CPlayer*>(objects.GetMe().get())->SetLevel(12);
    CGameUIWnd gameUi;
    InstallItemServices();
    ASSERT_TRUE(InitTradeUI());
    InstallMsgRoutes();

    NetMgr net;
    ASSERT_EQ(net.Init(), 0);
    ASSERT_EQ(net.Connect(net.AddressFromText("127.0.0.1"), port, platform::winsock::InetAddr("0.1.8.9")), 0);
    auto pollUntil = [&](auto done) { return integration::PollNetUntil(net, done, 500); };

    gItemSlotManager.RegisterAllSlots();
    gItemSlotManager.SetContainerCapacities(25, 0, 0);
    ItemIconBase* sword = Put(1001, 1, FST_BAG, 0, 80);
    Put(2002, 4, FST_BAG, 1);
    ItemIconBase* helmet = Put(1102, 1, FST_BAG, 2, 120);
    Put(1102, 1, FST_EQUIP, 0, 60);
    gItemSlotManager.ShowContainerCounts(FST_BAG);
    integration::PumpAndRender(3);

    // The pointer rests on the sword: its tooltip, and the worn helmet's beside it for a helmet.
    const CEGUI::Rectf area = sword->GetWindow()->getUnclippedOuterRect().get();
    PostMessageA(window, WM_MOUSEMOVE, 0,
                 MAKELPARAM(static_cast<int>(area.left() + 18), static_cast<int>(area.top() + 18)));
    integration::PumpAndRender(4);
    ASSERT_TRUE(ui::FindWindow("RTS/WND")->isVisible()) << "the tooltip over the sword";
    EXPECT_NE(Utf8(GetTooltipText()).find("青铜剑"), std::string::npos) << Utf8(GetTooltipText());
    EXPECT_NE(Utf8(GetTooltipText()).find("耐久度：80%"), std::string::npos);
    engine->SaveScreenshot((folder / "trade_tooltip.png").string().c_str());
    const CEGUI::Rectf helmetArea = helmet->GetWindow()->getUnclippedOuterRect().get();
    PostMessageA(window, WM_MOUSEMOVE, 0,
                 MAKELPARAM(static_cast<int>(helmetArea.left() + 18), static_cast<int>(helmetArea.top() + 18)));
    integration::PumpAndRender(4);
    EXPECT_NE(Utf8(GetTooltipText2()).find("当前装备"), std::string::npos) << "the worn helmet beside it";
    engine->SaveScreenshot((folder / "trade_tooltip_worn.png").string().c_str());
    HideTooltips();

    // The trade entry of the target menu asks the server to trade with Rowan; the partner offers and confirms.
    CEGUI::Window* popup = ui::FindWindow("MaI/POPUP");
    ASSERT_NE(popup, nullptr);
    // As a right click on the selected player opens it: at the pointer, over the interface sheet.
    gameUi.m_nSelectedId = 5001;
    for (CEGUI::Window* shown = popup; shown; shown = shown->getParent())
        shown->show();
    popup->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 600), CEGUI::UDim(0, 120)));
    integration::PumpAndRender(1);
    integration::ClickOn(window, ui::FindWindow("MaI/JYi"));
    ASSERT_TRUE(pollUntil([] { return ui::FindWindow("DLG/JoY")->isVisible(); })) << "the window opens";
    ASSERT_TRUE(pollUntil([] { return ui::FindWindow("BTN/JoY/QD1")->isDisabled(); })) << "the partner confirms";
    ASSERT_TRUE(ChangeItemIcon(ItemSlotPos{FST_BAG, 1}, ItemSlotPos{FST_TRADE_OWN, 0}, 2)) << "the own offer";
    integration::PumpAndRender(3);
    engine->SaveScreenshot((folder / "trade_window.png").string().c_str());
    ASSERT_NE(gItemSlotManager.GetItem(FST_TRADE_OTHER, 0), nullptr);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_TRADE_OTHER, 0)->GetId(), 2001);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_TRADE_OTHER, 1)->GetId(), 1103);
    ASSERT_NE(gItemSlotManager.GetItem(FST_TRADE_OTHER, 2), nullptr);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_TRADE_OTHER, 2)->GetType(), ITEM_PET);
    EXPECT_EQ(GetTradeMoney1(), 250);

    // The own confirmation ends it: the partner's items come into bag slots 20 and 21, the offered potions leave.
    integration::ClickOn(window, ui::FindWindow("BTN/JoY/QD2"));
    ASSERT_TRUE(pollUntil([] { return !ui::FindWindow("DLG/JoY")->isVisible(); })) << "the trade is done";
    integration::PumpAndRender(3);
    engine->SaveScreenshot((folder / "trade_done.png").string().c_str());
    ASSERT_NE(gItemSlotManager.GetItem(FST_BAG, 20), nullptr);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_BAG, 20)->GetId(), 2001);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_BAG, 20)->GetCount(), 2);
    ASSERT_NE(gItemSlotManager.GetItem(FST_BAG, 21), nullptr);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_BAG, 21)->GetId(), 1103);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_TRADE_OWN, 0), nullptr);
    EXPECT_EQ(ItemManager::FindItem(2002, ITEM_WEAPON_VAR), nullptr);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_TRADE_OTHER, 2), nullptr) << "the pet comes with the pet messages";

    net.Release();
    ItemManager::Clear();
    ItemSlotManager::ClearPlayerContainers();
    objects.RemoveAllObject();
    SDK::IEngineInterface::Destroy();
    DestroyWindow(window);
}

} // namespace
