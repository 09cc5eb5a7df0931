/*
 * Plays the popup as a slide, a fade and a final hide. OnShow makes the window opaque again, since
 * the fade leaves it transparent, and Update moves on when each step ends.
 */
#include "panels/UIAttackLianji.h"

#include "ui/WidgetFactory.h"

#include <CEGUI/Window.h>

UIAttackLianji gUIAttackLianji;

namespace {

// It slides down at 1500 pixels a second to (150, 200) and fades out in a fifth of a second.
constexpr float kSlideRate = 1500.0f;
constexpr float kTargetX = 150.0f, kTargetY = 200.0f;
constexpr float kFadeRate = 5.0f;

} // namespace

void UIAttackLianji::OnShow() {
    if (m_pRoot) m_pRoot->setAlpha(1.0f);
    m_nStep = STEP_SLIDE;
}

void UIAttackLianji::Update(float elapsed) {
    if (!IsVisible()) return;
    switch (m_nStep) {
    case STEP_SLIDE: {
        CEGUI::UVector2 position = m_pRoot->getPosition();
        const float next = position.d_y.d_offset + elapsed * kSlideRate;
        // A frame of 0.02 seconds moves it 30 pixels, so a step may overshoot: from 190 it would
        // reach 220 and is set to 200.
        if (next >= kTargetY) {
            m_pRoot->setPosition(CEGUI::UVector2(CEGUI::UDim(0, kTargetX), CEGUI::UDim(0, kTargetY)));
            m_nStep = STEP_FADE;
        } else {
            position.d_y.d_offset = next;
            m_pRoot->setPosition(position);
        }
        break;
    }
    case STEP_FADE:
        if (StepWindowAlpha(kFadeRate, elapsed, 0.0f, m_strName)) m_nStep = STEP_DONE;
        break;
    default:
        Hide();
        break;
    }
}
