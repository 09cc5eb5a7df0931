// The notice board "NoticeBoard": one short coloured line over the game that fades in and out over about five
// seconds and then hides itself. ShowNotice is the client-wide way to tell the player something in passing.
#pragma once

#include "ui/UIModule.h"

#include <CEGUI/String.h>

#include <cstdint>

class UINoticeBoard : public UIModule {
public:
    // The stages the alpha runs through; the last one hides the board.
    static constexpr int32_t kHideStage = 5;

    UINoticeBoard() : UIModule("NoticeBoard") {}

    bool OnCreate() override;
    void OnShow() override;
    void Update(float elapsed) override;
    // Escape closes the panel under the notice, never the notice.
    bool UsesWindowStack() override { return false; }

    // text: UTF-8; colour: a colour-rectangle text ("tl:AARRGGBB tr:... bl:... br:...").
    void ShowNotice(const char* text, const CEGUI::String& colour);
    void ShowNotice(const CEGUI::String& text, const CEGUI::String& colour);
    // Replaces the text shown and starts the stages again from the alpha the board has now.
    void ShowNoticeText(const CEGUI::String& text, const CEGUI::String& colour);

    int32_t GetStage() const { return m_nStage; }
    const CEGUI::String& LastNotice() const { return m_strLast; }
    const CEGUI::String& LastColour() const { return m_strColour; }
    int ShownCount() const { return m_nShown; }

private:
    int32_t m_nStage = kHideStage;
    CEGUI::String m_strLast;
    CEGUI::String m_strColour;
    int m_nShown = 0;
};

extern UINoticeBoard gUINoticeBoard;
