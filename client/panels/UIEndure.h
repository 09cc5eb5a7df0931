// The durability figure "SM/Endure" on the main screen: shown while a piece of equipment is worn (below 30 %) or
// broken, with that piece marked on the figure. It checks the equipment once a second, visible or not.
#pragma once

#include "ui/UIModule.h"

#include <cstdint>
#include <utility>
#include <vector>

class UIEndure : public UIModule {
public:
    static constexpr uint32_t kCheckIntervalMs = 1000;
    static constexpr int32_t kCellSize = 64;

    // The state of one equipment slot's durability.
    enum class Wear { None, Fine, Worn, Broken };

    UIEndure();

    bool OnCreate() override;
    void Update(float elapsed) override;

    // The once-a-second check at the given tick: false when it was not yet due (nothing is touched then).
    bool CheckAt(uint32_t now);
    static Wear WearOfSlot(int32_t index);

    // The cells drawn at the last check, (column, row) of "MainUI7.png", the figure first.
    const std::vector<std::pair<int32_t, int32_t>>& GetCells() const { return m_vecCells; }
    uint32_t GetCheckCount() const { return m_nChecks; }

private:
    bool OnRenderingEnded(const CEGUI::EventArgs& args);

    bool m_bPicture = false;
    bool m_bStarted = false;
    uint32_t m_dwLastCheck = 0;
    uint32_t m_nChecks = 0;
    std::vector<std::pair<int32_t, int32_t>> m_vecCells;
};

extern UIEndure gUIEndure;
