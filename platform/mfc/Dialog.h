// The dialog framework the updater is written against, over GTK 3: a modal dialog with init, OK and Cancel, window
// timers, messages posted from worker threads (delivered in order on the dialog's main loop), owner-drawn buttons,
// painting into a retained back buffer, a window shaped by a region, moving by a press anywhere, and message boxes.
// Everything but PostMessage/PostTask runs on the thread that called DoModal.
#pragma once

#include "platform/mfc/Canvas.h"
#include "platform/mfc/Region.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::web {
class WebView;
}

namespace platform::mfc {

class Dialog;

// Item state of an owner-drawn button.
enum ButtonState : unsigned {
    kButtonDisabled = 1,
    kButtonPressed = 2,
    kButtonFocused = 4,
};

// An owner-drawn button: a rectangle of the dialog drawn by DrawItem over the back buffer. Clicks inside run the
// dialog's OnCommand with the button's id.
class Button {
public:
    virtual ~Button() = default;
    int Id() const { return m_id; }
    const RECT& Rect() const { return m_rect; }
    bool IsVisible() const { return m_visible; }
    bool IsEnabled() const { return m_enabled; }
    bool MouseInside() const { return m_mouseInside; }
    void Show(bool visible);
    void Enable(bool enabled);
    void Move(int x, int y, int width, int height);
    void Invalidate();

    virtual void DrawItem(Canvas& canvas, unsigned state) {}
    // The mouse came onto the button (first move, or hover) or left it; each is followed by a repaint.
    virtual void OnMouseEnter() { m_mouseInside = true; }
    virtual void OnMouseLeave() { m_mouseInside = false; }

private:
    friend class Dialog;
    Dialog* m_dialog = nullptr;
    int m_id = 0;
    RECT m_rect;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_pressed = false;
    bool m_mouseInside = false;
};

enum class Icon { None, Error, Question, Information };
enum class Buttons { Ok, OkCancel };
// IDOK (1) or IDCANCEL (2). In non-interactive runs the box is logged and answers OK.
int MessageBox(Dialog* owner, const std::string& text, const std::string& caption, Buttons buttons, Icon icon);
struct MessageBoxRecord {
    std::string text;
    std::string caption;
    int answer = 0;
};
// Boxes shown so far in this process (for tests).
std::vector<MessageBoxRecord> MessageBoxHistory();

class Dialog {
public:
    Dialog(int width, int height);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Creates the window, runs OnInitDialog, shows the window (unless it ended already) and runs the main loop until
    // EndDialog. Returns the code given to EndDialog.
    int DoModal();
    void EndDialog(int code);
    bool Ended() const { return m_ended; }
    int ResultCode() const { return m_code; }

    virtual bool OnInitDialog() { return true; }
    virtual void OnOK() { EndDialog(1); }
    virtual void OnCancel() { EndDialog(2); }
    virtual void OnCommand(int id);
    // Redraw of the whole back buffer (after Invalidate).
    virtual void OnPaint(Canvas& canvas) {}
    virtual void OnTimer(uintptr_t id) {}
    // Posted messages (PostMessage from any thread).
    virtual void OnMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {}
    // Left press outside every button: true when handled; otherwise the press moves the window.
    virtual bool OnLButtonDown(int x, int y) { return false; }
    virtual void OnLButtonUp(int x, int y) {}

    // Thread-safe: queued and delivered on the dialog's loop in the order posted; dropped after the dialog is gone.
    void PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam);
    void PostTask(std::function<void()> task);

    void SetTimer(uintptr_t id, unsigned milliseconds);
    void KillTimer(uintptr_t id);
    bool HasTimer(uintptr_t id) const { return m_timers.count(id) != 0; }

    void AddButton(Button* button, int id);
    Button* FindButton(int id) const;

    // Full repaint: OnPaint into the back buffer, then the buttons over it.
    void Invalidate();
    // Shows what was drawn into the back buffer outside OnPaint.
    void Refresh();
    Canvas& BackBuffer() { return m_canvas; }

    void SetTitle(const std::string& utf8);
    void SetIconPicture(const Picture& picture);
    void SetWindowRegion(const Region& region);
    const Region* WindowRegion() const { return m_hasRegion ? &m_region : nullptr; }
    void MoveWindow(int x, int y);
    void Show(bool visible);
    bool IsShown() const { return m_shown; }
    void Minimize();

    // Places a web view as a child at (x, y), width × height; a size of 0 hides it.
    void PlaceWebView(platform::web::WebView& view, int x, int y, int width, int height);

    // The mouse as the window sees it (tests and the mouse handlers share this path).
    void InjectMouse(int type, int x, int y);
    enum : int { kMouseMove = 0, kMouseDown = 1, kMouseUp = 2, kMouseLeave = 3 };

    // The shown window's contents (back buffer with the buttons drawn over it) into a PNG.
    bool SaveSnapshot(const std::string& path);

    // Presses that started a move of the window.
    int DragCount() const { return m_dragCount; }

    // The GtkWindow* (null before DoModal).
    void* NativeWindow() const { return m_window; }

private:
    struct Mailbox;
    void Create();
    void Compose(Canvas& target);
    void DrawButtons(Canvas& target);
    void Deliver();

    friend class Button;
    friend struct DialogCallbacks;
    void* m_window = nullptr; // GtkWindow
    void* m_fixed = nullptr;  // GtkFixed holding the drawing area and children
    void* m_area = nullptr;   // GtkDrawingArea
    void* m_loop = nullptr;   // GMainLoop
    int m_width;
    int m_height;
    Canvas m_canvas;
    Canvas m_screen; // back buffer with the buttons, what is shown
    bool m_needPaint = true;
    bool m_ended = false;
    int m_code = 0;
    bool m_shown = false;
    Region m_region;
    bool m_hasRegion = false;
    std::vector<Button*> m_buttons;
    Button* m_captured = nullptr;
    Button* m_hover = nullptr;
    std::map<uintptr_t, unsigned> m_timers;
    std::shared_ptr<Mailbox> m_mailbox;
    std::string m_title;
    int m_dragCount = 0;
    bool m_dragPending = false;
};

// Initialises GTK once; false when no display can be opened.
bool InitGui();
// Runs what is pending on the main loop (posted messages, timers, redraws) without blocking, for up to ms.
void PumpEvents(int milliseconds);

} // namespace platform::mfc
