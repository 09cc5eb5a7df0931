// The side chat window: a second top-level window beside the game window that mirrors the chat.
#pragma once

#include "platform/win32/Windows.h"

class ChatWindow {
public:
    // Creates the window once (0 at once when it exists); E_FAIL when it cannot be made.
    HRESULT Create(HINSTANCE instance, HWND gameWindow, bool ignored, int cursorIndex, int clientHeight);
    // false hides it; true shows it without activating it (hidden instead on a screen narrower than 900 pixels).
    void Show(bool on);
    // Redraws its lines; once per client tick.
    void Paint();

    bool IsShown() const { return m_bShown; }

private:
    bool m_bCreated = false;
    bool m_bShown = false;
};

ChatWindow* GetChatWindow();
