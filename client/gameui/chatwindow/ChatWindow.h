// The side chat window: a second top-level window beside the game window that mirrors the chat.
#pragma once

#include "platform/win32/Windows.h"

#include <cstdint>
#include <deque>
#include <string>

class ChatWindow {
public:
    // Creates the window once (0 at once when it exists); E_FAIL when it cannot be made.
    HRESULT Create(HINSTANCE instance, HWND gameWindow, bool ignored, int cursorIndex, int clientHeight);
    // false hides it; true shows it without activating it (hidden instead on a screen narrower than 900 pixels).
    void Show(bool on);
    // Redraws its lines; once per client tick.
    void Paint();

    bool IsShown() const { return m_bShown; }

    // One line of the chat (texts in the game code page): kind picks its label and colour, id and name the speaker.
    // The window keeps at most 1023 lines.
    struct Line {
        int32_t kind;
        int32_t id;
        std::string name;
        std::string text;
    };
    void AddLine(int32_t kind, int32_t id, const char* name, const char* text, int32_t flags);
    const std::deque<Line>& Lines() const { return m_lines; }

private:
    bool m_bCreated = false;
    bool m_bShown = false;
    std::deque<Line> m_lines;
};

ChatWindow* GetChatWindow();
