/*
 * Runs borderless modal windows on GTK whose content the dialog paints itself. DialogCallbacks
 * receives the GTK events and passes mouse events to InjectMouse, which finds the button, updates
 * hover and press state and calls OnCommand or the dialog's mouse handlers. For painting, OnPaint
 * fills m_canvas after an Invalidate, and Compose copies that to the target and draws the buttons
 * over it. Posted work waits in the mailbox until Wake runs it from the main loop. Without a
 * display there is no window, but the modal loop, timers and snapshots still work.
 */
#include "platform/mfc/Dialog.h"

#include "platform/web/WebView.h"
#include "platform/win32/Windows.h"

#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>

namespace platform::mfc {

// Shared by the dialog and a pending Wake, so a Wake that fires after the dialog is gone still
// finds valid memory and sees alive as false. While scheduled is true, a Wake is queued that
// hasn't taken the tasks yet, and further posts need no other.
struct Dialog::Mailbox {
    std::mutex lock;
    std::deque<std::function<void()>> tasks;
    bool alive = true;
    bool scheduled = false;
};

namespace {

std::mutex g_boxLock;
std::vector<MessageBoxRecord> g_boxes;

struct TimerData {
    Dialog* dialog;
    uintptr_t id;
};

cairo_region_t* ToCairoRegion(const Region& region) {
    std::vector<cairo_rectangle_int_t> rects;
    rects.reserve(region.Rects().size());
    // RECT holds edges while cairo wants sizes: left 10, top 20, right 110, bottom 60 becomes 100
    // by 40 at (10, 20).
    for (const RECT& r : region.Rects())
        rects.push_back(cairo_rectangle_int_t{r.left, r.top, r.right - r.left, r.bottom - r.top});
    return cairo_region_create_rectangles(rects.data(), static_cast<int>(rects.size()));
}

} // namespace

bool InitGui() {
    static int state = 0; // 0 not tried, 1 up, -1 no display
    if (state == 0) state = gtk_init_check(nullptr, nullptr) ? 1 : -1;
    return state == 1;
}

// Runs at least one round, so 0 handles just what is already pending. With a positive time it
// sleeps 2 ms after each round, and a slow handler can carry it past the limit.
void PumpEvents(int milliseconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        while (g_main_context_pending(nullptr))
            g_main_context_iteration(nullptr, FALSE);
        if (milliseconds > 0) g_usleep(2000);
    } while (std::chrono::steady_clock::now() < until);
}

// Without a display or in non-interactive mode the text goes to stderr and the answer is IDOK,
// even for OkCancel. Otherwise gtk_dialog_run spins a nested main loop, so timers and posted tasks
// can run before this returns.
int MessageBox(Dialog* owner, const std::string& text, const std::string& caption, Buttons buttons, Icon icon) {
    int answer = IDOK;
    if (!platform::win32::NonInteractive() && InitGui()) {
        GtkMessageType type = icon == Icon::Error      ? GTK_MESSAGE_ERROR
                              : icon == Icon::Question ? GTK_MESSAGE_QUESTION
                                                       : GTK_MESSAGE_INFO;
        GtkWindow* parent = owner ? static_cast<GtkWindow*>(owner->NativeWindow()) : nullptr;
        GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type,
                                                buttons == Buttons::OkCancel ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK,
                                                "%s", text.c_str());
        gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
        gint response = gtk_dialog_run(GTK_DIALOG(box));
        gtk_widget_destroy(box);
        // Closing the box without a button counts as cancel, except in a box that has only OK,
        // where the answer is IDOK either way.
        answer = response == GTK_RESPONSE_OK ? IDOK : IDCANCEL;
        if (buttons == Buttons::Ok) answer = IDOK;
    } else {
        std::fprintf(stderr, "[box] %s: %s\n", caption.c_str(), text.c_str());
    }
    // Locked only once the box is closed: a second box opened from the nested loop would otherwise
    // deadlock on the same thread. The history is therefore in order of closing.
    std::lock_guard<std::mutex> guard(g_boxLock);
    g_boxes.push_back(MessageBoxRecord{text, caption, answer});
    return answer;
}

std::vector<MessageBoxRecord> MessageBoxHistory() {
    std::lock_guard<std::mutex> guard(g_boxLock);
    return g_boxes;
}

void Button::Show(bool visible) {
    if (m_visible == visible) return;
    m_visible = visible;
    // The dialog must let go of a hidden button. If m_captured stayed, the next release would be
    // spent on it instead of reaching OnLButtonUp.
    if (!visible && m_dialog) {
        if (m_dialog->m_hover == this) m_dialog->m_hover = nullptr;
        if (m_dialog->m_captured == this) m_dialog->m_captured = nullptr;
        m_mouseInside = false;
        m_pressed = false;
    }
    Invalidate();
}

void Button::Enable(bool enabled) {
    m_enabled = enabled;
    Invalidate();
}

void Button::Move(int x, int y, int width, int height) {
    m_rect = RECT{x, y, x + width, y + height};
    Invalidate();
}

// Only asks for a redraw: Compose draws the buttons afresh each time, so the kept background needs
// no new OnPaint.
void Button::Invalidate() {
    if (m_dialog) m_dialog->Refresh();
}

// The GTK signal handlers, with access to the dialog's insides.
struct DialogCallbacks {
    static gboolean Draw(GtkWidget*, cairo_t* cr, gpointer data) {
        auto* dialog = static_cast<Dialog*>(data);
        dialog->Compose(dialog->m_screen);
        cairo_set_source_surface(cr, static_cast<cairo_surface_t*>(dialog->m_screen.Surface()), 0, 0);
        cairo_paint(cr);
        return TRUE;
    }
    static gboolean Press(GtkWidget*, GdkEventButton* event, gpointer data) {
        auto* dialog = static_cast<Dialog*>(data);
        // GDK reports a double click with an extra GDK_2BUTTON_PRESS besides the ordinary presses;
        // letting it through would count one press twice.
        if (event->button != 1 || event->type != GDK_BUTTON_PRESS) return TRUE;
        int x = static_cast<int>(event->x), y = static_cast<int>(event->y);
        dialog->InjectMouse(Dialog::kMouseDown, x, y);
        // InjectMouse only marks the drag. The move starts here because the window manager needs
        // the root position and time of the real event.
        if (dialog->m_dragPending) {
            dialog->m_dragPending = false;
            gtk_window_begin_move_drag(GTK_WINDOW(dialog->m_window), 1, static_cast<int>(event->x_root),
                                       static_cast<int>(event->y_root), event->time);
        }
        return TRUE;
    }
    static gboolean Release(GtkWidget*, GdkEventButton* event, gpointer data) {
        if (event->button == 1)
            static_cast<Dialog*>(data)->InjectMouse(Dialog::kMouseUp, static_cast<int>(event->x),
                                                    static_cast<int>(event->y));
        return TRUE;
    }
    static gboolean Motion(GtkWidget*, GdkEventMotion* event, gpointer data) {
        static_cast<Dialog*>(data)->InjectMouse(Dialog::kMouseMove, static_cast<int>(event->x),
                                                static_cast<int>(event->y));
        return TRUE;
    }
    static gboolean Leave(GtkWidget*, GdkEventCrossing*, gpointer data) {
        static_cast<Dialog*>(data)->InjectMouse(Dialog::kMouseLeave, -1, -1);
        return TRUE;
    }
    static gboolean Key(GtkWidget*, GdkEventKey* event, gpointer data) {
        auto* dialog = static_cast<Dialog*>(data);
        if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter)
            dialog->OnOK();
        else if (event->keyval == GDK_KEY_Escape)
            dialog->OnCancel();
        return TRUE;
    }
    static gboolean Delete(GtkWidget*, GdkEvent*, gpointer data) {
        // Returning TRUE keeps GTK from destroying the window, which would leave m_window
        // dangling; OnCancel decides what happens instead.
        static_cast<Dialog*>(data)->OnCancel();
        return TRUE;
    }
    static gboolean Timer(gpointer data) {
        auto* timer = static_cast<TimerData*>(data);
        timer->dialog->OnTimer(timer->id);
        return G_SOURCE_CONTINUE;
    }
    static gboolean Wake(gpointer data) {
        auto* holder = static_cast<std::shared_ptr<Dialog::Mailbox>*>(data);
        std::deque<std::function<void()>> tasks;
        {
            // The tasks are taken out under the lock but run without it, because a task may call
            // PostTask, which locks again. With scheduled already reset, such a post queues a new
            // Wake and runs on a later turn of the loop.
            std::lock_guard<std::mutex> guard((*holder)->lock);
            tasks.swap((*holder)->tasks);
            (*holder)->scheduled = false;
        }
        for (auto& task : tasks) {
            // A task may end the dialog; later ones still run while it exists, as queued messages would.
            if (!(*holder)->alive) break;
            task();
        }
        return G_SOURCE_REMOVE;
    }
    static void FreeMailbox(gpointer data) { delete static_cast<std::shared_ptr<Dialog::Mailbox>*>(data); }
};

Dialog::Dialog(int width, int height)
    : m_width(width), m_height(height), m_canvas(width, height), m_screen(width, height),
      m_mailbox(std::make_shared<Mailbox>()) {}

Dialog::~Dialog() {
    {
        // Waiting tasks are dropped first, since they may hold a pointer to this dialog, as those
        // of PostMessage do. The timers go next for the same reason: their TimerData points here.
        std::lock_guard<std::mutex> guard(m_mailbox->lock);
        m_mailbox->alive = false;
        m_mailbox->tasks.clear();
    }
    for (auto& [id, source] : m_timers)
        g_source_remove(source);
    m_timers.clear();
    if (m_loop) g_main_loop_unref(static_cast<GMainLoop*>(m_loop));
    if (m_window) gtk_widget_destroy(GTK_WIDGET(m_window));
}

void Dialog::Create() {
    if (m_window || !InitGui()) return;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(window), m_width, m_height);
    gtk_widget_set_size_request(window, m_width, m_height);
    if (!m_title.empty()) gtk_window_set_title(GTK_WINDOW(window), m_title.c_str());
    GtkWidget* fixed = gtk_fixed_new();
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, m_width, m_height);
    gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                    GDK_LEAVE_NOTIFY_MASK);
    gtk_fixed_put(GTK_FIXED(fixed), area, 0, 0);
    gtk_container_add(GTK_CONTAINER(window), fixed);
    g_signal_connect(area, "draw", G_CALLBACK(DialogCallbacks::Draw), this);
    g_signal_connect(area, "button-press-event", G_CALLBACK(DialogCallbacks::Press), this);
    g_signal_connect(area, "button-release-event", G_CALLBACK(DialogCallbacks::Release), this);
    g_signal_connect(area, "motion-notify-event", G_CALLBACK(DialogCallbacks::Motion), this);
    g_signal_connect(area, "leave-notify-event", G_CALLBACK(DialogCallbacks::Leave), this);
    g_signal_connect(window, "key-press-event", G_CALLBACK(DialogCallbacks::Key), this);
    g_signal_connect(window, "delete-event", G_CALLBACK(DialogCallbacks::Delete), this);
    gtk_widget_show(area);
    gtk_widget_show(fixed);
    m_window = window;
    m_fixed = fixed;
    m_area = area;
    // A region set before the window existed was only stored, so it is applied now. The window
    // itself stays hidden until DoModal or Show.
    if (m_hasRegion) SetWindowRegion(m_region);
}

int Dialog::DoModal() {
    Create();
    // Reset before OnInitDialog, which may itself call EndDialog. The loop isn't running at that
    // point and a quit would be lost, so m_ended is what keeps the loop from starting and never
    // returning.
    m_ended = false;
    if (!m_loop) m_loop = g_main_loop_new(nullptr, FALSE);
    OnInitDialog();
    if (!m_ended) {
        if (m_window) {
            gtk_widget_show(GTK_WIDGET(m_window));
            m_shown = true;
        }
        g_main_loop_run(static_cast<GMainLoop*>(m_loop));
    }
    if (m_window) gtk_widget_hide(GTK_WIDGET(m_window));
    m_shown = false;
    return m_code;
}

void Dialog::EndDialog(int code) {
    m_code = code;
    m_ended = true;
    if (m_loop && g_main_loop_is_running(static_cast<GMainLoop*>(m_loop)))
        g_main_loop_quit(static_cast<GMainLoop*>(m_loop));
}

void Dialog::OnCommand(int id) {
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
}

void Dialog::PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
    PostTask([this, message, wParam, lParam] { OnMessage(message, wParam, lParam); });
}

void Dialog::PostTask(std::function<void()> task) {
    std::lock_guard<std::mutex> guard(m_mailbox->lock);
    if (!m_mailbox->alive) return;
    m_mailbox->tasks.push_back(std::move(task));
    // One Wake serves many posts: three tasks posted before the loop turns make one source, which
    // runs them in order.
    if (m_mailbox->scheduled) return;
    m_mailbox->scheduled = true;
    // The default priority, higher than the usual idle one, keeps tasks from waiting behind
    // redraws. The source owns the heap-held shared_ptr, and FreeMailbox deletes it when the
    // source goes.
    g_idle_add_full(G_PRIORITY_DEFAULT, DialogCallbacks::Wake, new std::shared_ptr<Mailbox>(m_mailbox),
                    DialogCallbacks::FreeMailbox);
}

void Dialog::SetTimer(uintptr_t id, unsigned milliseconds) {
    // A timer with the same id is replaced rather than doubled. The new source owns its TimerData
    // and frees it on removal.
    KillTimer(id);
    m_timers[id] = g_timeout_add_full(G_PRIORITY_DEFAULT, milliseconds, DialogCallbacks::Timer, new TimerData{this, id},
                                      [](gpointer p) { delete static_cast<TimerData*>(p); });
}

void Dialog::KillTimer(uintptr_t id) {
    auto found = m_timers.find(id);
    if (found == m_timers.end()) return;
    g_source_remove(found->second);
    m_timers.erase(found);
}

// Keeps only the pointer, so the button has to stay alive while the dialog uses it. The order of
// adding matters: later buttons are drawn over earlier ones and are hit first.
void Dialog::AddButton(Button* button, int id) {
    button->m_dialog = this;
    button->m_id = id;
    m_buttons.push_back(button);
}

Button* Dialog::FindButton(int id) const {
    for (Button* button : m_buttons)
        if (button->m_id == id) return button;
    return nullptr;
}

void Dialog::Invalidate() {
    m_needPaint = true;
    Refresh();
}

void Dialog::Refresh() {
    if (m_area) gtk_widget_queue_draw(GTK_WIDGET(m_area));
}

void Dialog::DrawButtons(Canvas& target) {
    for (Button* button : m_buttons) {
        if (!button->m_visible) continue;
        unsigned state = 0;
        if (!button->m_enabled) state |= kButtonDisabled;
        if (button->m_pressed && button->m_mouseInside) state |= kButtonPressed;
        button->DrawItem(target, state);
    }
}

void Dialog::Compose(Canvas& target) {
    if (m_needPaint) {
        // Cleared before OnPaint, so an Invalidate made while painting isn't lost.
        m_needPaint = false;
        OnPaint(m_canvas);
    }
    cairo_surface_flush(static_cast<cairo_surface_t*>(m_canvas.Surface()));
    cairo_t* cr = cairo_create(static_cast<cairo_surface_t*>(target.Surface()));
    cairo_set_source_surface(cr, static_cast<cairo_surface_t*>(m_canvas.Surface()), 0, 0);
    // Replaces the target's pixels instead of blending, which wipes the button images of the last
    // frame.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    DrawButtons(target);
}

bool Dialog::SaveSnapshot(const std::string& path) {
    Compose(m_screen);
    return m_screen.SavePng(path);
}

void Dialog::SetTitle(const std::string& utf8) {
    m_title = utf8;
    if (m_window) gtk_window_set_title(GTK_WINDOW(m_window), utf8.c_str());
}

// Has an effect only after Create; unlike the title and the region, an icon given earlier isn't
// kept.
void Dialog::SetIconPicture(const Picture& picture) {
    if (!m_window || !picture.IsLoaded()) return;
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(static_cast<cairo_surface_t*>(picture.Surface()), 0, 0,
                                                    picture.Width(), picture.Height());
    if (!pixbuf) return;
    gtk_window_set_icon(GTK_WINDOW(m_window), pixbuf);
    g_object_unref(pixbuf);
}

void Dialog::SetWindowRegion(const Region& region) {
    m_region = region;
    m_hasRegion = true;
    if (!m_window) return;
    cairo_region_t* shape = ToCairoRegion(region);
    // Both shapes are needed: the first cuts what is shown, the second lets clicks outside the
    // region reach what lies behind.
    gtk_widget_shape_combine_region(GTK_WIDGET(m_window), shape);
    gtk_widget_input_shape_combine_region(GTK_WIDGET(m_window), shape);
    cairo_region_destroy(shape);
}

void Dialog::MoveWindow(int x, int y) {
    if (m_window) gtk_window_move(GTK_WINDOW(m_window), x, y);
}

void Dialog::Show(bool visible) {
    m_shown = visible;
    if (!m_window) return;
    if (visible)
        gtk_widget_show(GTK_WIDGET(m_window));
    else
        gtk_widget_hide(GTK_WIDGET(m_window));
}

void Dialog::Minimize() {
    if (m_window) gtk_window_iconify(GTK_WINDOW(m_window));
}

void Dialog::PlaceWebView(platform::web::WebView& view, int x, int y, int width, int height) {
    auto* widget = static_cast<GtkWidget*>(view.NativeWidget());
    if (!m_fixed || !widget) return;
    // GtkFixed can move only a child it already has, so the first call puts the widget in and
    // later ones move it. A zero or negative size hides the view.
    if (!gtk_widget_get_parent(widget))
        gtk_fixed_put(GTK_FIXED(m_fixed), widget, x, y);
    else
        gtk_fixed_move(GTK_FIXED(m_fixed), widget, x, y);
    if (width <= 0 || height <= 0) {
        gtk_widget_hide(widget);
        return;
    }
    gtk_widget_set_size_request(widget, width, height);
    gtk_widget_show(widget);
}

void Dialog::InjectMouse(int type, int x, int y) {
    auto hit = [&]() -> Button* {
        // Searched from the back, so where buttons overlap the one drawn on top wins. Disabled
        // buttons are found too and still get the hover calls.
        for (auto it = m_buttons.rbegin(); it != m_buttons.rend(); ++it) {
            Button* b = *it;
            if (b->m_visible && x >= b->m_rect.left && x < b->m_rect.right && y >= b->m_rect.top &&
                y < b->m_rect.bottom)
                return b;
        }
        return nullptr;
    };
    Button* under = type == kMouseLeave ? nullptr : hit();
    if (under != m_hover) {
        if (m_hover) {
            m_hover->OnMouseLeave();
            m_hover->Invalidate();
        }
        m_hover = under;
        if (m_hover) {
            m_hover->OnMouseEnter();
            m_hover->Invalidate();
        }
    }
    m_dragPending = false;
    // A press on an enabled button captures it. Anywhere else, a disabled button included,
    // OnLButtonDown is asked, and if it returns false the press is marked as a window drag.
    if (type == kMouseDown) {
        if (under && under->m_enabled) {
            m_captured = under;
            under->m_pressed = true;
            under->Invalidate();
        } else if (!OnLButtonDown(x, y)) {
            m_dragPending = true;
            ++m_dragCount;
        }
    } else if (type == kMouseUp) {
        if (m_captured) {
            Button* button = m_captured;
            // Capture and pressed state are cleared before OnCommand, which may end the dialog or
            // open a nested box. The command is given only when the release is over the button
            // that was pressed; releasing elsewhere cancels the click and doesn't reach
            // OnLButtonUp either.
            m_captured = nullptr;
            button->m_pressed = false;
            button->Invalidate();
            if (button == under) OnCommand(button->m_id);
        } else {
            OnLButtonUp(x, y);
        }
    }
}

} // namespace platform::mfc
