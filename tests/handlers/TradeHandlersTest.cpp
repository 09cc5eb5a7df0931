// The trade conversation as the dispatcher delivers it, over the game interface: the request's answer opens the
// window, the partner's items, pets, money and confirmations appear, every change unlocks both confirmations, and
// the end (cancel, failure, success) returns or hands over the offered items by the server's bag lists.
#include "../gameui/GameUiFixture.h"

#include "gameui/GameUIWnd.h"
#include "gameui/TradeMoney.h"
#include "gameui/TradeWnd.h"
#include "gameui/UINoticeBoard.h"
#include "handlers/MsgItemChangePos.h"
#include "items/ItemExchange.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"

#include <CEGUI/CEGUI.h>

#include <cstring>
#include <vector>

namespace {

using namespace gameuitest;

constexpr uint32_t kPartnerConfirm = 0x210002;
constexpr uint32_t kPartnerItem = 0x210005;
constexpr uint32_t kFinished = 0x210006;
constexpr uint32_t kPartnerPet = 0x210007;
constexpr int32_t kPartnerId = 9;

class TradeHandlers : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        // The bag's two panes, which the bag panel's layout brings once it is loaded.
        for (const char* pane : {"BaG/Pane0", "BaG/Pane1"}) {
            if (ui::FindWindow(pane)) continue;
            CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", pane);
            gpGUI->GetRootWindow()->addChild(window);
        }
        gItemSlotManager.SetContainerCapacities(20, 0, 0);
        auto* partner = new sql_load_char_list_t();
        partner->nId = kPartnerId;
        std::strcpy(reinterpret_cast<char*>(partner->byData), CodePage("小红").c_str());
        control.StorePlayerInfo(partner);
        AddRole(1, CodePage("小明").c_str());
    }
    void TearDown() override {
        CloseTradeWindow();
        ClearTradePartnerSlots();
        DestroyOwnTradeItems();
        ItemManager::Clear();
        ItemSlotManager::ClearPlayerContainers();
        ClearTradeMoney2Text();
        GameUiTest::TearDown();
    }
    void Dispatch(uint32_t id, int32_t param, const std::vector<char>& payload = {}) {
        net.DispatchMsg(id, param, payload.empty() ? nullptr : payload.data(), static_cast<int32_t>(payload.size()));
    }
    static std::vector<char> PartnerItem(int32_t index, uint16_t itemId, uint8_t count) {
        std::vector<char> bytes(8, 0);
        const uint32_t word = uint32_t(itemId) << 16 | uint32_t(count) << 8;
        std::memcpy(bytes.data(), &index, 4);
        std::memcpy(bytes.data() + 4, &word, 4);
        return bytes;
    }
    // An own item offered from the bag, as the drag into the offer shows it.
    static Item* Offer(uint16_t itemId, int32_t bagIndex, int32_t tradeIndex) {
        ItemBlock block{};
        block.itemId = itemId;
        block.count = 1;
        ItemIconStyle plain;
        ItemIconBase* icon = ItemManager::CreateWeaponVarItem(block, plain, ItemSlotPos{FST_BAG, bagIndex});
        EXPECT_NE(icon, nullptr);
        EXPECT_TRUE(ChangeItemIcon(ItemSlotPos{FST_BAG, bagIndex}, ItemSlotPos{FST_TRADE_OWN, tradeIndex}, 2));
        return icon ? icon->GetItem() : nullptr;
    }
    static bool Enabled(const char* name) { return !Win(name)->isDisabled(); }
    static Item* At(int32_t kind, int32_t index) { return gItemSlotManager.GetItem(kind, index); }
    void OpenWithPartner() {
        Dispatch(MSG_TRADE_REQUEST, kPartnerId);
        ASSERT_TRUE(Win("DLG/JoY")->isVisible());
    }
};

TEST_F(TradeHandlers, TheAnswerToARequest) {
    Dispatch(MSG_TRADE_REQUEST, kPartnerId, {1});
    EXPECT_FALSE(Win("DLG/JoY")->isVisible());
    EXPECT_EQ(Utf8(gUINoticeBoard.LastNotice()), Utf8(GetErrorText(1000104)));
    EXPECT_EQ(Utf8(gUINoticeBoard.LastColour()), "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF");

    Dispatch(MSG_TRADE_REQUEST, kPartnerId);
    EXPECT_TRUE(Win("DLG/JoY")->isVisible());
    EXPECT_EQ(Utf8(Win("TXT/JoY/NAME1")->getText()), "小红");
    EXPECT_EQ(Utf8(Win("TXT/JoY/NAME2")->getText()), "小明");
    EXPECT_EQ(GetTradePartnerId(), kPartnerId);
}

TEST_F(TradeHandlers, ConfirmationsAndChangesOfTheOffers) {
    OpenWithPartner();
    Click("BTN/JoY/QD2");
    EXPECT_EQ(CountSent(MSG_TRADE_CONFIRM), 1u);
    EXPECT_EQ(client.sent.back().param, 1);
    EXPECT_FALSE(Enabled("BTN/JoY/QD2"));
    Dispatch(kPartnerConfirm, 1);
    EXPECT_FALSE(Enabled("BTN/JoY/QD1"));
    Dispatch(kPartnerConfirm, 0);
    EXPECT_TRUE(Enabled("BTN/JoY/QD1"));

    // Each change of an offer cancels both confirmations: an item, a pet, money.
    struct Change {
        uint32_t id;
        int32_t param;
        std::vector<char> payload;
    };
    const Change changes[] = {
        {kPartnerItem, 0, PartnerItem(2, 2001, 5)},
        {kPartnerPet, 4, std::vector<char>(340, 0)},
        {MSG_TRADE_MONEY, 500, {}},
    };
    for (const Change& change : changes) {
        Click("BTN/JoY/QD2");
        Dispatch(kPartnerConfirm, 1);
        Dispatch(change.id, change.param, change.payload);
        EXPECT_TRUE(Enabled("BTN/JoY/QD1")) << std::hex << change.id;
        EXPECT_TRUE(Enabled("BTN/JoY/QD2")) << std::hex << change.id;
    }
    Item* potion = At(FST_TRADE_OTHER, 2);
    ASSERT_NE(potion, nullptr);
    EXPECT_EQ(potion->GetId(), 2001);
    EXPECT_EQ(potion->GetCount(), 5);
    EXPECT_GT(potion->GetItemInfo() ? 1 : 0, 0);
    auto* drag = dynamic_cast<CEGUI::DragContainer*>(potion->GetIcon(0)->GetWindow());
    ASSERT_NE(drag, nullptr);
    EXPECT_FALSE(drag->isDraggingEnabled()) << "the partner's items stay where they are";
    ASSERT_NE(At(FST_TRADE_OTHER, 4), nullptr);
    EXPECT_EQ(At(FST_TRADE_OTHER, 4)->GetType(), ITEM_PET);
    EXPECT_EQ(Utf8(Win("EDT/JoY/JB1")->getText()), "500");
}

TEST_F(TradeHandlers, OffersThatDoNotFitAreIgnored) {
    OpenWithPartner();
    Dispatch(kPartnerItem, 0, PartnerItem(10, 2001, 1));
    Dispatch(kPartnerItem, 0, PartnerItem(-1, 2001, 1));
    Dispatch(kPartnerPet, 10, std::vector<char>(340, 0));
    Dispatch(kPartnerPet, 3, std::vector<char>(100, 0)); // shorter than the pet record: dropped
    std::vector<char> flagged = PartnerItem(1, 1001, 1);
    flagged[4] = 1; // an instance record should follow, but does not
    Dispatch(kPartnerItem, 0, flagged);
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(At(FST_TRADE_OTHER, i), nullptr) << i;

    // With its record the flagged item is that instance.
    flagged.resize(8 + sizeof(ItemVariable), 0);
    const int32_t wear = 42;
    std::memcpy(flagged.data() + 12, &wear, 4);
    Dispatch(kPartnerItem, 0, flagged);
    ASSERT_NE(At(FST_TRADE_OTHER, 1), nullptr);
    EXPECT_EQ(At(FST_TRADE_OTHER, 1)->GetAddonProperty()->curWear, 42);
}

TEST_F(TradeHandlers, AnOfferPutIntoAFilledSlotReplacesWhatWasThere) {
    OpenWithPartner();
    const size_t before = ItemManager::Items().size();
    struct Case {
        uint32_t id;
        int32_t param;
        std::vector<char> payload;
        int32_t itemId;
    };
    const Case cases[] = {
        {kPartnerItem, 0, PartnerItem(3, 2001, 5), 2001},
        {kPartnerItem, 0, PartnerItem(3, 2002, 1), 2002},
        {kPartnerPet, 3, std::vector<char>(340, 0), 0},
        {kPartnerItem, 0, PartnerItem(3, 2003, 2), 2003},
    };
    for (const Case& c : cases) {
        Dispatch(c.id, c.param, c.payload);
        ASSERT_NE(At(FST_TRADE_OTHER, 3), nullptr) << c.itemId;
        EXPECT_EQ(At(FST_TRADE_OTHER, 3)->GetType(), c.id == kPartnerPet ? ITEM_PET : ITEM_WEAPON_VAR);
        if (c.itemId) {
            EXPECT_EQ(At(FST_TRADE_OTHER, 3)->GetId(), c.itemId);
        }
        EXPECT_EQ(ItemManager::Items().size(), before + 1) << "the replaced offer is gone: " << c.itemId;
    }
}

TEST_F(TradeHandlers, TheMoneyBoxes) {
    OpenWithPartner();
    auto* own = dynamic_cast<CEGUI::Editbox*>(Win("EDT/JoY/JB2"));
    ASSERT_NE(own, nullptr);
    // Only digits pass the own amount (the box refuses other typed characters by its validation text).
    EXPECT_EQ(Utf8(own->getValidationString()), "[0-9]*");

    // An empty box sends nothing; an amount goes out with the next tick's action and unlocks the confirmations.
    own->setText("");
    Click("BTN/JoY/QD2");
    const size_t before = client.sent.size();
    EXPECT_TRUE(SendTradeMoney());
    EXPECT_EQ(client.sent.size(), before);
    EXPECT_FALSE(Enabled("BTN/JoY/QD2"));
    own->setText("1500");
    EXPECT_TRUE(SendTradeMoney());
    ASSERT_EQ(client.sent.back().id, MSG_TRADE_MONEY);
    EXPECT_EQ(client.sent.back().param, 1500);
    EXPECT_TRUE(Enabled("BTN/JoY/QD2"));
    EXPECT_EQ(GetTradeMoney2(), 1500);
    // An amount beyond what the request carries is not sent.
    own->setText("9999999999");
    EXPECT_TRUE(SendTradeMoney());
    EXPECT_EQ(client.sent.back().param, 1500);
    EXPECT_EQ(CountSent(MSG_TRADE_MONEY), 1u);

    // The server refuses the own amount: the box is emptied and the server told 0.
    own->setText("1500");
    Dispatch(MSG_TRADE_MONEY, 0, {1});
    EXPECT_EQ(Utf8(own->getText()), "");
    EXPECT_EQ(client.sent.back().id, MSG_TRADE_MONEY);
    EXPECT_EQ(client.sent.back().param, 0);
    Dispatch(MSG_TRADE_MONEY, 321);
    EXPECT_EQ(GetTradeMoney1(), 321);
}

TEST_F(TradeHandlers, ACancelReturnsTheOwnOfferByTheList) {
    OpenWithPartner();
    Item* sword = Offer(1001, 0, 0);
    Item* robe = Offer(1101, 1, 2);
    Item* helmet = Offer(1102, 2, 3);
    Dispatch(kPartnerItem, 0, PartnerItem(0, 2001, 2));
    Win("EDT/JoY/JB2")->setText("70");
    // Bag index 200 does not exist: skipped, the next byte serves the same item. The helmet has no byte left.
    Dispatch(MSG_TRADE_CANCEL, 0, {5, char(200), 7});
    EXPECT_FALSE(Win("DLG/JoY")->isVisible());
    EXPECT_EQ(At(FST_BAG, 5), sword);
    EXPECT_EQ(At(FST_BAG, 7), robe);
    EXPECT_EQ(At(FST_TRADE_OWN, 3), helmet) << "no byte left for it";
    EXPECT_EQ(At(FST_TRADE_OTHER, 0), nullptr) << "the partner's offer is gone";
    auto* drag = dynamic_cast<CEGUI::DragContainer*>(sword->GetIcon(0)->GetWindow());
    ASSERT_NE(drag, nullptr);
    EXPECT_TRUE(drag->isDraggingEnabled());
    EXPECT_EQ(Utf8(Win("EDT/JoY/JB2")->getText()), "");
    EXPECT_EQ(Utf8(Win("EDT/JoY/JB1")->getText()), "0");
}

TEST_F(TradeHandlers, TheEndOfATrade) {
    // Done: the partner's items come into the bag by the receive list (one byte: the second stays), the own offer
    // is gone.
    OpenWithPartner();
    Item* sword = Offer(1001, 0, 0);
    (void)sword;
    Dispatch(kPartnerItem, 0, PartnerItem(1, 2001, 3));
    Dispatch(kPartnerItem, 0, PartnerItem(4, 2002, 1));
    Dispatch(kPartnerPet, 6, std::vector<char>(340, 0));
    Dispatch(kFinished, 0, {9});
    EXPECT_FALSE(Win("DLG/JoY")->isVisible());
    ASSERT_NE(At(FST_BAG, 9), nullptr);
    EXPECT_EQ(At(FST_BAG, 9)->GetId(), 2001);
    EXPECT_EQ(At(FST_BAG, 9)->GetCount(), 3);
    ASSERT_NE(At(FST_TRADE_OTHER, 4), nullptr);
    EXPECT_EQ(At(FST_TRADE_OTHER, 4)->GetId(), 2002);
    EXPECT_EQ(At(FST_TRADE_OTHER, 6), nullptr) << "the pet arrives through the pet messages";
    EXPECT_EQ(At(FST_TRADE_OWN, 0), nullptr);
    EXPECT_EQ(ItemManager::FindItem(1001, ITEM_WEAPON_VAR), nullptr) << "the own offer left with the trade";

    // Failed: as a cancel.
    ClearTradePartnerSlots();
    OpenWithPartner();
    Item* robe = Offer(1101, 1, 0);
    Dispatch(kPartnerItem, 0, PartnerItem(0, 2001, 1));
    Dispatch(kFinished, -1, {11});
    EXPECT_FALSE(Win("DLG/JoY")->isVisible());
    EXPECT_EQ(At(FST_BAG, 11), robe);
    EXPECT_EQ(At(FST_TRADE_OTHER, 0), nullptr);
}

TEST_F(TradeHandlers, APetTheServerRefusesLeavesTheOwnOffer) {
    OpenWithPartner();
    PetRecord record{};
    record.instanceId = 12;
    ItemIconStyle plain;
    ASSERT_NE(ItemManager::CreatePetItem(record, plain, ItemSlotPos{FST_TRADE_OWN, 5}, false), nullptr);
    const int32_t index = 5;
    std::vector<char> payload(4);
    std::memcpy(payload.data(), &index, 4);
    Dispatch(0x160009, 0, payload);
    EXPECT_NE(At(FST_TRADE_OWN, 5), nullptr) << "accepted";
    Dispatch(0x160009, 1, payload);
    EXPECT_EQ(At(FST_TRADE_OWN, 5), nullptr);
}

TEST_F(TradeHandlers, TheWindowsButtons) {
    // The frame's close button cancels once and hides.
    OpenWithPartner();
    CEGUI::WindowEventArgs args(Win("DLG/JoY"));
    Win("DLG/JoY")->fireEvent(CEGUI::FrameWindow::EventCloseClicked, args, CEGUI::FrameWindow::EventNamespace);
    EXPECT_EQ(CountSent(MSG_TRADE_CANCEL), 1u);
    EXPECT_FALSE(Win("DLG/JoY")->isVisible());

    // The own cancel only asks; the server's answer closes.
    OpenWithPartner();
    Click("BTN/JoY/QX2");
    EXPECT_EQ(CountSent(MSG_TRADE_CANCEL), 2u);
    EXPECT_EQ(client.sent.back().param, 1);

    // A trade request needs a target.
    gpGameUIWnd->m_nSelectedId = 0;
    Click("MaI/JYi");
    EXPECT_EQ(CountSent(MSG_TRADE_REQUEST), 0u);
    gpGameUIWnd->m_nSelectedId = kPartnerId;
    Click("MaI/JYi");
    ASSERT_EQ(CountSent(MSG_TRADE_REQUEST), 1u);
    EXPECT_EQ(client.sent.back().param, kPartnerId);
    gpGameUIWnd->m_nSelectedId = 0;
}

} // namespace
