// The goods of the open NPC shop: the articles read from NPCSHOP.dc (or sent by the server for the convenient shop),
// one item slot per article in the shop window's list, the price lookup that buying and selling use, and the shop
// rows an NPC's dialogue offers.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace CEGUI {
class Window;
}
class Item;
class ItemSlot;

struct NpcShopGoods {
    int32_t itemId = 0;
    int32_t coinType = 0; // 0: the item's own price
    int32_t coinTypeValue = 0;
    int32_t price = 0; // in that currency; 0 for coin type 0
};

struct NpcShopGoodsEntry {
    ItemSlot* slot = nullptr;
    Item* item = nullptr; // owned by the entry
};

// The pseudo shop id of the convenient shop's goods.
inline constexpr int32_t kConvenientShopId = -3;

// Entries by (shop id, item id) as one signed 64-bit key: by shop first, then by item.
inline int64_t NpcShopGoodsKey(int32_t shopId, int32_t itemId) {
    return int64_t(uint64_t(uint32_t(shopId)) << 32 | uint32_t(itemId));
}

// The first shop of an NPC; 0 when it has none.
int32_t FindNpcShopId(int32_t npcId);
void OpenNpcShopForNpc(int32_t npcId);
void OpenNpcShop(int32_t shopId);
// count records {int32 item id, int32 price}, priced in coin type 4.
bool ShowConvenientShopGoods(const char* list, int32_t count);
void ReleaseNpcShopGoods(int32_t shopId);
// Every goods entry loses its slot, its item and its windows; run at every scene entry too.
void ResetNpcShopGoods();
int32_t GetNpcShopGoodsPrice(int32_t itemId);
// The shop rows of an NPC's dialogue in "QUEST/LIST"; false without an NPC id (neither given nor the window's).
bool FillNpcFunctionList(int32_t npcId, CEGUI::Window* window);

// The steps, open for the dialogue and for tests. A row whose item and price lists differ is logged and skipped.
bool ReadNpcShopGoods(int32_t shopId, std::vector<NpcShopGoods>& goods);
void CreateGoodsEntries(const std::vector<NpcShopGoods>& goods, int32_t shopId);
void AttachGoodsSlots(int32_t shopId, const std::vector<NpcShopGoods>& goods);
// The first row's coin type and value of an NPC's shop (0, 0 without one).
void ReadNpcShopCoin(int32_t npcId, int32_t& coinType, int32_t& coinTypeValue);

const std::vector<NpcShopGoods>& GetNpcShopGoods();
const std::map<int64_t, NpcShopGoodsEntry>& GetNpcShopGoodsEntries();

// The shop window "DEL/WND": opened by the server's shop-open message with that shop, closed by its close button.
// Binds the message and the window; called once when the interface is built.
void InitNpcShop();
// The NPC dialog's and the function window's windows bound, registered and hidden.
void InitNpcDialogWindows();
// Both through the interface object's NPC talk (the shop closes with the talk).
void OnConvenientShopOpen(int32_t shopId);
void CloseNpcShop();
