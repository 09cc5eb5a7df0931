// The equipment-making panel "EquipMake": a recipe of one of four making trades, its product and materials with their
// counts and costs, and a batch made one piece after another, each after a three-second progress bar.
#pragma once

#include "items/CraftTables.h"
#include "ui/UIModule.h"

#include <cstdint>
#include <vector>

class UIEquipMake : public UIModule {
public:
    static constexpr int kSkillValues = 5;
    static constexpr uint32_t kPieceMs = 3000;
    static constexpr int32_t kMutexType = 38;

    UIEquipMake() : UIModule("EquipMake") {}

    bool OnCreate() override;
    void OnHide() override;
    void OnShow() override;
    void Update(float elapsed) override;

    // The player's five making values (base data, value changes): the level's rules are read, the texts redrawn.
    void SetMakeSkillInfo(const int32_t* values);
    const MakeSkillInfo& GetMakeSkillInfo() const { return m_skillInfo; }
    void Refresh();
    // Every make reply: one piece fewer, and the next piece when the batch goes on.
    void OnMakeResult();
    void ShowRecipeDetails();

    void SelectTrade(int32_t equipType);
    int32_t GetSelectedTrade() const;
    // Selects recipe index of a class of the selected trade, as a click in the list does.
    bool SelectRecipe(int32_t classId, int32_t index);
    int32_t GetSelectedRecipeId() const;
    void ClearDetails();
    void RebuildRecipeList();
    bool CanMake();
    void SetControlsMode(int32_t mode);
    // MakeStart (all false) or MakeAll (all true).
    void StartMaking(bool all);
    void StopMaking();

    int32_t GetMakeCount() const { return m_nMakeCount; }
    int32_t GetMaxCount() const { return m_nMaxCount; }
    void SetMakeCount(int32_t count) { m_nMakeCount = count; }
    bool IsMaking() const { return m_nMakeStartTick != 0; }
    // The cost of one piece of the selected recipe.
    int32_t PieceCost() const;
    // Holding the count buttons: mode 1 adds, 2 subtracts, 0 releases.
    void SetRepeat(int32_t mode);

private:
    bool OnListSelection(const CEGUI::EventArgs& args);
    bool OnTabChanged(const CEGUI::EventArgs& args);
    bool OnStartClicked(const CEGUI::EventArgs& args);
    bool OnCancelClicked(const CEGUI::EventArgs& args);
    bool OnBuyClicked(const CEGUI::EventArgs& args);
    bool OnCountDown(const CEGUI::EventArgs& args);
    bool OnCountUp(const CEGUI::EventArgs& args);
    void ClampAndShowCount();
    void UpdateRepeat(float elapsed);
    void SetProgress(float share);
    void SendMake();
    // The panel's own copies of the product and materials in its three slots: replaced or cleared, they are freed.
    void ClearShownItems();

    std::vector<int32_t> m_vecMutexTypes;
    MakeSkillInfo m_skillInfo;
    int32_t m_nMakeCount = 0;
    int32_t m_nMaxCount = 0;
    uint32_t m_nMakeStartTick = 0;
    std::vector<Item*> m_vecShownItems;
};

extern UIEquipMake gUIEquipMake;
