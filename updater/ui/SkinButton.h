// A button drawn from pictures: normal, disabled, focused, pressed and under the mouse; pure blue is transparent.
#pragma once

#include "platform/mfc/Dialog.h"

class SkinButton : public platform::mfc::Button {
public:
    void SetPictures(const platform::mfc::Picture* normal, const platform::mfc::Picture* disabled,
                     const platform::mfc::Picture* focused, const platform::mfc::Picture* pressed,
                     const platform::mfc::Picture* hover);
    // The picture the item state selects (disabled, pressed, under the mouse, focused, else normal).
    const platform::mfc::Picture* Choose(unsigned state) const;
    void DrawItem(platform::mfc::Canvas& canvas, unsigned state) override;

private:
    const platform::mfc::Picture* m_normal = nullptr;
    const platform::mfc::Picture* m_disabled = nullptr;
    const platform::mfc::Picture* m_focused = nullptr;
    const platform::mfc::Picture* m_pressed = nullptr;
    const platform::mfc::Picture* m_hover = nullptr;
};
