#include "gameui/UINoticeBoard.h"

#include "ui/OgreCegui.h"

#include <CEGUI/Window.h>

UINoticeBoard gUINoticeBoard;

namespace {

const char* const kBoard = "NoticeBoard";
// Long enough to read two lines.
constexpr float kShowSeconds = 6.0f;

} // namespace

void UINoticeBoard::ShowNotice(const CEGUI::String& text, const CEGUI::String& colour) {
    m_strLast = text;
    m_strColour = colour;
    ++m_nShown;
    CEGUI::Window* board = ui::FindWindow(kBoard);
    if (!board) return;
    // The text is shown as it stands: the interface's own markup in it is not obeyed.
    board->setTextParsingEnabled(false);
    board->setText(text);
    ui::SetProperty(board, "TextColours", colour);
    board->show();
    board->setAlwaysOnTop(true);
    m_fLeft = kShowSeconds;
}

void UINoticeBoard::ShowNoticeText(const CEGUI::String& text, const CEGUI::String& colour) {
    ShowNotice(text, colour);
}

void UINoticeBoard::Update(float seconds) {
    if (m_fLeft <= 0.0f) return;
    m_fLeft -= seconds;
    if (m_fLeft > 0.0f) return;
    if (CEGUI::Window* board = ui::FindWindow(kBoard)) board->hide();
}
