// Stalls as the dispatcher delivers them, over a real scene: another player's stall sign appears, is renamed and goes;
// the own stall opens and closes by its result; a browsed stall fills the browsing panel (items, then pets), follows
// its sales and gives its goods back when it closes; stalls that do not fit their record are dropped.
#include "../gameui/SceneUiFixture.h"
#include "PayloadBuilder.h"

#include "panels/UIPersonalShop.h"
#include "panels/UIPet2.h"
#include "world/Player.h"

#include "items/ItemExchange.h"
#include "items/ItemIcon.h"
#include "items/SlotServices.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "ui/CeguiLayer.h"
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

// How many windows under root (itself included) show exactly that UTF-8 text.
int CountTexts(const CEGUI::Window* root, const std::string& text) {
    if (!root) return 0;
    int count = Utf8(root->getText()) == text ? 1 : 0;
    for (size_t i = 0; i < root->getChildCount(); ++i)
        count += CountTexts(root->getChildAtIdx(i), text);
    return count;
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
    // Each row shows its name and its price beside its slot.
    ASSERT_NE(UIPersonalSale::RowChild(0, 932464), nullptr);
    EXPECT_EQ(Utf8(UIPersonalSale::RowChild(0, 932463)->getText()), "小还丹");
    EXPECT_EQ(Utf8(UIPersonalSale::RowChild(0, 932464)->getText()), GetErrorTextUtf8(3000311) + "20");
    EXPECT_EQ(Utf8(UIPersonalSale::RowChild(3, 932464)->getText()), "") << "an empty row has no price";
    // One text per name and per price in the whole panel: a second window drawing them shows each row twice.
    EXPECT_EQ(CountTexts(ui::FindWindow("Personal_sale/WND"), "小还丹"), 1);
    EXPECT_EQ(CountTexts(ui::FindWindow("Personal_sale/WND"), GetErrorTextUtf8(3000311) + "20"), 1);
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
    EXPECT_EQ(Utf8(UIPersonalSale::RowChild(0, 932463)->getText()), "") << "the sold-out row is emptied";
    EXPECT_EQ(Utf8(UIPersonalSale::RowChild(0, 932464)->getText()), "");
    Send(0x140208, 880);
    EXPECT_EQ(gUIPersonalSale.CountFilledRows(), 1);
    // A sale while the local player sells is the own stall's, even with the browsing panel open.
    Send(0x140201, 0);
    Send(0x140207, 9, Payload().I32(1));
    EXPECT_EQ(gUIPersonalSale.CountFilledRows(), 1);
    gUIPersonalShop.SetSelling(0);
    // Closing the stall hides the panel, gives its goods back and tells the server the browsing ended.
    client.sent.clear();
    Send(0x140205, 0);
    EXPECT_EQ(CountSent(0x140205), 1u);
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

// The own stall over the bag and the pet list: goods are offered through the sale slot as a drag puts them there.
class OwnStall : public StallHandlers {
protected:
    void SetUp() override {
        StallHandlers::SetUp();
        if (IsSkipped()) return;
        pane = Win("BaG/Pane0") ? nullptr
                                : CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "BaG/Pane0");
        if (pane) gpGUI->GetRootWindow()->addChild(pane);
        // The bag's slots are made when its capacity changes.
        gItemSlotManager.SetBagCapacity(0);
        gItemSlotManager.SetBagCapacity(25);
        UIPet2::EnsureSlots();
        Me()->SetLevel(20);
        ASSERT_NE(gItemSlotManager.GetSlot(17, 0), nullptr) << "the sale slot of the stall's layout";
    }
    void TearDown() override {
        if (!IsSkipped()) {
            gUIPersonalShop.Hide();
            gUIPersonalShop.Reset();
            net.UnlockMsg(UIPersonalShop::kSetMsg);
            ItemManager::Clear();
            ItemSlotManager::ClearPlayerContainers();
            if (pane) CEGUI::WindowManager::getSingleton().destroyWindow(pane);
        }
        StallHandlers::TearDown();
    }
    ::Item* BagItem(int32_t index, uint16_t id, uint8_t count) {
        ItemIconStyle style;
        ItemIconBase* icon =
            ItemManager::AddItem(new ItemWeaponVar(int32_t(count) << 16 | id), style, {FST_BAG, index});
        return icon ? icon->GetItem() : nullptr;
    }
    void AddPet(int32_t index, int32_t petId) {
        PetRecord record{};
        record.first = 1;
        record.instanceId = petId;
        record.baseId = 301;
        ItemIconStyle style;
        ASSERT_NE(ItemManager::CreatePetItem(record, style, {FST_PET, index}, true), nullptr);
    }
    // Drags the good into the sale slot, types its price and submits it.
    bool Offer(ItemSlotPos from, const char* price) {
        if (!ItemExchange::RequestMove(gItemSlotManager.GetSlot(from), gItemSlotManager.GetSlot(17, 0))) return false;
        Win("personal_shop/item_input")->setText(price);
        return gUIPersonalShop.OnItemSubmitClicked();
    }
    void TypeName(const char* utf8) { Win("personal_shop/name_input")->setText(ui::Utf8String(utf8)); }
    std::vector<SentFrame> Sent(uint32_t id) const {
        std::vector<SentFrame> frames;
        for (const SentFrame& frame : client.sent)
            if (frame.id == id) frames.push_back(frame);
        return frames;
    }

    CEGUI::Window* pane = nullptr;
};

TEST_F(OwnStall, TwoPetsAndThreeItemsGoOutIn59Bytes) {
    ASSERT_TRUE(gUIPersonalShop.Show());
    ::Item* potion = BagItem(3, 2001, 5);
    BagItem(4, 2002, 1);
    BagItem(7, 2001, 2);
    AddPet(0, 880);
    AddPet(1, 881);
    // Goods keep the list's order; pets and items go in separate lists on the wire.
    ASSERT_TRUE(Offer({FST_BAG, 3}, "20"));
    ASSERT_TRUE(Offer({FST_PET, 1}, "500"));
    ASSERT_TRUE(Offer({FST_BAG, 4}, "7"));
    ASSERT_TRUE(Offer({FST_PET, 0}, "600"));
    ASSERT_TRUE(Offer({FST_BAG, 7}, "9"));
    ASSERT_EQ(gUIPersonalShop.GetGoods().size(), 5u);
    EXPECT_EQ(gItemSlotManager.GetSlot(17, 0)->GetIcon(), nullptr) << "the sale slot empties after each offer";
    EXPECT_FALSE(potion->GetIcon(0)->IsEnabled()) << "an offered item is greyed in the bag";
    EXPECT_EQ(Utf8(Win("personal_shop/item_input")->getText()), "");
    // A price below 1 offers nothing.
    BagItem(9, 2002, 1);
    ASSERT_TRUE(ItemExchange::RequestMove(gItemSlotManager.GetSlot(FST_BAG, 9), gItemSlotManager.GetSlot(17, 0)));
    Win("personal_shop/item_input")->setText("0");
    EXPECT_FALSE(gUIPersonalShop.OnItemSubmitClicked());
    EXPECT_EQ(gUIPersonalShop.GetGoods().size(), 5u);
    gItemSlotManager.GetSlot(17, 0)->ClearIcon();

    TypeName("草药铺");
    client.sent.clear();
    ASSERT_TRUE(gUIPersonalShop.BtnSaleStartClicked());
    const auto sent = Sent(0x140201);
    ASSERT_EQ(sent.size(), 1u);
    const std::string name = CodePage("草药铺");
    Payload expected;
    expected.U8(2).U8(3).I32(881).I32(880).I32(500).I32(600);
    expected.I32(ContainerSlotId(FST_BAG, 3)).I32(ContainerSlotId(FST_BAG, 4)).I32(ContainerSlotId(FST_BAG, 7));
    expected.I32(20).I32(7).I32(9).Fixed(17, name);
    EXPECT_EQ(sent[0].payload.size(), 59u);
    EXPECT_EQ(sent[0].payload, std::string(expected.bytes.begin(), expected.bytes.end()));
    EXPECT_EQ(Utf8(Me()->GetPartWindowText(1)), "草药铺") << "the sign shows the stall name";
    // A second start within the lock sends nothing.
    EXPECT_FALSE(gUIPersonalShop.StartSale());
    EXPECT_EQ(Sent(0x140201).size(), 1u);
    // The answer opens the sale: the end button replaces the start button.
    Send(0x140201, 0);
    EXPECT_TRUE(Win("personal_shop/left/EndSaleBtn")->isVisible());
    EXPECT_FALSE(Win("personal_shop/left/StartSaleBtn")->isVisible());
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(OwnStall, TheStallNameMustFitFifteenBytes) {
    ASSERT_TRUE(gUIPersonalShop.Show());
    BagItem(0, 2001, 1);
    ASSERT_TRUE(Offer({FST_BAG, 0}, "5"));
    struct Case {
        const char* name;
        bool sent;
    };
    const Case cases[] = {
        {"草药铺草药铺草x", true},   // 15 GBK bytes
        {"草药铺草药铺草药", false}, // 16
        {"", false},
        {"a", true},
    };
    for (const Case& c : cases) {
        net.UnlockMsg(UIPersonalShop::kSetMsg);
        client.sent.clear();
        TypeName(c.name);
        EXPECT_EQ(gUIPersonalShop.StartSale(), c.sent) << c.name;
        EXPECT_EQ(Sent(0x140201).size(), c.sent ? 1u : 0u) << c.name;
    }
}

TEST_F(OwnStall, GoodsChangesWhileSellingRestartTheStall) {
    ASSERT_TRUE(gUIPersonalShop.Show());
    ::Item* potion = BagItem(0, 2001, 5);
    BagItem(1, 2002, 1);
    ASSERT_TRUE(Offer({FST_BAG, 0}, "5"));
    ASSERT_TRUE(Offer({FST_BAG, 1}, "6"));
    TypeName("摊");
    // Renaming while not selling does nothing.
    client.sent.clear();
    EXPECT_FALSE(gUIPersonalShop.OnNameSubmitClicked());
    EXPECT_TRUE(client.sent.empty());
    ASSERT_TRUE(gUIPersonalShop.StartSale());
    Send(0x140201, 0);
    net.UnlockMsg(UIPersonalShop::kSetMsg);
    // While selling the rename goes out with its terminator and the sign is rebuilt.
    TypeName("新摊");
    client.sent.clear();
    ASSERT_TRUE(gUIPersonalShop.OnNameSubmitClicked());
    ASSERT_EQ(Sent(0x140209).size(), 1u);
    EXPECT_EQ(Sent(0x140209)[0].payload, CodePage("新摊") + std::string(1, '\0'));
    EXPECT_EQ(Utf8(Me()->GetPartWindowText(1)), "新摊");
    // Taking one good down ends the stall and opens it again with what is left.
    CEGUI::Listbox* list = gUIPersonalShop.GetList();
    list->setItemSelectState(size_t(0), true);
    client.sent.clear();
    gUIPersonalShop.OnTakeDownOneClicked();
    EXPECT_EQ(SentIds(), (std::vector<uint32_t>{0x140202, 0x140201}));
    EXPECT_TRUE(potion->GetIcon(0)->IsEnabled()) << "the good taken down is usable again";
    net.UnlockMsg(UIPersonalShop::kSetMsg);
    // Taking everything down ends the stall without a new opening.
    client.sent.clear();
    gUIPersonalShop.OnTakeDownAllClicked();
    EXPECT_EQ(SentIds(), (std::vector<uint32_t>{0x140202}));
    EXPECT_TRUE(gUIPersonalShop.GetGoods().empty());
}

TEST_F(OwnStall, ASaleLowersOrRemovesItsGood) {
    ASSERT_TRUE(gUIPersonalShop.Show());
    BagItem(0, 2001, 5);
    BagItem(1, 2002, 1);
    AddPet(0, 880);
    ASSERT_TRUE(Offer({FST_BAG, 0}, "5"));
    ASSERT_TRUE(Offer({FST_BAG, 1}, "6"));
    ASSERT_TRUE(Offer({FST_PET, 0}, "70"));
    const int32_t potionKey = ContainerSlotId(FST_BAG, 0);
    // An offered item that left its bag place stops the opening with a tip.
    ItemManager::DestroySlotItem({FST_BAG, 1});
    TypeName("摊");
    client.sent.clear();
    EXPECT_FALSE(gUIPersonalShop.StartSale());
    EXPECT_EQ(Sent(0x140201).size(), 0u);
    gUIPersonalShop.SetSelling(1);
    // Part of a stack keeps the good in place, marked with its picture; the whole stack or the pet removes it.
    gUIPersonalShop.OnShopData(potionKey, 2);
    ASSERT_EQ(gUIPersonalShop.GetGoods().size(), 3u);
    EXPECT_EQ(gUIPersonalShop.GetGoods()[0].key, potionKey);
    auto* first = dynamic_cast<CEGUIListboxRichTextItem*>(gUIPersonalShop.GetList()->getListboxItemFromIndex(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Utf8(first->getText()).rfind("#ITMpic2001 ", 0), 0u) << Utf8(first->getText());
    gUIPersonalShop.OnShopData(777, 1);
    EXPECT_EQ(gUIPersonalShop.GetGoods().size(), 3u) << "an unknown key changes nothing";
    gUIPersonalShop.OnShopData(potionKey, 5);
    gUIPersonalShop.OnShopData(880, 1);
    ASSERT_EQ(gUIPersonalShop.GetGoods().size(), 1u);
    EXPECT_EQ(gUIPersonalShop.GetGoods()[0].itemId, 2002);
}

TEST_F(OwnStall, TheStallOpensOnlyForAStandingPlayerOfLevelTen) {
    ASSERT_TRUE(gUIPersonalShop.Show());
    BagItem(0, 2001, 1);
    ASSERT_TRUE(Offer({FST_BAG, 0}, "5"));
    TypeName("摊");
    struct Case {
        int32_t level;
        int32_t state;
        bool sent;
    };
    const Case cases[] = {{9, CPlayer::STAND, false}, {10, 2, false}, {10, CPlayer::STAND, true}};
    for (const Case& c : cases) {
        Me()->SetLevel(c.level);
        Me()->SetState(c.state);
        client.sent.clear();
        net.UnlockMsg(UIPersonalShop::kSetMsg);
        EXPECT_EQ(gUIPersonalShop.BtnSaleStartClicked(), c.sent) << c.level << " " << c.state;
        EXPECT_EQ(Sent(0x140201).size(), c.sent ? 1u : 0u);
    }
}

} // namespace
