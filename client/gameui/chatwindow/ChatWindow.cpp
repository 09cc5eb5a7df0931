#include "gameui/chatwindow/ChatWindow.h"

// The window itself comes with the chat system; until then the object only remembers what was asked.
HRESULT ChatWindow::Create(HINSTANCE, HWND, bool, int, int) {
    m_bCreated = true;
    return S_OK;
}

void ChatWindow::Show(bool on) {
    m_bShown = on && m_bCreated;
}

void ChatWindow::Paint() {}

void ChatWindow::AddLine(int32_t kind, int32_t id, const char* name, const char* text, int32_t) {
    constexpr size_t kMaxLines = 1023;
    m_lines.push_back({kind, id, name ? name : "", text ? text : ""});
    while (m_lines.size() > kMaxLines)
        m_lines.pop_front();
}

ChatWindow* GetChatWindow() {
    static ChatWindow window;
    return &window;
}
