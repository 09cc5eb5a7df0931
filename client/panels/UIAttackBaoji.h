// The critical-hit popup "AttackBaoji": a picture at the upper middle of the screen that zooms in to one and a half
// times its size, springs back and fades out whenever the local player's target takes a critical hit.
#pragma once

#include "ui/UIModule.h"

#include <CEGUI/UDim.h>
#include <CEGUI/Vector.h>

#include <cstdint>

class UIAttackBaoji : public UIModule {
public:
    enum Step : int32_t { STEP_ZOOM = 0, STEP_FADE = 1, STEP_DONE = 2 };

    UIAttackBaoji() : UIModule("AttackBaoji") {}

    // The zoom starts from nothing at the layout's place; showing it while it runs does not restart it.
    void OnShow() override;
    void Update(float elapsed) override;
    bool UsesWindowStack() override { return false; }

    int32_t GetStep() const { return m_nStep; }
    const CEGUI::UVector2& GetLayoutSize() const { return m_vLayoutSize; }

private:
    CEGUI::UVector2 m_vLayoutSize{CEGUI::UDim(0, 0), CEGUI::UDim(0, 0)};
    int32_t m_nStep = STEP_DONE;
};

extern UIAttackBaoji gUIAttackBaoji;
