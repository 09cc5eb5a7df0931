// What the item mouse handlers and the item exchange ask of the interface systems and panels above them (tips, the
// notice board, the chat input, the bag, the split dialog, the pet panel, the NPC shop, the trade window, the
// character window and the crafting panels). The shell fills the entries in at start; an entry not set is skipped, so
// the items run (and are tested) on their own.
#pragma once

#include "core/Hook.h"

#include <cstdint>
#include <string>

namespace CEGUI {
class String;
template <typename T> class Vector2;
} // namespace CEGUI

class Item;
class ItemIconBase;

struct ItemMoveServices {
    // A server tip of the text table, and a text of the text table on the notice board in white.
    Hook<void(int32_t textId)> showServerTip{"ItemMoveServices.showServerTip"};
    Hook<void(int32_t textId)> showNoticeText{"ItemMoveServices.showNoticeText"};

    // Ctrl-click: the link of a name is registered, the chat input takes the focus and gets the name at its caret.
    Hook<void(const CEGUI::String& name, const std::string& link)> registerChatLink{
        "ItemMoveServices.registerChatLink"};
    Hook<void()> focusChatInput{"ItemMoveServices.focusChatInput"};
    Hook<void(const CEGUI::String& text)> insertChatText{"ItemMoveServices.insertChatText"};

    // The bag: the tab under a carried icon, and the global slot number of a bag item with a property (-1 none).
    Hook<void(float x, float y)> selectBagTabUnderPoint{"ItemMoveServices.selectBagTabUnderPoint"};
    Hook<int32_t(int32_t property)> findBagSlotWithProperty{"ItemMoveServices.findBagSlotWithProperty"};
    // The split dialog for an icon (Shift-click), and the drag merge's request, which it completes on the reply.
    Hook<void(ItemIconBase* icon)> openSplitDialog{"ItemMoveServices.openSplitDialog"};
    Hook<void(int32_t source, int32_t target, int32_t count)> setMergeRequest{"ItemMoveServices.setMergeRequest"};

    // The pet panel: a list row chosen, the pet it shows, and a pet skill position set to an id (0: emptied).
    Hook<void(int32_t row)> selectPetRow{"ItemMoveServices.selectPetRow"};
    Hook<int32_t()> shownPetId{"ItemMoveServices.shownPetId"};
    Hook<void(int32_t id, int32_t index)> sendPetSkillSet{"ItemMoveServices.sendPetSkillSet"};

    // The NPC shop's price of its goods of an item id.
    Hook<int32_t(int32_t itemId)> npcShopGoodsPrice{"ItemMoveServices.npcShopGoodsPrice"};
    // The trade window's own confirm button locked (disabled) or not; both confirm buttons enabled again.
    Hook<void(bool locked)> lockOwnConfirm{"ItemMoveServices.lockOwnConfirm"};
    Hook<void()> unlockTradeConfirms{"ItemMoveServices.unlockTradeConfirms"};
    // The character window redraws its model after an equipment change.
    Hook<void()> refreshCharacterModel{"ItemMoveServices.refreshCharacterModel"};

    // The crafting panels: visible by their slot kind (19 dismantling, 20 enhancement, 33 combining, 36 fusion), the
    // dismantle panel's protection box and costs, the enhancement level, the combine material count and fee request,
    // the fusion source level, and the re-seating of an item's icons around a copy.
    Hook<bool(int32_t kind)> isCraftPanelVisible{"ItemMoveServices.isCraftPanelVisible"};
    Hook<bool()> isProtectEnhancedChecked{"ItemMoveServices.isProtectEnhancedChecked"};
    Hook<void(Item* item)> showDismantleCosts{"ItemMoveServices.showDismantleCosts"};
    Hook<void(int32_t level)> setEnhanceLevel{"ItemMoveServices.setEnhanceLevel"};
    Hook<void(int32_t count)> showCombineMaterialCount{"ItemMoveServices.showCombineMaterialCount"};
    Hook<void()> requestBlendInfo{"ItemMoveServices.requestBlendInfo"};
    Hook<void(int32_t level)> showFusionSourceLevel{"ItemMoveServices.showFusionSourceLevel"};
    Hook<void(Item* item)> placeCraftIcon{"ItemMoveServices.placeCraftIcon"};
};

extern ItemMoveServices gItemMoveServices;
