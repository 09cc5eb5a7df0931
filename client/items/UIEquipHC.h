// The combining panel "EquipHC": two pieces of equipment from the bag and the combining material make one piece; the
// server tells the fee and the property the result gets as soon as both pieces are placed.
#pragma once

#include "ui/UIModule.h"

#include <CEGUI/String.h>

#include <cstdint>
#include <vector>

class UIEquipHC : public UIModule {
public:
    static constexpr int32_t kKind = 33;
    static constexpr int32_t kMutexType = 24;
    static constexpr int32_t kMaterialId = 40012;

    UIEquipHC() : UIModule("EquipHC") {}

    bool OnCreate() override;
    void OnHide() override;
    void OnShow() override;
    void Update(float elapsed) override;

    // The fee the server asks; a negative one empties the text.
    void ShowFee(int32_t fee);
    // The property of the result and its value range.
    void ShowProps(const CEGUI::String& property, const CEGUI::String& range);
    // The material a placed piece needs against what the bag holds; the material's picture fills the third slot.
    void ShowMaterialCount(int32_t needed);
    // With both pieces placed: the fee and the result's property are asked.
    void RequestBlendInfo();
    // The combine request over both pieces and a material of the bag; true when sent (tip 2080007 when one is
    // missing).
    bool SendBlend();

private:
    bool OnMakeClicked(const CEGUI::EventArgs& args);
    static void OnConfirmAnswer(int32_t result, CEGUI::Window* dialog, void* userData);
    void EnablePieceBagIcons();

    std::vector<int32_t> m_vecMutexTypes;
};

extern UIEquipHC gUIEquipHC;
