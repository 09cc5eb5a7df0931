// What the item mouse handlers and the item exchange ask of the interface above them, filled in once at start.
#include "shell/GameControlServices.h"

#include "gameui/GameUIWnd.h"
#include "gameui/NpcShop.h"
#include "gameui/SystemChat.h"
#include "gameui/TradeWnd.h"
#include "gameui/UINoticeBoard.h"
#include "handlers/MsgEquipJG.h"
#include "handlers/ServerTip.h"
#include "items/ItemMoveServices.h"
#include "items/UIEquipFenJie.h"
#include "items/Workshop.h"
#include "panels/UIBag.h"
#include "panels/UIPet2.h"
#include "shell/KeyMap.h"

#include "core/Utility.h"
#include "ui/CeguiLayer.h"

#include <CEGUI/CEGUI.h>

namespace {

constexpr const char* kWhite = "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF";

// The crafting panels by the slot kind they own, for the item exchange's "is that panel open".
constexpr struct {
    int32_t kind;
    const char* root;
} kCraftPanels[] = {
    {19, "EquipFenJie"},
};

bool IsCraftPanelVisible(int32_t kind) {
    for (const auto& panel : kCraftPanels) {
        if (panel.kind != kind) continue;
        if (UIModule* module = FindModuleByRoot(panel.root); module && module->IsVisible()) return true;
    }
    return false;
}

} // namespace

void InstallItemMoveServices() {
    ItemMoveServices& services = gItemMoveServices;
    services.showServerTip = [](int32_t textId) { ShowServerTip(textId, nullptr, 0); };
    services.showNoticeText = [](int32_t textId) { gUINoticeBoard.ShowNoticeText(GetErrorText(textId), kWhite); };
    services.registerChatLink = &RegisterChatLink;
    services.focusChatInput = &OnKeyEnter;
    services.insertChatText = [](const CEGUI::String& text) {
        if (CEGUI::Window* edit = ui::FindWindow("CHT/EDT")) InsertTextAtEditSelection(edit, text);
    };
    services.findBagSlotWithProperty = &UIBag::FindSlotOfItemWithProperty;
    services.selectPetRow = &UIPet2::SelectRow;
    services.npcShopGoodsPrice = &GetNpcShopGoodsPrice;
    services.selectBagTabUnderPoint = [](float x, float y) { UIBag::SelectTabUnderPoint(CEGUI::Vector2f(x, y)); };
    // The trade window's confirm buttons.
    services.lockOwnConfirm = [](bool locked) { SetTradeConfirm2Locked(locked); };
    services.unlockTradeConfirms = &UnlockTradeConfirms;
    services.refreshCharacterModel = [] {
        if (gpGameUIWnd) gpGameUIWnd->RefreshCharacterModel();
    };
    services.isCraftPanelVisible = &IsCraftPanelVisible;
    services.placeCraftIcon = &MsgEquipJG::PlaceJiaGongIcon;
    // Dismantling.
    services.isProtectEnhancedChecked = [] { return gUIEquipFenJie.IsProtectEnhancedChecked(); };
    services.showDismantleCosts = [](Item* item) { gUIEquipFenJie.ShowItemCosts(item); };
}
