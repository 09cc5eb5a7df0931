// The item-mall panels: the mall itself (UIMarket, "Market": categories, pages, best-sellers, the try-on preview),
// the purchase confirmation (UIMarketConfirm, "Market/confirm") with the basket, the gift's recipient
// (UIMarketPresent, "marmetPresent"), the count-and-confirm dialog for one offer (UISingleConfirm, "SingleConfirm")
// and the bar of received gifts (UIMarketLpb, "Market/lpb"). The catalogue is read through ItemMarket.h.
#pragma once

#include "panels/ItemMarket.h"

#include "engine/SceneSnapshot.h"
#include "ui/UIModule.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace CEGUI {
class EventArgs;
}

// One entry of the purchase basket.
struct MarketBasketEntry {
    int32_t offerId = 0;
    int32_t count = 0;
    bool operator==(const MarketBasketEntry&) const = default;
};

// The try-on place of an equipment position 8..16: the model part (-1 for the weapon entities) and the try-on slot
// (kind 25); false outside 8..16.
bool MarketTryOnPlace(int32_t equipPos, int32_t& modelPart, int32_t& tryOnSlot);

class UIMarket : public UIModule {
public:
    static constexpr int32_t kTabs = 6;
    static constexpr int32_t kSubTabs = 12;
    static constexpr int32_t kPages = 10;
    static constexpr int32_t kRankingRows = 10;

    UIMarket() : UIModule("Market") {}

    bool OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    // The return to the login screen: the next handshake rebuilds the catalogue.
    void OnReset() override;
    // A quarter turn a second while a rotate button is held.
    void Update(float elapsed) override;

    int32_t GetCatalogueVersion() const { return m_nVersion; }
    void SetCatalogueVersion(int32_t version) { m_nVersion = version; }
    // The two premium currencies, shown in "Market/jyb_edit" and "Market/yyb_edit".
    void SetCurrency(int32_t which, int32_t amount);
    int32_t GetCurrency(int32_t which) const { return m_nCurrency[which ? 1 : 0]; }

    void LoadCategories();
    void BuildTabs();
    void BuildSubTabs(int32_t categoryId);
    // The category of tab i / sub tab i of the current tab; -1 without one.
    int32_t TabCategory(int32_t tab) const;
    int32_t SubTabCategory(int32_t subTab) const;
    void SelectTab(int32_t tab);
    void SelectSubTab(int32_t subTab);
    void ShowPage(int32_t page);
    void FillCell(const MarketOfferRecord& record, int32_t cell);
    void ClearGrid();
    // Destroys the items of the try-on slots (25, 0..9).
    void ClearItemSlots();
    // The preview shows the character's own equipment again (while the panel is shown).
    void ClearTryOn();
    // Best-seller rows: the j-th id in row j, at most ten.
    void FillRanking(const int32_t* ids, int32_t count);
    const std::vector<int32_t>& GetRanking() const { return m_vecRanking; }

    // The buy (present false) or gift flow of grid cell n: the count dialog, then the basket's single entry.
    void StartPurchase(int32_t cell, bool present);
    void OnCountChosen(int32_t count, bool present, int32_t cell);
    // A click on a grid icon: the offer goes on the preview when it fits the player.
    void TryOnItem(ItemMarket* item);
    // The basket rules before an offer is tried on.
    void MakeRoomInBasket(const MarketOfferRecord& offer);
    void DressPreview();
    void EmptyBasket();
    // 0x1b0007: the list of received gifts.
    void OnBtnLiClicked();

    int32_t GetCurrentTab() const { return m_nCurrentTab; }
    int32_t GetCurrentSubTab() const { return m_nCurrentSubTab; }
    int32_t GetCurrentPage() const { return m_nCurrentPage; }
    const MarketCategoryMap& GetCategories() const { return m_mapCategories; }
    bool IsRotating() const { return m_bRotating; }
    void SetRotating(bool rotating, bool left) {
        m_bRotating = rotating;
        m_bTurnLeft = left;
    }
    float GetPreviewYaw() const { return m_fPreviewYaw; }
    SDK::SnapArgument& GetSnap() { return m_snap; }

private:
    bool OnTabClicked(const CEGUI::EventArgs& args);
    bool OnSubTabClicked(const CEGUI::EventArgs& args);
    bool OnPageClicked(const CEGUI::EventArgs& args);
    bool OnCellButtonClicked(const CEGUI::EventArgs& args, bool present);
    void RenderPreview();
    void ReleasePreview();
    SDK::IEntity* PreviewModel() const;
    void PutMeshOnPart(SDK::IEntity* model, int32_t part, const std::string& mesh);
    void PutWeapon(SDK::IEntity* model, int32_t equipPos, const std::string& mesh);

    bool m_bRotating = false;
    bool m_bTurnLeft = false;
    MarketCategoryMap m_mapCategories;
    int32_t m_nCurrentTab = -1;
    int32_t m_nCurrentSubTab = -1;
    int32_t m_nCurrentPage = 0;
    int32_t m_nVersion = 0;
    std::array<int32_t, 2> m_nCurrency{};
    std::vector<int32_t> m_vecRanking;
    SDK::SnapArgument m_snap;
    float m_fPreviewYaw = 0.0f;
};

class UIMarketConfirm : public UIModule {
public:
    static constexpr int32_t kRows = 10;
    UIMarketConfirm() : UIModule("Market/confirm") {}

    bool OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void ClearRows();
    // The rows of the basket's items and the total; the total counts every entry, the rows end at ten.
    int32_t FillRows();
    // Sends 0x1b0002 with the recipient and the basket, unless the last purchase is still unanswered.
    bool OnOkClicked();
    bool OnCancelClicked();

    std::vector<MarketBasketEntry>& Basket() { return m_vecBasket; }
    int32_t GetShownRows() const { return m_nShownRows; }
    int32_t GetTotal() const { return m_nTotal; }

private:
    std::vector<MarketBasketEntry> m_vecBasket;
    int32_t m_nShownRows = 0;
    int32_t m_nTotal = 0;
};

class UIMarketPresent : public UIModule {
public:
    UIMarketPresent() : UIModule("marmetPresent") {}

    bool OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    bool OnOkClicked();
    bool OnCancelClicked();

    int32_t GetRecipient() const { return m_nRecipient; }
    void SetRecipient(int32_t id) { m_nRecipient = id; }

private:
    int32_t m_nRecipient = 0;
};

class UISingleConfirm : public UIModule {
public:
    UISingleConfirm() : UIModule("SingleConfirm") {}

    bool OnCreate() override;
    void OnShow() override;
    // Destroys the icon of slot (26, 0) and runs the owner's callback once.
    void OnHide() override;

    // Remembers the offer and the count (below 1 becomes 1); no maximum.
    void SetItem(int32_t offerId, int32_t count);
    void SetMaximum(int32_t maximum) { m_nMaximum = maximum; }
    // Asks the server for the offer's record (0x1b000a); the answer opens the dialog.
    void RequestItem();
    // The owner panel's redraw, run once when the dialog next closes (null: none): a later purchase from another
    // panel must not redraw an owner that no longer asked.
    void SetCloseCallback(void (*callback)()) { m_pfnOnClose = callback; }
    // The server's record of the offer: copied into the dialog, which is then shown.
    void OnOfferRecord(const MarketOfferRecord& record);
    bool Increase();
    bool Decrease();
    void UpdateTip();
    // Sends 0x1b0002 {0, offer, n} for a count of at least 1 (one purchase at a time).
    bool OnOkClicked();

    int32_t GetOfferId() const { return m_nOfferId; }
    int32_t GetMaximum() const { return m_nMaximum; }
    int32_t GetCount() const { return m_nCount; }
    const MarketOfferRecord& GetRecord() const { return m_record; }

private:
    int32_t NumberInEdit() const;
    void SetNumberInEdit(int32_t n);

    int32_t m_nOfferId = 0;
    int32_t m_nMaximum = 0;
    int32_t m_nCount = 1;
    MarketOfferRecord m_record{};
    void (*m_pfnOnClose)() = nullptr;
};

class UIMarketLpb : public UIModule {
public:
    static constexpr int32_t kRecordSize = 52;
    static constexpr int32_t kCells = 20;
    UIMarketLpb() : UIModule("Market/lpb") {}

    bool OnCreate() override;
    void OnShow() override;
    // The reply to 0x1b0007: the cells rebuilt from the records (at most twenty), then the bar shown.
    void OnMarketData(const char* records, int32_t count);
    void ClearCell(int32_t cell);
    // The claim of the gift in a cell (0x1b0008); a click on the cell marks its name red.
    void ClaimCell(int32_t cell, bool markRed);
    // The reply to 0x1b0008: the cell showing that gift is emptied.
    void RemoveGift(int32_t giftId);
    int32_t GetGiftId(int32_t cell) const;
    int32_t GetFilledCells() const;

private:
    bool OnItemClicked(const CEGUI::EventArgs& args);
};

// The gift date as the bar writes it: the UTC calendar date, M/D/YYYY.
std::string MarketGiftDate(int32_t seconds);

// 0x1b0002 is sent once until its reply (or three seconds): a double click must not pay twice.
bool SendMarketPurchase(int32_t recipient, const std::vector<MarketBasketEntry>& entries);
// The reply: unlocks the request, closes the dialogs on success and keeps the grid.
void OnMarketPurchaseReply(int32_t result);

extern UIMarket gUIMarket;
extern UIMarketConfirm gUIMarketConfirm;
extern UIMarketPresent gUIMarketPresent;
extern UISingleConfirm gUISingleConfirm;
extern UIMarketLpb gUIMarketLpb;
