// Stalls as the dispatcher delivers them, over a real scene: another player's stall sign appears, is renamed and goes;
// the own stall opens and closes by its result; a browsed stall fills the browsing panel (items, then pets), follows
// its sales and gives its goods back when it closes; stalls that do not fit their record are dropped.
#include "../gameui/SceneUiFixture.h"
#include "PayloadBuilder.h"

#include "panels/UIPersonalShop.h"
#include "world/Player.h"

#include "items/ItemExchange.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "ui/WidgetFactory.h"

namespace {

using namespace gameuitest;
using handlertest::Payload;

struct Good {
    uint8_t position;
    uint16_t itemId;
    uint8_t count;
    int32_t price;
};

Payload Pet(int32_t id, const char* name) {
    Payload p;
    p.I32(id).I32(3001).I32(0).Fixed(18, CodePage(name)).Zeros(340 - 30);
    return p;
}

// The stall stream: pets with their prices, then the goods with theirs.
Payload Stall(const std::vector<Good>& goods, const std::vector<std::pair<int32_t, const char*>>& pets = {}) {
    Payload p;
    p.I32(int32_t(pets.size()));
    for (const auto& pet : pets)
        p.Append(Pet(pet.first, pet.second));
    for (size_t i = 0; i < pets.size(); ++i)
        p.I32(int32_t(500 + i));
    p.I32(int32_t(goods.size()));
    for (const Good& good : goods)
        p.U8(good.position).I32(int32_t(uint32_t(good.itemId) << 16 | good.count << 8));
    for (const Good& good : goods)
        p.I32(good.price);
    return p;
}

class StallHandlers : public SceneUiTest {
protected:
    void SetUp() override {
        SceneUiTest::SetUp();
        if (IsSkipped()) return;
        std::weak_ptr<CBaseObject> out;
        objects->AddObject("role.5002", scene->CreateEntity("role.5002"), true, 5, out, false);
        other = std::dynamic_pointer_cast<CPlayer>(out.lock());
        ASSERT_TRUE(other);
        other->SetID(5002);
        gUIPersonalShop.Reset();
    }
    void TearDown() override {
        gUIPersonalSale.Hide();
        other.reset();
        SceneUiTest::TearDown();
    }
    void Send(uint32_t id, int32_t param, const Payload& payload = Payload()) {
        net.DispatchMsg(id, param, payload.Data(), payload.Length());
    }
    CPlayer* Me() { return dynamic_cast<CPlayer*>(me.get()); }

    std::shared_ptr<CPlayer> other;
};

TEST_F(StallHandlers, AnotherPlayersSignAppearsIsRenamedAndGoes) {
    const std::string name = CodePage("草药铺");
    // Without its name the sign is not shown.
    Send(0x14020a, 5002);
    EXPECT_FALSE(other->IsStallSignShown());
    Send(0x14020a, 5002, Payload().Raw(name.data(), name.size()));
    EXPECT_TRUE(other->IsStallSignShown());
    EXPECT_EQ(Utf8(other->GetPartWindowText(1)), "草药铺");
    CEGUI::Window* sign = other->GetPartWindowHandle(1);
    ASSERT_NE(sign, nullptr) << "the sign is a window over the head";
    EXPECT_EQ(Utf8(sign->getText()), "草药铺");
    Send(0x140209, 5002, Payload().Text(CodePage("新草药铺")));
    EXPECT_EQ(Utf8(other->GetPartWindowText(1)), "新草药铺");
    ASSERT_NE(other->GetPartWindowHandle(1), nullptr);
    EXPECT_EQ(Utf8(other->GetPartWindowHandle(1)->getText()), "新草药铺") << "the renamed sign over the head";
    // Unknown players are ignored; the end of another's stall leaves the own panel alone.
    Send(0x14020a, 777, Payload().Text("x"));
    gUIPersonalShop.SetSelling(1);
    Send(0x140202, 5002);
    EXPECT_FALSE(other->IsStallSignShown());
    EXPECT_EQ(other->GetPartWindowHandle(1), nullptr) << "the sign's window goes with it";
    EXPECT_EQ(gUIPersonalShop.GetSelling(), 1);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(StallHandlers, TheOwnStallFollowsItsResult) {
    struct Case {
        int32_t result;
        int32_t selling;
        bool sign;
    };
    // From a closed stall: a positive result changes nothing.
    const Case cases[] = {{3, 0, false}, {0, 1, true}, {5, 1, true}, {-2, 0, false}, {0, 1, true}};
    for (const Case& c : cases) {
        Send(0x140201, c.result);
        EXPECT_EQ(gUIPersonalShop.GetSelling(), c.selling) << c.result;
        EXPECT_EQ(Me()->IsStallSignShown(), c.sign) << c.result;
    }
    Send(0x140202, 1);
    EXPECT_EQ(gUIPersonalShop.GetSelling(), 0);
    EXPECT_FALSE(Me()->IsStallSignShown());
}

TEST_F(StallHandlers, ABrowsedStallFillsItsRowsAndFollowsItsSales) {
    const size_t before = ItemManager::Items().size();
    Send(0x140204, 0, Stall({{4, 2001, 5, 20}, {9, 1102, 1, 300}}, {{880, "小黑"}}));
    ASSERT_TRUE(gUIPersonalSale.IsShown());
    ASSERT_EQ(gUIPersonalSale.CountFilledRows(), 3);
    EXPECT_EQ(gUIPersonalSale.GetRow(0).stallPos, 4);
    EXPECT_EQ(gUIPersonalSale.GetRow(0).price, 20);
    EXPECT_EQ(gUIPersonalSale.GetRow(0).name, "小还丹");
    EXPECT_EQ(gUIPersonalSale.GetRow(1).price, 300);
    EXPECT_EQ(gUIPersonalSale.GetRow(2).petId, 880);
    EXPECT_EQ(gUIPersonalSale.GetRow(2).price, 500);
    EXPECT_EQ(gUIPersonalSale.GetRow(2).name, "小黑");
    EXPECT_EQ(ItemManager::Items().size(), before + 3);
    // Sales: part of a stack, the rest of it, the pet; unknown positions change nothing.
    Send(0x140207, 4, Payload().I32(2));
    EXPECT_EQ(gUIPersonalSale.GetRow(0).item->GetCount(), 3);
    Send(0x140207, 77, Payload().I32(1));
    Send(0x140207, 4, Payload().I32(3));
    EXPECT_EQ(gUIPersonalSale.GetRow(0).item, nullptr);
    Send(0x140208, 880);
    EXPECT_EQ(gUIPersonalSale.CountFilledRows(), 1);
    // A sale while the local player keeps a stall is the own stall's, even with the browsing panel open.
    Send(0x140201, 0);
    Send(0x140207, 9, Payload().I32(1));
    EXPECT_EQ(gUIPersonalSale.CountFilledRows(), 1);
    ASSERT_EQ(gUIPersonalShop.Sales().size(), 1u);
    EXPECT_EQ(gUIPersonalShop.Sales()[0], std::make_pair(9, 1));
    // Closing the stall hides the panel and gives its goods back.
    Send(0x140205, 0);
    EXPECT_FALSE(gUIPersonalSale.IsShown());
    EXPECT_EQ(gUIPersonalSale.CountFilledRows(), 0);
    EXPECT_EQ(ItemManager::Items().size(), before);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(StallHandlers, DraggingAGoodIntoTheBagBuysItAfterTheQuestion) {
    // The bag's first pane, which the bag panel's layout brings once it is loaded.
    CEGUI::Window* pane =
        Win("BaG/Pane0") ? nullptr : CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "BaG/Pane0");
    if (pane) gpGUI->GetRootWindow()->addChild(pane);
    gItemSlotManager.SetBagCapacity(25);
    Send(0x140204, 0, Stall({{4, 2001, 5, 20}, {9, 1102, 1, 300}}));
    ASSERT_TRUE(gUIPersonalSale.IsShown());
    ItemSlot* good = gItemSlotManager.GetSlot(23, 0);
    ASSERT_NE(good, nullptr);
    ASSERT_NE(gItemSlotManager.GetSlot(FST_BAG, 0), nullptr);
    auto dialogShown = [] {
        for (CEGUI::Window* dialog : gpGUI->GetDialogs())
            if (dialog->isVisible()) return dialog;
        return static_cast<CEGUI::Window*>(nullptr);
    };
    auto buy = [&](const char* answer) {
        client.sent.clear();
        EXPECT_FALSE(ItemExchange::RequestMove(good, gItemSlotManager.GetSlot(FST_BAG, 0)))
            << "nothing moves before the stall answers";
        CEGUI::Window* question = dialogShown();
        if (!question) return false;
        EXPECT_NE(Utf8(Win((question->getName() + "/Text").c_str())->getText()).find("20"), std::string::npos)
            << "the question shows the price";
        gpGUI->OnDialogButton(question, answer);
        return true;
    };
    // A cancelled question buys nothing and leaves the next one free to open.
    ASSERT_TRUE(buy("X"));
    EXPECT_EQ(CountSent(0x140203), 0u);
    ASSERT_TRUE(buy("D"));
    ASSERT_EQ(CountSent(0x140203), 1u) << "the confirmed purchase is sent";
    EXPECT_EQ(client.sent.back().param, 4) << "the good's stall position";
    EXPECT_EQ(client.sent.back().payload, std::string("\x05\0\0\0", 4)) << "the whole stack";
    // Until the stall answers no second question opens; its answer frees the next purchase.
    EXPECT_FALSE(buy("D"));
    Send(0x140203, 0);
    ASSERT_TRUE(buy("D"));
    EXPECT_EQ(CountSent(0x140203), 1u);
    gpGUI->CloseDialogs(false);
    ItemSlotManager::ClearPlayerContainers();
    if (pane) CEGUI::WindowManager::getSingleton().destroyWindow(pane);
}

TEST_F(StallHandlers, PetsOnlyAndStallsThatDoNotFit) {
    const size_t before = ItemManager::Items().size();
    Send(0x140204, 0, Stall({}, {{881, "a"}, {882, "b"}}));
    ASSERT_EQ(gUIPersonalSale.CountFilledRows(), 2);
    EXPECT_EQ(gUIPersonalSale.GetRow(0).petId, 881);
    EXPECT_EQ(gUIPersonalSale.GetRow(1).petId, 882);
    gUIPersonalSale.Hide();
    EXPECT_EQ(ItemManager::Items().size(), before);
    struct Case {
        const char* what;
        Payload payload;
        int32_t result;
    };
    std::vector<Good> thirteen(13, Good{1, 2001, 1, 5});
    std::vector<std::pair<int32_t, const char*>> six(6, {890, "p"});
    Payload cut = Stall({{1, 2001, 1, 5}});
    cut.bytes.resize(cut.bytes.size() - 2);
    const Case cases[] = {
        {"thirteen items", Stall(thirteen), 0},
        {"six pets", Stall({}, six), 0},
        {"cut short", cut, 0},
        {"no payload", Payload(), 0},
        {"a refused open", Stall({{1, 2001, 1, 5}}), -1},
    };
    for (const Case& c : cases) {
        Send(0x140204, c.result, c.payload);
        EXPECT_FALSE(gUIPersonalSale.IsShown()) << c.what;
        EXPECT_EQ(ItemManager::Items().size(), before) << c.what;
    }
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(StallHandlers, ANewBrowseReplacesTheGoodsOfTheLastOne) {
    const size_t before = ItemManager::Items().size();
    Send(0x140204, 0, Stall({{1, 2001, 2, 5}, {2, 2002, 1, 6}}));
    ASSERT_EQ(ItemManager::Items().size(), before + 2);
    // The panel is toggled: the second stall closes it, and nothing of either stays behind.
    Send(0x140204, 0, Stall({{1, 2003, 1, 9}}));
    EXPECT_FALSE(gUIPersonalSale.IsShown());
    EXPECT_EQ(ItemManager::Items().size(), before);
    Send(0x140204, 0, Stall({{1, 2003, 1, 9}}));
    EXPECT_EQ(gUIPersonalSale.CountFilledRows(), 1);
    EXPECT_EQ(ItemManager::Items().size(), before + 1);
    // The panel's own close button gives the goods back too, and the next stall opens it again.
    CEGUI::Window* root = Win("Personal_sale/WND");
    ASSERT_NE(root, nullptr);
    CEGUI::WindowEventArgs args(root);
    root->fireEvent(CEGUI::FrameWindow::EventCloseClicked, args, CEGUI::FrameWindow::EventNamespace);
    EXPECT_FALSE(gUIPersonalSale.IsShown());
    EXPECT_EQ(ItemManager::Items().size(), before);
    Send(0x140204, 0, Stall({{2, 2001, 1, 9}}));
    EXPECT_TRUE(gUIPersonalSale.IsShown());
    EXPECT_EQ(gUIPersonalSale.CountFilledRows(), 1);
}

} // namespace
