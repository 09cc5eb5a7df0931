// The storage panel "BaGStorage/WND": the warehouse an NPC opens, its used-slot count and its sort (the bag's).
#pragma once

#include "ui/UIModule.h"

#include <cstdint>
#include <vector>

class UIStorage : public UIModule {
public:
    UIStorage() : UIModule("BaGStorage/WND") {}

    bool OnCreate() override;
    void OnHide() override;
    void OnShow() override;
    void Update(float elapsed) override;
    void OnReset() override;

    bool IsSorting() const { return m_bSorting; }
    // One pass of the storage sort; the passes follow the server's replies to 0x14002c.
    void SendSort();
    bool BuildSortMoves(uint8_t* buffer, int32_t& length);

private:
    std::vector<int32_t> m_vecExclusions;
    bool m_bSorting = false;
    uint32_t m_dwLastCountRefresh = 0;
};

extern UIStorage gUIStorage;
