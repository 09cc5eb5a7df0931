// The enhancement panel "DLG/EQUIP_QH": one piece of equipment raised one enhancement level, its chance raised by
// enhancement stones, guarded by a protection item that fits its level, for a fee; and the two logarithmic chance
// formulas the enhancement and transfer panels share.
#pragma once

#include "ui/UIModule.h"

#include <cstdint>
#include <vector>

class Item;

// The base-4 logarithm of a + 1, divided by b.
double StrengthenLog4(int32_t a, int32_t b);
// 4 * ln(a + 1) / ln(b + 1) / ((c * c) / 6) + 0.2.
double StrengthenLogRatio(int32_t a, int32_t b, int32_t c);

class UIEquipQH : public UIModule {
public:
    static constexpr int32_t kMutexType = 14;
    static constexpr int32_t kSlotKind = 20;
    static constexpr int32_t kStoneItem = 42634;
    static constexpr int32_t kStoneOffer = 190002;
    static constexpr int32_t kGroupProperty = 316;
    static constexpr int32_t kBonusAddon = 323;
    static constexpr int32_t kMaxLevel = 10;
    static constexpr uint32_t kStrengthenMsg = 0x140014;

    UIEquipQH() : UIModule("DLG/EQUIP_QH") {}

    bool OnCreate() override;
    void OnHide() override;
    void OnShow() override;
    void Update(float elapsed) override;

    // The protection item of a level (0 below level 0) and its item-mall offer (0 for none).
    static int32_t ProtectionItemOf(int32_t level);
    static int32_t ProtectionOfferOf(int32_t protectionItem);

    // The item exchange put an item of that level into the target slot: redrawn on the next frame.
    void SetTargetLevel(int32_t level);
    // The level of the item in the target slot (0 without one), as the enhancement reply asks.
    void ReadTargetEnhanceLevel();
    // Redraws everything while visible (also the close callback of the item mall's dialog).
    void Refresh();

    // The buttons: one stone less, one more, as many as the next level allows, buy the missing stones, buy the
    // protection item; Submit answers whether a dialog was opened.
    void LessStones();
    void MoreStones();
    void MaxStones();
    void BuyStones();
    void BuyProtection();
    bool Submit();
    // The answer of the last confirmation dialog (0 OK) with the stones it was opened for.
    void OnConfirmed(int32_t answer, int32_t stones);
    void OnBindConfirmed(int32_t answer);

    int32_t GetTargetLevel() const { return m_nTargetLevel; }
    int32_t GetStoneCount() const { return m_nStoneCount; }
    int32_t GetStoneLimit() const { return m_nStoneLimit; }
    void SetStoneCount(int32_t count) { m_nStoneCount = count; }

private:
    // The protection item shown for the target's level in slot 1, replaced when the level asks for another.
    int32_t ShowProtection();
    void Send();

    std::vector<int32_t> m_vecMutexTypes;
    int32_t m_nTargetLevel = 0;
    bool m_bRefreshPending = false;
    int32_t m_nStoneCount = 0;
    int32_t m_nStoneLimit = 0;
};

extern UIEquipQH gUIEquipQH;
