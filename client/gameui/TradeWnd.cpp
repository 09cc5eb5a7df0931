#include "gameui/TradeWnd.h"

#include "gameui/GameUIWnd.h"
#include "gameui/SystemChat.h"
#include "gameui/TeamFrames.h"
#include "gameui/TradeMoney.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "panels/UISearchList.h"
#include "shell/GameControl.h"
#include "world/SceneControl.h"

#include "core/DebugLog.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"
#include "ui/RegexValidator.h"
#include "ui/OgreCegui.h"
#include "ui/Tooltips.h"
#include "ui/UIModule.h"

#include <CEGUI/widgets/Editbox.h>
#include <CEGUI/widgets/FrameWindow.h>

#include <cstring>
#include <vector>

namespace {

constexpr const char* kFrame = "DLG/JoY";
constexpr const char* kPartnerConfirm = "BTN/JoY/QD1";
constexpr const char* kOwnConfirm = "BTN/JoY/QD2";
constexpr const char* kOwnCancel = "BTN/JoY/QX2";
constexpr const char* kOwnMoney = "EDT/JoY/JB2";
constexpr const char* kPartnerName = "TXT/JoY/NAME1";
constexpr const char* kOwnName = "TXT/JoY/NAME2";
// The window type of the trade window among the windows that may not be open together.
constexpr int32_t kTradeWindowType = 19;
constexpr int32_t kTradeSlots = 10;

CEGUI::Window* gpTradeWnd = nullptr;
std::vector<int32_t> gMutexList;
int32_t gnPartnerId = 0;

void SendCancel() {
    if (pNet) pNet->SendMsg(MSG_TRADE_CANCEL, 1, nullptr, 0);
}

// Closed by the window-exclusion registry or the open-window stack: the trade is cancelled with it.
void HideAndCancel() {
    if (gpGameUIWnd) gpGameUIWnd->ShowTradeWindow(1);
    SendCancel();
}

bool OnConfirm(const CEGUI::EventArgs&) {
    if (pNet) pNet->SendMsg(MSG_TRADE_CONFIRM, 1, nullptr, 0);
    if (CEGUI::Window* button = ui::FindWindow(kOwnConfirm)) button->setEnabled(false);
    return true;
}

bool OnCancel(const CEGUI::EventArgs&) {
    SendCancel();
    return true;
}

// The frame's close button: one handler cancels and hides, so one cancel goes out.
bool OnFrameClose(const CEGUI::EventArgs&) {
    SendCancel();
    CloseTradeWindow();
    return true;
}

bool OnRequestTrade(const CEGUI::EventArgs&) {
    // The player search list's selection comes first; then the open popup's target, then the target the game
    // interface keeps.
    int32_t target = SearchListSelection();
    if (target == 0) CGameUIWnd::GetPopupMenuTarget(target);
    if (target == 0 && gpGameUIWnd) target = gpGameUIWnd->m_nSelectedId;
    HideSquadPopups();
    if (target == 0 || !pNet) return true;
    pNet->SendMsg(MSG_TRADE_REQUEST, target, nullptr, 0);
    return true;
}

bool OnMoneyKey(const CEGUI::EventArgs&) {
    OnTradeMoneyEntered();
    return true;
}

bool SetButtonLocked(const char* name, bool locked) {
    if (!gpTradeWnd) return false;
    CEGUI::Window* button = ui::FindWindow(name);
    if (!button) return false;
    button->setEnabled(!locked);
    return true;
}

void SetNameText(const char* window, const char* gbkName, size_t length) {
    CEGUI::Window* text = ui::FindWindow(window);
    if (!text) return;
    std::string name(gbkName, strnlen(gbkName, length));
    text->setText(ui::CodePageString(name.c_str()));
}

// The bag slot of a byte of a return or receive list; an index the bag does not have is skipped with a warning.
ItemSlot* NextBagSlot(const uint8_t* list, int32_t count, int32_t& next) {
    while (next < count) {
        const int32_t index = list[next++];
        if (ItemSlot* slot = gItemSlotManager.GetSlot(FST_BAG, index)) return slot;
        DebugPrint("trade: bag index %d of the server's list has no slot, skipped\n", index);
    }
    return nullptr;
}

// Moves the icon of a trade slot into a bag slot and lets it be dragged again.
void MoveIconToBag(ItemSlot* from, ItemSlot* to) {
    ItemIconBase* icon = from->DetachIcon();
    if (!icon) return;
    to->SetIcon(icon);
    if (auto* plain = dynamic_cast<ItemIcon*>(icon)) plain->EnableDrag(true);
}

// The group icons of another bag item of that id (those after its first icon that already hold an item) count the
// new item too, as a shortcut showing that potion does.
void JoinGroupIcons(Item* item) {
    for (int32_t i = 0; i < ItemSlotManager::KindSize(FST_BAG); ++i) {
        Item* other = gItemSlotManager.GetItem(FST_BAG, i);
        if (!other || other == item || other->GetId() != item->GetId() || other->GetType() != item->GetType()) continue;
        const std::vector<ItemIconBase*> icons = other->GetIcons();
        for (size_t k = 1; k < icons.size(); ++k) {
            auto* group = dynamic_cast<ItemGroupIcon*>(icons[k]);
            if (group && icons[k]->GetKind() == ICON_GROUP && !group->GetItems().empty()) group->AddItem(item);
        }
        return;
    }
}

} // namespace

bool InitTradeUI() {
    // The controller is asked for where the window needs it (names, the money's pending action), so the interface is
    // built without one too.
    gpTradeWnd = ui::FindWindow(kFrame);
    if (!gpTradeWnd) return false;
    gpTradeWnd->hide();
    // The two offers' slots live in the window.
    gItemSlotManager.RegisterSlotRange("NSLT/JoY/U000", 10, 0, kTradeSlots, FST_TRADE_OTHER);
    gItemSlotManager.RegisterSlotRange("SLT/JoY/L000", 9, 0, kTradeSlots, FST_TRADE_OWN);
    WndMutexRegistry::RegisterWindow(gpTradeWnd, kTradeWindowType, &HideAndCancel, gMutexList);
    SubscribeWindowClicked(kOwnConfirm, CEGUI::Event::Subscriber(&OnConfirm));
    SubscribeWindowClicked(kOwnCancel, CEGUI::Event::Subscriber(&OnCancel));
    SubscribeWindowCloseClicked(kFrame, CEGUI::Event::Subscriber(&OnFrameClose));
    SubscribeWindowClicked("MaI/JYi", CEGUI::Event::Subscriber(&OnRequestTrade));
    SubscribeWindowClicked("DZ/JYi", CEGUI::Event::Subscriber(&OnRequestTrade));
    SubscribeCharacterKey(kOwnMoney, CEGUI::Event::Subscriber(&OnMoneyKey));
    ui::SetValidationString(ui::FindWindow(kOwnMoney), "[0-9]*");
    return true;
}

bool CGameUIWnd::ShowTradeWindow(int32_t flag) {
    if (!gpTradeWnd) return false;
    if (flag == 0 && !gpTradeWnd->isVisible()) {
        WndMutexRegistry::HideConflicting(gMutexList);
        gpTradeWnd->setAlwaysOnTop(true);
        gpTradeWnd->show();
        UIModuleManager::PushWindow(gpTradeWnd, &HideAndCancel);
        return true;
    }
    gpTradeWnd->hide();
    gpTradeWnd->setAlwaysOnTop(false);
    HideTooltips();
    UIModuleManager::RemoveWindow(gpTradeWnd);
    return true;
}

bool OpenTradeWindow(int32_t partnerId) {
    if (!gpGameUIWnd || !gpGameUIWnd->ShowTradeWindow(0)) return false;
    gnPartnerId = partnerId;
    if (!pGameCtrl) return true;
    if (const RoleRecord* me = pGameCtrl->GetSelectedRole()) SetNameText(kOwnName, me->szName, sizeof me->szName);
    const bool syncList = pSceneCtrl && pSceneCtrl->GetSceneMode() == 2;
    const sql_load_char_list_t* partner =
        syncList ? pGameCtrl->FindSyncPlayerInfo(partnerId, false) : pGameCtrl->FindPlayerInfo(partnerId, false);
    // The record holds the name right after the id.
    if (partner) SetNameText(kPartnerName, reinterpret_cast<const char*>(partner->byData), 32);
    return true;
}

bool CloseTradeWindow() {
    if (!gpTradeWnd) return false;
    gpTradeWnd->hide();
    gpTradeWnd->setAlwaysOnTop(false);
    HideTooltips();
    UIModuleManager::RemoveWindow(gpTradeWnd);
    return true;
}

bool SetTradeConfirm1Locked(bool locked) {
    return SetButtonLocked(kPartnerConfirm, locked);
}

bool SetTradeConfirm2Locked(bool locked) {
    return SetButtonLocked(kOwnConfirm, locked);
}

void UnlockTradeConfirms() {
    SetTradeConfirm1Locked(false);
    SetTradeConfirm2Locked(false);
}

bool IsTradeWindowReady() {
    return gpTradeWnd != nullptr;
}

int32_t GetTradePartnerId() {
    return gnPartnerId;
}

void ClearTradePartnerSlots() {
    for (int32_t i = 0; i < kTradeSlots; ++i) {
        ItemSlot* pSlot = gItemSlotManager.GetSlot(FST_TRADE_OTHER, i);
        if (!pSlot) {
            SH_ASSERT(pSlot);
            continue;
        }
        ItemManager::DestroyItem(pSlot->GetItem());
    }
}

void DestroyOwnTradeItems() {
    for (int32_t i = 0; i < kTradeSlots; ++i) {
        ItemSlot* slot = gItemSlotManager.GetSlot(FST_TRADE_OWN, i);
        if (slot && slot->GetItem()) ItemManager::DestroyItem(slot->GetItem());
    }
}

namespace {

// The items of one side's ten trade slots, in order, go into the bag slots of the list; a pet is handed to its own
// step (it never travels through the bag), and each moved item to the after step.
template <class PetStep, class AfterStep>
void MoveOfferToBag(int32_t kind, const uint8_t* list, int32_t count, PetStep petStep, AfterStep afterStep) {
    int32_t next = 0;
    for (int32_t i = 0; i < kTradeSlots; ++i) {
        ItemSlot* pSlot = gItemSlotManager.GetSlot(kind, i);
        if (!pSlot) {
            SH_ASSERT(pSlot);
            continue;
        }
        Item* item = pSlot->GetItem();
        if (!item) continue;
        if (item->GetType() == ITEM_PET) {
            petStep(pSlot, item);
            continue;
        }
        ItemSlot* pSlotTo = NextBagSlot(list, count, next);
        if (!pSlotTo) continue;
        MoveIconToBag(pSlot, pSlotTo);
        afterStep(item);
    }
}

} // namespace

void ReturnTradeItemsToBag(const uint8_t* list, int32_t count) {
    // The pet never left the pet list: only its icon in the offer goes.
    MoveOfferToBag(
        FST_TRADE_OWN, list, count, [](ItemSlot* slot, Item*) { slot->ClearIcon(); }, [](Item*) {});
}

void FillPartnerTradeSlots(const uint8_t* list, int32_t count) {
    // The partner's pet arrives through the pet messages.
    MoveOfferToBag(
        FST_TRADE_OTHER, list, count, [](ItemSlot*, Item* pet) { ItemManager::DestroyItem(pet); },
        [](Item* item) {
            int type = 0, flags = 0;
            std::string text;
            CUtility::LookupText(3000706, type, flags, text);
            CEGUI::String name;
            item->GetName(name);
            AddChatMessage(text + std::to_string(item->GetCount()) + "x " + name.c_str(), flags, type);
            JoinGroupIcons(item);
        });
}
