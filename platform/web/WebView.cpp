/*
 * Wraps a WebKitGTK view and holds its navigation to a list of allowed addresses. Navigate checks
 * the address before loading it, and the Decide callback puts the same IsAllowed question to
 * navigations that start inside the page, such as a followed link. The widget is made on first use
 * and its signals carry the WebView pointer, through which the callbacks count refusals in
 * m_refused. The allowed list should therefore be set before the first Navigate, since an empty
 * one admits only about:blank.
 */
#include "platform/web/WebView.h"

#include "platform/mfc/Dialog.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace platform::web {

// Reduces an address to a form that can be compared as text: scheme and host in lower case, path,
// query and fragment dropped, default port written out. Under http the host part "Host" becomes
// "host:80", so it matches the same site written with its port.
std::string OriginOf(const std::string& url) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos || scheme == 0) return "";
    std::string name = url.substr(0, scheme);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    size_t start = scheme + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (authority.find('@') != std::string::npos) return ""; // credentials in an address are never followed
    std::transform(authority.begin(), authority.end(), authority.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (authority.empty()) return name == "file" ? name + "://" : "";
    // The colons inside a bracketed IPv6 host are not port separators, so the search starts at the
    // last ']'. In "[::1]:8080" it finds the colon after the bracket; in "[::1]" it finds none and
    // the default port is added.
    bool hasPort =
        authority.find(':', authority.rfind(']') == std::string::npos ? 0 : authority.rfind(']')) != std::string::npos;
    if (!hasPort) {
        if (name == "http")
            authority += ":80";
        else if (name == "https")
            authority += ":443";
    }
    return name + "://" + authority;
}

WebView::WebView() = default;

WebView::~WebView() {
    if (m_widget) {
        GtkWidget* widget = GTK_WIDGET(m_widget);
        if (GtkWidget* parent = gtk_widget_get_parent(widget)) gtk_container_remove(GTK_CONTAINER(parent), widget);
        // Drops the reference taken in NativeWidget. The parent's own reference went with the
        // removal above.
        g_object_unref(widget);
    }
}

bool WebView::IsAllowed(const std::string& url) const {
    if (url == "about:blank") return true;
    std::string origin = OriginOf(url);
    // This comes before the list is searched, so an address without an origin is refused even when
    // it is listed word for word.
    if (origin.empty()) return false;
    for (const std::string& allowed : m_allowed) {
        if (allowed == url) return true;
        // file:// pages are allowed only by their exact address.
        if (origin.rfind("file://", 0) != 0 && OriginOf(allowed) == origin) return true;
    }
    return false;
}

// Signal handlers, kept in a friend struct so that they can reach m_refused. For Decide, TRUE
// means the decision has been made here and FALSE leaves it to WebKit's default handling.
struct WebViewCallbacks {
    static gboolean Decide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                           gpointer data) {
        auto* view = static_cast<WebView*>(data);
        // A response decision is not a navigation decision object, so it must leave before the
        // cast below.
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const char* uri = webkit_uri_request_get_uri(request);
        // A new window is refused whatever its address, even an allowed one.
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || !uri || !view->IsAllowed(uri)) {
            std::fprintf(stderr, "[web] refused %s\n", uri ? uri : "(none)");
            ++view->m_refused;
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        return FALSE;
    }
    // What became of a page is said, so that an empty view has a reason to read.
    static void LoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
        if (event == WEBKIT_LOAD_FINISHED) std::fprintf(stderr, "[web] loaded %s\n", webkit_web_view_get_uri(view));
    }
    static gboolean LoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
        std::fprintf(stderr, "[web] failed %s: %s\n", uri ? uri : "(none)", error ? error->message : "");
        return FALSE;
    }
    static void ProcessEnded(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
        std::fprintf(stderr, "[web] the page's process ended (%s) on %s\n",
                     reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed" : "out of memory", webkit_web_view_get_uri(view));
    }
    static GtkWidget* Create(WebKitWebView*, WebKitNavigationAction*, gpointer data) {
        ++static_cast<WebView*>(data)->m_refused;
        return nullptr; // no popups
    }
};

void* WebView::NativeWidget() {
    // Later calls return the same widget. If GTK does not start, m_widget stays null and the next
    // call tries again.
    if (m_widget || !platform::mfc::InitGui()) return m_widget;
    GtkWidget* widget = webkit_web_view_new();
    // A new widget's reference is floating; sinking it makes this object an owner, so the view
    // outlives removal from its container.
    g_object_ref_sink(widget);
    WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(widget));
    webkit_settings_set_enable_javascript(settings, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // The pages are plain news and links: drawn without the GL compositor, which on some displays leaves the view
    // white while the page has loaded.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // The handlers receive this as their data, so the object has to stay at one address while the
    // widget lives.
    g_signal_connect(widget, "decide-policy", G_CALLBACK(WebViewCallbacks::Decide), this);
    g_signal_connect(widget, "create", G_CALLBACK(WebViewCallbacks::Create), this);
    g_signal_connect(widget, "load-changed", G_CALLBACK(WebViewCallbacks::LoadChanged), this);
    g_signal_connect(widget, "load-failed", G_CALLBACK(WebViewCallbacks::LoadFailed), this);
    g_signal_connect(widget, "web-process-terminated", G_CALLBACK(WebViewCallbacks::ProcessEnded), this);
    m_widget = widget;
    return m_widget;
}

bool WebView::Navigate(const std::string& url) {
    // A refusal leaves the page on show and m_url as they were.
    if (!IsAllowed(url)) {
        std::fprintf(stderr, "[web] refused %s\n", url.c_str());
        ++m_refused;
        return false;
    }
    // Recorded before the widget is known to exist, so Url() can name an address whose load never
    // began. Links followed in the page do not update it.
    m_url = url;
    void* widget = NativeWidget();
    if (!widget) return false;
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(widget), url.c_str());
    return true;
}

} // namespace platform::web
