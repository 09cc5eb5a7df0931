// An embedded web view over WebKitGTK that goes only where it is allowed: the addresses its owner names and the
// pages of the same sites (scheme, host and port). Anything else, popups included, is refused and logged. Serves
// the updater's launch page and the client's popup browser.
#pragma once

#include <string>
#include <vector>

namespace platform::web {

// "scheme://host:port" of an address (the port filled in for http and https); empty when it is not one.
std::string OriginOf(const std::string& url);

class WebView {
public:
    WebView();
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    void SetAllowedAddresses(std::vector<std::string> addresses) { m_allowed = std::move(addresses); }
    bool IsAllowed(const std::string& url) const;

    // Shows the page; false (nothing loaded) when the address is not allowed or the view cannot be made.
    bool Navigate(const std::string& url);
    const std::string& Url() const { return m_url; }
    // Navigations refused so far.
    int Refused() const { return m_refused; }

    // The GtkWidget* of the view, made on first use; null when GTK is not up.
    void* NativeWidget();

private:
    friend struct WebViewCallbacks;
    void* m_widget = nullptr;
    std::vector<std::string> m_allowed;
    std::string m_url;
    int m_refused = 0;
};

} // namespace platform::web
