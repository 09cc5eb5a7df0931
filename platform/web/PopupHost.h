// A borderless popup window that holds a web view, laid over another window at screen coordinates. It is drawn by
// GTK: the owner pumps GTK's events (platform::mfc::PumpEvents) from its own loop.
#pragma once

#include "platform/web/WebView.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::web {

class PopupHost {
public:
    PopupHost() = default;
    ~PopupHost();
    PopupHost(const PopupHost&) = delete;
    PopupHost& operator=(const PopupHost&) = delete;

    // Makes the window at (x, y) with that size and loads the address; only it and pages of its site are allowed.
    // False when GTK is not up or the address is refused (the window then stays empty).
    bool Open(int x, int y, int width, int height, const std::string& url, std::vector<std::string> allowed);
    // Moves and sizes the window and raises it above the windows it covers; nothing while closed.
    void Move(int x, int y, int width, int height);
    void Close();
    bool IsOpen() const { return m_window != nullptr; }

    // Where the window was last placed (screen pixels).
    int X() const { return m_x; }
    int Y() const { return m_y; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The window's X11 id; 0 while closed.
    unsigned long NativeId() const;
    WebView* View() { return m_view.get(); }

private:
    void* m_window = nullptr;
    std::unique_ptr<WebView> m_view;
    int m_x = 0, m_y = 0, m_width = 0, m_height = 0;
};

} // namespace platform::web
