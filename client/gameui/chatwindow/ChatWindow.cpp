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

ChatWindow* GetChatWindow() {
    static ChatWindow window;
    return &window;
}
