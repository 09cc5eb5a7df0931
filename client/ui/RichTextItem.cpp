#include "ui/RichTextItem.h"

#include "ui/UIConstants.h"

#include <CEGUI/Colour.h>

namespace ui {

CEGUI::String EscapeMarkup(const CEGUI::String& text) {
    CEGUI::String out;
    out.reserve(text.length());
    for (size_t i = 0; i < text.length(); ++i) {
        if (text[i] == '[') out += '\\';
        out += text[i];
    }
    return out;
}

} // namespace ui

CEGUIListboxRichTextItem::CEGUIListboxRichTextItem(const CEGUI::String& text, CEGUI::uint id, bool selectionBrush)
    : ui::HookedListItem("", id) {
    if (selectionBrush) setSelectionBrushImage(CEGUI::String(ui::kGameImageset) + "/" + ui::kInputBackImage);
    setTextColours(CEGUI::Colour(1.0f, 1.0f, 1.0f, 1.0f));
    SetRichText(text);
}

void CEGUIListboxRichTextItem::SetRichText(const CEGUI::String& text) {
    m_strRichText = text;
    setText(ui::EscapeMarkup(text));
}
