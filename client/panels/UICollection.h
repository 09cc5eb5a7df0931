// The gathering panel "Collection": the player's gathering level out of 5, experience against the level's maximum,
// and the level limit of that gathering level (table Collect of EquipMakeInfo.dc).
#pragma once

#include "ui/UIModule.h"

#include <cstdint>

class UICollection : public UIModule {
public:
    UICollection() : UIModule("Collection") {}

    void OnShow() override { RefreshTexts(); }

    // The level and its Collect row (a level without a row keeps the earlier limit and maximum); no redraw.
    void SetLevel(int32_t level);
    void SetExp(int32_t exp);
    void RefreshTexts();

    int32_t GetLevel() const;
    int32_t GetExp() const;
    int32_t GetMaxExp() const { return m_nMaxExp; }
    int32_t GetLevelLimit() const { return m_nLevelLimit; }

private:
    int32_t m_nMaxExp = 0;
    int32_t m_nLevelLimit = 0;
};

extern UICollection gUICollection;
