// The compose dialogs: the two-slot pet dialogs (hatching an egg, combining two pets), which send their request after
// a three-second progress bar, and the base of the two equipment craft-level dialogs with their level, experience,
// fees and buttons from the EquipGF table.
#pragma once

#include "items/Item.h"
#include "ui/UIModule.h"

#include <cstdint>
#include <string>
#include <vector>

// Re-enables the icon of the bag slot an item sits in; nothing for an item outside the bag.
void EnableBagIconOf(Item* item);
// The global slot number of the bag position an item's icon sits in; 0 when it is not in the bag.
int32_t BagSlotNumberOf(Item* item);

class UICompose : public UIModule {
public:
    static constexpr float kProgressSeconds = 3.0f;

    UICompose(const char* root, int32_t kind, const char* slot1, const char* slot2, const char* submit,
              const char* progressBar);

    bool OnCreate() override;
    void OnShow() override;
    void Update(float elapsed) override;

    // The request of the dialog, sent when the progress bar is full; true when it was sent.
    virtual bool Submit() = 0;
    // True when both slot windows show an icon; otherwise tip 3000564.
    bool AreSlotsFilled();
    // The submit button: with both slots filled the progress starts and the button waits.
    bool Start();
    void StopProgress();
    bool IsRunning() const { return m_bRunning; }
    int32_t GetKind() const { return m_nKind; }

protected:
    bool OnSubmitClicked(const CEGUI::EventArgs& args);
    void SetProgress(float share);

    bool m_bRunning = false;
    int32_t m_nKind;
    std::string m_strSlot1;
    std::string m_strSlot2;
    std::string m_strSubmit;
    std::string m_strProgressBar;
};

// "DLG/PET_FUHUA": a pet egg and what hatches it (container kind 21) become a pet.
class UIPetHatch : public UICompose {
public:
    UIPetHatch();
    bool Submit() override;
};

// "DLG/PET_HECHENG": two pets of the pet list (container kind 22) become one.
class UIPetCombine : public UICompose {
public:
    static constexpr int32_t kMutexType = 13;
    UIPetCombine();
    bool OnCreate() override;
    void OnShow() override;
    bool Submit() override;

private:
    std::vector<int32_t> m_vecMutexTypes;
};

extern UIPetHatch gUIPetHatch;
extern UIPetCombine gUIPetCombine;

// The window names an equipment craft-level dialog is built with.
struct EquipGFNames {
    const char* root;
    const char* makeButton;
    const char* fineButton;
    const char* levelUpButton;
    const char* fee;
    const char* money;
    const char* level;
    const char* exp;
};

// The base of the equipment craft-level dialogs: the player's craft level, experience and vitality, the fees of the
// EquipGF table for the dialog's craft type, and the make, fine-make and level-up buttons.
class EquipGFCompose : public UIModule {
public:
    static constexpr int32_t kMutexType = 16;

    explicit EquipGFCompose(const EquipGFNames& names);

    bool OnCreate() override;
    void OnShow() override;
    void Update(float elapsed) override;

    virtual int32_t GetLevel() const = 0;
    virtual int32_t GetExp() const = 0;
    virtual int32_t GetType() const = 0;
    virtual void SetLevel(int32_t value) = 0;
    virtual void SetExp(int32_t value) = 0;
    virtual void SetType(int32_t value) = 0;
    // The make button's request; true when it was sent.
    virtual bool Submit() = 0;

    // Max level, make money and level-up experience of the current level and the dialog's craft type; values
    // without a row stay as they were.
    void LoadLevelCosts();
    // The make money of a level and type; 0 without a row.
    static int32_t GetMakeMoney(int32_t level, int32_t type);
    // The fee of the item placed for making, when there is one.
    void RefreshItemFee();

    int32_t GetMaxLevel() const { return m_nMaxLevel; }
    int32_t GetLevelMakeMoney() const { return m_nMakeMoney; }
    int32_t GetLevelUpExp() const { return m_nLevelUpExp; }
    int32_t GetCraftType() const { return m_nCraftType; }

protected:
    bool OnMakeClicked(const CEGUI::EventArgs& args);
    bool OnFineClicked(const CEGUI::EventArgs& args);
    bool OnLevelUpClicked(const CEGUI::EventArgs& args);

    int32_t m_nMaxLevel = 0;
    int32_t m_nMakeMoney = 0;
    int32_t m_nLevelUpExp = 0;
    EquipGFNames m_names;
    // Nothing sets the dialog's craft type: it stays 0.
    int32_t m_nCraftType = 0;
    std::vector<int32_t> m_vecMutexTypes;
};
