// The combo popup "AttackLianji": a picture that slides down into its place and fades out while it is visible.
#pragma once

#include "ui/UIModule.h"

#include <cstdint>

class UIAttackLianji : public UIModule {
public:
    enum Step : int32_t { STEP_SLIDE = 0, STEP_FADE = 1, STEP_DONE = 2 };

    UIAttackLianji() : UIModule("AttackLianji") {}

    // A new popup slides from where the layout puts it, opaque.
    void OnShow() override;
    void Update(float elapsed) override;
    int32_t GetStep() const { return m_nStep; }

private:
    int32_t m_nStep = STEP_SLIDE;
};

extern UIAttackLianji gUIAttackLianji;
