/*
 * Runs the item mall: the catalogue with its try-on figure, the gift recipient dialog, the
 * confirmation, a dialog for buying a single offer and the bar of received gifts. Tab, sub tab and
 * page choose the offers in the grid; buying from a cell asks for a count and puts the offer into
 * the basket. The basket lives in gUIMarketConfirm and the recipient in gUIMarketPresent (0 unless
 * a friend was chosen), and the confirmation sends both. A purchase locks its message until
 * OnMarketPurchaseReply unlocks it and, on success, closes the dialogs.
 */
#include "panels/UIMarket.h"

#include "panels/PanelServices.h"
#include "panels/UISplite.h"

#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "engine/Entity.h"
#include "engine/SceneManager.h"
#include "items/ItemIcon.h"
#include "items/ItemInfo.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "net/NetMgr.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "ui/RegexValidator.h"
#include "ui/UIConstants.h"
#include "ui/WidgetFactory.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

UIMarket gUIMarket;
UIMarketConfirm gUIMarketConfirm;
UIMarketPresent gUIMarketPresent;
UISingleConfirm gUISingleConfirm;
UIMarketLpb gUIMarketLpb;

namespace {

constexpr uint32_t kPurchaseMsg = 0x1b0002;
constexpr uint32_t kGiftListMsg = 0x1b0007;
constexpr uint32_t kClaimMsg = 0x1b0008;
constexpr uint32_t kOfferRecordRequest = 0x1b000a;
// The kinds number their slots differently: try-on, ranking and gift slots count from 0, the grid
// and the confirmation rows from 1. Grid slot 0 is used by UISingleConfirm.
constexpr int32_t kTryOnKind = 25, kGridKind = 26, kRankingKind = 27, kConfirmKind = 28, kGiftKind = 29;
constexpr int32_t kTryOnSlots = 10;
constexpr const char* kTabPrefix = "Market/Center/TAB";
constexpr const char* kSubTabPrefix = "Market/Center/STAB";
constexpr const char* kPagePrefix = "Market/Center/page";
constexpr const char* kCellPrefix = "Market/Item";
// This is also the full name of cell 0; GiftWindow appends the number for later cells, so cell 12
// is "Market/lpb/Item012".
constexpr const char* kGiftCellPrefix = "Market/lpb/Item0";
constexpr const char* kSnapWindow = "Market/Left/RENWU/snap";
constexpr const char* kSnapTexture = "RenWuImg4Market";
constexpr const char* kSnapImage = "set:RenWuImg4Market image:RenWuImg4Market";
constexpr const char* kRightWeapon = "TryRightWeapon";
constexpr const char* kLeftWeapon = "TryLeftWeapon";
constexpr float kTurnDegreesPerSecond = 90.0f;

// Pass report as false where a missing window is an expected case, to keep it out of the log.
CEGUI::Window* Find(const std::string& name, bool report = true) {
    CEGUI::Window* window = ui::FindWindow(name.c_str());
    if (!window && report) DebugPrint("warning: item mall: window %s missing (pWnd)\n", name.c_str());
    return window;
}

void SetText(const std::string& name, const std::string& utf8) {
    if (CEGUI::Window* window = Find(name)) window->setText(ui::Utf8String(utf8.c_str()));
}

void SetVisible(const std::string& name, bool visible) {
    if (CEGUI::Window* window = Find(name)) window->setVisible(visible);
}

// A null window or one that is not a toggle button is passed over without a warning.
void SetSelected(CEGUI::Window* window, bool selected) {
    if (auto* box = dynamic_cast<CEGUI::ToggleButton*>(window)) box->setSelected(selected);
}

// BuildTabs comes here again for the same windows at every rebuild, hence the subscription that is
// made if absent; a plain one would run the handler several times per click.
void OnClick(CEGUI::Window* window, const CEGUI::String& event, std::function<bool(const CEGUI::EventArgs&)> handler) {
    if (window) ui::SubscribeEventIfAbsent(window, event, CEGUI::Event::Subscriber(handler));
}

void OnClick(const std::string& name, std::function<void()> handler,
             const CEGUI::String& event = CEGUI::PushButton::EventClicked) {
    OnClick(Find(name), event, [handler](const CEGUI::EventArgs&) {
        handler();
        return true;
    });
}

// The number after the prefix in the clicked window's name; -1 when the name does not start with it.
int32_t NumberAfter(const CEGUI::EventArgs& args, const char* prefix) {
    // Reading stops at the first character that is no digit, so "Market/Item3/buy" with the prefix
    // "Market/Item" gives 3. A name that ends with the prefix gives 0. The args must come from a
    // window event, because the cast is unchecked.
    const auto* window = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    if (!window) return -1;
    const std::string name = window->getName().c_str();
    const size_t length = std::strlen(prefix);
    if (name.compare(0, length, prefix) != 0) return -1;
    return std::atoi(name.c_str() + length);
}

// An empty slot is normal and passes silently; a slot that was not registered is logged.
void DestroySlot(int32_t kind, int32_t index) {
    if (!gItemSlotManager.GetSlot(kind, index)) {
        DebugPrint("warning: item mall: slot (%d, %d) missing (pSlot)\n", int(kind), int(index));
        return;
    }
    if (Item* item = gItemSlotManager.GetItem(kind, index)) ItemManager::DestroyItem(item);
}

// The item goes into the slot with the standard icon style; false (the item freed) without the slot or an icon.
bool PutInSlot(Item* item, int32_t kind, int32_t index) {
    // Ownership passes to this function whatever the outcome. The item may be freed on return, so
    // callers read its name before the call.
    if (!gItemSlotManager.GetSlot(kind, index)) {
        DebugPrint("warning: item mall: slot (%d, %d) missing (pSlot)\n", int(kind), int(index));
        delete item;
        return false;
    }
    ItemIconStyle style;
    if (ItemManager::AddItem(item, style, ItemSlotPos{kind, index})) return true;
    DebugPrint("warning: item mall: no icon for item %d in slot (%d, %d) (pItemIcon)\n", int(item->GetId()), int(kind),
               int(index));
    ItemManager::DestroyItem(item);
    return false;
}

std::shared_ptr<CPlayer> Me() {
    if (!pObjectMgr) return nullptr;
    return std::dynamic_pointer_cast<CPlayer>(pObjectMgr->GetMeRecord());
}

// Builds a temporary item just to ask for its equip position.
int32_t EquipPosOf(int32_t itemId) {
    ItemWeapon weapon(itemId);
    return weapon.GetEquipPos();
}

bool MeshExists(const std::string& file) {
    return !file.empty() && Ogre::ResourceGroupManager::getSingletonPtr() &&
           (Ogre::MeshManager::getSingleton().resourceExists(file) ||
            Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(file));
}

// Release is asked of a window that is modal now, so releasing twice, as
// UIMarketConfirm::OnCancelClicked can do through Hide, changes nothing.
void SetModal(CEGUI::Window* root, bool modal) {
    if (!root) return;
    if (modal)
        root->setModalState(true);
    else if (root->getModalState())
        root->setModalState(false);
}

// Reads at most size bytes, so a field filled to its end is not overrun. A failed conversion gives
// an empty string.
std::string CodePageField(const char* field, size_t size) {
    const std::string bytes(field, strnlen(field, size));
    const char* converted = CodePageToUtf8(bytes.c_str(), -1, nullptr);
    return converted ? converted : "";
}

} // namespace

// Maps equip positions 8 to 16 to a model part and a try-on slot. Position 9 takes entry 1, which
// is part 3 and slot 8; position 15 takes entry 7, part -1 and slot 6. Part -1 marks a weapon,
// which hangs on a bone instead of replacing a body part. Outside the range the outputs stay
// untouched.
bool MarketTryOnPlace(int32_t equipPos, int32_t& modelPart, int32_t& tryOnSlot) {
    struct Place {
        int32_t part, slot;
    };
    // Indexed by equipPos - 8, so the order of the entries matters and the range check must match
    // their number.
    static constexpr Place kPlaces[] = {{2, 0}, {3, 8}, {4, 1}, {5, 2}, {8, 3}, {6, 4}, {7, 5}, {-1, 6}, {-1, 7}};
    if (equipPos < 8 || equipPos > 16) return false;
    modelPart = kPlaces[equipPos - 8].part;
    tryOnSlot = kPlaces[equipPos - 8].slot;
    return true;
}

// ---- the mall panel

bool UIMarket::OnCreate() {
    // The figure turns while the button is held. Leaving the button's area stops it too, since a
    // release elsewhere would not reach this button and the turning would go on.
    for (int left = 0; left < 2; ++left) {
        CEGUI::Window* button = Find(left ? "Market/Rotate/left" : "Market/Rotate/right");
        OnClick(button, CEGUI::Window::EventMouseButtonDown, [this, left](const CEGUI::EventArgs&) {
            SetRotating(true, left != 0);
            return true;
        });
        OnClick(button, CEGUI::Window::EventMouseButtonUp, [this](const CEGUI::EventArgs&) {
            m_bRotating = false;
            return true;
        });
        OnClick(button, CEGUI::Window::EventMouseLeavesArea, [this](const CEGUI::EventArgs&) {
            m_bRotating = false;
            return true;
        });
    }
    OnClick("Market/Left/qbgm", [] { gUIMarketConfirm.Show(); });
    OnClick("Market/Left/qbqx", [this] {
        EmptyBasket();
        ClearTryOn();
        ClearItemSlots();
    });
    OnClick("Market/btn_li", [this] { OnBtnLiClicked(); });
    // The window names count pages from 1, while ShowPage counts from 0.
    for (int32_t n = 1; n <= kPages; ++n)
        OnClick(Find(kPagePrefix + std::to_string(n)), CEGUI::Window::EventMouseClick,
                [this](const CEGUI::EventArgs& args) { return OnPageClicked(args); });
    for (int32_t n = 1; n <= kMarketPageSize; ++n) {
        const std::string cell = kCellPrefix + std::to_string(n);
        OnClick(Find(cell + "/buy"), CEGUI::PushButton::EventClicked,
                [this](const CEGUI::EventArgs& args) { return OnCellButtonClicked(args, false); });
        OnClick(Find(cell + "/present"), CEGUI::PushButton::EventClicked,
                [this](const CEGUI::EventArgs& args) { return OnCellButtonClicked(args, true); });
    }
    // The order matters: the tabs are built from the categories, and SelectSubTab finds its
    // category through the current tab that SelectTab sets.
    LoadCategories();
    BuildTabs();
    SelectTab(0);
    BuildSubTabs(TabCategory(0));
    SelectSubTab(0);
    return true;
}

// Returns to the first tab and page at every opening. The catalogue is read again just when no
// categories were loaded, which gives a failed read in OnCreate another try.
void UIMarket::OnShow() {
    if (m_mapCategories.empty()) LoadCategories();
    RenderPreview();
    BuildTabs();
    SelectTab(0);
    BuildSubTabs(TabCategory(0));
    SelectSubTab(0);
    ShowPage(0);
    ClearItemSlots();
}

// The rotation flag is dropped here because no button release may arrive once the panel is hidden.
void UIMarket::OnHide() {
    m_bRotating = false;
    ReleasePreview();
}

// The categories are kept, so the next OnShow does not read them again.
void UIMarket::OnReset() {
    m_nVersion = 0;
    m_nCurrency = {};
    m_vecRanking.clear();
    m_bRotating = false;
}

void UIMarket::Update(float elapsed) {
    if (!m_bRotating || !IsVisible()) return;
    const float degrees = (m_bTurnLeft ? -kTurnDegreesPerSecond : kTurnDegreesPerSecond) * elapsed;
    m_fPreviewYaw += degrees;
    if (SDK::IEntity* model = PreviewModel()) model->Yaw(degrees);
}

// Any value of which other than 0 means the second currency. The amount is stored even without the
// window; UISingleConfirm later takes its balance from the text of "Market/jyb_edit".
void UIMarket::SetCurrency(int32_t which, int32_t amount) {
    m_nCurrency[which ? 1 : 0] = amount;
    if (CEGUI::Window* edit = ui::FindWindow(which ? "Market/yyb_edit" : "Market/jyb_edit"))
        edit->setText(std::to_string(amount));
    DebugPrint("market currency %d: %d\n", which ? 2 : 1, int(amount));
}

void UIMarket::LoadCategories() {
    if (!LoadMarketCategories(m_mapCategories))
        DebugPrint("warning: item mall: no categories (the catalogue cannot be read)\n");
}

// Tab i gets the i-th top category in id order. TabCategory counts the same way, so the two must
// change together. All tabs are hidden first, so a shorter catalogue leaves no old tab visible.
void UIMarket::BuildTabs() {
    for (int32_t i = 0; i < kTabs; ++i)
        SetVisible(kTabPrefix + std::to_string(i), false);
    int32_t i = 0;
    for (const auto& [id, category] : m_mapCategories) {
        if (category.parentId != 0) continue;
        if (i >= kTabs) break;
        if (CEGUI::Window* tab = Find(kTabPrefix + std::to_string(i))) {
            tab->setText(ui::Utf8String(category.name.c_str()));
            tab->show();
            OnClick(tab, CEGUI::Window::EventMouseClick,
                    [this](const CEGUI::EventArgs& args) { return OnTabClicked(args); });
        }
        // Counted even when the window is missing, which keeps the numbers in step with
        // TabCategory.
        ++i;
    }
}

// Works like BuildTabs for the children of one category, and SubTabCategory must count alike. A
// negative id leaves the sub tabs hidden, and a category that names itself as parent is not listed
// under itself.
void UIMarket::BuildSubTabs(int32_t categoryId) {
    for (int32_t i = 0; i < kSubTabs; ++i)
        SetVisible(kSubTabPrefix + std::to_string(i), false);
    if (categoryId < 0) return;
    int32_t i = 0;
    for (const auto& [id, category] : m_mapCategories) {
        if (category.parentId != categoryId || id == categoryId) continue;
        if (i >= kSubTabs) break;
        if (CEGUI::Window* tab = Find(kSubTabPrefix + std::to_string(i))) {
            tab->setText(ui::Utf8String(category.name.c_str()));
            tab->show();
            OnClick(tab, CEGUI::Window::EventMouseClick,
                    [this](const CEGUI::EventArgs& args) { return OnSubTabClicked(args); });
        }
        ++i;
    }
}

// The counter advances on top categories alone, because && skips i++ for the others. With ids 1
// and 5 at the top and 2 under 1, tab 1 gives 5. Returns -1 when there is no such tab.
int32_t UIMarket::TabCategory(int32_t tab) const {
    if (tab < 0 || tab >= kTabs) return -1;
    int32_t i = 0;
    for (const auto& [id, category] : m_mapCategories)
        if (category.parentId == 0 && i++ == tab) return id;
    return -1;
}

// Depends on m_nCurrentTab: without a current tab the result is -1 for every sub tab.
int32_t UIMarket::SubTabCategory(int32_t subTab) const {
    const int32_t parent = TabCategory(m_nCurrentTab);
    if (parent < 0 || subTab < 0 || subTab >= kSubTabs) return -1;
    int32_t i = 0;
    for (const auto& [id, category] : m_mapCategories)
        if (category.parentId == parent && id != parent && i++ == subTab) return id;
    return -1;
}

void UIMarket::SelectTab(int32_t tab) {
    for (int32_t i = 0; i < kTabs; ++i)
        SetSelected(Find(kTabPrefix + std::to_string(i)), false);
    if (TabCategory(tab) < 0) {
        // A catalogue without this top category: no tab is current and the grid stays empty.
        DebugPrint("warning: item mall: tab %d has no category (nID != -1)\n", int(tab));
        m_nCurrentTab = -1;
        return;
    }
    m_nCurrentTab = tab;
    SetSelected(Find(kTabPrefix + std::to_string(tab)), true);
}

// Needs the right current tab, so call SelectTab first. After a failure the current sub tab is -1,
// and ShowPage then leaves the grid empty.
void UIMarket::SelectSubTab(int32_t subTab) {
    for (int32_t i = 0; i < kSubTabs; ++i)
        SetSelected(Find(kSubTabPrefix + std::to_string(i)), false);
    if (SubTabCategory(subTab) < 0) {
        DebugPrint("warning: item mall: sub tab %d has no category (nID != -1)\n", int(subTab));
        m_nCurrentSubTab = -1;
        return;
    }
    m_nCurrentSubTab = subTab;
    SetSelected(Find(kSubTabPrefix + std::to_string(subTab)), true);
}

// A name without the prefix gives -1, which runs through the same steps and ends with no tab, no
// sub tabs and an empty grid.
bool UIMarket::OnTabClicked(const CEGUI::EventArgs& args) {
    const int32_t tab = NumberAfter(args, kTabPrefix);
    SelectTab(tab);
    BuildSubTabs(TabCategory(tab));
    SelectSubTab(0);
    ShowPage(0);
    return true;
}

bool UIMarket::OnSubTabClicked(const CEGUI::EventArgs& args) {
    SelectSubTab(NumberAfter(args, kSubTabPrefix));
    ShowPage(0);
    return true;
}

bool UIMarket::OnPageClicked(const CEGUI::EventArgs& args) {
    const int32_t n = NumberAfter(args, kPagePrefix);
    if (n >= 1 && n <= kPages) ShowPage(n - 1);
    return true;
}

// The grid is cleared before the sub tab is checked, so a missing category shows an empty page and
// not the offers of the previous one. An invalid page number changes nothing.
void UIMarket::ShowPage(int32_t page) {
    if (page < 0 || page >= kPages) return;
    m_nCurrentPage = page;
    ClearGrid();
    for (int32_t n = 0; n < kPages; ++n)
        SetSelected(Find(kPagePrefix + std::to_string(n + 1)), n == page);
    const int32_t sub = SubTabCategory(m_nCurrentSubTab);
    if (sub < 0) return;
    ReadMarketPage(sub, page, [this](const MarketOfferRecord& record, int32_t cell) { FillCell(record, cell); });
}

// Cells count from 1. ClearGrid has hidden the cell's texts and buttons, so this shows again what
// the offer needs; the discount appears just when it has a text, and the gift button stays hidden
// for money type 0.
void UIMarket::FillCell(const MarketOfferRecord& record, int32_t cell) {
    if (cell < 1 || cell > kMarketPageSize) return;
    const std::string name = kCellPrefix + std::to_string(cell);
    auto* item = new ItemMarket(record.nId);
    // With the record on the item, TryOnItem can skip reading the catalogue, which it does when
    // the record's id is 0.
    item->SetRecord(record);
    DestroySlot(kGridKind, cell);
    const std::string itemName = item->GetItemName();
    PutInSlot(item, kGridKind, cell);
    SetText(name + "/name", itemName);
    SetVisible(name + "/name", true);
    const std::string discount = MarketDiscountText(record);
    SetVisible(name + "/discount", !discount.empty());
    SetText(name + "/discount/text", discount);
    SetText(name + "/price", MarketPriceLabel(record));
    SetVisible(name + "/price", true);
    SetVisible(name + "/present", record.cMoneyType != 0);
    SetVisible(name + "/buy", true);
}

void UIMarket::ClearGrid() {
    for (int32_t n = 1; n <= kMarketPageSize; ++n) {
        const std::string name = kCellPrefix + std::to_string(n);
        if (CEGUI::Window* cell = Find(name)) {
            cell->setID(0);
            // Child 0 is left as it is; the loop hides the children after it.
            for (size_t i = 1; i < cell->getChildCount(); ++i)
                cell->getChildAtIdx(i)->hide();
        }
        SetVisible("Market/pic/Item" + std::to_string(n), true);
        DestroySlot(kGridKind, n);
    }
}

void UIMarket::ClearItemSlots() {
    for (int32_t index = 0; index < kTryOnSlots; ++index)
        DestroySlot(kTryOnKind, index);
}

// Keeps at most kRankingRows ids, and a negative count acts as 0. Every row is cleared before
// filling, so a shorter list leaves no names or icons from the last one.
void UIMarket::FillRanking(const int32_t* ids, int32_t count) {
    m_vecRanking.assign(ids, ids + std::clamp(count, 0, kRankingRows));
    for (int32_t i = 0; i < kRankingRows; ++i) {
        SetText("Market/paiming/" + std::to_string(i) + "/", "");
        DestroySlot(kRankingKind, i);
    }
    for (size_t j = 0; j < m_vecRanking.size(); ++j) {
        auto* item = new ItemMarket(m_vecRanking[j]);
        const std::string name = item->GetItemName();
        PutInSlot(item, kRankingKind, int32_t(j));
        SetText("Market/paiming/" + std::to_string(j) + "/", name);
    }
    DebugPrint("market ranking: %d offers\n", int(m_vecRanking.size()));
    if (count > kRankingRows) DebugPrint("item mall: %d best-sellers, ten shown\n", int(count));
}

// ---- buying, giving, trying on

void UIMarket::EmptyBasket() {
    gUIMarketConfirm.Basket().clear();
}

bool UIMarket::OnCellButtonClicked(const CEGUI::EventArgs& args, bool present) {
    StartPurchase(NumberAfter(args, kCellPrefix), present);
    return true;
}

// Packs the cell into the low byte and the gift flag into bit 8 of the callback's context: cell 5
// as a gift travels as 0x105 and is split again in the callback. Cell numbers must therefore stay
// below 256. No purchase data is stored until the count is confirmed.
void UIMarket::StartPurchase(int32_t cell, bool present) {
    if (cell < 1 || cell > kMarketPageSize) return;
    gUISplite.SetCountCallback(
        [](int32_t count, uint32_t context) {
            gUIMarket.OnCountChosen(count, (context & 0x100) != 0, int32_t(context & 0xff));
        },
        uint32_t(cell) | (present ? 0x100u : 0u));
    gUISplite.ShowWithOne();
}

// The cell's item is looked up now, after the count dialog, so a cell emptied meanwhile ends the
// purchase here.
void UIMarket::OnCountChosen(int32_t count, bool present, int32_t cell) {
    Item* item = gItemSlotManager.GetItem(kGridKind, cell);
    if (!item || count < 1) return;
    const int32_t offer = item->GetId();
    // A direct purchase replaces whatever was tried on, so the basket holds this one offer. The
    // basket must be filled before either dialog opens, since the confirmation builds its rows
    // from it in OnShow.
    EmptyBasket();
    ClearTryOn();
    ClearItemSlots();
    gUIMarketConfirm.Basket().push_back({offer, count});
    if (present)
        gUIMarketPresent.Show();
    else
        gUIMarketConfirm.Show();
}

// Checks the first piece of the pack for being equipment and for the player's sex and phyle; a
// refusal leaves the basket and the figure unchanged. An accepted offer joins the basket with
// count 1, so pieces tried on together can be bought together.
void UIMarket::TryOnItem(ItemMarket* item) {
    if (!item) return;
    MarketOfferRecord record = item->GetRecord();
    if (record.nId == 0) ReadMarketItem(item->GetId(), record);
    if (record.cPackNum < 1) return;
    const int32_t first = record.wPackItem[0];
    if (!IsEquipmentById(first)) return;
    ItemWeapon piece(first);
    const ItemInfo* info = piece.GetItemInfo();
    std::shared_ptr<CPlayer> me = Me();
    if (!info || !me) return;
    const int32_t sex = me->GetSex();
    // The item's sex is one higher than the player's: 1 fits a player value of 0, 2 fits 1, and 0
    // fits both.
    const bool fits = info->sex == 0 || (info->sex == 1 && sex == 0) || (info->sex == 2 && sex == 1);
    if (!fits) {
        gPanelServices.ShowServerTip(3001207);
        return;
    }
    if (info->phyle != 0 && info->phyle != me->GetPhyle()) {
        gPanelServices.ShowServerTip(3001208);
        return;
    }
    MakeRoomInBasket(record);
    gUIMarketConfirm.Basket().push_back({record.nId, 1});
    DressPreview();
}

// Keeps the basket wearable for TryOnItem: it holds either a single pack or single pieces for
// different equip positions. Call it before the new offer is added.
void UIMarket::MakeRoomInBasket(const MarketOfferRecord& offer) {
    std::vector<MarketBasketEntry>& basket = gUIMarketConfirm.Basket();
    if (!basket.empty()) {
        MarketOfferRecord head{};
        ReadMarketItem(basket.front().offerId, head);
        // Looking at the first entry is enough, because a pack or an offer that is no equipment
        // stands alone in the basket.
        if (head.cPackNum > 1 || (head.cPackNum == 1 && !IsEquipmentById(head.wPackItem[0]))) basket.clear();
    }
    if (offer.cPackNum > 1) {
        basket.clear();
        return;
    }
    if (offer.cPackNum != 1 || !IsEquipmentById(offer.wPackItem[0])) return;
    const int32_t pos = EquipPosOf(offer.wPackItem[0]);
    for (auto entry = basket.begin(); entry != basket.end(); ++entry) {
        MarketOfferRecord held{};
        ReadMarketItem(entry->offerId, held);
        for (int k = 0; k < held.cPackNum; ++k) {
            if (EquipPosOf(held.wPackItem[k]) == pos) {
                // Erasing invalidates the iterator, so the function returns at once. One removal
                // suffices, as no two single pieces in the basket share a position.
                basket.erase(entry);
                return;
            }
        }
    }
}

// Rebuilds the figure from the whole basket instead of adding the newest piece, so a piece that
// MakeRoomInBasket removed also disappears from the figure.
void UIMarket::DressPreview() {
    ClearItemSlots();
    ClearTryOn();
    // Fetched after ClearTryOn, which releases the old snapshot and renders a new one; a pointer
    // taken earlier would refer to the released model.
    SDK::IEntity* model = PreviewModel();
    std::shared_ptr<CPlayer> me = Me();
    const int32_t sex = me ? me->GetSex() : 0;
    for (const MarketBasketEntry& entry : gUIMarketConfirm.Basket()) {
        MarketOfferRecord record{};
        ReadMarketItem(entry.offerId, record);
        for (int k = 0; k < record.cPackNum; ++k) {
            const int32_t id = record.wPackItem[k];
            auto* piece = new ItemWeapon(id);
            int32_t part = 0, slot = 0;
            if (!MarketTryOnPlace(piece->GetEquipPos(), part, slot)) {
                DebugPrint("item mall: item %d (position %d) has no place on the preview\n", int(id),
                           int(piece->GetEquipPos()));
                // A piece without a place never reaches PutInSlot, so it is freed here.
                delete piece;
                continue;
            }
            std::string mesh;
            // Body parts have a mesh per sex, weapons one mesh for both.
            if (part >= 0)
                piece->GetMeshName(mesh, sex);
            else
                piece->GetMeshNameNoSex(mesh);
            if (model) {
                if (part >= 0)
                    PutMeshOnPart(model, part, mesh);
                else
                    PutWeapon(model, piece->GetEquipPos(), mesh);
            }
            // When two pieces of a pack map to the same slot, the later one takes it.
            DestroySlot(kTryOnKind, slot);
            PutInSlot(piece, kTryOnKind, slot);
        }
    }
}

void UIMarket::PutMeshOnPart(SDK::IEntity* model, int32_t part, const std::string& mesh) {
    // The catalogue names the meshes: one the resources lack is left off rather than loaded.
    if (!MeshExists(mesh)) {
        DebugPrint("item mall: try-on mesh %s missing; part %d kept\n", mesh.c_str(), int(part));
        return;
    }
    // The old part is removed after the mesh check, so a missing mesh does not leave a gap in the
    // figure.
    model->RemovePart(part);
    model->SetPart(part, mesh.c_str(), false, false);
    model->SetAnimationTime(0);
    model->PlayAnimation("10011", true, false);
}

// Position 15 goes to the right hand and any other to the left. The weapon is an entity of its
// own, found by a fixed name and bound to a bone of the model.
void UIMarket::PutWeapon(SDK::IEntity* model, int32_t equipPos, const std::string& mesh) {
    SDK::ISceneManager* scene = SDK::ISceneManager::GetInstance();
    if (!scene || !pUtl) {
        DebugPrint("warning: item mall: no scene or weapon bones for the try-on weapon (pUtl)\n");
        return;
    }
    if (!MeshExists(mesh)) {
        DebugPrint("item mall: try-on weapon mesh %s missing\n", mesh.c_str());
        return;
    }
    const char* name = equipPos == 15 ? kRightWeapon : kLeftWeapon;
    // Both hands are emptied before one weapon is bound, so the figure holds the weapon that was
    // put on last.
    for (const char* other : {kRightWeapon, kLeftWeapon})
        if (SDK::IEntity* weapon = scene->GetEntity(other)) model->DetachPartFromBone(0, weapon);
    SDK::IEntity* weapon = scene->GetEntity(name);
    if (!weapon) weapon = scene->CreateEntity(name);
    if (!weapon) return;
    // The named entity is used again for later weapons, so the mesh of the one before has to go
    // first.
    weapon->RemovePart(0);
    weapon->SetPart(0, mesh.c_str(), false, false);
    int32_t right = 0, left = 0;
    std::shared_ptr<CPlayer> me = Me();
    // Without a player record the bones are asked for phyle 0.
    pUtl->GetPhyleWeaponBind(me ? me->GetPhyle() : 0, right, left);
    pUtl->BindWeapon(model, equipPos == 15 ? right : left, weapon);
}

// Null until a snapshot has been rendered, so callers check the result.
SDK::IEntity* UIMarket::PreviewModel() const {
    return m_snap.OutCE ? m_snap.OutCE->Body : nullptr;
}

// The new figure starts unturned, and the stored angle goes back to 0 with it.
void UIMarket::RenderPreview() {
    gPanelServices.RenderRoleSnapshot(m_snap, kSnapWindow, kSnapTexture, kSnapImage);
    m_fPreviewYaw = 0.0f;
}

// Weapons are detached and their entities removed while the model still exists; releasing the
// snapshot first would leave the model pointer used here invalid.
void UIMarket::ReleasePreview() {
    SDK::ISceneManager* scene = SDK::ISceneManager::GetInstance();
    if (!scene) return;
    SDK::IEntity* model = PreviewModel();
    for (const char* name : {kRightWeapon, kLeftWeapon}) {
        if (SDK::IEntity* weapon = scene->GetEntity(name)) {
            if (model) model->DetachPartFromBone(0, weapon);
            scene->RemoveEntity(name);
        }
    }
    scene->ReleaseSnap(&m_snap);
}

// Undresses the figure by rendering it afresh. On a hidden panel it does nothing: OnHide has
// released the snapshot and OnShow renders a new one.
void UIMarket::ClearTryOn() {
    if (!IsVisible()) return;
    ReleasePreview();
    RenderPreview();
}

void UIMarket::OnBtnLiClicked() {
    if (pNet) pNet->SendMsg(kGiftListMsg, 0, nullptr, 0);
}

// ---- one purchase at a time

bool SendMarketPurchase(int32_t recipient, const std::vector<MarketBasketEntry>& entries) {
    if (!pNet) return false;
    if (pNet->IsMsgLocked(kPurchaseMsg)) {
        DebugPrint("item mall: a purchase is still unanswered; not sent again\n");
        return false;
    }
    std::vector<int32_t> payload{recipient};
    for (const MarketBasketEntry& entry : entries) {
        payload.push_back(entry.offerId);
        payload.push_back(entry.count);
    }
    pNet->SendMsg(kPurchaseMsg, int32_t(entries.size()), payload.data(), int32_t(payload.size() * 4));
    pNet->LockMsg(kPurchaseMsg, 3, 1);
    return true;
}

void OnMarketPurchaseReply(int32_t result) {
    // Unlocked for a failure too, or the next purchase would be held back as unanswered.
    if (pNet) pNet->UnlockMsg(kPurchaseMsg);
    gUIMarketPresent.SetRecipient(0);
    // A refused purchase leaves the dialogs open; hiding the confirmation would also empty the
    // basket.
    if (result != 0) return;
    gUIMarketConfirm.Hide();
    gUIMarket.ClearTryOn();
    gUIMarket.ClearItemSlots();
    gUISingleConfirm.Hide();
}

// ---- the confirmation

bool UIMarketConfirm::OnCreate() {
    OnClick("Market/confirm/OK", [this] { OnOkClicked(); });
    OnClick("Market/confirm/cancle", [this] { OnCancelClicked(); });
    return true;
}

// Builds the rows from the basket as it is now, so the basket must be filled before Show.
void UIMarketConfirm::OnShow() {
    ClearRows();
    SetModal(m_pRoot, true);
    if (auto* pane = dynamic_cast<CEGUI::ScrollablePane*>(Find("Market/confirm/scrollpane/")))
        pane->setVerticalScrollPosition(0.0f);
    FillRows();
}

// The basket is emptied here, so closing the dialog in whatever way drops the purchase. The pieces
// tried on were in that basket, which is why the figure and its slots are cleared as well. The
// recipient is not touched here.
void UIMarketConfirm::OnHide() {
    m_vecBasket.clear();
    ClearRows();
    gUIMarket.ClearTryOn();
    gUIMarket.ClearItemSlots();
    SetModal(m_pRoot, false);
}

void UIMarketConfirm::ClearRows() {
    for (int32_t d = 1; d <= kRows; ++d) {
        const std::string row = "Market/buy/Item" + std::to_string(d);
        for (const char* child : {"/name", "/price", "/discount"})
            SetVisible(row + child, false);
        DestroySlot(kConfirmKind, d);
    }
    m_nShownRows = 0;
}

// Shows one row per piece of a pack, while the price counts once per offer. Packs of 3 and 1
// pieces fill rows 1 to 4; an offer at price 50 bought twice adds 100 to the total, however many
// pieces it has.
int32_t UIMarketConfirm::FillRows() {
    int32_t d = 1;
    int32_t total = 0;
    for (const MarketBasketEntry& entry : m_vecBasket) {
        MarketOfferRecord record{};
        ReadMarketItem(entry.offerId, record);
        const std::string discount = MarketDiscountText(record);
        for (int k = 0; k < record.cPackNum; ++k, ++d) {
            // Pieces beyond the last row are still counted for the log line below, and their
            // offers still add to the total.
            if (d > kRows) continue;
            const std::string row = "Market/buy/Item" + std::to_string(d);
            auto* piece = new ItemWeapon(record.wPackItem[k]);
            CEGUI::String name;
            piece->GetName(name);
            PutInSlot(piece, kConfirmKind, d);
            if (CEGUI::Window* window = Find(row + "/name")) {
                window->setText(name);
                window->show();
            }
            // Despite the window's name this is the number of pieces received: 5 in the pack,
            // bought 3 times, shows 15.
            SetText(row + "/price",
                    GetErrorTextUtf8(3000013) + ":" + std::to_string(int32_t(record.cPackCount[k]) * entry.count));
            SetVisible(row + "/price", true);
            SetVisible(row + "/discount", !discount.empty());
            SetText(row + "/discount/text", discount);
            m_nShownRows = d;
        }
        total += int32_t(record.sRealPrice) * entry.count;
    }
    if (d - 1 > kRows) DebugPrint("item mall: %d basket rows, ten shown\n", int(d - 1));
    m_nTotal = total;
    SetText("Market/confirm/text", GetErrorTextUtf8(3001206) + std::to_string(total));
    return total;
}

// The dialog stays open until the reply arrives. A second click before that sends nothing, because
// the message is locked.
bool UIMarketConfirm::OnOkClicked() {
    SendMarketPurchase(gUIMarketPresent.GetRecipient(), m_vecBasket);
    return true;
}

bool UIMarketConfirm::OnCancelClicked() {
    Hide();
    SetModal(m_pRoot, false);
    // Hiding leaves the recipient set, so it is cleared here; otherwise the next purchase for the
    // player would go to that friend.
    gUIMarketPresent.SetRecipient(0);
    return true;
}

// ---- the gift's recipient

bool UIMarketPresent::OnCreate() {
    OnClick("marmetPresent/OK", [this] { OnOkClicked(); });
    OnClick("marmetPresent/cancle", [this] { OnCancelClicked(); });
    return true;
}

// Starts without a recipient, so an earlier choice cannot carry over. The friend's id is stored as
// the entry's ID, where OnOkClicked reads it.
void UIMarketPresent::OnShow() {
    m_nRecipient = 0;
    SetModal(m_pRoot, true);
    if (m_pRoot) m_pRoot->moveToFront();
    auto* box = dynamic_cast<CEGUI::Combobox*>(Find("marmetPresent/combox"));
    if (!box || !pGameCtrl) return;
    box->resetList();
    for (const FriendRecord& record : pGameCtrl->m_vecFriends) {
        // The name field need not end in a NUL.
        const std::string name = CodePageField(record.szName, sizeof record.szName);
        auto* entry = new CEGUI::ListboxTextItem(ui::Utf8String(name.c_str()), CEGUI::uint(record.nId));
        entry->setSelectionBrushImage("GameUI2/InputBack");
        box->addItem(entry);
    }
}

// Leaves the recipient and the basket alone, because the confirmation opened by OnOkClicked still
// needs both.
void UIMarketPresent::OnHide() {
    SetModal(m_pRoot, false);
    if (auto* box = dynamic_cast<CEGUI::Combobox*>(Find("marmetPresent/combox"))) {
        box->resetList();
        box->setText("");
    }
}

bool UIMarketPresent::OnOkClicked() {
    auto* box = dynamic_cast<CEGUI::Combobox*>(Find("marmetPresent/combox"));
    CEGUI::ListboxItem* chosen = box ? box->getSelectedItem() : nullptr;
    // Without a choice the dialog stays open and nothing is passed on.
    if (!chosen) {
        gPanelServices.ShowServerTip(3001205);
        return true;
    }
    m_nRecipient = int32_t(chosen->getID());
    gUIMarketConfirm.Show();
    Hide();
    return true;
}

bool UIMarketPresent::OnCancelClicked() {
    Hide();
    // This dialog's OnHide does not empty the basket, so a cancelled gift has to do it here.
    gUIMarketConfirm.Basket().clear();
    return true;
}

// ---- the count dialog

bool UISingleConfirm::OnCreate() {
    CEGUI::Window* number = Find("SingleConfirm/numedit");
    // At most two digits can be entered. An empty box is allowed and counts as 0 in NumberInEdit.
    ui::SetValidationString(number, "[0-9]{0,2}");
    OnClick(number, CEGUI::Window::EventTextChanged, [this](const CEGUI::EventArgs&) {
        UpdateTip();
        return true;
    });
    OnClick("SingleConfirm/rightBtn", [this] { Increase(); });
    OnClick("SingleConfirm/leftBtn", [this] { Decrease(); });
    OnClick("SingleConfirm/OK", [this] { OnOkClicked(); });
    OnClick("SingleConfirm/NO", [this] { Hide(); });
    return true;
}

// Counts below 1 become 1. A maximum of 0 means no limit beyond the 99 that the box can hold.
void UISingleConfirm::SetItem(int32_t offerId, int32_t count) {
    m_nOfferId = offerId;
    m_nCount = count < 1 ? 1 : count;
    m_nMaximum = 0;
}

// Call SetItem first, as the request carries its offer id. The dialog opens when the record
// arrives in OnOfferRecord.
void UISingleConfirm::RequestItem() {
    if (pNet) pNet->SendMsg(kOfferRecordRequest, m_nOfferId, nullptr, 0);
}

void UISingleConfirm::OnOfferRecord(const MarketOfferRecord& record) {
    // Stored before Show, because OnShow works out the tip from the record's price.
    m_record = record;
    DebugPrint("single confirm: offer %d\n", int(record.nId));
    Show();
}

void UISingleConfirm::OnShow() {
    SetNumberInEdit(m_nCount);
    UpdateTip();
    // The balance is copied from the mall panel's own window; without that window the old text
    // stays, and no warning is logged.
    if (CEGUI::Window* gold = Find("Market/jyb_edit", false)) SetText("SingleConfirm/myGold", gold->getText().c_str());
    SetModal(m_pRoot, true);
    // Slot 0 lies outside the cells 1 to kMarketPageSize, so turning a page in the mall does not
    // remove this icon.
    DestroySlot(kGridKind, 0);
    PutInSlot(new ItemMarket(m_nOfferId), kGridKind, 0);
}

void UISingleConfirm::OnHide() {
    SetModal(m_pRoot, false);
    DestroySlot(kGridKind, 0);
    // The callback is cleared before it is called, so it runs once even if it opens or hides this
    // dialog again, and one that it sets anew is kept.
    if (void (*onClose)() = m_pfnOnClose) {
        m_pfnOnClose = nullptr;
        onClose();
    }
}

int32_t UISingleConfirm::NumberInEdit() const {
    CEGUI::Window* number = Find("SingleConfirm/numedit");
    return number ? std::atoi(number->getText().c_str()) : 0;
}

void UISingleConfirm::SetNumberInEdit(int32_t n) {
    if (CEGUI::Window* number = Find("SingleConfirm/numedit")) number->setText(std::to_string(n));
}

// The offer's maximum applies first, then 99: at 5 with a maximum of 5 it stays 5, and at 99
// without a maximum, 100 goes back to 99.
bool UISingleConfirm::Increase() {
    int32_t n = NumberInEdit() + 1;
    if (m_nMaximum != 0 && n >= m_nMaximum) n = m_nMaximum;
    SetNumberInEdit(n >= 100 ? 99 : n);
    UpdateTip();
    return true;
}

// Stops at 0, a count that OnOkClicked does not send.
bool UISingleConfirm::Decrease() {
    const int32_t n = NumberInEdit() - 1;
    SetNumberInEdit(n < 0 ? 0 : n);
    UpdateTip();
    return true;
}

// The text receives the unit price, the count and their product: price 30 and count 4 give 30, 4
// and 120.
void UISingleConfirm::UpdateTip() {
    const int32_t n = NumberInEdit();
    const int32_t price = m_record.sRealPrice;
    std::string tip = FormatText(GetErrorTextUtf8(3001209), {price, n, n * price});
    if (tip.size() > 255) tip.resize(255);
    SetText("SingleConfirm/tip", tip);
}

// Buys past the basket, with recipient 0. A count of 0 or an empty box keeps the dialog open and
// sends nothing; after a purchase the reply closes it.
bool UISingleConfirm::OnOkClicked() {
    const int32_t n = NumberInEdit();
    if (n < 1) return true;
    SendMarketPurchase(0, {{m_nOfferId, n}});
    return true;
}

// ---- the gifts bar

namespace {

constexpr float kGiftCellStep = 47.0f;

// Cell k's copy of each window: the name of cell 0's window with k appended.
class GiftCellNamer : public ChildNamer {
public:
    explicit GiftCellNamer(int32_t cell) : m_suffix(std::to_string(cell)) {}
    void Reset() override {}
    // Every window in the copy gets the same suffix, so "Market/lpb/nnnn0" in cell 3 becomes
    // "Market/lpb/nnnn03", the name that GiftWindow builds. The two must stay in step.
    CEGUI::String MakeName(const CEGUI::String& sourceName) override { return sourceName + m_suffix.c_str(); }

private:
    std::string m_suffix;
};

std::string GiftWindow(const char* stem, int32_t cell) {
    return cell == 0 ? std::string(stem) : stem + std::to_string(cell);
}

} // namespace

// Formats UTC seconds as month/day/year without leading zeros: 86400 gives 1/2/1970. A time that
// cannot be converted gives an empty string.
std::string MarketGiftDate(int32_t seconds) {
    const time_t stamp = time_t(seconds);
    struct tm date {};
    if (!gmtime_r(&stamp, &date)) return {};
    return std::to_string(date.tm_mon + 1) + "/" + std::to_string(date.tm_mday) + "/" +
           std::to_string(date.tm_year + 1900);
}

// Makes the other cells as copies of the first one in the layout. Cells that already exist are
// skipped, so running it again adds none.
bool UIMarketLpb::OnCreate() {
    CEGUI::Window* first = Find(kGiftCellPrefix);
    if (!first) return true;
    OnClick(first, CEGUI::Window::EventMouseClick,
            [this](const CEGUI::EventArgs& args) { return OnItemClicked(args); });
    const CEGUI::UDim top = first->getYPosition();
    for (int32_t k = 1; k < kCells; ++k) {
        if (Find(GiftWindow(kGiftCellPrefix, k), false)) continue;
        GiftCellNamer namer(k);
        CEGUI::Window* copy = CloneWindow(first, namer);
        if (!copy) continue;
        // Placed by offset from the first cell: cell 2 lies 94 below it.
        copy->setYPosition(CEGUI::UDim(0.0f, top.d_offset + kGiftCellStep * float(k)));
        OnClick(copy, CEGUI::Window::EventMouseClick,
                [this](const CEGUI::EventArgs& args) { return OnItemClicked(args); });
        copy->show();
        for (size_t i = 0; i < copy->getChildCount(); ++i)
            copy->getChildAtIdx(i)->show();
    }
    gItemSlotManager.RegisterMarketLpbSlots();
    return true;
}

void UIMarketLpb::OnShow() {
    for (int32_t k = 0; k < kCells; ++k)
        SetVisible(GiftWindow(kGiftCellPrefix, k), true);
    if (m_pRoot) m_pRoot->moveToFront();
}

// Replaces the whole bar. The caller must supply kRecordSize bytes for every gift counted; null
// records or a negative count show an empty bar, and gifts beyond kCells are left out.
void UIMarketLpb::OnMarketData(const char* records, int32_t count) {
    for (int32_t k = 0; k < kCells; ++k)
        ClearCell(k);
    const int32_t shown = records ? std::clamp(count, 0, kCells) : 0;
    if (count > kCells) DebugPrint("gifts bar: %d gifts, twenty shown\n", int(count));
    for (int32_t i = 0; i < shown; ++i) {
        const char* record = records + size_t(i) * kRecordSize;
        int32_t giftId = 0, offer = 0, number = 0, sent = 0;
        // Reads the gift id at 0, the sender's 20 bytes at 4, the offer at 24, the number at 28
        // and the time at 48. Copying the bytes avoids relying on the buffer's alignment.
        std::memcpy(&giftId, record, 4);
        std::memcpy(&offer, record + 24, 4);
        std::memcpy(&number, record + 28, 4);
        std::memcpy(&sent, record + 48, 4);
        auto* item = new ItemMarket(offer);
        const std::string name = item->GetItemName();
        DestroySlot(kGiftKind, i);
        PutInSlot(item, kGiftKind, i);
        // The sender's field need not end in a NUL.
        SetText(GiftWindow("Market/lpb/mmmm0", i), CodePageField(record + 4, 20));
        SetText(GiftWindow("Market/lpb/nnnn0", i), name);
        SetText(GiftWindow("Market/lpb/xxxx0", i), MarketGiftDate(sent));
        SetText(GiftWindow("Market/lpb/Num0", i), std::to_string(number));
        // The cell window's ID is the one place where the gift id is kept; GetGiftId, ClaimCell
        // and RemoveGift work from it, and 0 marks an empty cell.
        if (CEGUI::Window* cell = Find(GiftWindow(kGiftCellPrefix, i))) cell->setID(CEGUI::uint(giftId));
    }
    DebugPrint("gifts bar: %d gifts\n", int(shown));
    Show();
}

void UIMarketLpb::ClearCell(int32_t cell) {
    if (cell < 0 || cell >= kCells) return;
    if (CEGUI::Window* window = Find(GiftWindow(kGiftCellPrefix, cell))) window->setID(0);
    for (const char* stem : {"Market/lpb/mmmm0", "Market/lpb/nnnn0", "Market/lpb/xxxx0", "Market/lpb/Num0"})
        SetText(GiftWindow(stem, cell), "");
    // Undoes the red that ClaimCell may have set, so the next gift in this cell does not look
    // claimed.
    if (CEGUI::Window* name = Find(GiftWindow("Market/lpb/nnnn0", cell), false))
        name->setProperty("TextColours", ui::kColourWhite);
    DestroySlot(kGiftKind, cell);
}

int32_t UIMarketLpb::GetGiftId(int32_t cell) const {
    if (cell < 0 || cell >= kCells) return 0;
    CEGUI::Window* window = Find(GiftWindow(kGiftCellPrefix, cell), false);
    return window ? int32_t(window->getID()) : 0;
}

int32_t UIMarketLpb::GetFilledCells() const {
    int32_t filled = 0;
    for (int32_t k = 0; k < kCells; ++k)
        filled += GetGiftId(k) != 0;
    return filled;
}

bool UIMarketLpb::OnItemClicked(const CEGUI::EventArgs& args) {
    const auto* window = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    if (!window) return true;
    const std::string name = window->getName().c_str();
    const size_t length = std::strlen(kGiftCellPrefix);
    if (name.compare(0, length, kGiftCellPrefix) != 0) return true;
    // Cell 0 bears the bare prefix as its name, so it is told apart by length: "Market/lpb/Item0"
    // is cell 0 and "Market/lpb/Item012" is cell 12.
    ClaimCell(name.size() == length ? 0 : std::atoi(name.c_str() + length), true);
    return true;
}

// Sends the claim and leaves the gift in its cell; RemoveGift takes it out by id. An empty cell
// sends nothing.
void UIMarketLpb::ClaimCell(int32_t cell, bool markRed) {
    const int32_t giftId = GetGiftId(cell);
    if (giftId == 0) return;
    if (markRed)
        if (CEGUI::Window* name = Find(GiftWindow("Market/lpb/nnnn0", cell)))
            name->setProperty("TextColours", "tl:FFFF0000 tr:FFFF0000 bl:FFFF0000 br:FFFF0000");
    if (pNet) pNet->SendMsg(kClaimMsg, giftId, nullptr, 0);
}

void UIMarketLpb::RemoveGift(int32_t giftId) {
    // Empty cells have the id 0, so without this check the search would match the first of them.
    if (giftId == 0) return;
    for (int32_t k = 0; k < kCells; ++k) {
        if (GetGiftId(k) == giftId) {
            // The gifts below do not move up; the cell stays empty until the next OnMarketData.
            ClearCell(k);
            return;
        }
    }
}
