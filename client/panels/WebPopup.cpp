#include "panels/WebPopup.h"

WebPopup gWebPopup;

POINT WebPopup::ScreenPosition(const POINT& origin, const RECT& rect) {
    return POINT{origin.x + rect.left, origin.y + rect.top};
}

bool WebPopup::Open(HWND owner, const RECT& rect, const std::string& address) {
    m_rect = rect;
    POINT origin{0, 0};
    if (owner) ClientToScreen(owner, &origin);
    const POINT at = ScreenPosition(origin, rect);
    return m_host.Open(at.x, at.y, rect.right - rect.left, rect.bottom - rect.top, address, {address});
}

void WebPopup::Place(HWND window, bool) {
    if (!m_host.IsOpen()) return;
    // The frame and caption of window mode lie outside the client area, so its origin is right in both modes.
    POINT origin{0, 0};
    if (window) ClientToScreen(window, &origin);
    const POINT at = ScreenPosition(origin, m_rect);
    m_host.Move(at.x, at.y, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
}

void WebPopup::Close() {
    m_host.Close();
}
