// The event handlers that give item icons and slots their behaviour, the carried-icon state, the NPC shop's buying
// and selling, and the client configuration message of the shortcut bar.
#pragma once

#include <cstdint>

namespace CEGUI {
class EventArgs;
class Window;
} // namespace CEGUI

class Item;
class ItemSlot;

// MSG_CLIENT_CONFIG: dwParam id1 << 24 | id2 (24 bits), one payload byte id3 when it is not 0.
inline constexpr uint32_t MSG_CLIENT_CONFIG = 0x130008;
inline constexpr uint32_t MSG_C_D_ITEM_DEL = 0x140001;

// Sends MSG_CLIENT_CONFIG while the player is in a scene, the local player exists and the client is running.
void PostClientConfig(uint8_t id1, int32_t id2, uint8_t id3);
// The sender PostClientConfig uses; tests give their own.
using ClientConfigSender = void (*)(uint32_t msgId, int32_t param, const void* payload, int32_t length);
void SetClientConfigSender(ClientConfigSender sender);
// The key state the click handler reads (GetKeyState); tests give their own.
using KeyStateReader = short (*)(int virtualKey);
void SetKeyStateReader(KeyStateReader reader);

// Buying count pieces of a shop goods item (0x140009) and selling a bag slot's item (0x140008), by the mode of the
// open NPC shop (the user data of "DEL/WND": -1 and -2 are the two special shops).
void BuyFromNpcShop(Item* item, int32_t count);
void SellToNpcShop(ItemSlot* slot);
// The id of the open NPC shop (0 when none).
int32_t GetNpcShopMode();
// The slot a used equipment item goes into while a crafting panel is open; false when none is.
bool FindCraftTargetSlot(ItemSlot*& out);
// The answer of the sale question of a used item while the shop is open (user data: the slot number).
void OnSellConfirmAnswer(int32_t answer, CEGUI::Window* dialog, void* userData);

// Set from a drag start until its end or the next left button release.
extern bool gbItemDragging;
void DropIconStuckToMouse();

bool OnItemIconHover(const CEGUI::EventArgs& args);
bool OnCarriedIconMove(const CEGUI::EventArgs& args);
bool OnItemIconClick(const CEGUI::EventArgs& args);
bool OnItemDragStarted(const CEGUI::EventArgs& args);
bool OnItemDragEnded(const CEGUI::EventArgs& args);
bool OnItemDroppedOnIcon(const CEGUI::EventArgs& args);
bool OnItemDroppedOnShopGoods(const CEGUI::EventArgs& args);
bool OnItemDroppedOnBag(const CEGUI::EventArgs& args);
bool OnItemDroppedOnShop(const CEGUI::EventArgs& args);
bool OnItemDroppedOnRoot(const CEGUI::EventArgs& args);
bool OnFramedIconHover(const CEGUI::EventArgs& args);
bool OnHideTooltips(const CEGUI::EventArgs& args);

// The NPC shop's purchase (0x140009, count as dwParam) and sale (0x140008, the bag slot's number as dwParam); the
// shop mode is the user data of "DEL/WND": -1 and -2 are the two special shops.
inline constexpr uint32_t MSG_C_D_NPC_SHOP_BUY = 0x140009;
inline constexpr uint32_t MSG_C_D_NPC_SHOP_SELL = 0x140008;
