#include "gameui/UINoticeBoard.h"

#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/RTStringUtil.h"
#include "ui/RichTextItem.h"
#include "ui/WidgetFactory.h"

#include <CEGUI/Window.h>

UINoticeBoard gUINoticeBoard;

namespace {

const char* const kText = "NoticeBoard/Text";

// Quick to half, slowly up to full and down again, then out: from alpha 0 about 4.7 s at steady frames.
struct Stage {
    float rate;
    float target;
};
constexpr Stage kStages[UINoticeBoard::kHideStage] = {
    {5.0f, 0.5f}, {0.5f, 0.9f}, {0.1f, 1.0f}, {0.1f, 0.9f}, {0.5f, 0.0f}};

bool IsEditWindow(const CEGUI::Window* window) {
    return window && (window->getType() == "GameUI2/Editbox" || window->getType() == "GameUI2/MultiLineEditbox");
}

} // namespace

bool UINoticeBoard::OnCreate() {
    m_pRoot->setMousePassThroughEnabled(true);
    m_pRoot->setAlwaysOnTop(true);
    if (CEGUI::Window* text = ui::FindWindow(kText)) {
        text->setMousePassThroughEnabled(true);
        // A notice is shown as text: the interface's own markup in it is not obeyed.
        text->setTextParsingEnabled(false);
    }
    m_bBringToFront = false;
    return true;
}

void UINoticeBoard::OnShow() {
    m_pRoot->setAlpha(0.0f);
    m_pRoot->setEnabled(true);
}

void UINoticeBoard::ShowNotice(const char* text, const CEGUI::String& colour) {
    ShowNoticeText(ui::Utf8String(text ? text : ""), colour);
}

void UINoticeBoard::ShowNotice(const CEGUI::String& text, const CEGUI::String& colour) {
    ShowNoticeText(text, colour);
}

void UINoticeBoard::ShowNoticeText(const CEGUI::String& text, const CEGUI::String& colour) {
    m_strLast = text;
    m_strColour = colour;
    ++m_nShown;
    // Notices may come before the game interface is built (at the login screen).
    if (!IsWindowAlive(m_pRoot) && !Create()) return;
    // The client's rich-text markup is read and written back as the parser understands it.
    CEGUI::String shown;
    {
        CEGUIListboxRichTextItem item(text);
        item.Elements().ToMarkup(shown);
    }
    CEGUI::Window* board = ui::FindWindow(kText);
    if (board) {
        if (board->getText() != shown) board->setText(shown);
        ui::SetProperty(board, "TextColours", colour);
    }
    CEGUI::Window* typing = GetActiveChildWindow();
    Show();
    m_pRoot->moveToFront();
    // Typing goes on where it was: bringing the board to the front took the focus from the edit box.
    if (IsEditWindow(typing)) {
        typing->activate();
        gbEditBoxFocused = true;
    }
    m_nStage = 0;
}

void UINoticeBoard::Update(float elapsed) {
    if (!IsVisible()) return;
    if (m_nStage >= 0 && m_nStage < kHideStage) {
        const Stage& stage = kStages[m_nStage];
        if (StepWindowAlpha(stage.rate, elapsed, stage.target, m_strName)) ++m_nStage;
        return;
    }
    Hide();
    m_pRoot->setAlpha(0.0f);
    m_pRoot->setEnabled(false);
    m_pRoot->deactivate();
}
