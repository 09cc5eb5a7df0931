// The NPC shop over the interface: goods read from the sample NPCSHOP.dc into slots of the shop window, their prices
// and layout, the convenient shop, the shop-open message and closing, the dialogue's shop rows, and the purchase and
// sale requests that ask the shop for prices.
#include "GameUiFixture.h"

#include "shell/GameControlServices.h"

#include "gameui/NpcShop.h"
#include "quests/QuestServices.h"
#include "quests/Quset.h"
#include "gameui/UINoticeBoard.h"
#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemInfo.h"
#include "items/ItemManager.h"
#include "items/ItemMouse.h"
#include "items/ItemSlotManager.h"
#include "panels/UIQueryChat.h"

#include <CEGUI/CEGUI.h>

#include <cstring>

namespace {

using namespace gameuitest;

class NpcShop : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        CreateWorldServices(); // the hooks the controller's start installs, the shop's prices among them
        client.sent.clear();
    }
    void TearDown() override {
        CloseNpcShop();
        ResetNpcShopGoods();
        if (auto* list = dynamic_cast<CEGUI::Listbox*>(Win("QUEST/LIST"))) list->resetList();
        InstallQuestServices();
        GameUiTest::TearDown();
    }
    static const NpcShopGoodsEntry* Entry(int32_t shopId, int32_t itemId) {
        auto found = GetNpcShopGoodsEntries().find(NpcShopGoodsKey(shopId, itemId));
        return found == GetNpcShopGoodsEntries().end() ? nullptr : &found->second;
    }
    static CEGUI::Vector2f Place(const NpcShopGoodsEntry* entry) {
        CEGUI::Window* frame = entry->slot->GetWindow()->getParent();
        return {frame->getPosition().d_x.d_offset, frame->getPosition().d_y.d_offset};
    }
    // Every text of the goods' icon frame (its name and price lines).
    static std::string FrameText(const NpcShopGoodsEntry* entry) {
        std::string text;
        CEGUI::Window* frame = entry->slot->GetWindow()->getParent();
        for (size_t i = 0; i < frame->getChildCount(); ++i)
            text += Utf8(frame->getChildAtIdx(i)->getText()) + "|";
        return text;
    }
    // The dialogue's list, as the NPC dialogue makes it.
    static CEGUI::Listbox* DialogueList() {
        auto* list = dynamic_cast<CEGUI::Listbox*>(Win("QUEST/LIST"));
        if (list) list->resetList();
        Quset::ResetAnswerHotKeys();
        return list;
    }
};

TEST_F(NpcShop, FiveArticlesLieInTwoColumnsThirtyNinePixelsApart) {
    const int32_t records[10] = {2001, 8, 2002, 9, 2003, 25, 1001, 100, 1002, 120};
    ASSERT_TRUE(ShowConvenientShopGoods(reinterpret_cast<const char*>(records), 5));
    const int32_t items[5] = {2001, 2002, 2003, 1001, 1002};
    const CEGUI::Vector2f places[5] = {{0, 0}, {145, 0}, {0, 39}, {145, 39}, {0, 78}};
    for (int i = 0; i < 5; ++i) {
        const NpcShopGoodsEntry* entry = Entry(kConvenientShopId, items[i]);
        ASSERT_TRUE(entry && entry->slot) << items[i];
        EXPECT_EQ(Place(entry), places[i]) << items[i];
        EXPECT_EQ(entry->slot->GetKind(), FST_SHOP_GOODS);
        EXPECT_EQ(entry->slot->GetItem(), entry->item);
        EXPECT_EQ(entry->slot->GetWindow()->getParent()->getParent()->getParent(), Win("DEL/LIST"))
            << "inside the pane's content";
        EXPECT_EQ(GetNpcShopGoodsPrice(items[i]), records[2 * i + 1]);
        EXPECT_EQ(GetNpcShopGoods()[i].coinType, 4);
    }
}

// Each list the server sends replaces the goods' windows: none stay behind from the lists before.
TEST_F(NpcShop, EveryNewListReplacesTheGoodsWindows) {
    auto alive = [] {
        auto& wm = CEGUI::WindowManager::getSingleton();
        size_t count = 0;
        for (auto it = wm.getIterator(); !it.isAtEnd(); ++it)
            count += wm.isAlive(it.getCurrentValue()) ? 1 : 0;
        return count;
    };
    const int32_t records[6] = {2001, 8, 2002, 9, 1001, 100};
    // What a first opening makes once and keeps (the pool's text lines, the pictures' windows).
    OpenNpcShop(1);
    ResetNpcShopGoods();
    const size_t empty = alive();
    ASSERT_TRUE(ShowConvenientShopGoods(reinterpret_cast<const char*>(records), 3));
    const size_t shown = alive();
    EXPECT_GT(shown, empty);
    for (int round = 0; round < 3; ++round)
        ASSERT_TRUE(ShowConvenientShopGoods(reinterpret_cast<const char*>(records), 3));
    EXPECT_EQ(alive(), shown);
    ResetNpcShopGoods();
    EXPECT_EQ(alive(), empty) << "the scene entry's reset leaves no goods window";
}

TEST_F(NpcShop, AConvenientListKeepsOnlyTheArticlesTheItemTableKnows) {
    const int32_t records[8] = {999999, 5, 2001, 8, -7, 1, 2002, 9};
    ASSERT_TRUE(ShowConvenientShopGoods(reinterpret_cast<const char*>(records), 4));
    std::vector<int32_t> shown;
    for (const NpcShopGoods& article : GetNpcShopGoods())
        shown.push_back(article.itemId);
    EXPECT_EQ(shown, (std::vector<int32_t>{2001, 2002}));
    EXPECT_EQ(GetNpcShopGoodsEntries().size(), 2u);
}

TEST_F(NpcShop, CoinTypesPricesAndDuplicates) {
    OpenNpcShop(1);
    // Row 1, coin type 0: 1001, 1002, 1101 at their own prices; row 2, coin type 2: 1102 at 5 and 1001 at 7.
    ASSERT_EQ(GetNpcShopGoods().size(), 5u);
    ASSERT_EQ(GetNpcShopGoodsEntries().size(), 4u) << "1001 listed twice gets one slot";
    struct Case {
        int32_t item;
        int32_t lookup; // GetNpcShopGoodsPrice: the first article of the item
        int32_t shown;  // the price the item's record (and its tooltip) shows
    };
    const Case cases[] = {{1001, 0, 120}, {1002, 0, 150}, {1101, 0, 60}, {1102, 5, 5}, {2001, 0, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetNpcShopGoodsPrice(c.item), c.lookup) << c.item;
        const NpcShopGoodsEntry* entry = Entry(1, c.item);
        if (c.shown < 0) {
            EXPECT_EQ(entry, nullptr) << c.item;
            continue;
        }
        ASSERT_TRUE(entry && entry->item) << c.item;
        EXPECT_EQ(entry->item->GetItemInfo()->price, c.shown) << c.item;
        EXPECT_NE(FrameText(entry).find(std::to_string(c.shown)), std::string::npos)
            << c.item << ": " << FrameText(entry);
    }
    // Opening another shop tears the first one's goods down.
    OpenNpcShop(3);
    EXPECT_EQ(GetNpcShopGoodsEntries().size(), 2u);
    EXPECT_EQ(Entry(1, 1001), nullptr);
    EXPECT_EQ(GetNpcShopGoodsPrice(2002), 3);
    ResetNpcShopGoods();
    EXPECT_TRUE(GetNpcShopGoodsEntries().empty());
}

TEST_F(NpcShop, ARowWithMoreItemsThanPricesIsSkippedAndAnEmptyShopOpensEmpty) {
    std::vector<NpcShopGoods> goods;
    ASSERT_TRUE(ReadNpcShopGoods(7, goods));
    ASSERT_EQ(goods.size(), 1u) << "only the row whose lists agree";
    EXPECT_EQ(goods[0].itemId, 2001);
    EXPECT_EQ(goods[0].price, 6);
    ASSERT_TRUE(ReadNpcShopGoods(999, goods));
    EXPECT_TRUE(goods.empty());
    OpenNpcShop(999);
    EXPECT_TRUE(GetNpcShopGoodsEntries().empty());
}

TEST_F(NpcShop, TheShopOpenMessageShowsTheWindowAndClosingReleasesItsGoods) {
    net.DispatchMsg(0x140301, 3, nullptr, 0);
    CEGUI::Window* window = Win("DEL/WND");
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(reinterpret_cast<intptr_t>(window->getUserData()), 3);
    EXPECT_EQ(GetNpcShopGoodsEntries().size(), 2u);
    EXPECT_EQ(Win("DEL/LIST")->getChildCount() > 0, true);

    // Buying in an ordinary shop sends the item id alone; the convenient shops (-2) add the price.
    Item* potion = Entry(3, 2002)->item;
    BuyFromNpcShop(potion, 2);
    ASSERT_EQ(CountSent(MSG_C_D_NPC_SHOP_BUY), 1u);
    EXPECT_EQ(client.sent.back().param, 2);
    const int32_t id = 2002;
    EXPECT_EQ(client.sent.back().payload, std::string(reinterpret_cast<const char*>(&id), 4));
    window->setUserData(reinterpret_cast<void*>(intptr_t(-2)));
    BuyFromNpcShop(potion, 1);
    const int32_t priced[2] = {2002, 3};
    EXPECT_EQ(client.sent.back().payload, std::string(reinterpret_cast<const char*>(priced), 8));
    window->setUserData(reinterpret_cast<void*>(intptr_t(-1)));
    BuyFromNpcShop(potion, 1);
    EXPECT_EQ(CountSent(MSG_C_D_NPC_SHOP_BUY), 2u) << "shop -1 only buys from the player";
    BuyFromNpcShop(nullptr, 1);
    EXPECT_EQ(CountSent(MSG_C_D_NPC_SHOP_BUY), 2u);
    window->setUserData(reinterpret_cast<void*>(intptr_t(3)));

    CloseNpcShop();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(GetNpcShopGoodsEntries().empty());
    EXPECT_EQ(window->getUserData(), nullptr);
}

TEST_F(NpcShop, ABagItemDroppedOnTheSalePlaceIsSold) {
    net.DispatchMsg(0x140301, 3, nullptr, 0);
    gItemSlotManager.SetContainerCapacities(30, 0, 0);
    ItemBlock block{};
    block.itemId = 2001;
    block.count = 4;
    ItemIconBase* potion = ItemManager::CreateWeaponVarItem(block, ItemIconStyle(), ItemSlotPos{FST_BAG, 5});
    ASSERT_NE(potion, nullptr);
    CEGUI::Window* place = Win("DEL/LIST/E");
    ASSERT_NE(place, nullptr);
    CEGUI::DragDropEventArgs drop(place);
    drop.dragDropItem = static_cast<CEGUI::DragContainer*>(potion->GetWindow());
    place->fireEvent(CEGUI::Window::EventDragDropItemDropped, drop, CEGUI::Window::EventNamespace);
    ASSERT_EQ(CountSent(MSG_C_D_NPC_SHOP_SELL), 1u) << "the set-up subscribed the sale place";
    EXPECT_EQ(client.sent.back().param, 30 + 5) << "the bag slot's number";
    EXPECT_TRUE(client.sent.back().payload.empty());
    ItemManager::DestroyItem(potion->GetItem());
    ItemSlotManager::ClearPlayerContainers();
}

TEST_F(NpcShop, TheDialogueOffersShopRowsByCurrency) {
    struct Case {
        int32_t npc;
        std::vector<int32_t> kinds;
        const char* first; // the first row's text
    };
    // The smith sells at own prices; the keeper keeps a convenient shop and both storages (the guild's only for a
    // player in a guild); 49001's currency has no row (nor an npc row: no storage); 49002's currency value 0 is
    // shown as 1001; the elder chats.
    const Case cases[] = {{46002, {-1}, "买卖物品"}, {46003, {-5, -5, -3}, "便利商店（购买）"},
                          {49001, {}, ""},           {49002, {-1}, "用1001兑换物品"},
                          {46001, {-2}, ""},         {-46003, {-5, -5, -3, -4}, ""}};
    for (const Case& c : cases) {
        CEGUI::Listbox* list = DialogueList();
        ASSERT_NE(list, nullptr);
        const int32_t npc = c.npc < 0 ? -c.npc : c.npc;
        if (c.npc < 0) gQuestServices.guildId = [] { return int32_t(7); };
        ASSERT_TRUE(FillNpcFunctionList(npc, nullptr)) << c.npc;
        InstallQuestServices();
        std::vector<int32_t> kinds;
        std::string first;
        for (size_t i = 0; i < list->getItemCount(); ++i) {
            auto* row = dynamic_cast<IdListItem*>(list->getListboxItemFromIndex(i));
            if (!row) continue;
            kinds.push_back(row->GetId());
            EXPECT_EQ(int32_t(row->getID()), int32_t(i) + 1) << "the row's number follows its spacer";
            if (first.empty()) first = Utf8(row->getText());
        }
        EXPECT_EQ(kinds, c.kinds) << c.npc;
        if (*c.first) EXPECT_EQ(first, c.first) << c.npc;
        EXPECT_EQ(list->getItemCount(), 2 * c.kinds.size()) << "each row after a spacer";
        // Shops answer F10, chatter F11, the storages F12 (the last row of each kind), each clicking its row.
        CEGUI::ListboxItem* last[12] = {};
        for (size_t i = 0; i < list->getItemCount(); ++i)
            if (auto* row = dynamic_cast<IdListItem*>(list->getListboxItemFromIndex(i)))
                last[row->GetId() == -2 ? 10 : row->GetId() == -3 || row->GetId() == -4 ? 11 : 9] = row;
        for (int key = 9; key < 12; ++key) {
            EXPECT_EQ(Quset::GetAnswerHotKey(key).row, last[key]) << c.npc << " F" << key + 1;
            EXPECT_TRUE(Quset::GetAnswerHotKey(key).bFire);
        }
    }
    // Without an id, neither given nor the window's, there is no list.
    EXPECT_FALSE(FillNpcFunctionList(0, nullptr));
    CEGUI::Window* window = Win("DEL/WND");
    window->setUserData(reinterpret_cast<void*>(intptr_t(46002)));
    CEGUI::Listbox* list = DialogueList();
    EXPECT_TRUE(FillNpcFunctionList(0, window));
    EXPECT_EQ(list->getItemCount(), 2u);
    window->setUserData(nullptr);
}

TEST_F(NpcShop, APriceLookupOutsideTheOpenShopIsZero) {
    EXPECT_EQ(FindNpcShopId(46002), 1);
    EXPECT_EQ(FindNpcShopId(46001), 0);
    OpenNpcShopForNpc(46003);
    EXPECT_EQ(GetNpcShopGoodsPrice(2003), 25);
    EXPECT_EQ(GetNpcShopGoodsPrice(1001), 0);
    OpenNpcShopForNpc(46001);
    EXPECT_EQ(GetNpcShopGoodsPrice(2003), 25) << "an NPC without a shop opens nothing";
}

} // namespace
