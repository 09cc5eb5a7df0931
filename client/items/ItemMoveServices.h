// What the item mouse handlers and the item exchange ask of the interface systems and panels above them (tips, the
// notice board, the chat input, the bag, the split dialog, the pet panel, the NPC shop, the trade window, the
// character window and the crafting panels). The shell fills the entries in at start; an entry not set is skipped, so
// the items run (and are tested) on their own.
#pragma once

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
    void (*showServerTip)(int32_t textId) = nullptr;
    void (*showNoticeText)(int32_t textId) = nullptr;

    // Ctrl-click: the link of a name is registered, the chat input takes the focus and gets the name at its caret.
    void (*registerChatLink)(const CEGUI::String& name, const std::string& link) = nullptr;
    void (*focusChatInput)() = nullptr;
    void (*insertChatText)(const CEGUI::String& text) = nullptr;

    // The bag: the tab under a carried icon, and the global slot number of a bag item with a property (-1 none).
    void (*selectBagTabUnderPoint)(float x, float y) = nullptr;
    int32_t (*findBagSlotWithProperty)(int32_t property) = nullptr;
    // The split dialog for an icon (Shift-click), and the drag merge's request, which it completes on the reply.
    void (*openSplitDialog)(ItemIconBase* icon) = nullptr;
    void (*setMergeRequest)(int32_t source, int32_t target, int32_t count) = nullptr;

    // The pet panel: a list row chosen, the pet it shows, and a pet skill position set to an id (0: emptied).
    void (*selectPetRow)(int32_t row) = nullptr;
    int32_t (*shownPetId)() = nullptr;
    void (*sendPetSkillSet)(int32_t id, int32_t index) = nullptr;

    // The NPC shop's price of its goods of an item id.
    int32_t (*npcShopGoodsPrice)(int32_t itemId) = nullptr;
    // The trade window's own confirm button locked (disabled) or not; both confirm buttons enabled again.
    void (*lockOwnConfirm)(bool locked) = nullptr;
    void (*unlockTradeConfirms)() = nullptr;
    // The character window redraws its model after an equipment change.
    void (*refreshCharacterModel)() = nullptr;

    // The crafting panels: visible by their slot kind (19 dismantling, 20 enhancement, 33 combining, 36 fusion), the
    // dismantle panel's protection box and costs, the enhancement level, the combine material count and fee request,
    // the fusion source level, and the re-seating of an item's icons around a copy.
    bool (*isCraftPanelVisible)(int32_t kind) = nullptr;
    bool (*isProtectEnhancedChecked)() = nullptr;
    void (*showDismantleCosts)(Item* item) = nullptr;
    void (*setEnhanceLevel)(int32_t level) = nullptr;
    void (*showCombineMaterialCount)(int32_t count) = nullptr;
    void (*requestBlendInfo)() = nullptr;
    void (*showFusionSourceLevel)(int32_t level) = nullptr;
    void (*placeCraftIcon)(Item* item) = nullptr;
};

extern ItemMoveServices gItemMoveServices;
