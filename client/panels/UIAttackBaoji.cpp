/*
 * Plays the popup as a zoom, a fade and a final hide, one step per Update call. OnShow saves the
 * layout size before shrinking the window, since the zoom takes that size as its reference.
 */
#include "panels/UIAttackBaoji.h"

#include "ui/WidgetFactory.h"

#include <CEGUI/Window.h>

UIAttackBaoji gUIAttackBaoji;

namespace {

// The zoom grows by 50 layout sizes a second up to one and a half; the fade takes a second.
constexpr float kZoomRate = 50.0f;
constexpr float kZoomLimit = 1.5f;
constexpr float kFadeRate = 1.0f;

} // namespace

void UIAttackBaoji::OnShow() {
    if (!m_pRoot) return;
    const CEGUI::USize size = m_pRoot->getSize();
    m_vLayoutSize = CEGUI::UVector2(size.d_width, size.d_height);
    // Taking off half the offset size centres the picture on 50% of the width and 23% of the
    // height.
    m_pRoot->setPosition(CEGUI::UVector2(CEGUI::UDim(0.5f, -size.d_width.d_offset / 2),
                                         CEGUI::UDim(0.23f, -size.d_height.d_offset / 2)));
    // Only the offsets become zero; the scale parts are kept.
    m_pRoot->setSize(CEGUI::USize(CEGUI::UDim(size.d_width.d_scale, 0), CEGUI::UDim(size.d_height.d_scale, 0)));
    m_pRoot->setAlpha(1.0f);
    m_nStep = STEP_ZOOM;
}

void UIAttackBaoji::Update(float elapsed) {
    if (!IsVisible()) return;
    switch (m_nStep) {
    case STEP_ZOOM:
        if (LayoutComboPopup(elapsed, kZoomRate, m_vLayoutSize, kZoomLimit, m_strName)) m_nStep = STEP_FADE;
        break;
    case STEP_FADE:
        if (StepWindowAlpha(kFadeRate, elapsed, 0.0f, m_strName)) m_nStep = STEP_DONE;
        break;
    default:
        Hide();
        break;
    }
}
