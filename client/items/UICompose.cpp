// The pet compose dialogs and the base of the equipment craft-level dialogs. The pet dialogs' objects live here: the
// craft-level dialogs derive from this file's base, which keeps it (and them) in the program.
#include "items/UICompose.h"

#include "items/CraftTables.h"
#include "items/ItemIcon.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"

#include "shell/GameControl.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "ui/OgreCegui.h"

#include <CEGUI/CEGUI.h>

#include <string>

// Both objects are built during static initialisation: UICompose's constructor just stores the
// container kind and the window names, and each window is looked up by name when it is used.
UIPetHatch gUIPetHatch;
UIPetCombine gUIPetCombine;

namespace {

constexpr uint32_t kPetEggToPetMsg = 0x140012;
constexpr uint32_t kPetCombineMsg = 0x1600a4;
constexpr uint32_t kMakeFineMsg = 0x14001e;
constexpr uint32_t kMakeLevelUpMsg = 0x14001b;
constexpr int32_t kDismantleKind = 19;
constexpr int32_t kDismantlePositions = 6;

// One progress for both pet dialogs: only one of them runs at a time.
float gComposeElapsed = 0.0f;

// Null while the GUI does not exist or has no such window, which is why each caller tests the
// result before using it.
CEGUI::Window* Win(const std::string& name) {
    return gpGUI ? gpGUI->GetWindow(name) : nullptr;
}

void SetText(const char* name, const CEGUI::String& text) {
    if (CEGUI::Window* window = Win(name)) window->setText(text);
}

void SetEnabled(const char* name, bool enabled) {
    if (CEGUI::Window* window = Win(name)) window->setEnabled(enabled);
}

// A missing button is logged and skipped: the dialog still opens, but that button gets no handler.
void SubscribeClicked(const char* name, CEGUI::Event::Subscriber subscriber) {
    if (CEGUI::Window* button = Win(name))
        button->subscribeEvent(CEGUI::PushButton::EventClicked, subscriber);
    else
        DebugPrint2("compose dialog: no button %s\n", name);
}

// Counts as 0 until the game control and the character info exist.
int64_t PlayerMoney() {
    return pGameCtrl && pGameCtrl->m_stMyCharInfo ? pGameCtrl->m_stMyCharInfo->llMoney : 0;
}

} // namespace

// An item without a bag position and a position that ContainerSlotId rejects with -1 both give 0,
// so callers have one value to test: UIPetHatch::Submit sends nothing when either number is 0.
int32_t BagSlotNumberOf(Item* item) {
    const ItemSlotPos* pos = item ? item->GetPosInBag() : nullptr;
    const int32_t number = pos ? ContainerSlotId(pos->kind, pos->index) : 0;
    return number > 0 ? number : 0;
}

// Goes from the item to its bag position, then to the slot and its icon, and stops quietly at the
// first missing link, so it can be called with the null item of an empty slot.
void EnableBagIconOf(Item* item) {
    const ItemSlotPos* pos = item ? item->GetPosInBag() : nullptr;
    ItemSlot* slot = pos ? gItemSlotManager.GetSlot(*pos) : nullptr;
    if (slot && slot->GetIcon()) slot->GetIcon()->SetEnabled(true);
}

// --- the pet dialogs ---

UICompose::UICompose(const char* root, int32_t kind, const char* slot1, const char* slot2, const char* submit,
                     const char* progressBar)
    : UIModule(root), m_nKind(kind), m_strSlot1(slot1), m_strSlot2(slot2), m_strSubmit(submit),
      m_strProgressBar(progressBar) {}

bool UICompose::OnCreate() {
    // The slots come with the dialog's windows when the interface registered its slots before them.
    const std::string* names[] = {&m_strSlot1, &m_strSlot2};
    // Index 0 pairs with the first slot window and index 1 with the second. A slot already known
    // under this kind and index is left alone, so creating the dialog does not register it twice.
    for (int32_t index = 0; index < 2; ++index)
        if (!gItemSlotManager.GetSlot(m_nKind, index) && Win(*names[index]))
            gItemSlotManager.RegisterNamedSlot(names[index]->c_str(), m_nKind, index, true);
    if (CEGUI::Window* submit = Win(m_strSubmit))
        submit->subscribeEvent(CEGUI::PushButton::EventClicked,
                               CEGUI::Event::Subscriber(&UICompose::OnSubmitClicked, this));
    if (m_pRoot) m_pRoot->setAlwaysOnTop(true);
    return true;
}

// Each opening starts with empty slots, an empty bar and a usable submit button. Submit does not
// clear the slots itself, so icons left from the last use are taken out here.
void UICompose::OnShow() {
    StopProgress();
    for (int32_t index = 0; index < 2; ++index)
        if (ItemSlot* slot = gItemSlotManager.GetSlot(m_nKind, index)) slot->ClearIcon();
}

// Judges by the child windows, as a placed icon hangs in its slot window as a child. The items
// behind the icons are not looked at; Submit fetches and tests them when the bar is full.
bool UICompose::AreSlotsFilled() {
    CEGUI::Window* first = Win(m_strSlot1);
    CEGUI::Window* second = Win(m_strSlot2);
    if (first && second && first->getChildCount() > 0 && second->getChildCount() > 0) return true;
    slotservices::ShowTip(3000564);
    return false;
}

// Only arms the progress: Update then advances the bar and calls Submit. The disabled button keeps
// a second click from starting again during the run, and StopProgress enables it.
bool UICompose::Start() {
    if (!AreSlotsFilled()) return false;
    SetEnabled(m_strSubmit.c_str(), false);
    m_bRunning = true;
    return true;
}

bool UICompose::OnSubmitClicked(const CEGUI::EventArgs&) {
    Start();
    return true;
}

void UICompose::StopProgress() {
    SetProgress(0.0f);
    SetEnabled(m_strSubmit.c_str(), true);
    m_bRunning = false;
}

// The share is the relative part of the width, so 0.5 is half the width of the bar's parent and 0
// hides the bar.
void UICompose::SetProgress(float share) {
    if (CEGUI::Window* bar = Win(m_strProgressBar)) bar->setWidth(CEGUI::UDim(share, 0.0f));
}

void UICompose::Update(float elapsed) {
    if (!m_bRunning) return;
    gComposeElapsed += elapsed;
    if (gComposeElapsed >= kProgressSeconds) {
        gComposeElapsed = 0.0f;
        // The button comes back too: a dialog whose slot was emptied meanwhile sends nothing and stays open.
        StopProgress();
        Submit();
        return;
    }
    SetProgress(gComposeElapsed / kProgressSeconds);
}

UIPetHatch::UIPetHatch()
    : UICompose("DLG/PET_FUHUA", 21, "SLT/PFH/1", "SLT/PFH/2", "DLG/PET_FUHUA/SUBMIT", "DLG/PET_FUHUA/ProgressBar") {}

// A false return leaves the dialog open, so the player can fill the slots again; Hide is reached
// only with both items present and both found in the bag.
bool UIPetHatch::Submit() {
    Item* egg = gItemSlotManager.GetItem(m_nKind, 0);
    Item* aid = gItemSlotManager.GetItem(m_nKind, 1);
    if (!egg || !aid) return false;
    const int32_t payload[2] = {BagSlotNumberOf(egg), BagSlotNumberOf(aid)};
    // The server finds the items by their bag slots: an item that left the bag has none to name.
    if (payload[0] == 0 || payload[1] == 0) {
        DebugPrint2("pet hatching: an item is no longer in the bag (slots %d, %d); nothing sent\n", int(payload[0]),
                    int(payload[1]));
        return false;
    }
    if (pNet) pNet->SendMsg(kPetEggToPetMsg, 0, payload, sizeof payload);
    Hide();
    return true;
}

UIPetCombine::UIPetCombine()
    : UICompose("DLG/PET_HECHENG", 22, "SLT/PHC/1", "SLT/PHC/2", "DLG/PET_HECHENG/SUBMIT",
                "DLG/PET_HECHENG/ProgressBar") {}

// The base sets up slots and button first. The registration works with m_vecMutexTypes, the same
// list OnShow hands to HideConflicting, so it has to be done before the dialog is shown.
bool UIPetCombine::OnCreate() {
    UICompose::OnCreate();
    WndMutexRegistry::RegisterModule(this, kMutexType, m_vecMutexTypes);
    return true;
}

void UIPetCombine::OnShow() {
    UICompose::OnShow();
    WndMutexRegistry::HideConflicting(m_vecMutexTypes);
}

// Pets are named by their instance ids and not by bag slots as in UIPetHatch. The cast gives null
// for an empty slot as well as for an item that is no pet, and either one ends the request with
// the dialog left open.
bool UIPetCombine::Submit() {
    auto* first = dynamic_cast<ItemPet*>(gItemSlotManager.GetItem(m_nKind, 0));
    auto* second = dynamic_cast<ItemPet*>(gItemSlotManager.GetItem(m_nKind, 1));
    if (!first || !second) return false;
    const int32_t payload[2] = {first->GetRecord().instanceId, second->GetRecord().instanceId};
    if (pNet) pNet->SendMsg(kPetCombineMsg, 0, payload, sizeof payload);
    Hide();
    return true;
}

// --- the equipment craft-level base ---

EquipGFCompose::EquipGFCompose(const EquipGFNames& names) : UIModule(names.root), m_names(names) {}

// The result of opening the table is not needed here: LoadLevelCosts and GetMakeMoney call
// OpenEquipMakeInfo again and give up on their own when it fails.
bool EquipGFCompose::OnCreate() {
    OpenEquipMakeInfo();
    SubscribeClicked(m_names.fineButton, CEGUI::Event::Subscriber(&EquipGFCompose::OnFineClicked, this));
    SubscribeClicked(m_names.levelUpButton, CEGUI::Event::Subscriber(&EquipGFCompose::OnLevelUpClicked, this));
    SubscribeClicked(m_names.makeButton, CEGUI::Event::Subscriber(&EquipGFCompose::OnMakeClicked, this));
    WndMutexRegistry::RegisterModule(this, kMutexType, m_vecMutexTypes);
    return true;
}

bool EquipGFCompose::OnMakeClicked(const CEGUI::EventArgs&) {
    Submit();
    return true;
}

// The request has no body: neither the placed items nor the craft type go with it.
bool EquipGFCompose::OnFineClicked(const CEGUI::EventArgs&) {
    if (pNet) pNet->SendMsg(kMakeFineMsg, 0, nullptr, 0);
    return true;
}

// The experience is not tested here but in Update, which enables the button once it reaches
// m_nLevelUpExp.
bool EquipGFCompose::OnLevelUpClicked(const CEGUI::EventArgs&) {
    if (pNet) pNet->SendMsg(kMakeLevelUpMsg, 0, nullptr, 0);
    return true;
}

void EquipGFCompose::OnShow() {
    // Empties positions 0 to 5. The bag icon is reached through the item in the slot, so it has to
    // be enabled before the slot's icon is cleared; otherwise it would stay disabled in the bag.
    for (int32_t index = 0; index < kDismantlePositions; ++index) {
        ItemSlot* slot = gItemSlotManager.GetSlot(kDismantleKind, index);
        if (!slot) continue;
        EnableBagIconOf(slot->GetItem());
        slot->ClearIcon();
    }
    if (m_pRoot) m_pRoot->setText(GetEnumText208(m_nCraftType));
    SetText(m_names.money, std::to_string(PlayerMoney()));
    const std::string vitality =
        pGameCtrl ? std::to_string(pGameCtrl->m_nVitality) + "/" + std::to_string(pGameCtrl->m_nVitalityLimit)
                  : std::string("0/0");
    SetText("EquipGF/myAPVal", vitality);
    SetText("EquipFJ/myAPVal", vitality);
    // The stored figures are shown only when the player's craft type equals the dialog's.
    // Otherwise the fee reads 0, level and experience are blank, and the three buttons are
    // disabled.
    const bool own = m_nCraftType == GetType();
    if (own) {
        SetText(m_names.fee, std::to_string(m_nMakeMoney));
        SetText(m_names.level, std::to_string(GetLevel()) + "/" + std::to_string(m_nMaxLevel));
        SetText(m_names.exp, std::to_string(GetExp()) + "/" + std::to_string(m_nLevelUpExp));
    } else {
        SetText(m_names.fee, "0");
        SetText(m_names.level, "");
        SetText(m_names.exp, "");
    }
    for (const char* button : {m_names.levelUpButton, m_names.fineButton, m_names.makeButton})
        SetEnabled(button, own);
    WndMutexRegistry::HideConflicting(m_vecMutexTypes);
}

void EquipGFCompose::Update(float) {
    if (!IsVisible()) return;
    // isDisabled() == enabled holds when the window is in the opposite of the wanted state: a
    // disabled window with enabled true is switched, an enabled one is left alone. So a window is
    // written only on a change, not every frame.
    auto setIfDiffers = [](const char* name, bool enabled) {
        CEGUI::Window* window = Win(name);
        if (window && window->isDisabled() == enabled) window->setEnabled(enabled);
    };
    if (m_nCraftType == GetType()) {
        setIfDiffers(m_names.levelUpButton, GetExp() >= m_nLevelUpExp);
    } else {
        const bool placed =
            gItemSlotManager.GetItem(kDismantleKind, 2) != nullptr || gItemSlotManager.GetItem(kDismantleKind, 5);
        setIfDiffers(m_names.makeButton, placed);
    }
    RefreshItemFee();
}

// Type 5 takes its item from position 3, any other type from position 0. With that position empty
// the fee text stays as it was.
void EquipGFCompose::RefreshItemFee() {
    Item* item = gItemSlotManager.GetItem(kDismantleKind, GetType() == 5 ? 3 : 0);
    if (!item) return;
    // The static record of the id, read through an item of its own as the bag's item may be a server instance.
    ItemWeapon record(item->GetId());
    const ItemInfo* info = record.GetItemInfo();
    // The item's quality serves as the level key of the lookup, not the player's craft level; an
    // id without a record is looked up with 0.
    SetText(m_names.fee, std::to_string(GetMakeMoney(info ? info->quality : 0, GetType())));
}

// Fills the members that OnShow and Update read, so a new level shows its figures only after this
// has run.
void EquipGFCompose::LoadLevelCosts() {
    if (!OpenEquipMakeInfo()) return;
    CDcDatabase& database = EquipMakeInfoDb();
    CDcStatement costs;
    if (!database.Prepare("select make_need_money, levelup_need_exp from EquipGF where level=?1 and gf_type=?2",
                          costs)) {
        DebugPrint2("bVal: the EquipGF costs cannot be read\n");
        return;
    }
    costs.BindInt(1, GetLevel());
    costs.BindInt(2, m_nCraftType);
    if (costs.Step()) {
        // The values are read in the order of the select list, so the columns and these reads have
        // to be changed together.
        m_nMakeMoney = costs.GetInt();
        m_nLevelUpExp = costs.GetInt();
    }
    CDcStatement maxLevel;
    if (!database.Prepare("select max(level) as maxlevel from EquipGF where gf_type=?1", maxLevel)) {
        DebugPrint2("bVal: the EquipGF levels cannot be read\n");
        return;
    }
    maxLevel.BindInt(1, m_nCraftType);
    // max() of no rows is one row of NULL: no level of that type.
    if (maxLevel.Step() && !maxLevel.IsNull()) m_nMaxLevel = maxLevel.GetInt();
}

// Touches no dialog state, so any level and type can be priced. A closed table, a failed query and
// a missing row all give 0, the same as a row that costs nothing.
int32_t EquipGFCompose::GetMakeMoney(int32_t level, int32_t type) {
    if (!OpenEquipMakeInfo()) return 0;
    CDcStatement statement;
    if (!EquipMakeInfoDb().Prepare("select make_need_money from EquipGF where level=?1 and gf_type=?2", statement)) {
        DebugPrint2("bVal: the EquipGF make money cannot be read\n");
        return 0;
    }
    statement.BindInt(1, level);
    statement.BindInt(2, type);
    return statement.Step() ? statement.GetInt() : 0;
}
