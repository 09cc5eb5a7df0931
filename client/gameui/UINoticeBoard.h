// The notice board: a line across the top of the screen that tells the player something for a few seconds (system
// notices, server tips with the notice flag, refusals). Its queue, marquee and panel join with the social panels;
// this form shows the last notice in the window "NoticeBoard".
#pragma once

#include <CEGUI/String.h>

class UINoticeBoard {
public:
    // text is interface text; colour a colour-rectangle text ("tl:AARRGGBB tr:... bl:... br:...").
    void ShowNotice(const CEGUI::String& text, const CEGUI::String& colour);
    // The same for a text of the text table's refusal kind (shown the same way here).
    void ShowNoticeText(const CEGUI::String& text, const CEGUI::String& colour);
    // Hides the board once its time is up.
    void Update(float seconds);

    const CEGUI::String& LastNotice() const { return m_strLast; }
    const CEGUI::String& LastColour() const { return m_strColour; }
    int ShownCount() const { return m_nShown; }

private:
    CEGUI::String m_strLast;
    CEGUI::String m_strColour;
    float m_fLeft = 0.0f;
    int m_nShown = 0;
};

extern UINoticeBoard gUINoticeBoard;
