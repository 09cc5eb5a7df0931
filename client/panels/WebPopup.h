// The popup browser laid over the web panel: one window, made when the panel shows and closed when it hides.
#pragma once

#include "platform/web/PopupHost.h"
#include "platform/win32/Windows.h"

#include <string>

class WebPopup {
public:
    // Keeps the rectangle (pixels of the game window's client area) and opens the address in a new popup.
    bool Open(HWND owner, const RECT& rect, const std::string& address);
    // Lays the popup over the rectangle, by the client area's screen origin in window and full-screen mode alike.
    void Place(HWND window, bool fullScreen);
    void Close();
    bool IsOpen() const { return m_host.IsOpen(); }

    void SetRect(const RECT& rect) { m_rect = rect; }
    const RECT& Rect() const { return m_rect; }
    // The popup's screen position for a client area whose top left corner lies at origin.
    static POINT ScreenPosition(const POINT& origin, const RECT& rect);
    platform::web::PopupHost& Host() { return m_host; }

private:
    platform::web::PopupHost m_host;
    RECT m_rect{};
};

extern WebPopup gWebPopup;
