// The list item that shows a line of the game's text markup. This form shows the line as plain text in one colour
// rectangle; the markup elements (links, pictures, emoticons) and their hover and click targets join with the rich
// text layout.
#pragma once

#include "ui/CeguiLayer.h"

#include <CEGUI/String.h>

namespace ui {
// The interface library's own markup ("[colour='...']", "[image=...]") in a text that is to be shown as it stands:
// every "[" is escaped, so a player's text cannot change how a line is drawn.
CEGUI::String EscapeMarkup(const CEGUI::String& text);
} // namespace ui

class CEGUIListboxRichTextItem : public ui::HookedListItem {
public:
    // With the selection brush, a selected item is backed by "InputBack" of "GameUI2". Text colours start white.
    explicit CEGUIListboxRichTextItem(const CEGUI::String& text, CEGUI::uint id = 0, bool selectionBrush = false);

    // Replaces the shown text (escaped, see above); the raw text stays readable through GetRichText.
    void SetRichText(const CEGUI::String& text);
    const CEGUI::String& GetRichText() const { return m_strRichText; }

    // Mouse hooks of the list: hovering, a left click and a right click over the item.
    virtual void OnHover() {}
    virtual void OnClick() {}
    virtual void OnRightClick() {}

    void OnMouseMove() override { OnHover(); }
    void OnLeftButtonDown() override { OnClick(); }
    void OnRightButtonDown() override { OnRightClick(); }

private:
    CEGUI::String m_strRichText;
};
