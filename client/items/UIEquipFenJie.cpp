/*
 * Drives the panel that dismantles bag equipment, one piece per filled progress bar. A click
 * checks level, money and vitality, puts a copy of the item into the panel's slot and lets
 * DismantleNext settle the bag slot; Update then runs the bar while the player stands, checks that
 * slot again and sends the request. Level and cost figures come from the EquipFJ table through a
 * database object the panel holds itself. The base id, slot number, shown copy and counts are
 * shared by these steps, and Reset clears them together.
 */
#include "items/UIEquipFenJie.h"

#include "items/CraftTables.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"

#include "world/ObjectManager.h"
#include "world/Player.h"

#include "shell/GameControl.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cstdlib>
#include <string>

UIEquipFenJie gUIEquipFenJie;

namespace {

constexpr const char* kWhite = "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF";
constexpr const char* kRed = "tl:FFFF0000 tr:FFFF0000 bl:FFFF0000 br:FFFF0000";
constexpr const char* kSlotWindow = "EquipFJ/Equip";
constexpr const char* kButtons[] = {"EquipFJ/FJBtn", "EquipFJ/FJBtn2"};

// The count arrows' repeat belongs to the panel's file, as every use of the panel shares it.
float repeatTimer = 0.5f;
int32_t repeatFrame = 0;

CEGUI::Window* Win(const char* name) {
    return ui::FindWindow(name);
}

// Only a changed text is set: the panel's update writes its counts every frame.
void SetText(const char* name, const std::string& text) {
    CEGUI::Window* window = Win(name);
    const CEGUI::String shown = ui::Utf8String(text.c_str());
    if (window && window->getText() != shown) window->setText(shown);
}

void SetEnabled(const char* name, bool enabled) {
    if (CEGUI::Window* window = Win(name)) window->setEnabled(enabled);
}

void SetProgressBar(float share) {
    if (CEGUI::Window* bar = Win("EquipFenJie/IMG")) bar->setWidth(CEGUI::UDim(std::min(share, 1.0f), 0.0f));
}

int64_t PlayerMoney() {
    return pGameCtrl && pGameCtrl->m_stMyCharInfo ? pGameCtrl->m_stMyCharInfo->llMoney : 0;
}
int32_t PlayerVitality() {
    return pGameCtrl ? pGameCtrl->m_nVitality : 0;
}

// An item without variable data counts as not enhanced, so the protection of enhanced pieces does
// not hold it back.
int32_t EnhanceLevel(Item* item) {
    const ItemVariable* var = item ? item->GetAddonProperty() : nullptr;
    return var ? var->EnhanceLevel() : 0;
}

// Numbers of 0 and below mean no slot, so a cleared m_nSlotNumber can be passed without a position
// being worked out from it.
ItemIconBase* BagIconAt(int32_t slotNumber) {
    if (slotNumber <= 0) return nullptr;
    const SlotPos pos = SlotNumberToPos(slotNumber);
    ItemSlot* slot = gItemSlotManager.GetSlot(pos);
    return slot ? slot->GetIcon() : nullptr;
}

void EnableBagIcon(int32_t slotNumber, bool enabled) {
    if (ItemIconBase* icon = BagIconAt(slotNumber)) icon->SetEnabled(enabled);
}

// A missing link, such as no own player yet, counts as not standing, which makes Update cancel a
// running piece.
bool MeStanding() {
    auto* me = pObjectMgr ? dynamic_cast<CPlayer*>(pObjectMgr->GetMe().get()) : nullptr;
    return me && me->GetState() == CPlayer::STAND;
}

} // namespace

UIEquipFenJie::UIEquipFenJie() : UICraftPanel("EquipFenJie") {}

// Defined here, where CDcDatabase is a complete type, as the owning pointer m_pDatabase needs that
// to delete it.
UIEquipFenJie::~UIEquipFenJie() = default;

bool UIEquipFenJie::OnCreate() {
    // The slot comes with the panel's windows; the interface start registers it, a panel made on its own does here.
    if (!gItemSlotManager.GetSlot(kSlotKind, 0) && Win(kSlotWindow))
        gItemSlotManager.RegisterNamedSlot(kSlotWindow, kSlotKind, 0, true);
    // Binds an action to a button whose window exists; the returned true marks the click as
    // handled.
    auto onClick = [](const char* name, auto action) {
        if (CEGUI::Window* window = Win(name))
            window->subscribeEvent(CEGUI::PushButton::EventClicked, [action](const CEGUI::EventArgs&) {
                action();
                return true;
            });
    };
    onClick("EquipFJ/FJBtn", [this] { OnDismantleClicked(); });
    onClick("EquipFJ/FJBtn2", [this] { Stop(); });
    // m_nMaxCount is read at the click, so the button gives the limit in force then and not the
    // one at creation.
    onClick("EquipFenJie/BtnMaxNum", [this] { SetCountText(m_nMaxCount); });
    const struct {
        const char* name;
        int32_t direction;
    } arrows[] = {{"EquipFenJie/Left", 2}, {"EquipFenJie/Right", 1}};
    // Pressing an arrow only notes its direction and releasing it sets 0; the steps themselves are
    // taken in Update. Direction 1 counts up, 2 counts down.
    for (const auto& arrow : arrows) {
        CEGUI::Window* window = Win(arrow.name);
        if (!window) continue;
        const int32_t direction = arrow.direction;
        window->subscribeEvent(CEGUI::Window::EventMouseButtonDown, [this, direction](const CEGUI::EventArgs&) {
            SetRepeat(direction);
            return true;
        });
        window->subscribeEvent(CEGUI::Window::EventMouseButtonUp, [this](const CEGUI::EventArgs&) {
            SetRepeat(0);
            return true;
        });
    }
    WndMutexRegistry::RegisterModule(this, kMutexType, m_vecMutexTypes);
    return true;
}

void UIEquipFenJie::OnReset() {
    // The item list frees every item on the way back to the login screen, the shown copy with them.
    m_pShownCopy = m_pChosenPiece = m_pBagPiece = nullptr;
    m_bRunning = false;
    m_fProgressTime = 0.0f;
    m_nSlotNumber = 0;
}

// The database object is made at the first need and kept. The readers call this before they query,
// so none of them depends on another having run first.
bool UIEquipFenJie::OpenDatabase() {
    if (!m_pDatabase) m_pDatabase = std::make_unique<CDcDatabase>();
    return OpenEquipMakeInfoFile(*m_pDatabase);
}

// The level has to be stored before LoadLevelData, which looks up its row by it. The window texts
// are not touched here; ReloadAndRefresh is the call that also writes them.
void UIEquipFenJie::SetProfession(const int32_t* record) {
    if (!record) return;
    m_profession.type = record[0];
    m_profession.exp = record[1];
    m_profession.level = record[2];
    LoadLevelData();
}

void UIEquipFenJie::ReloadAndRefresh() {
    LoadLevelData();
    RefreshTexts();
}

void UIEquipFenJie::LoadLevelData() {
    if (!OpenDatabase()) return;
    CDcStatement level;
    if (!m_pDatabase->Prepare("select levelup_need_skill_exp, levelup_need_role_level from EquipFJ where "
                              "resolve_level=?1 ",
                              level)) {
        DebugPrint("warning: bVal: EquipFJ level query not prepared (%s)\n", m_pDatabase->ErrorMessage());
        return;
    }
    level.BindInt(1, m_profession.level);
    // A level without a row keeps what the previous level gave.
    if (level.Step()) {
        // The reads follow the order of the select list: first the experience for the next level,
        // then the role level.
        m_nLevelUpExp = level.GetInt();
        m_nRequiredLevel = level.GetInt();
    }
    CDcStatement max;
    if (!m_pDatabase->Prepare("select max(resolve_level) from EquipFJ", max)) {
        DebugPrint("warning: bVal: EquipFJ max level query not prepared (%s)\n", m_pDatabase->ErrorMessage());
        return;
    }
    if (max.Step()) m_nMaxLevel = max.GetInt();
}

void UIEquipFenJie::RefreshTexts() {
    SetText("EquipFJ/Money", std::to_string(PlayerMoney()));
    SetText("EquipFJ/FJLV", std::to_string(m_profession.level) + "/" + std::to_string(m_nMaxLevel));
    SetText("EquipFenJie/FJExp", std::to_string(m_profession.exp) + "/" + std::to_string(m_nLevelUpExp));
    SetText("EquipFenJie/T5", FormatText(GetErrorTextUtf8(2080012), {m_nRequiredLevel}));
    // OnShow turns this line red for a player without the craft, so the colour has to be put back
    // along with the text.
    if (CEGUI::Window* need = Win("EquipFenJie/T5")) need->setProperty("TextColours", kWhite);
}

// The item list may have freed the copy already, so the pointer is only compared with the live
// items and handed on when it is found among them. The member is cleared first, so no dangling
// pointer stays behind.
void UIEquipFenJie::FreeShownCopy() {
    Item* copy = m_pShownCopy;
    m_pShownCopy = nullptr;
    if (!copy) return;
    const std::list<Item*>& live = ItemManager::Items();
    if (std::find(live.begin(), live.end(), copy) != live.end()) ItemManager::DestroyItem(copy);
}

// Works through the item in the panel's slot and its bag position, so it has to run before that
// slot is cleared.
void UIEquipFenJie::EnableShownBagIcon() {
    ItemSlot* slot = gItemSlotManager.GetSlot(kSlotKind, 0);
    Item* shown = slot ? slot->GetItem() : nullptr;
    const ItemSlotPos* pos = shown ? shown->GetPosInBag() : nullptr;
    ItemSlot* bagSlot = pos ? gItemSlotManager.GetSlot(*pos) : nullptr;
    if (bagSlot && bagSlot->GetIcon()) bagSlot->GetIcon()->SetEnabled(true);
}

// The bag icon is enabled by two routes: through the item in the panel's slot, and by
// m_nSlotNumber, because DismantleNext disables the icons of later pieces by number. The copy is
// freed last, after its icon has left the slot.
void UIEquipFenJie::ClearEquipSlot() {
    EnableShownBagIcon();
    EnableBagIcon(m_nSlotNumber, true);
    if (ItemSlot* slot = gItemSlotManager.GetSlot(kSlotKind, 0)) slot->ClearIcon();
    FreeShownCopy();
}

void UIEquipFenJie::OnShow() {
    WndMutexRegistry::HideConflicting(m_vecMutexTypes);
    // The shown copy is freed, not only forgotten: it is an item of the item list like any other.
    FreeShownCopy();
    m_pBagPiece = m_pChosenPiece = nullptr;
    // Slot number 0 means that no piece is chosen; BagIconAt and DismantleNext read it that way.
    m_nSlotNumber = m_nMaxCount = m_nPlainCount = m_nAllCount = m_nBaseId = 0;
    m_bRunning = false;
    m_fProgressTime = 0.0f;
    m_bRepeatActive = false;
    m_nRepeatDirection = 0;
    SetProgressBar(0.0f);
    EnableShownBagIcon();
    if (ItemSlot* slot = gItemSlotManager.GetSlot(kSlotKind, 0)) slot->ClearIcon();
    SetText("EquipFJ/Money", std::to_string(PlayerMoney()));
    // Without the matching profession the level and experience are blank, the hint is red and both
    // buttons are off. They stay off, as Update returns early for such a player and never gets to
    // enabling the dismantle button.
    const bool skilled = m_profession.type == kCraftType;
    if (skilled) {
        RefreshTexts();
    } else {
        SetText("EquipFJ/FJLV", "");
        SetText("EquipFenJie/FJExp", "");
        SetText("EquipFenJie/T5", GetErrorTextUtf8(2080011));
        if (CEGUI::Window* need = Win("EquipFenJie/T5")) need->setProperty("TextColours", kRed);
    }
    for (const char* button : kButtons)
        SetEnabled(button, skilled);
    for (const char* name : {"EquipFJ/Fee", "EquipFJ/HLZ", "EquipFenJie/Num", "EquipFenJie/MaxNum"})
        SetText(name, "0");
}

// Starts the panel over by running its own hide and show handlers. This frees the shown copy and
// zeroes the slot number, base id and counts, so a caller must not use any of them afterwards.
void UIEquipFenJie::Reset() {
    OnHide();
    OnShow();
}

void UIEquipFenJie::ShowItemCosts(Item* item) {
    ItemInfo* info = item ? item->GetItemInfo() : nullptr;
    if (!item || !info || !item->CanBeEquiped() || m_profession.type != kCraftType) {
        for (const char* name : {"EquipFenJie/Num", "EquipFJ/HLZ", "EquipFJ/Fee", "EquipFenJie/MaxNum"})
            SetText(name, "0");
        return;
    }
    m_nAllCount = slotservices::CountBagItems(item->GetId());
    m_nPlainCount = slotservices::CountPlainBagItems(item->GetId());
    // With five pieces of the id, two of them enhanced, the limit is 3 when enhanced pieces are
    // protected and 5 when they are not.
    m_nMaxCount = IsProtectEnhancedChecked() ? m_nPlainCount : m_nAllCount;
    SetText("EquipFenJie/MaxNum", std::to_string(m_nMaxCount));
    SetText("EquipFenJie/Num", "1");
    int32_t money = 0;
    // Starting from 0 keeps the cost of an earlier item from staying when this quality has no row.
    m_nVitalityCost = 0;
    if (OpenDatabase()) {
        CDcStatement costs;
        if (m_pDatabase->Prepare("select resolve_need_money, resolve_need_vitality from EquipFJ where "
                                 "equip_quality=?1 ",
                                 costs)) {
            costs.BindInt(1, info->quality);
            if (costs.Step()) {
                money = costs.GetInt();
                m_nVitalityCost = costs.GetInt();
            }
        } else {
            DebugPrint("warning: bVal: EquipFJ cost query not prepared (%s)\n", m_pDatabase->ErrorMessage());
        }
    }
    // CanDismantle compares the stored fee and vitality cost with what the player has, so the
    // costs must have been worked out for the placed item before the button is pressed.
    m_nFee = DismantleFee(money, info->requiredLevel);
    SetText("EquipFJ/Fee", std::to_string(m_nFee));
    SetText("EquipFJ/HLZ", std::to_string(m_nVitalityCost));
}

// A missing check box counts as unchecked, and then enhanced pieces are included.
bool UIEquipFenJie::IsProtectEnhancedChecked() const {
    auto* check = dynamic_cast<CEGUI::ToggleButton*>(Win("EquipFenJie/Check"));
    return check && check->isSelected();
}

// The chosen count lives in the window's text. An empty or non-numeric text reads as 0, which
// DismantleNext takes as the end of the batch.
int32_t UIEquipFenJie::GetCountText() const {
    CEGUI::Window* count = Win("EquipFenJie/Num");
    return count ? std::atoi(count->getText().c_str()) : 0;
}

void UIEquipFenJie::SetCountText(int32_t count) {
    SetText("EquipFenJie/Num", std::to_string(count));
}

// The tests run in the order level, money, vitality, and the first failure picks the tip. With
// m_nRequiredLevel at 30, a piece that requires level 40 gives 3002002 even when the money is
// short too.
bool UIEquipFenJie::CanDismantle(Item* item) {
    const ItemInfo* info = item ? item->GetItemInfo() : nullptr;
    if (!info) {
        DebugPrint("warning: pItem: no item record to dismantle\n");
        return false;
    }
    int32_t refusal = 0;
    if (m_nRequiredLevel < info->requiredLevel)
        refusal = 3002002;
    else if (PlayerMoney() < m_nFee)
        refusal = 3002003;
    else if (PlayerVitality() < m_nVitalityCost)
        refusal = 3002004;
    if (refusal == 0) return true;
    // The item passed in may be the shown copy, which this reset frees, so neither this method nor
    // its callers may touch it after a refusal.
    Reset();
    slotservices::ShowTip(refusal);
    return false;
}

bool UIEquipFenJie::OnDismantleClicked() {
    ItemSlot* slot = gItemSlotManager.GetSlot(kSlotKind, 0);
    Item* shown = slot ? slot->GetItem() : nullptr;
    if (!shown) {
        slotservices::ShowTip(2080006);
        return false;
    }
    if (!CanDismantle(shown)) return false;
    Item* piece = shown;
    // A shown copy marks a run that has already begun: the panel's slot then holds the copy, and
    // the real piece has to be fetched by its bag slot number.
    if (m_pShownCopy) {
        // A run stopped earlier goes on with the piece it had chosen next; none left there, nothing goes on.
        piece = gItemSlotManager.GetItem(SlotNumberToPos(m_nSlotNumber));
        if (!piece) {
            Reset();
            slotservices::ShowTip(3002005);
            return false;
        }
    } else {
        // On the first click the slot still holds the bag's item. It is cloned before the slot is
        // cleared, and the clone takes its place, not draggable, so the panel has something to
        // show that does not depend on the bag item.
        m_pShownCopy = shown->Clone();
        slot->ClearIcon();
        ItemIconStyle style;
        style.draggable = false;
        if (!m_pShownCopy || !ItemManager::AddItem(m_pShownCopy, style, ItemSlotPos{kSlotKind, 0})) {
            ItemManager::DestroyItem(m_pShownCopy);
            // Without a copy only the picture is missing: the run still goes on, as piece already
            // points to the bag item.
            m_pShownCopy = nullptr;
            DebugPrint("warning: the dismantle slot cannot show its copy\n");
        }
    }
    // The chosen piece is what DismantleNext takes first; the base id is how it finds the pieces
    // after that.
    m_nBaseId = piece->GetId();
    m_pChosenPiece = piece;
    m_pBagPiece = slotservices::FindLastBagItem(m_nBaseId);
    DismantleNext();
    return true;
}

void UIEquipFenJie::RefreshTarget() {
    m_pBagPiece = slotservices::FindLastBagItem(m_nBaseId);
}

// Settles which bag slot comes next and sets m_bRunning, which makes Update fill the bar; the
// request itself is not sent here. The chosen piece is used once and then forgotten, so later
// calls search the bag by the base id.
void UIEquipFenJie::DismantleNext() {
    if (!m_pBagPiece) m_pBagPiece = slotservices::FindLastBagItem(m_nBaseId);
    if (!m_pBagPiece) {
        m_bRunning = false;
        Reset();
        return;
    }
    if (m_pChosenPiece) {
        const ItemSlotPos* pos = m_pChosenPiece->GetPosInBag();
        m_nSlotNumber = pos ? ContainerSlotId(pos->kind, pos->index) : 0;
        // A protected piece is refused here, before the bar starts; Update makes the same test
        // again when the bar is full, as the check box can change in between.
        if (EnhanceLevel(m_pChosenPiece) > 0 && IsProtectEnhancedChecked()) {
            slotservices::ShowTip(3002006);
            m_bRunning = false;
            Reset();
            return;
        }
        m_pChosenPiece = nullptr;
        m_bRunning = true;
        return;
    }
    // The bag piece was found by the base id: the base id names the kind without touching the piece.
    m_nSlotNumber = IsProtectEnhancedChecked() ? slotservices::FindDismantleBagSlot(m_nBaseId)
                                               : slotservices::FindUsableBagSlot(m_nBaseId);
    if (m_nSlotNumber == 0) {
        slotservices::ShowTip(3002005);
        m_bRunning = false;
        Reset();
        return;
    }
    // The icon is disabled by slot number, and ClearEquipSlot uses the same number to enable it
    // again.
    EnableBagIcon(m_nSlotNumber, false);
    // A count of 0 means the batch is done. After a batch of 1, DecreaseCount leaves 0; this puts
    // 1 back and does not run. The next slot is already noted, so another click goes on from
    // there.
    if (GetCountText() == 0) {
        SetCountText(1);
        m_bRunning = false;
    } else {
        m_bRunning = true;
    }
}

// All three numbers go down together because Update takes the maximum anew from the plain or the
// full count each frame; lowering the maximum alone would be undone. A count of 3 of 5 becomes 2
// of 4, and at a maximum of 0 the panel starts over.
void UIEquipFenJie::DecreaseCount() {
    const int32_t count = GetCountText();
    --m_nMaxCount;
    --m_nPlainCount;
    --m_nAllCount;
    SetCountText(count - 1);
    SetText("EquipFenJie/MaxNum", std::to_string(m_nMaxCount));
    if (m_nMaxCount <= 0) {
        m_bRunning = false;
        Reset();
    }
}

// The time gathered for the piece is lost, but the slot number, shown copy and counts stay, so the
// next click on the dismantle button can go on with the same piece.
void UIEquipFenJie::StopProgress() {
    m_bRunning = false;
    m_fProgressTime = 0.0f;
    SetProgressBar(0.0f);
}

void UIEquipFenJie::Stop() {
    StopProgress();
}

void UIEquipFenJie::SetRepeat(int32_t direction) {
    m_nRepeatDirection = direction;
    m_bRepeatActive = direction != 0;
}

// Keeps the count between 1 and the maximum: at 1 a step down does nothing, at the maximum a step
// up does nothing, and with a maximum of 0 neither does.
void UIEquipFenJie::StepCount(int32_t direction) {
    if (m_nMaxCount == 0) return;
    const int32_t count = GetCountText();
    if (direction == 1 && count < m_nMaxCount) SetCountText(count + 1);
    if (direction == 2 && count > 1) SetCountText(count - 1);
}

void UIEquipFenJie::Update(float elapsed) {
    if (!IsVisible() || m_profession.type != kCraftType) return;
    // Worked out each frame, so a change of the check box takes effect at once: with five pieces,
    // three of them plain, and a count of 4, checking it gives a maximum of 3 and pulls the count
    // down to 3.
    m_nMaxCount = IsProtectEnhancedChecked() ? m_nPlainCount : m_nAllCount;
    SetText("EquipFenJie/MaxNum", std::to_string(m_nMaxCount));
    if (GetCountText() > m_nMaxCount) SetCountText(m_nMaxCount);

    if (!m_bRepeatActive) {
        repeatTimer = 0.5f;
    } else {
        if (++repeatFrame > 10000) repeatFrame = 0;
        // The timer is exactly 0.5 only on the first update of a press, so a short click steps
        // once. Held on with frames of 0.2 s it goes 0.3, 0.1, -0.1, and from below zero each
        // fourth update steps again.
        if (repeatTimer == 0.5f || (repeatTimer < 0.0f && repeatFrame % 4 == 0)) StepCount(m_nRepeatDirection);
        repeatTimer -= elapsed;
    }

    if (!m_bRunning) {
        SetEnabled("EquipFJ/FJBtn", true);
        return;
    }
    if (!MeStanding()) {
        // Moving cancels the piece; standing again does not restart it.
        StopProgress();
        return;
    }
    SetEnabled("EquipFJ/FJBtn", false);
    m_fProgressTime += elapsed;
    SetProgressBar(m_fProgressTime / kPieceSeconds);
    // Up to here nothing has been sent, so moving or the stop button ends a piece without a
    // request.
    if (m_fProgressTime < kPieceSeconds) return;

    // The bag may have changed while the bar ran, so the slot and its item are looked up again and
    // not taken from the start of the run.
    ItemSlot* bagSlot = gItemSlotManager.GetSlot(SlotNumberToPos(m_nSlotNumber));
    if (!bagSlot) {
        DebugPrint("warning: pFS: no bag slot of number %d to dismantle\n", int(m_nSlotNumber));
        StopProgress();
        Reset();
        return;
    }
    m_pBagPiece = slotservices::FindLastBagItem(m_nBaseId);
    if (m_pBagPiece) {
        Item* atSlot = bagSlot->GetItem();
        CEGUI::String atName, pieceName;
        if (atSlot) atSlot->GetName(atName);
        m_pBagPiece->GetName(pieceName);
        // The item now at the slot has to bear the same name as a piece found by the base id. An
        // emptied slot or another item gives a tip and falls through to the reset at the end.
        if (!atSlot || atName != pieceName) {
            slotservices::ShowTip(3002005);
        } else if (EnhanceLevel(atSlot) > 0 && IsProtectEnhancedChecked()) {
            slotservices::ShowTip(3002006);
        } else {
            // The money or vitality may have dropped since the click. On a refusal CanDismantle
            // has already reset the panel and shown its tip, so nothing is left to do before
            // returning.
            if (CanDismantle(atSlot)) {
                if (pNet) pNet->SendMsg(kReloveMsg, m_nSlotNumber, nullptr, 0);
                // Ends the run so that the next update does not send the same slot again; another
                // piece needs DismantleNext to set m_bRunning. The panel is not reset, which keeps
                // the copy and the counts for that piece.
                StopProgress();
            }
            return;
        }
    }
    // Reached when the bag holds no piece of the base id any more or when the slot failed one of
    // the checks above.
    StopProgress();
    Reset();
}
