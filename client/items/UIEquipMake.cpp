/*
 * Makes equipment from recipes, one timed piece after another. A trade tab fills the recipe list,
 * SelectRecipe copies the chosen entry into selectedRecipe, and ShowRecipeDetails works out the
 * possible count and fills the windows. StartMaking notes a start tick, Update measures the time
 * and sends the request, and OnMakeResult starts the next piece. A start tick of 0 means that no
 * piece is being timed. The trade, the recipe and the arrow-repeat state are file-level variables,
 * so they outlive a closing of the panel.
 */
#include "items/UIEquipMake.h"

#include "items/EnhanceServices.h"

#include "items/CraftPanel.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"

#include "world/ObjectManager.h"
#include "world/Player.h"

#include "shell/GameControl.h"

#include "core/DebugLog.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "platform/win32/Windows.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/RichTextItem.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cstdio>
#include <string>

UIEquipMake gUIEquipMake;

namespace {

constexpr uint32_t kMakeEquipMsg = 0x14001a;
using namespace craftpanel;

constexpr const char* kTabs[] = {"EquipMake/Btn1", "EquipMake/Btn2", "EquipMake/Btn3", "EquipMake/Btn4"};
// Runs parallel to kTabs, in reverse order: the first button stands for trade 4, the last for
// trade 1. Both arrays must be changed together.
constexpr int32_t kTabTrades[] = {4, 3, 2, 1};
constexpr const char* kModeButtons[] = {"EquipMake/MakeAll", "EquipMake/MakeStart", "EquipMake/MakeCancel",
                                        "EquipMake/MakeNumAdd", "EquipMake/MakeNumDec"};

int32_t selectedTrade = 1;
// The selected recipe: its values copied, its three items the cache's.
struct SelectedRecipe {
    // -1 means that nothing is selected. ClearDetails resets only this field and leaves the
    // pointers below as they were, so test it before relying on them.
    int32_t recipeId = -1;
    Item* product = nullptr;
    Item* material1 = nullptr;
    Item* material2 = nullptr;
    int32_t material1Count = 0;
    int32_t material2Count = 0;
    int32_t needMakeLevel = 0;
    // Holds the recipe's own values, or the player's when the recipe belongs to the player's
    // trade; SelectRecipe decides.
    MakeSkillInfo skill;
} selectedRecipe;

bool repeatActive = false;
int32_t repeatMode = 0;
// The value 0.5 also marks a fresh press: UpdateRepeat compares against exactly this constant to
// make the first step at once.
float repeatTimer = 0.5f;
int32_t repeatFrame = 0;

int32_t Vitality() {
    return pGameCtrl ? pGameCtrl->m_nVitality : 0;
}

int32_t ProductQuality() {
    ItemInfo* info = selectedRecipe.product ? selectedRecipe.product->GetItemInfo() : nullptr;
    return info ? info->quality : 0;
}

CEGUI::String QualityName(int32_t quality) {
    // Qualities 2 to 5 map to texts 2080014 to 2080017, so quality 3 gives 2080015. Outside that
    // range the name is empty.
    return quality >= 2 && quality <= 5 ? GetErrorText(2080014 + quality - 2) : CEGUI::String();
}

// Pieces the bag's materials allow; a material of count 0 (or none) sets no limit.
int32_t PiecesAllowed(int32_t have, int32_t need, int32_t current) {
    // The division drops the remainder: with 7 in the bag, 3 needed and a limit of 5 so far, the
    // result is 2.
    return need > 0 ? std::min(current, have / need) : current;
}

} // namespace

bool UIEquipMake::OnCreate() {
    WndMutexRegistry::RegisterModule(this, kMutexType, m_vecMutexTypes);
    // The three slots show the panel's own copies; they come with the panel's windows.
    const struct {
        const char* name;
        int32_t index;
    } slots[] = {
        {"EquipMake/Get/Item/Slot", 0}, {"EquipMake/Consume/Item1/Slot", 1}, {"EquipMake/Consume/Item2/Slot", 2}};
    for (const auto& slot : slots)
        if (!gItemSlotManager.GetSlot(kMutexType, slot.index) && Win(slot.name))
            gItemSlotManager.RegisterNamedSlot(slot.name, kMutexType, slot.index, true);
    if (CEGUI::Window* list = Win("EquipMake/RecipeList"))
        list->subscribeEvent(CEGUI::Listbox::EventSelectionChanged,
                             CEGUI::Event::Subscriber(&UIEquipMake::OnListSelection, this));
    if (CEGUI::Window* start = Win("EquipMake/MakeStart")) {
        // The start and "all" buttons share one handler, which tells them apart by these IDs: 4
        // makes as many as possible, 5 the chosen count.
        start->setID(5);
        start->subscribeEvent(CEGUI::PushButton::EventClicked,
                              CEGUI::Event::Subscriber(&UIEquipMake::OnStartClicked, this));
    }
    if (CEGUI::Window* all = Win("EquipMake/MakeAll")) {
        all->setID(4);
        all->subscribeEvent(CEGUI::PushButton::EventClicked,
                            CEGUI::Event::Subscriber(&UIEquipMake::OnStartClicked, this));
    }
    if (CEGUI::Window* cancel = Win("EquipMake/MakeCancel"))
        cancel->subscribeEvent(CEGUI::PushButton::EventClicked,
                               CEGUI::Event::Subscriber(&UIEquipMake::OnCancelClicked, this));
    if (CEGUI::Window* buy = Win("EquipMake/Consume/Buy"))
        buy->subscribeEvent(CEGUI::PushButton::EventClicked,
                            CEGUI::Event::Subscriber(&UIEquipMake::OnBuyClicked, this));
    for (const char* name : {"EquipMake/MakeNumAdd", "EquipMake/MakeNumDec"}) {
        CEGUI::Window* button = Win(name);
        if (!button) continue;
        // Press and release are subscribed separately instead of a click, because holding the
        // button has to keep changing the count.
        button->subscribeEvent(CEGUI::Window::EventMouseButtonDown,
                               CEGUI::Event::Subscriber(&UIEquipMake::OnCountDown, this));
        button->subscribeEvent(CEGUI::Window::EventMouseButtonUp,
                               CEGUI::Event::Subscriber(&UIEquipMake::OnCountUp, this));
    }
    for (int i = 0; i < 4; ++i) {
        CEGUI::Window* tab = Win(kTabs[i]);
        if (!tab) continue;
        // OnTabChanged reads the trade back from this ID.
        tab->setID(CEGUI::uint(kTabTrades[i]));
        tab->subscribeEvent(CEGUI::ToggleButton::EventSelectStateChanged,
                            CEGUI::Event::Subscriber(&UIEquipMake::OnTabChanged, this));
    }
    SetProgress(0.0f);
    m_nMakeStartTick = 0;
    return true;
}

bool UIEquipMake::OnBuyClicked(const CEGUI::EventArgs&) {
    // The two buyable making stones are item-mall offers of their own; the panel redraws its counts when the
    // confirmation closes.
    const int32_t secondId = selectedRecipe.material2 ? selectedRecipe.material2->GetId() : 0;
    // Other materials give offer 0. ShowRecipeDetails shows the buy button for just these two IDs,
    // so a new stone has to be added in both places.
    const int32_t offer = secondId == 42607 ? 190008 : secondId == 42608 ? 190009 : 0;
    enhanceservices::BuyMarketOffer(offer, 1, [] { gUIEquipMake.ShowRecipeDetails(); });
    return true;
}

void UIEquipMake::SetMakeSkillInfo(const int32_t* values) {
    if (!values) return;
    m_skillInfo.SetServerValues(values);
    GetRecipeCache().LoadMakeLevel(m_skillInfo);
    Refresh();
}

void UIEquipMake::Refresh() {
    // For a foreign trade only the third text is written. The first two keep their content, which
    // is why OnShow and OnTabChanged call ClearDetails before Refresh.
    if (m_skillInfo.makeType == selectedTrade) {
        SetText("EquipMake/SkillInfo/Txt1", std::to_string(m_skillInfo.makeLevel) + "/5");
        SetText("EquipMake/SkillInfo/Txt2",
                std::to_string(m_skillInfo.skillExp) + "/" + std::to_string(m_skillInfo.needSkillExp));
        const std::string need = FormatText(GetErrorText(2080010).c_str(), {m_skillInfo.needRoleLevel});
        SetText("EquipMake/SkillInfo/Txt3", ui::Utf8String(need.substr(0, 49).c_str()));
        SetColour("EquipMake/SkillInfo/Txt3", kWhite);
    } else {
        SetText("EquipMake/SkillInfo/Txt3", GetErrorText(2080011));
        SetColour("EquipMake/SkillInfo/Txt3", kRed);
    }
}

void UIEquipMake::SelectTrade(int32_t equipType) {
    // The trade is stored before the tabs are switched, because setSelected fires the event that
    // OnTabChanged handles, and that handler compares with selectedTrade. The nested calls end
    // because a tab already in the wanted state fires nothing. A trade of 0 opens the first trade.
    selectedTrade = equipType == 0 ? 1 : equipType;
    for (int i = 0; i < 4; ++i)
        if (auto* tab = dynamic_cast<CEGUI::ToggleButton*>(Win(kTabs[i])))
            tab->setSelected(kTabTrades[i] == selectedTrade);
}

int32_t UIEquipMake::GetSelectedTrade() const {
    return selectedTrade;
}
int32_t UIEquipMake::GetSelectedRecipeId() const {
    return selectedRecipe.recipeId;
}

void UIEquipMake::ClearShownItems() {
    // The return to the login screen may have freed them with every other item already.
    const std::list<Item*>& live = ItemManager::Items();
    // The pointers are only compared with the live list until a match is found, so one whose item
    // is already freed is not dereferenced.
    for (Item* item : m_vecShownItems)
        if (std::find(live.begin(), live.end(), item) != live.end()) ItemManager::DestroyItem(item);
    m_vecShownItems.clear();
}

void UIEquipMake::ClearDetails() {
    ClearShownItems();
    for (const char* name :
         {"EquipMake/MakeNum", "EquipMake/Get/Item/Name", "EquipMake/Get/Item/Tip", "EquipMake/Consume/Item1/Name",
          "EquipMake/Consume/Item1/Num", "EquipMake/Consume/Item2/Name", "EquipMake/Consume/Item2/Num",
          "EquipMake/Consume/Txt1", "EquipMake/Consume/Txt2", "EquipMake/SkillInfo/Txt1", "EquipMake/SkillInfo/Txt2"})
        SetText(name, "");
    SetProgress(0.0f);
    if (CEGUI::Window* buy = Win("EquipMake/Consume/Buy")) buy->hide();
    // From here on ShowRecipeDetails and StartMaking return early until SelectRecipe sets a new
    // recipe.
    selectedRecipe.recipeId = -1;
    m_nMakeCount = m_nMaxCount = 0;
}

void UIEquipMake::RebuildRecipeList() {
    auto* list = dynamic_cast<CEGUI::Listbox*>(Win("EquipMake/RecipeList"));
    if (!list) return;
    list->resetList();
    for (const auto& [classId, entry] : GetRecipeCache().GetClasses(selectedTrade)) {
        // The sign of the ID separates headers from recipes: the header of class 7 gets -7, while
        // its third recipe gets ID 2 and carries 7 as user data. This needs class IDs above 0,
        // since OnListSelection takes 0 as a recipe index.
        auto* header = new CEGUIListboxRichTextItem(CEGUI::String(entry.collapsed ? "+  " : "-  ") + entry.name,
                                                    CEGUI::uint(-classId), true);
        list->addItem(header);
        // The header of a collapsed class stays in the list, so it can be clicked open again.
        if (entry.collapsed) continue;
        for (size_t i = 0; i < entry.recipes.size(); ++i) {
            const RecipeEntry& recipe = *entry.recipes[i];
            ItemInfo* info = recipe.product ? recipe.product->GetItemInfo() : nullptr;
            CEGUI::String name;
            if (recipe.product) recipe.product->GetName(name);
            const CEGUI::String colour = info ? ui::Utf8String(info->nameColour.c_str()) : CEGUI::String();
            auto* row = new CEGUIListboxRichTextItem(colour + "       " + name + "|", CEGUI::uint(i), true,
                                                     reinterpret_cast<void*>(intptr_t(classId)), false, true);
            list->addItem(row);
        }
    }
}

bool UIEquipMake::SelectRecipe(int32_t classId, int32_t index) {
    const RecipeClassMap& classes = GetRecipeCache().GetClasses(selectedTrade);
    auto found = classes.find(classId);
    // Both the class and the index are checked, and a failed lookup leaves the previous selection
    // untouched.
    if (found == classes.end() || index < 0 || size_t(index) >= found->second.recipes.size()) return false;
    const RecipeEntry& recipe = *found->second.recipes[size_t(index)];
    m_nMakeCount = 1;
    selectedRecipe.recipeId = recipe.recipeId;
    // These are borrowed pointers: the recipe entry stays the owner, so they must not be destroyed
    // here. ShowRecipeDetails clones them for display.
    selectedRecipe.product = recipe.product.get();
    selectedRecipe.material1 = recipe.material1.get();
    selectedRecipe.material2 = recipe.material2.get();
    selectedRecipe.material1Count = recipe.material1Count;
    selectedRecipe.material2Count = recipe.material2Count;
    selectedRecipe.needMakeLevel = recipe.needMakeLevel;
    selectedRecipe.skill = recipe.skill;
    const bool ownTrade = m_skillInfo.makeType == selectedTrade;
    // Mode 1 disables the making buttons. A player of level 2 gets it for a recipe that needs
    // level 3, and a foreign trade gets it at every level.
    SetControlsMode(m_skillInfo.makeLevel < recipe.needMakeLevel || !ownTrade ? 1 : 0);
    // Only the player's own trade has costs; other trades show 0.
    if (ownTrade) selectedRecipe.skill = m_skillInfo;
    ShowRecipeDetails();
    return true;
}

int32_t UIEquipMake::PieceCost() const {
    // The base money is looked up by the product's quality; a quality without an entry costs 0.
    const auto money = selectedRecipe.skill.makeMoney.find(ProductQuality());
    const int32_t m = money == selectedRecipe.skill.makeMoney.end() ? 0 : money->second;
    ItemInfo* info = selectedRecipe.product ? selectedRecipe.product->GetItemInfo() : nullptr;
    const int32_t level = info ? info->requiredLevel : 0;
    // The integer divisions make the order matter. With m = 200 and level 30, 30 * 200 / 4 is
    // 1500, times 30 is 45000, divided by 100 is 450, so a piece costs 650. With m = 10 and level
    // 5 the raise is cut to 0 and the cost stays 10.
    return m + ((level * m / 4) * level) / 100;
}

void UIEquipMake::ShowRecipeDetails() {
    // A make reply can come while no recipe is selected (the craft-level dialogs' making): nothing to show then.
    if (selectedRecipe.recipeId == -1 || !selectedRecipe.product || !selectedRecipe.material1 ||
        !selectedRecipe.material2)
        return;
    const int32_t have1 = slotservices::CountBagItems(selectedRecipe.material1->GetId());
    const int32_t have2 = slotservices::CountBagItems(selectedRecipe.material2->GetId());
    // INT32_MAX stands for "no limit yet". Having 7 of 2 needed lowers it to 3, then having 4 of 4
    // needed lowers it to 1. If neither material has a count, it survives and the maximum becomes
    // 0.
    int32_t allowed = INT32_MAX;
    allowed = PiecesAllowed(have1, selectedRecipe.material1Count, allowed);
    allowed = PiecesAllowed(have2, selectedRecipe.material2Count, allowed);
    m_nMaxCount = allowed == INT32_MAX ? 0 : allowed;

    // The old copies have to go first, since the new ones are meant for the same three slots.
    ClearShownItems();
    ItemIconStyle style;
    style.draggable = false;
    Item* shown[] = {selectedRecipe.product, selectedRecipe.material1, selectedRecipe.material2};
    for (int32_t i = 0; i < 3; ++i) {
        // A recipe without a second material has an item with no positive ID there; its slot stays
        // empty, and its name and number are blanked below.
        if (shown[i]->GetId() <= 0) continue;
        // The slots get clones, so clearing the display does not destroy the items of the recipe.
        // A clone that cannot be added belongs to nobody and is destroyed at once.
        Item* copy = shown[i]->Clone();
        if (ItemManager::AddItem(copy, style, ItemSlotPos{kMutexType, i}))
            m_vecShownItems.push_back(copy);
        else
            ItemManager::DestroyItem(copy);
    }
    const int32_t secondId = selectedRecipe.material2->GetId();
    if (CEGUI::Window* buy = Win("EquipMake/Consume/Buy")) buy->setVisible(secondId == 42607 || secondId == 42608);
    // Needs the m_nMaxCount worked out above: a chosen count of 5 drops to 3 when the bag allows
    // only 3.
    ClampAndShowCount();

    CEGUI::String name;
    selectedRecipe.material1->GetName(name);
    SetText("EquipMake/Consume/Item1/Name", name);
    selectedRecipe.material2->GetName(name);
    SetText("EquipMake/Consume/Item2/Name", secondId > 0 ? name : CEGUI::String());
    selectedRecipe.product->GetName(name);
    SetText("EquipMake/Get/Item/Name", name);
    SetText("EquipMake/Get/Item/Tip", QualityName(ProductQuality()));
    SetText("EquipMake/Consume/Item1/Num", std::to_string(have1) + "/" + std::to_string(selectedRecipe.material1Count));
    SetText("EquipMake/Consume/Item2/Num",
            secondId > 0 ? std::to_string(have2) + "/" + std::to_string(selectedRecipe.material2Count) : "");
    SetText("EquipMake/Consume/Txt1", std::to_string(PieceCost()));
    SetText("EquipMake/Consume/Txt2",
            std::to_string(selectedRecipe.skill.needVitality) + "/" + std::to_string(Vitality()));
}

void UIEquipMake::ClampAndShowCount() {
    // The text is written only when the count was already in range. With a maximum of 3, a count
    // of 4 becomes 3 without a write; while an arrow is held, the next frame's call writes it.
    if (m_nMakeCount > m_nMaxCount)
        m_nMakeCount = m_nMaxCount;
    else if (m_nMakeCount < 0)
        m_nMakeCount = 0;
    else
        SetText("EquipMake/MakeNum", std::to_string(m_nMakeCount));
}

// Asked at the start, on each frame of a running piece and before the next piece. Moving, fighting
// or an open stall refuses silently, while too little vitality, too little money or a full bag
// shows a tip.
bool UIEquipMake::CanMake() {
    auto me = pObjectMgr ? std::dynamic_pointer_cast<CPlayer>(pObjectMgr->GetMe()) : nullptr;
    if (!me || me->GetIsJump() || me->IsWalking() || me->GetIsFalling() || me->IsStallSignShown() || me->IsFighting() ||
        me->GetIsAtLadder())
        return false;
    // The comma operator shows the tip first and then returns false.
    if (Vitality() < selectedRecipe.skill.needVitality) return slotservices::ShowTip(2080018), false;
    if (PlayerMoney() < PieceCost()) return slotservices::ShowTip(2080019), false;
    if (!gItemSlotManager.FindFreeSlot(FST_BAG)) return slotservices::ShowTip(24019), false;
    return true;
}

// Modes 0 and 1 enable or disable just the making buttons. Modes 2 and 3 mark the start and end of
// making and also cover the tabs and the recipe list, so the selection cannot be changed through
// them while a piece is running.
void UIEquipMake::SetControlsMode(int32_t mode) {
    switch (mode) {
    case 0:
    case 1:
        for (const char* name : kModeButtons)
            SetEnabled(name, mode == 0);
        break;
    case 2:
    case 3: {
        const bool enabled = mode == 3;
        // Mode 2 leaves the cancel button as it is, so that making can still be interrupted.
        for (const char* name : kModeButtons)
            if (std::string(name) != "EquipMake/MakeCancel" || enabled) SetEnabled(name, enabled);
        for (const char* tab : kTabs)
            SetEnabled(tab, enabled);
        SetEnabled("EquipMake/RecipeList", enabled);
        break;
    }
    default:
        break;
    }
}

void UIEquipMake::StartMaking(bool all) {
    // As many as possible: the count shown is the one made (the clamp shows nothing when it lowers the count).
    if (all) {
        m_nMakeCount = m_nMaxCount;
        SetText("EquipMake/MakeNum", std::to_string(m_nMakeCount));
    }
    // The recipe is tested first, so that without a selection CanMake shows no tip about vitality
    // or money.
    if (selectedRecipe.recipeId == -1 || !CanMake() || m_nMakeCount <= 0) return;
    m_nMakeStartTick = GetTickCount();
    SetControlsMode(2);
}

// Ends the timing for the cancel button and for Update when CanMake fails. With the tick at 0,
// Update no longer reaches SendMake.
void UIEquipMake::StopMaking() {
    SetProgress(0.0f);
    m_nMakeStartTick = 0;
    SetControlsMode(3);
}

void UIEquipMake::SetRepeat(int32_t mode) {
    repeatMode = mode;
    repeatActive = mode != 0;
}

void UIEquipMake::UpdateRepeat(float elapsed) {
    if (!repeatActive) {
        // Refilling the timer on released frames makes the next press step at once again.
        repeatTimer = 0.5f;
        return;
    }
    if (++repeatFrame > 10000) repeatFrame = 0;
    if (repeatMode == 1 || repeatMode == 2) {
        // The first frame of a press changes the count by one. Then nothing happens until the
        // timer has run below 0, about half a second later, and from there each fourth frame steps
        // again. At 60 frames a second that is 15 steps a second, so the speed depends on the
        // frame rate.
        if (repeatTimer == 0.5f || (repeatTimer < 0.0f && repeatFrame % 4 == 0))
            m_nMakeCount += repeatMode == 1 ? 1 : -1;
        repeatTimer -= elapsed;
    }
    ClampAndShowCount();
}

void UIEquipMake::Update(float elapsed) {
    if (!IsVisible()) return;
    UpdateRepeat(elapsed);
    if (m_nMakeStartTick == 0) return;
    // Checked on each frame, so a player who starts to walk or fight in mid-piece loses the
    // progress made.
    if (!CanMake()) {
        StopMaking();
        return;
    }
    // Unsigned subtraction survives the wrap of the tick counter: a start at 0xFFFFFF00 and a
    // present tick of 0x100 give 512 ms.
    const uint32_t passed = GetTickCount() - m_nMakeStartTick;
    if (passed >= kPieceMs) {
        SetProgress(0.0f);
        // Cleared with the sending, so that the following frames do not send the request again.
        // The controls stay locked until OnMakeResult handles the reply.
        m_nMakeStartTick = 0;
        SendMake();
        return;
    }
    SetProgress(std::min(float(passed) * (1.0f / float(kPieceMs)), 1.0f));
}

void UIEquipMake::SendMake() {
    // The request carries no payload; the bag slot of the first material is its only parameter.
    const int32_t slot =
        selectedRecipe.material1 ? slotservices::FindUsableBagSlot(selectedRecipe.material1->GetId()) : 0;
    if (pNet) pNet->SendMsg(kMakeEquipMsg, slot, nullptr, 0);
}

void UIEquipMake::OnMakeResult() {
    // One reply stands for one finished piece. ShowRecipeDetails then recounts the bag and may
    // lower the count further: from 3 it goes to 2, and to 1 if the materials allow only one more.
    // The next piece starts while the count is above 0 and CanMake agrees.
    --m_nMakeCount;
    --m_nMaxCount;
    ShowRecipeDetails();
    if (selectedRecipe.recipeId != -1 && m_nMakeCount > 0 && CanMake()) {
        m_nMakeStartTick = GetTickCount();
        SetControlsMode(2);
    } else {
        SetControlsMode(3);
    }
}

void UIEquipMake::SetProgress(float share) {
    // The share is a fraction of the parent window's width, from 0 to 1, with no pixel offset.
    if (CEGUI::Window* bar = Win("EquipMake/ProgressBar")) bar->setWidth(CEGUI::UDim(share, 0.0f));
}

void UIEquipMake::OnHide() {
    SetProgress(0.0f);
    // Closing the panel drops the running piece, so that reopening it does not continue from an
    // old start tick.
    m_nMakeStartTick = 0;
    SetControlsMode(3);
}

void UIEquipMake::OnShow() {
    WndMutexRegistry::HideConflicting(m_vecMutexTypes);
    SelectTrade(m_skillInfo.makeType);
    // Has to precede Refresh, because it empties the level and experience texts that Refresh
    // fills.
    ClearDetails();
    Refresh();
    RebuildRecipeList();
}

bool UIEquipMake::OnListSelection(const CEGUI::EventArgs& args) {
    auto* list = dynamic_cast<CEGUI::Listbox*>(static_cast<const CEGUI::WindowEventArgs&>(args).window);
    CEGUI::ListboxItem* item = list ? list->getFirstSelectedItem() : nullptr;
    if (!item) return true;
    // The cast back to a signed number restores the negative IDs given to class headers.
    const int32_t id = int32_t(item->getID());
    if (id < 0) {
        const RecipeClassMap& classes = GetRecipeCache().GetClasses(selectedTrade);
        if (auto found = classes.find(-id); found != classes.end()) {
            // The collapsed flag lives in the recipe cache, which hands out a const map, hence the
            // cast. Kept there, it outlasts the rebuilding of the list.
            const_cast<RecipeClassEntry&>(found->second).collapsed = !found->second.collapsed;
            // The rebuild empties the list that holds the clicked item, so "item" must not be used
            // after it.
            RebuildRecipeList();
        }
        return true;
    }
    SelectRecipe(int32_t(intptr_t(item->getUserData())), id);
    return true;
}

bool UIEquipMake::OnTabChanged(const CEGUI::EventArgs& args) {
    auto* tab = dynamic_cast<CEGUI::ToggleButton*>(static_cast<const CEGUI::WindowEventArgs&>(args).window);
    if (!tab) return true;
    const int32_t trade = int32_t(tab->getID());
    // The event also comes from the tab being switched off, which is ignored. If the current
    // trade's own tab is switched off, the code goes on and SelectTrade selects it again, so one
    // tab stays active.
    if (!tab->isSelected() && trade != selectedTrade) return true;
    SelectTrade(trade);
    ClearDetails();
    Refresh();
    RebuildRecipeList();
    SetControlsMode(trade != m_skillInfo.makeType ? 1 : 0);
    return true;
}

bool UIEquipMake::OnStartClicked(const CEGUI::EventArgs& args) {
    StartMaking(static_cast<const CEGUI::WindowEventArgs&>(args).window->getID() == 4);
    return true;
}

bool UIEquipMake::OnCancelClicked(const CEGUI::EventArgs&) {
    StopMaking();
    return true;
}

bool UIEquipMake::OnCountDown(const CEGUI::EventArgs& args) {
    const CEGUI::String& name = static_cast<const CEGUI::WindowEventArgs&>(args).window->getName();
    // Any button other than the add button counts down.
    SetRepeat(name == "EquipMake/MakeNumAdd" ? 1 : 2);
    return true;
}

bool UIEquipMake::OnCountUp(const CEGUI::EventArgs&) {
    // Stops the stepping; UpdateRepeat refills the timer on its next call.
    SetRepeat(0);
    return true;
}
