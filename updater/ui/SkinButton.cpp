/*
 * Keeps five borrowed picture pointers and draws the one that the item state and the mouse select.
 */
#include "updater/ui/SkinButton.h"

void SkinButton::SetPictures(const platform::mfc::Picture* normal, const platform::mfc::Picture* disabled,
                             const platform::mfc::Picture* focused, const platform::mfc::Picture* pressed,
                             const platform::mfc::Picture* hover) {
    m_normal = normal;
    m_disabled = disabled;
    m_focused = focused;
    m_pressed = pressed;
    m_hover = hover;
    Invalidate();
}

const platform::mfc::Picture* SkinButton::Choose(unsigned state) const {
    // The order settles overlaps: a pressed button under the mouse shows the pressed picture, a
    // focused one the hover picture.
    if (state & platform::mfc::kButtonDisabled) return m_disabled;
    if (state & platform::mfc::kButtonPressed) return m_pressed;
    if (MouseInside()) return m_hover;
    if (state & platform::mfc::kButtonFocused) return m_focused;
    return m_normal;
}

void SkinButton::DrawItem(platform::mfc::Canvas& canvas, unsigned state) {
    const platform::mfc::Picture* picture = Choose(state);
    // Before SetPictures the pointers are null and nothing is drawn.
    if (picture) canvas.DrawPicture(*picture, Rect().left, Rect().top);
}
