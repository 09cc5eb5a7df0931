// The enhancement-transfer panel "QHRH": the enhancement level of a source piece moved onto a destination piece, for
// a fee the server names, with a chance raised by transfer stones.
#pragma once

#include "ui/UIModule.h"

#include <cstdint>
#include <vector>

class Item;

class UIEquipQHRH : public UIModule {
public:
    static constexpr int32_t kMutexType = 35;
    static constexpr int32_t kSlotKind = 36;
    static constexpr int32_t kStoneItem = 42633;
    static constexpr int32_t kStoneOffer = 190001;
    static constexpr int32_t kChanceProperty = 322;
    static constexpr int32_t kLowestSourceLevel = 4;
    static constexpr uint32_t kFeeMsg = 0x140038;
    static constexpr uint32_t kTransferMsg = 0x140037;

    UIEquipQHRH() : UIModule("QHRH") {}

    bool OnCreate() override;
    void OnHide() override;
    void OnShow() override;
    void Update(float elapsed) override;

    // The server's fee of the pair.
    void OnStrengthMoveMoney(int32_t fee);
    // The source item's enhancement level in "QHRH/qhlevel" (the item exchange, on accepting a source).
    void ShowSourceLevel(Item* item);
    void ShowSourceLevel(int32_t level);
    // The chance of the chosen stones and the source level as shown, 0 when they give none (the base then).
    double ComputeChance() const;
    // Redraws the chance; true when it is full.
    bool ShowChance();

    // The buttons: one stone more, one less, as many as the source level needs, buy the missing stones, transfer.
    void MoreStones();
    void LessStones();
    void MaxStones();
    void BuyStones();
    bool Transfer();
    // The answer of the transfer dialog (0 OK) with the stones it was opened for.
    void OnTransferConfirmed(int32_t answer, int32_t stones);

    int32_t GetStoneCount() const { return m_nStoneCount; }
    bool IsFeeRequested() const;

private:
    void ShowStoneTexts();
    void RedrawStones();

    std::vector<int32_t> m_vecMutexTypes;
    int32_t m_nStoneCount = 0;
};

extern UIEquipQHRH gUIEquipQHRH;
