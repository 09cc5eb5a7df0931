// The item mall in a real client window against the test server (mall.scn): the toolbar's button asks for the
// catalogue, the server's new version is rebuilt into the user folder and the mall opens with its tabs, pages and
// best-sellers (long names wrapped within their column); the handshake's friends and character values arrive as the
// client's own handlers take them; a tried sword hangs on a bone of the preview's body; the button closes the mall
// and the basket outlives it; a count of 3 fills the confirmation, whose OK sends one purchase however often it is
// clicked, and the reply leaves the grid as it was; a gift to one friend is refused, one to the other reaches the
// server with that friend's id; the gifts bar shows three gifts and a claim removes one; the stone offer's count
// dialog opens from its record and a short record is dropped; the offline panel lists its offers for the offline
// time of the character values and buys through the count dialog. Screenshots "mall_*.png" are left in
// <build>/bin/screenshots.
//
// What the pictures show (looked at when the test was written): mall_grid.png the mall's frame in the middle of the
// window with six category tabs on top (the seventh category has none), two sub tabs, twelve cells in three columns
// with icons, names ("Festive Trousers" and "Festive Sleeves" on two lines), price labels of both
// currencies below the names, gold discount figures ("8折", "10折"; the free scroll has none) and buy buttons (gift
// buttons only on the gold offers), the ten page buttons below, ten best-sellers on the right (the two-word names on
// two lines within their column), the currencies at the bottom left and the toolbar under it; the preview frame on the
// left is empty, as the role is not made yet. mall_page2.png the same frame with one cell, the wings. mall_tryon.png
// the mall with the hat's and the sword's icons in their try-on positions and the role's blocky sample model, a quarter
// turned, in the preview frame. mall_confirm.png the confirmation over the mall: the potion pack's two rows (quantities
// 15 and 3, "8折") with their icons, the empty rows below and the total 150. mall_present.png the gift dialog with Bo
// chosen in its friend box, the refused gift's notice "购买失败，请稍后再试。" above the mall. mall_gifts.png the gifts
// bar over the mall's right side: Mira, Bo and Tamsin with their offers' icons, names, the date 3/7/2009 and counts,
// seventeen empty cells. mall_single.png the count dialog with the stone's icon, the count 2, the price tip and the
// currency 1300 (after the gift to Bo). mall_offline.png the offline panel over the mall: the tip
// "你有10.0小时离线时间。" and three rows (Pill 20 3 500 3, Big Pill 68 12 5000 0, Small Pill 10 0 100 0; the role has
// level 0).
#include "../ItemWindow.h"

#include "gameui/ShortcutBar.h"
#include "handlers/MsgRoutes.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "net/DispatchTargets.h"
#include "net/NetMgr.h"
#include "panels/UIMarket.h"
#include "panels/UISplite.h"
#include "panels/UIUnline.h"
#include "shell/GameControl.h"
#include "shell/GameControlServices.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include "core/Utility.h"
#include "engine/Entity.h"
#include "engine/Mesh.h"
#include "engine/SceneManager.h"
#include "engine/SceneSnapshot.h"

#include "../ChildProcess.h"
#include "../WindowInput.h"

#include <Ogre.h>
#include <OgreTagPoint.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string Text(const char* name) {
    CEGUI::Window* window = ui::FindWindow(name);
    return window ? window->getText().c_str() : "<missing>";
}

std::vector<int32_t> GridIds() {
    std::vector<int32_t> ids;
    for (int32_t n = 1; n <= 12; ++n)
        if (Item* item = gItemSlotManager.GetItem(26, n)) ids.push_back(item->GetId());
    return ids;
}

} // namespace

TEST(MallIntegration, BrowseBuyGiveClaimAndTurnOfflineTimeIntoExperience) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (DISPLAY is not set)";
    integration::TestUserFolder userData("mall_user");
    fs::current_path(SH_BIN_DIR); // the shipped catalogue the user copy is seeded from: ./media/market.dc

    integration::ItemRoad road;
    ASSERT_TRUE(road.Open("MallTestWindow", {"--no-default", "--scenario", SH_MALL_SCENARIO}, nullptr));
    HWND window = road.window;
    NetMgr& net = road.net;
    InstallMsgRoutes();
    InstallPanelServices();
    CreateWorldServices(); // the fight data the weapon binds read, as the controller's start makes them
    road.control->m_stMyCharInfo = new MyCharInfo();

    integration::PanelFrames drive(net, SH_BIN_DIR);
    auto frames = [&](int n) { drive.Frames(n); };
    auto pollUntil = [&](auto done) { return drive.Until(done); };
    // One mouse message at the centre of a window, after a move there.
    auto mouse = [&](CEGUI::Window* target, UINT message, WPARAM buttons) {
        const CEGUI::Vector2f at = integration::CentreOf(target);
        const LPARAM where = MAKELPARAM(int(at.d_x), int(at.d_y));
        PostMessageA(window, WM_MOUSEMOVE, buttons, where);
        PostMessageA(window, message, buttons, where);
        integration::PumpAndRender(1);
    };
    auto shot = [&](const char* name) { drive.Shot(name); };

    gItemSlotManager.RegisterAllSlots();
    InitShortcutBar();
    ShowShortcutBar();
    for (UIModule* module :
         std::initializer_list<UIModule*>{&gUISplite, &gUIMarket, &gUIMarketConfirm, &gUIMarketPresent,
                                          &gUISingleConfirm, &gUIMarketLpb, &gUIUnline})
        ASSERT_TRUE(module->Create());
    frames(2);

    // The toolbar's button: the handshake, the new catalogue and the ranking; the mall opens on page 1.
    integration::ClickOn(window, ui::FindWindow("TBAR/RIGHT/market"));
    ASSERT_TRUE(pollUntil([] { return gUIMarket.IsVisible() && gUIMarket.GetCatalogueVersion() == 3; }));
    ASSERT_TRUE(pollUntil([] { return gUIMarket.GetRanking().size() == 10; }));
    gUIMarket.ShowPage(0);
    EXPECT_EQ(GridIds().size(), 12u);
    EXPECT_EQ(Text("Market/Center/TAB0"), "热卖");
    EXPECT_TRUE(ui::FindWindow("Market/Center/TAB5")->isVisible());
    EXPECT_EQ(Text("Market/Item1/name"), "Festive Hat");
    EXPECT_EQ(Text("Market/paiming/0/"), "Festive Hat");
    // Every best-seller's name fits its column (long ones on two lines).
    for (int32_t j = 0; j < 10; ++j) {
        CEGUI::Window* cell = ui::FindWindow(("Market/paiming/" + std::to_string(j) + "/").c_str());
        ASSERT_NE(cell, nullptr);
        const CEGUI::Font* font = cell->getFont();
        const float lines = std::ceil(font->getTextExtent(cell->getText()) / cell->getPixelSize().d_width);
        EXPECT_LE(lines * font->getLineSpacing(), cell->getPixelSize().d_height) << cell->getText();
    }
    EXPECT_EQ(Text("Market/jyb_edit"), "1500") << "the short currency record is dropped";
    // The handshake's friends and character values: the offline time reaches the offline panel through the hook
    // the client's own set-up installs.
    ASSERT_TRUE(
        pollUntil([&] { return road.control->m_vecFriends.size() == 2 && gUIUnline.GetOfflineTime() == 36000; }));
    shot("mall_grid.png");
    integration::ClickOn(window, ui::FindWindow("Market/Center/page2"));
    frames(2);
    EXPECT_EQ(GridIds(), (std::vector<int32_t>{9113}));
    shot("mall_page2.png");
    integration::ClickOn(window, ui::FindWindow("Market/Center/page1"));
    frames(2);
    const std::vector<int32_t> grid = GridIds();

    // The own character (a man of race 1 in armour and a helmet) on the preview: the hat (cell 1) and the sword
    // (cell 2) are tried on; the model turns while the left rotate button is held.
    SDK::ISceneManager* scene = SDK::ISceneManager::GetInstance();
    CUtility utility; // the races' weapon bones, as the controller's start makes them
    CObjectManager objects;
    std::weak_ptr<CBaseObject> out;
    objects.AddObject("role.1", scene->CreateEntity("role.1"), true, 5, out, true);
    std::shared_ptr<CPlayer> me = std::dynamic_pointer_cast<CPlayer>(out.lock());
    ASSERT_TRUE(me);
    objects.SetMe(out);
    me->SetPhyle(1);
    me->SetSex(0);
    me->GetEntity()->SetPart(0, "M1_4_1.mesh", false, false);
    me->GetEntity()->SetPart(2, "M1_2_1.mesh", false, false);
    gUIMarket.Hide();
    gUIMarket.Show();
    frames(2);
    SDK::IEntity* model = gUIMarket.GetSnap().OutCE ? gUIMarket.GetSnap().OutCE->Body : nullptr;
    ASSERT_NE(model, nullptr) << "the preview renders the own character";
    for (int32_t cell : {1, 2}) {
        ASSERT_NE(gItemSlotManager.GetItem(26, cell), nullptr);
        mouse(ui::FindWindow(("Market/pic/Item" + std::to_string(cell)).c_str()), WM_RBUTTONDOWN, MK_RBUTTON);
        mouse(ui::FindWindow(("Market/pic/Item" + std::to_string(cell)).c_str()), WM_RBUTTONUP, 0);
        frames(2);
    }
    frames(2);
    model = gUIMarket.GetSnap().OutCE ? gUIMarket.GetSnap().OutCE->Body : nullptr;
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetPart(2), nullptr);
    EXPECT_EQ(model->GetPart(2)->GetOgreEntity()->getMesh()->getName(), "M1_102_21.mesh") << "the hat is worn";
    // The sword is an entity of its own, hung on a bone of the preview's body.
    SDK::IEntity* sword = scene->GetEntity("TryRightWeapon");
    ASSERT_NE(sword, nullptr) << "the tried sword";
    ASSERT_NE(sword->GetPart(0), nullptr);
    std::string swordMesh;
    ItemWeapon(3109).GetMeshNameNoSex(swordMesh);
    Ogre::Entity* blade = sword->GetPart(0)->GetOgreEntity();
    EXPECT_EQ(blade->getMesh()->getName(), swordMesh);
    ASSERT_TRUE(blade->isAttached());
    ASSERT_TRUE(blade->isParentTagPoint()) << "on a bone of the body";
    ASSERT_NE(blade->getParentNode()->getParent(), nullptr);
    EXPECT_EQ(blade->getParentNode()->getParent()->getName(), "arm.R") << "the race's right-hand bind";
    EXPECT_EQ(gItemSlotManager.GetItem(25, 0)->GetId(), 3101);
    EXPECT_EQ(gItemSlotManager.GetItem(25, 6)->GetId(), 3109);
    EXPECT_EQ(gUIMarketConfirm.Basket().size(), 2u);
    mouse(ui::FindWindow("Market/Rotate/left"), WM_LBUTTONDOWN, MK_LBUTTON);
    for (int i = 0; i < 25; ++i)
        gUIMarket.Update(0.04f);
    mouse(ui::FindWindow("Market/Rotate/left"), WM_LBUTTONUP, 0);
    EXPECT_NEAR(gUIMarket.GetPreviewYaw(), -90.0f, 0.1f) << "a quarter turn in a second";
    EXPECT_FALSE(gUIMarket.IsRotating());
    shot("mall_tryon.png");
    // The toolbar's button closes the mall; the basket outlives it.
    integration::ClickOn(window, ui::FindWindow("TBAR/RIGHT/market"));
    frames(2);
    EXPECT_FALSE(gUIMarket.IsVisible()) << "the button closes the mall";
    EXPECT_EQ(gUIMarketConfirm.Basket().size(), 2u) << "closing the mall keeps the basket";
    // A second press within the multi-click time would be a double click, which clicks no button.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    integration::ClickOn(window, ui::FindWindow("TBAR/RIGHT/market"));
    ASSERT_TRUE(pollUntil([] { return gUIMarket.IsVisible(); }));

    // The potion pack (cell 4) in a count of 3: two rows, 15 and 3; OK twice sends one purchase.
    integration::ClickOn(window, ui::FindWindow("Market/Item4/buy"));
    ASSERT_TRUE(gUISplite.IsVisible());
    ui::FindWindow("QUA/NUM")->setText("3");
    integration::ClickOn(window, ui::FindWindow("QUA/OK"));
    ASSERT_TRUE(gUIMarketConfirm.IsVisible());
    EXPECT_EQ(gUIMarketConfirm.GetShownRows(), 2);
    EXPECT_EQ(gUIMarketConfirm.GetTotal(), 150);
    shot("mall_confirm.png");
    integration::ClickOn(window, ui::FindWindow("Market/confirm/OK"));
    integration::ClickOn(window, ui::FindWindow("Market/confirm/OK"));
    ASSERT_TRUE(pollUntil([] { return !gUIMarketConfirm.IsVisible(); }));
    EXPECT_EQ(GridIds(), grid) << "the purchase keeps the grid";
    EXPECT_EQ(Text("Market/jyb_edit"), "1400") << "the currency the server changed";

    // Gifts of the hat: the server refuses one to Mira (the confirmation stays, the recipient is forgotten) and
    // takes one to Bo, answering with a currency change of its own when the payload names Bo's id.
    auto give = [&](size_t friendRow, bool picture) {
        integration::ClickOn(window, ui::FindWindow("Market/Item1/present"));
        ui::FindWindow("QUA/NUM")->setText("1");
        integration::ClickOn(window, ui::FindWindow("QUA/OK"));
        ASSERT_TRUE(gUIMarketPresent.IsVisible());
        auto* box = dynamic_cast<CEGUI::Combobox*>(ui::FindWindow("marmetPresent/combox"));
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->getItemCount(), 2u);
        box->setItemSelectState(friendRow, true);
        if (picture) shot("mall_present.png");
        integration::ClickOn(window, ui::FindWindow("marmetPresent/OK"));
        ASSERT_TRUE(gUIMarketConfirm.IsVisible());
        EXPECT_EQ(gUIMarketPresent.GetRecipient(), int32_t(4001 + friendRow));
        integration::ClickOn(window, ui::FindWindow("Market/confirm/OK"));
    };
    give(0, false);
    ASSERT_TRUE(pollUntil([] { return gUIMarketPresent.GetRecipient() == 0; }));
    EXPECT_TRUE(gUIMarketConfirm.IsVisible()) << "a refused purchase keeps the confirmation";
    integration::ClickOn(window, ui::FindWindow("Market/confirm/cancle"));
    EXPECT_FALSE(gUIMarketConfirm.IsVisible());
    give(1, true);
    ASSERT_TRUE(pollUntil([] { return !gUIMarketConfirm.IsVisible() && gUIMarketPresent.GetRecipient() == 0; }));
    ASSERT_TRUE(pollUntil([] { return Text("Market/jyb_edit") == "1300"; })) << "the gift reached the server as Bo's";

    // The gifts bar: three gifts; a click on the second claims it and the reply removes it.
    integration::ClickOn(window, ui::FindWindow("Market/btn_li"));
    ASSERT_TRUE(pollUntil([] { return gUIMarketLpb.IsVisible() && gUIMarketLpb.GetFilledCells() == 3; }));
    EXPECT_EQ(Text("Market/lpb/xxxx0"), "3/7/2009");
    EXPECT_EQ(Text("Market/lpb/mmmm01"), "Bo");
    shot("mall_gifts.png");
    integration::ClickOn(window, ui::FindWindow("Market/lpb/mmmm01"));
    ASSERT_TRUE(pollUntil([] { return gUIMarketLpb.GetFilledCells() == 2; }));
    EXPECT_EQ(gUIMarketLpb.GetGiftId(1), 0);
    gUIMarketLpb.Hide();
    gUIMarket.Hide();
    frames(2);

    // The enhancement panel's stone offer: the count dialog opens on its record.
    gUISingleConfirm.SetItem(190002, 2);
    gUISingleConfirm.RequestItem();
    ASSERT_TRUE(pollUntil([] { return gUISingleConfirm.IsVisible(); }));
    EXPECT_EQ(Text("SingleConfirm/numedit"), "2");
    EXPECT_EQ(Text("SingleConfirm/myGold"), "1300");
    shot("mall_single.png");
    integration::ClickOn(window, ui::FindWindow("SingleConfirm/NO"));
    EXPECT_FALSE(gUISingleConfirm.IsVisible());

    // A single-offer record of 60 bytes is dropped: the record asked for next, answered after it, is the one shown.
    gUISingleConfirm.SetItem(9999, 1);
    gUISingleConfirm.RequestItem();
    gUISingleConfirm.SetItem(9001, 1);
    gUISingleConfirm.RequestItem();
    ASSERT_TRUE(pollUntil([] { return gUISingleConfirm.IsVisible(); }));
    EXPECT_EQ(gUISingleConfirm.GetRecord().nId, 9001);
    std::this_thread::sleep_for(std::chrono::milliseconds(600)); // past the multi-click time of the last NO
    integration::ClickOn(window, ui::FindWindow("SingleConfirm/NO"));
    EXPECT_FALSE(gUISingleConfirm.IsVisible());

    // The offline panel: the 10 hours of the character values; the first offer (3 hours) buys through the count
    // dialog, at most 3.
    gUIUnline.Show();
    frames(2);
    auto* list = dynamic_cast<CEGUI::MultiColumnList*>(ui::FindWindow("unline/list"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getRowCount(), 3u);
    shot("mall_offline.png");
    list->setItemSelectState(CEGUI::MCLGridRef(0, 0), true);
    integration::ClickOn(window, ui::FindWindow("unline/buybtn"));
    ASSERT_TRUE(pollUntil([] { return gUISingleConfirm.IsVisible(); }));
    EXPECT_EQ(gUISingleConfirm.GetMaximum(), 3);
    integration::ClickOn(window, ui::FindWindow("SingleConfirm/OK"));
    ASSERT_TRUE(pollUntil([] { return !gUISingleConfirm.IsVisible(); }));

    for (UIModule* module : std::initializer_list<UIModule*>{&gUIUnline, &gUIMarketConfirm, &gUIMarketPresent})
        module->Hide();
    road.control->m_vecFriends.clear();
    gUIMarket.Hide();
    objects.SetMe({});
    me.reset();
}
