/*
 * Keeps one undecorated GTK window with a web view inside it. Open closes any earlier popup,
 * builds the window and view, places them through Move and then loads the page; Close takes them
 * apart in the reverse sense. A set m_window is what marks the popup as open, and the remembered
 * position and size let Move skip calls that would change nothing.
 */
#include "platform/web/PopupHost.h"

#include "platform/mfc/Dialog.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>

namespace platform::web {

PopupHost::~PopupHost() {
    Close();
}

bool PopupHost::Open(int x, int y, int width, int height, const std::string& url, std::vector<std::string> allowed) {
    Close();
    if (!platform::mfc::InitGui()) return false;
    m_view = std::make_unique<WebView>();
    m_view->SetAllowedAddresses(std::move(allowed));
    // A popup window has no frame and is not managed: it stays where it is put, over the game window.
    GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_set_title(GTK_WINDOW(window), "web popup");
    gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
    // Set before Move, which does nothing without a window.
    m_window = window;
    if (auto* widget = static_cast<GtkWidget*>(m_view->NativeWidget()))
        gtk_container_add(GTK_CONTAINER(window), widget);
    Move(x, y, width, height);
    gtk_widget_show_all(window);
    const bool loaded = m_view->Navigate(url);
    std::fprintf(stderr, "[web] popup %s at %d,%d %dx%d\n", loaded ? "opened" : "stays empty", x, y, width, height);
    return loaded;
}

void PopupHost::Move(int x, int y, int width, int height) {
    if (!m_window) return;
    GtkWindow* window = GTK_WINDOW(m_window);
    if (x != m_x || y != m_y) gtk_window_move(window, x, y);
    if (width > 0 && height > 0 && (width != m_width || height != m_height)) {
        // GTK will not size a window below its size request, so the request changes first;
        // otherwise the popup could grow but not shrink.
        gtk_widget_set_size_request(GTK_WIDGET(window), width, height);
        gtk_window_resize(window, width, height);
    }
    m_x = x, m_y = y, m_width = width, m_height = height;
    // There is no native window until the popup is first shown, so the Move inside Open raises
    // nothing.
    if (GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window))) gdk_window_raise(native);
}

void PopupHost::Close() {
    if (!m_window) return;
    GtkWidget* window = GTK_WIDGET(m_window);
    m_window = nullptr;
    // The view leaves the window before it goes, so its own reference ends it.
    if (m_view && m_view->NativeWidget()) {
        auto* widget = static_cast<GtkWidget*>(m_view->NativeWidget());
        if (gtk_widget_get_parent(widget)) gtk_container_remove(GTK_CONTAINER(window), widget);
    }
    gtk_widget_destroy(window);
    m_view.reset();
    // Cleared so that a new popup at the old place still differs from the record and gets moved
    // and sized.
    m_x = m_y = m_width = m_height = 0;
    std::fprintf(stderr, "[web] popup closed\n");
}

unsigned long PopupHost::NativeId() const {
    if (!m_window) return 0;
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(m_window));
    // The XID exists only on GDK's X11 backend; on another one the answer is 0.
    return native && GDK_IS_X11_WINDOW(native) ? gdk_x11_window_get_xid(native) : 0;
}

} // namespace platform::web
