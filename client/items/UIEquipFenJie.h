// The dismantling panel "EquipFenJie": one placed piece of equipment, a count of pieces of the same kind dismantled
// one after another from the bag, each after three seconds of standing still. Only a player of the dismantling
// profession (type 5) may use it; its level and experience come from the server.
#pragma once

#include "items/UICraftPanel.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDcDatabase;
class Item;

class UIEquipFenJie : public UICraftPanel {
public:
    static constexpr int32_t kCraftType = 5;
    static constexpr int32_t kMutexType = 25;
    static constexpr int32_t kSlotKind = 19;
    static constexpr float kPieceSeconds = 3.0f;
    static constexpr uint32_t kReloveMsg = 0x14002e;

    UIEquipFenJie();
    ~UIEquipFenJie() override;

    bool OnCreate() override;
    // Restores the bag icons, empties the dismantle slot and frees the shown copy.
    void OnHide() override { ClearEquipSlot(); }
    // The reset: nothing placed, nothing running, the texts of the profession.
    void OnShow() override;
    // The return to the login screen: the items are gone with the item list.
    void OnReset() override;
    void Update(float elapsed) override;

    void SetProfession(const int32_t* record) override;
    CraftProfession& GetProfession() override { return m_profession; }
    int32_t GetCraftType() const override { return kCraftType; }
    void ReloadAndRefresh() override;

    // The value-change handler's writes of the level and the experience.
    void SetLevel(int32_t level) { m_profession.level = level; }
    void SetExp(int32_t exp) { m_profession.exp = exp; }
    int32_t GetLevel() const { return m_profession.level; }
    int32_t GetExp() const { return m_profession.exp; }

    void LoadLevelData();
    void RefreshTexts();
    void ClearEquipSlot();
    // A piece dropped into the dismantle slot: counts of its kind in the bag, its fee and vitality cost.
    void ShowItemCosts(Item* item);
    bool IsProtectEnhancedChecked() const;
    int32_t GetCountText() const;
    bool CanDismantle(Item* item);
    bool OnDismantleClicked();
    void Stop();
    // Holding the count arrows: 1 up, 2 down, 0 released.
    void SetRepeat(int32_t direction);
    // A dismantle reply of success while the panel is open: one piece fewer, the next piece of the kind.
    void DecreaseCount();
    void RefreshTarget();
    void DismantleNext();

    bool IsRunning() const { return m_bRunning; }
    float GetProgressTime() const { return m_fProgressTime; }
    int32_t GetMaxLevel() const { return m_nMaxLevel; }
    int32_t GetFee() const { return m_nFee; }
    int32_t GetVitalityCost() const { return m_nVitalityCost; }
    int32_t GetMaxCount() const { return m_nMaxCount; }
    int32_t GetSlotNumber() const { return m_nSlotNumber; }
    Item* GetShownCopy() const { return m_pShownCopy; }

    // The fee of a piece: money m of its quality raised by its required level.
    static int32_t DismantleFee(int32_t money, int32_t level) { return money + ((money * level) / 4 * level) / 100; }

private:
    void Reset();
    void StopProgress();
    void FreeShownCopy();
    void EnableShownBagIcon();
    void StepCount(int32_t direction);
    void SetCountText(int32_t count);
    bool OpenDatabase();

    CraftProfession m_profession;
    int32_t m_nMaxLevel = 0;
    int32_t m_nFee = 0;
    int32_t m_nLevelUpExp = 0;
    int32_t m_nRequiredLevel = 0;
    int32_t m_nVitalityCost = 0;
    int32_t m_nMaxCount = 0;
    int32_t m_nPlainCount = 0;
    int32_t m_nAllCount = 0;
    bool m_bRepeatActive = false;
    int32_t m_nRepeatDirection = 0;
    int32_t m_nSlotNumber = 0;
    bool m_bRunning = false;
    float m_fProgressTime = 0.0f;
    Item* m_pChosenPiece = nullptr;
    Item* m_pBagPiece = nullptr;
    int32_t m_nBaseId = 0;
    Item* m_pShownCopy = nullptr;
    std::vector<int32_t> m_vecMutexTypes;
    std::unique_ptr<CDcDatabase> m_pDatabase;
};

extern UIEquipFenJie gUIEquipFenJie;
