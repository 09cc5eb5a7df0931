// The main HUD as the scene and the player drive it: the target frame filled once per object, its pictures and
// element marks, the deselect a HUD click swallows, the head bars, the PK mode list and the pet slider.
#include "GameUiFixture.h"

#include "gameui/MainUI.h"
#include "world/Npc.h"
#include "world/Player.h"
#include "world/SceneServices.h"

namespace {

using namespace gameuitest;

// Fixture for the HUD tests. Each test drives the target frame through gSceneServices or
// gpGameUIWnd and then reads the result back from window properties, texts and user strings. The
// windows and the HUD object outlive a test, so SetUp and TearDown both put the frame back to
// hidden.
class MainHud : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        // A function-local static, so the enemy table is loaded once per run and later tests
        // assert the remembered result.
        static bool enemies = pUtl->LoadEnemies();
        ASSERT_TRUE(enemies);
        // Armed before the hide: after a head click the next deselect is swallowed, and such a
        // leftover would keep the previous test's frame on screen.
        gpGameUIWnd->m_bDeselectArmed = 1;
        HideSelectedObjectIcon();
    }
    void TearDown() override {
        gpGameUIWnd->m_bDeselectArmed = 1;
        HideSelectedObjectIcon();
        GameUiTest::TearDown();
    }
    // The enemy kind goes in as the owner id, and the frame's picture follows it (5003 gives
    // 5003.dds). The id only tells one object from another.
    static std::unique_ptr<CNpc> Monster(int32_t id, int32_t enemyKind, int32_t hp, int32_t maxHp) {
        auto monster = std::make_unique<CNpc>("monster." + std::to_string(id));
        monster->SetID(id);
        monster->SetKind(2);
        monster->SetOwnerID(enemyKind);
        monster->SetMaxHP(maxHp);
        monster->SetHP(hp);
        return monster;
    }
    static std::string Image(const char* name) { return Utf8(ui::GetProperty(Win(name), "Image")); }
    static std::string Picture() { return Utf8(Win("ICONS/HEAD")->getUserString("current_pic_file_name")); }
    // Fires the button-up event straight at the named window, so no hit test or preceding
    // button-down is involved. CEGUI counts the handlers that accepted an event in args.handled,
    // hence the test against 0.
    static void MouseUp(const char* name, CEGUI::MouseButton button, bool* handled = nullptr) {
        CEGUI::MouseEventArgs args(Win(name));
        args.button = button;
        args.position = CEGUI::Vector2f(300, 200);
        Win(name)->fireEvent(CEGUI::Window::EventMouseButtonUp, args);
        if (handled) *handled = args.handled > 0;
    }
};

TEST_F(MainHud, TheSceneSelectionFillsTheTargetFrameOncePerObject) {
    auto golem = Monster(901, 5003, 30, 120);
    ASSERT_TRUE(gSceneServices.ShowSelectedObjectIcon) << "the HUD takes the scene's selection";
    gSceneServices.ShowSelectedObjectIcon(golem.get());
    EXPECT_TRUE(Win("ICONS")->isVisible());
    EXPECT_EQ(Picture(), "5003.dds");
    EXPECT_EQ(Utf8(Win("ICONS/Level")->getText()), "10");
    EXPECT_EQ(Utf8(Win("ICONS/BAR1/HPVAL")->getText()), "30/120");
    // 30 of 120 hit points is a quarter of the bar's width.
    EXPECT_FLOAT_EQ(Win("ICONS/BAR1")->getWidth().d_scale, 0.25f);
    // Element values 3 and 22: an effect-type mark and an element mark.
    EXPECT_EQ(Image("ICONS/XB"), "MainUI4/XB3");
    EXPECT_EQ(Image("ICONS/YS"), "MainUI4/YS22");
    EXPECT_TRUE(Win("ICONS/YS")->isVisible());

    // The same object again does not rebuild the frame (a changed level text stays).
    Win("ICONS/Level")->setText("x");
    gSceneServices.ShowSelectedObjectIcon(golem.get());
    EXPECT_EQ(Utf8(Win("ICONS/Level")->getText()), "x");

    // Another object releases the previous picture before loading its own.
    const int32_t before = gpGUI->GetImagesetRefCount(gpGUI->LoadImageset("5003.dds", 1, 1)) - 1;
    gpGUI->UnloadImageset("5003.dds");
    auto wolf = Monster(902, 5002, 10, 10);
    gSceneServices.ShowSelectedObjectIcon(wolf.get());
    EXPECT_EQ(Picture(), "5002.dds");
    EXPECT_EQ(Image("ICONS/YS"), "MainUI4/YS21");
    auto* set = gpGUI->LoadImageset("5003.dds", 1, 1);
    EXPECT_EQ(gpGUI->GetImagesetRefCount(set), before) << "the golem's picture was let go";
    gpGUI->UnloadImageset("5003.dds");

    // A player: the picture of his sex and job, his level.
    CPlayer player("player.77", 1);
    player.SetID(77);
    player.SetKind(5);
    player.SetPhyle(2);
    player.SetLevel(14);
    gSceneServices.ShowSelectedObjectIcon(&player);
    EXPECT_EQ(Picture(), "W2.dds");
    EXPECT_EQ(Utf8(Win("ICONS/Level")->getText()), "14");
    EXPECT_FALSE(Win("ICONS/XB")->isVisible());
}

TEST_F(MainHud, AHeadClickSwallowsTheDeselectItCausesOnce) {
    auto boar = Monster(903, 5001, 5, 5);
    gpGameUIWnd->ShowSelectedObjectIcon(boar.get());
    MouseUp("ICON", CEGUI::LeftButton);
    gSceneServices.HideSelectedObjectIcon();
    EXPECT_TRUE(Win("ICONS")->isVisible()) << "the click's own deselect is swallowed";
    // Visibility and selection part here: the windows are still up while the selected id is
    // already 0.
    EXPECT_EQ(gpGameUIWnd->m_nSelectedId, 0);
    gpGameUIWnd->ShowSelectedObjectIcon(boar.get());
    gSceneServices.HideSelectedObjectIcon();
    EXPECT_FALSE(Win("ICONS")->isVisible());
    // A real hide also clears the picture name and the mark's user data, not just the visibility.
    EXPECT_TRUE(Picture().empty());
    EXPECT_EQ(Win("ICONS/XB")->getUserData(), nullptr);
}

TEST_F(MainHud, TheTargetMenuOpensOnlyForPlayers) {
    auto boar = Monster(904, 5001, 5, 5);
    gpGameUIWnd->ShowSelectedObjectIcon(boar.get());
    bool handled = true;
    MouseUp("ICONS", CEGUI::RightButton, &handled);
    EXPECT_FALSE(Win("MaI/POPUP")->isVisible());

    CPlayer player("player.78", 0);
    player.SetID(78);
    player.SetKind(5);
    // The accessor returns a reference, so this assignment sets the name that the popup target
    // reports below.
    player.GetNameTagText() = "Bob";
    gpGameUIWnd->ShowSelectedObjectIcon(&player);
    MouseUp("ICONS", CEGUI::RightButton);
    EXPECT_TRUE(Win("MaI/POPUP")->isVisible());
    EXPECT_FALSE(Win("MaI/LKDW")->isVisible());
    EXPECT_TRUE(Win("MaI/YQRH")->isDisabled()) << "no guild rank";
    int32_t id = 0;
    CEGUI::String name;
    GetPopupTargetAndName(id, name);
    EXPECT_EQ(id, 78);
    EXPECT_EQ(Utf8(name), "Bob");
    MouseUp("ICONS", CEGUI::LeftButton);
    EXPECT_FALSE(Win("MaI/POPUP")->isVisible());
    // The popup target is shared state and would otherwise still name this test's local player.
    SetPopupTarget(0, "");
}

TEST_F(MainHud, HeadBarsPKModesAndThePetSlider) {
    // A negative maximum counts as 0, and the value is held between 0 and the maximum: 150 of 100
    // shows 100/100. With a maximum of 0 nothing can be divided, so the sign decides: 0 or 7 fills
    // the bar, -5 empties it.
    const struct {
        int32_t value, maximum;
        float share;
        const char* text;
    } bars[] = {{150, 100, 1.0f, "100/100"}, {0, 0, 1.0f, "0/0"},        {-5, 0, 0.0f, "0/0"},
                {-5, 10, 0.0f, "0/10"},      {1, 3, 1.0f / 3.0f, "1/3"}, {7, -3, 1.0f, "0/0"}};
    for (const auto& c : bars) {
        CGameUIWnd::SetHeadBar(Win("ICON/BAR1"), Win("ICON/BAR1/HPVAL"), c.value, c.maximum);
        EXPECT_FLOAT_EQ(Win("ICON/BAR1")->getWidth().d_scale, c.share) << c.text;
        EXPECT_EQ(Utf8(Win("ICON/BAR1/HPVAL")->getText()), c.text);
    }
    CGameUIWnd::SetHeadBar(nullptr, nullptr, 1, 2); // windows a layout may lack

    // The current mode takes the first button and the others follow in ascending order, so mode 2
    // gives 2, 1, 3. A button's number is therefore not its mode.
    SetPKModeButtons(2);
    EXPECT_EQ(Utf8(Win("SelectPK/Btn1")->getText()), GetEnumText211(2));
    EXPECT_EQ(Utf8(Win("SelectPK/Btn2")->getText()), GetEnumText211(1));
    EXPECT_EQ(Utf8(Win("SelectPK/Btn3")->getText()), GetEnumText211(3));
    // Clicking the current mode leaves the list open and sends no request; the single message
    // counted below comes from Btn3.
    Click("SelectPK/Btn1");
    EXPECT_TRUE(Win("ICON/SelectPK")->isVisible());
    Click("SelectPK/Btn3");
    ASSERT_EQ(CountSent(0x220604), 1u);
    EXPECT_EQ(client.sent.back().param, 3);
    // Setting a mode also closes the list.
    SetPKModeButtons(1);
    EXPECT_FALSE(Win("ICON/SelectPK")->isVisible());

    auto* slider = dynamic_cast<CEGUI::Scrollbar*>(Win("PETICON/hp/slider"));
    ASSERT_NE(slider, nullptr);
    // The far end is held at 0.99, in the text as well as in the value read back.
    slider->setUnitIntervalScrollPosition(1.0f);
    EXPECT_EQ(Utf8(Win("PETICON/SetHP")->getText()), "99%");
    EXPECT_NEAR(GetPetHpSliderPos(), 0.99f, 1e-4f);
    slider->setUnitIntervalScrollPosition(0.5f);

    // The two buttons replace each other: SQSYS moves the bar to -20 and reveals ZKSYS, which
    // takes it back to -58. The clicks must come in this order.
    Click("SYSBAR/SQSYS");
    EXPECT_FLOAT_EQ(Win("SYSBAR")->getXPosition().d_offset, -20.0f);
    EXPECT_TRUE(Win("SYSBAR/ZKSYS")->isVisible());
    EXPECT_FALSE(Win("SYSBAR/SQSYS")->isVisible());
    Click("SYSBAR/ZKSYS");
    EXPECT_FLOAT_EQ(Win("SYSBAR")->getXPosition().d_offset, -58.0f);
    EXPECT_FLOAT_EQ(Win("SYSBAR/SQSYS")->getXPosition().d_offset, -23.0f);
}

} // namespace
