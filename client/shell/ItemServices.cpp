// The item, map and scene lookups that the rich text, the items on the map and the scene control ask of the layers
// above them, filled in once at start.
#include "shell/GameControlServices.h"

#include "shell/KeyMap.h"

#include "gameui/MapMarkers.h"
#include "gameui/SystemChat.h"
#include "gameui/PetHeadFrame.h"
#include "handlers/MsgPet.h"
#include "gameui/ServerTip.h"
#include "items/Item.h"
#include "items/ItemExchange.h"
#include "items/ItemMouse.h"
#include "items/ItemUse.h"
#include "panels/UICollection.h"
#include "quests/MsgQuest.h"
#include "quests/QuestBook.h"
#include "panels/UIPet2.h"
#include "panels/UIPetBreed.h"
#include "world/MapItem.h"
#include "world/ObjectManager.h"
#include "world/Pet.h"
#include "world/SceneControl.h"
#include "world/SceneServices.h"
#include "world/Treasure.h"

#include "core/DcDatabase.h"
#include "core/TextConv.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/RTStringUtil.h"
#include "ui/WidgetFactory.h"

#include <CEGUI/widgets/ToggleButton.h>

#include <cstring>
#include <memory>

namespace {

bool ItemName(int32_t itemId, CEGUI::String& out) {
    ItemWeapon item(itemId);
    if (!item.GetItemInfo()) return false;
    item.GetName(out);
    return true;
}

const CEGUI::Image* AcquireItemIcon(int32_t itemId) {
    ItemWeapon item(itemId);
    std::string file;
    item.GetItemImageFileName(file);
    if (file.empty() || !gpGUI) return nullptr;
    GetItemIconImage(file);
    return gpGUI->GetGridImage(file, 0, 0);
}

void ReleaseItemIcon(const CEGUI::Image* image) {
    if (gpGUI && image) gpGUI->ReleaseImageOfImageset(image);
}

bool ItemDescription(int32_t itemId, CEGUI::String& out) {
    ItemWeapon item(itemId);
    if (!item.GetItemInfo()) return false;
    item.GetDescription(out, nullptr);
    return !out.empty();
}

// The reply to an equipment link carries the item's instance record: the description is that instance's.
bool EquipDescription(const RTEquipRecord& record, CEGUI::String& out) {
    ItemBlock block{};
    block.itemId = static_cast<uint16_t>(record.ItemId());
    block.count = 1;
    std::memcpy(&block.var, record.instance, sizeof block.var);
    ItemWeaponVar item(block);
    if (!item.GetItemInfo()) return false;
    item.GetDescription(out, nullptr);
    return !out.empty();
}

bool MapName(int32_t mapIndex, CEGUI::String& out) {
    std::string name;
    GetMapNameByIndex(mapIndex, name);
    if (name.empty()) return false;
    out = ui::Utf8String(name.c_str());
    return true;
}

bool NpcGridPosition(int32_t npcId, CEGUI::String& name, int32_t& x, int32_t& y) {
    if (!pObjectMgr || !pSceneCtrl) return false;
    char key[32];
    std::weak_ptr<CBaseObject> found;
    pObjectMgr->GetObject(CObjectManager::MakeNpcKey(npcId, key), found);
    std::shared_ptr<CBaseObject> npc = found.lock();
    if (!npc) return false;
    float wx, wy, wz;
    npc->GetPosition(&wx, &wy, &wz);
    uint16_t column, row;
    pSceneCtrl->WorldToGrid(wx, wy, column, row);
    name = npc->GetName().c_str();
    x = column;
    y = row;
    return true;
}

// The pet panel's automatic pick-up box; clearing it runs the panel's own handler, which turns the option off.
CEGUI::ToggleButton* PetAutoPickBox() {
    return dynamic_cast<CEGUI::ToggleButton*>(ui::FindWindow("Pet/SkillPanel/Check2"));
}

} // namespace

void InstallItemServices() {
    RichTextServices& text = GetRichTextServices();
    text.itemName = &ItemName;
    text.acquireItemIcon = &AcquireItemIcon;
    text.releaseItemIcon = &ReleaseItemIcon;
    text.itemDescription = &ItemDescription;
    text.equipDescription = &EquipDescription;
    text.mapName = &MapName;
    text.npcGridPosition = &NpcGridPosition;
    // The chat list's player links.
    text.setWhisperTarget = &SetWhisperTarget;
    text.setPopupTarget = &SetPopupTargetId;
    text.initChatPopMenu = &InitChatPopMenu;
    text.hideChatPopMenu = &HideChatPopMenu;

    gSceneServices.ClearAllMapItem = &ClearAllMapItem;
    gSceneServices.ConfigINPC = &ConfigINPC;
    gSceneServices.PickNearestMapItem = [] { gMapItemManager.PickNearest(); };

    MapItemServices& items = GetMapItemServices();
    items.summonedPetId = [] { return gShownPetId; };
    items.petRecordValue70 = [](int32_t petId, int16_t& value) {
        ItemPet* pet = UIPet2::FindPetById(petId);
        if (!pet) return false;
        // The HL value of the panel's record (byte 70; the server's record starts 4 bytes in).
        value = petrecord::Get<int16_t>(pet->GetRecord(), petrecord::kHl);
        return true;
    };
    items.showServerTip = [](int32_t textId) { ShowServerTip(textId, nullptr, 0); };
    items.petAutoPickSwitch = [] {
        CEGUI::ToggleButton* box = PetAutoPickBox();
        return box && box->isSelected();
    };
    items.petModeNumber = [] { return gUIPet2.m_nPetModeNumber; };
    items.clearPetAutoPickSwitch = [] {
        if (CEGUI::ToggleButton* box = PetAutoPickBox()) box->setSelected(false);
    };

    // Item use: the panels by their frame windows (the guild storage and the item mall join with their panels).
    ItemUseServices& use = GetItemUseServices();
    use.isPanelVisible = [](UsePanel panel) {
        const char* frame = panel == UsePanel::Bag ? "BaG/WND" : panel == UsePanel::Storage ? "BaGStorage/WND" : "";
        CEGUI::Window* window = *frame ? ui::FindWindow(frame) : nullptr;
        return window && window->isVisible();
    };
    use.showServerTip = [](int32_t textId) { ShowServerTip(textId, nullptr, 0); };
    use.addChatMessage = [](const std::string& text, int32_t flags, int32_t type) {
        AddChatMessage(text, flags, type);
    };
    use.sendPetShow = &MsgPet::SendPetShow;
    use.sendPetTakeBack = &MsgPet::SendPetTakeBack;
    use.isShownPetUsable = &UIPet2::IsShownPetUsable;
    use.toggleCollection = [] { gUICollection.Toggle(); };
    use.openPetBreeding = [](int32_t slotNumber) {
        gUIPetBreed.Show();
        gUIPetBreed.SetBreedItem(slotNumber);
    };
    use.requestMove = &ItemExchange::RequestMove;
    use.confirmStallPurchase = &ItemExchange::ConfirmStallPurchase;
    use.buyFromNpcShop = &BuyFromNpcShop;
    use.movementKeyDown = &KeyMapArrowHeld;
    use.onSellConfirmAnswer = &OnSellConfirmAnswer;
    use.craftTargetSlot = [] {
        ItemSlot* slot = nullptr;
        return FindCraftTargetSlot(slot) ? slot : nullptr;
    };
    // A quest item offers its quest: the quest data names it, the quest request asks the server.
    use.itemQuest = &Quset::GetItemQuest;
    use.sendItemMacro = &MsgQuest::SendItemMacro;
    InstallWorldItemServices();
}
