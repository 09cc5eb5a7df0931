// What the item mouse handlers and the item exchange ask of the interface above them, filled in once at start.
#include "shell/GameControlServices.h"

#include "gameui/GameUIWnd.h"
#include "gameui/NpcShop.h"
#include "gameui/SystemChat.h"
#include "gameui/TradeWnd.h"
#include "gameui/UINoticeBoard.h"
#include "handlers/MsgEquipJG.h"
#include "gameui/ServerTip.h"
#include "items/ItemExchange.h"
#include "items/ItemMoveServices.h"
#include "items/UIEquipFenJie.h"
#include "items/UIEquipQH.h"
#include "items/UIEquipQHRH.h"
#include "items/UIEquipHC.h"
#include "items/Workshop.h"
#include "panels/UIBag.h"
#include "panels/UIPet2.h"
#include "panels/UISplite.h"
#include "shell/KeyMap.h"

#include "core/Utility.h"
#include "net/DispatchTargets.h"
#include "ui/CeguiLayer.h"
#include "ui/UIModule.h"

#include <CEGUI/CEGUI.h>

namespace {

constexpr const char* kWhite = "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF";

} // namespace

void InstallItemMoveServices() {
    // The network core undoes a move whose request it reports dropped.
    gDispatchTargets.SwapPendingSlots = &ItemExchange::SwapPendingSlots;
    ItemMoveServices& services = gItemMoveServices;
    services.showServerTip = [](int32_t textId) { ShowServerTip(textId, nullptr, 0); };
    services.showNoticeText = [](int32_t textId) { gUINoticeBoard.ShowNoticeText(GetErrorText(textId), kWhite); };
    services.registerChatLink = &RegisterChatLink;
    services.focusChatInput = &OnKeyEnter;
    services.insertChatText = [](const CEGUI::String& text) {
        if (CEGUI::Window* edit = ui::FindWindow("CHT/EDT")) InsertTextAtEditSelection(edit, text);
    };
    services.findBagSlotWithProperty = &UIBag::FindSlotOfItemWithProperty;
    services.selectPetRow = [](int32_t row) { UIPet2::SelectRow(row); };
    services.shownPetId = &UIPet2::GetShownPetId;
    services.sendPetSkillSet = &UIPet2::SendPetSkillSet;
    // The quantity dialog: Shift-click splits a stack; a drag onto a like stack is completed by the merge reply.
    services.openSplitDialog = [](ItemIconBase* icon) { gUISplite.OpenForSlot(icon); };
    services.setMergeRequest = [](int32_t source, int32_t target, int32_t count) {
        gUISplite.SetMergeRequest(source, target, count);
    };
    services.npcShopGoodsPrice = &GetNpcShopGoodsPrice;
    services.selectBagTabUnderPoint = [](float x, float y) { UIBag::SelectTabUnderPoint(CEGUI::Vector2f(x, y)); };
    // The trade window's confirm buttons.
    services.lockOwnConfirm = [](bool locked) { SetTradeConfirm2Locked(locked); };
    services.unlockTradeConfirms = &UnlockTradeConfirms;
    services.refreshCharacterModel = [] {
        if (gpGameUIWnd) gpGameUIWnd->RefreshCharacterModel();
    };
    // The crafting panels by the slot kind they show.
    services.isCraftPanelVisible = [](int32_t kind) {
        const char* root = kind == 19   ? "EquipFenJie"
                           : kind == 20 ? "DLG/EQUIP_QH"
                           : kind == 33 ? "EquipHC"
                           : kind == 36 ? "QHRH"
                                        : nullptr;
        UIModule* panel = root ? FindModuleByRoot(root) : nullptr;
        return panel && panel->IsVisible();
    };
    services.placeCraftIcon = &MsgEquipJG::PlaceJiaGongIcon;
    // Enhancement and transfer.
    services.setEnhanceLevel = [](int32_t level) { gUIEquipQH.SetTargetLevel(level); };
    services.showFusionSourceLevel = [](int32_t level) { gUIEquipQHRH.ShowSourceLevel(level); };
    // Dismantling.
    services.isProtectEnhancedChecked = [] { return gUIEquipFenJie.IsProtectEnhancedChecked(); };
    services.showDismantleCosts = [](Item* item) { gUIEquipFenJie.ShowItemCosts(item); };
    // Combining.
    services.showCombineMaterialCount = [](int32_t count) { gUIEquipHC.ShowMaterialCount(count); };
    services.requestBlendInfo = [] { gUIEquipHC.RequestBlendInfo(); };
}
