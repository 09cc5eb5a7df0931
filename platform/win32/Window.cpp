/*
 * Carries the Win32 window, message, cursor, keyboard and message box calls on SDL2. A window
 * handle points to a WindowObject, which ties the SDL window to the procedure of its class. SDL
 * events are drained by PumpSdl, turned into messages by QueueSdlEvent and put on the thread's own
 * queue, from which PeekMessageA and GetMessageA serve the program's loop and DispatchMessageA
 * calls the procedure. Posts from other threads wait in a locked map until the video thread next
 * peeks. VideoUp starts SDL on first need, and the thread that calls it first becomes the video
 * thread, the only one that pumps events.
 */
#include "platform/win32/Windows.h"

#include "platform/files/FileResolver.h"
#include "platform/gdi/Gdi.h"
#include "platform/win32/AniCursor.h"
#include "platform/win32/DisplayLoss.h"
#include "platform/text/Iconv.h"
#include "platform/win32/EventTranslate.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// What an HWND points to. After destruction the object stays with alive false and sdl null, so
// test alive before touching sdl. The client size is a copy of SDL's, renewed by PlaceWindow and
// by size events.
struct WindowObject {
    SDL_Window* sdl = nullptr;
    Uint32 sdlId = 0;
    // Copied from the class at creation: registering the class again does not change windows that
    // exist.
    WNDPROC proc = nullptr;
    UINT classStyle = 0;
    DWORD style = 0;
    // Kept as the bytes that were given, so SetWindowTextA can compare without converting and
    // GetWindowTextA returns them unchanged.
    std::string title;   // game code page
    int clientWidth = 0;
    int clientHeight = 0;
    bool visible = false;
    bool shownOnce = false;
    bool alive = true;
    bool fullScreen = false;   // shown as the desktop's full screen
    HCURSOR classCursor = nullptr;
    HWND owner = nullptr;      // an owned top-level window (the side chat window) follows its owner
};

// What an HCURSOR points to. A step names its picture by index into frames, so frames keeps a null
// entry where SDL made no cursor. frameCount is the number of pictures in the file, right even
// when frames is empty for want of a display.
struct CursorObject {
    int id = 0;
    std::vector<SDL_Cursor*> frames;           // empty for the system arrow or without a display
    std::vector<platform::win32::AniStep> steps;
    size_t frameCount = 0;
    platform::win32::AniCursor timing;         // steps only, for StepAt
};
struct IconObject {
    int id = 0;
};

namespace {

// Windows' fixed-frame metrics for a captioned window without sizing border.
constexpr int kFrame = 3;
constexpr int kCaption = 20;

std::mutex g_classMutex;
// Guarded by g_classMutex and keyed by class name.
std::map<std::string, WNDCLASSEXA> g_classes;
std::vector<WindowObject*> g_windows;   // never freed: handles stay safe to test after destruction

// Set once by VideoUp; it means nothing while g_videoUp is false.
std::thread::id g_videoThread;
bool g_videoUp = false;

// Each thread has its own queue, so it needs no lock; other threads reach the video thread through
// g_crossPosted.
thread_local std::deque<MSG> t_queue;

std::mutex g_crossMutex;
std::map<std::thread::id, std::deque<MSG>> g_crossPosted;   // PostMessageA from other threads
std::atomic<int> g_crossCount {0};                             // messages posted there and not yet taken

// Can be called again at no cost: after the first success it returns at once. A failed start
// leaves g_videoUp false, so the next call tries again.
bool VideoUp() {
    if (g_videoUp) return true;
    // SDL's video may be up already, started by the clipboard; the steps after this block are
    // needed all the same.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        // Lets the click that brings the window to the front also arrive as a button press; SDL
        // swallows it by default.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Window surfaces (the side chat window's GDI pictures) stay plain X images: SDL's choice of a GL texture
        // probes with a context of its own, which leaves the engine's context no longer current.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Closing a window is the window procedure's business; only signals raise a quit.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "window system unavailable: %s\n", SDL_GetError());
            return false;
        }
    }
    // After SDL's start, which may set a handler of its own.
    platform::win32::InstallDisplayLossHandler();
    g_videoUp = true;
    g_videoThread = std::this_thread::get_id();
    SDL_StartTextInput();
    return true;
}

// WS_CAPTION is made of two bits, so the whole mask is compared: a style with only WS_BORDER has
// no caption.
bool HasFrame(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

WindowObject* FromSdlId(Uint32 id) {
    for (WindowObject* w : g_windows)
        if (w->alive && w->sdlId == id) return w;
    return nullptr;
}

WindowObject* FirstWindow() {
    for (WindowObject* w : g_windows)
        if (w->alive) return w;
    return nullptr;
}

// SDL reports the position of the client area, not of the frame, so it is the client origin as it
// stands. A missing or destroyed window gives (0, 0).
void ClientOrigin(HWND window, int& x, int& y) {
    x = y = 0;
    if (window && window->alive && window->sdl) SDL_GetWindowPosition(window->sdl, &x, &y);
}

std::string ToUtf8(const char* gbk) { return platform::text::GbkToUtf8(gbk ? gbk : ""); }

// One SDL event as the window messages it becomes, queued for this thread.
void QueueSdlEvent(const SDL_Event& event) {
    Uint32 windowId = 0;
    switch (event.type) {
    case SDL_KEYDOWN: case SDL_KEYUP: windowId = event.key.windowID; break;
    case SDL_TEXTINPUT: windowId = event.text.windowID; break;
    case SDL_MOUSEMOTION: windowId = event.motion.windowID; break;
    case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: windowId = event.button.windowID; break;
    case SDL_MOUSEWHEEL: windowId = event.wheel.windowID; break;
    case SDL_WINDOWEVENT: windowId = event.window.windowID; break;
    default: break;
    }
    WindowObject* window = windowId ? FromSdlId(windowId) : nullptr;
    // Input without a known window, and the quit event, go to the oldest living window. A window
    // event is about one window alone and is dropped when that window is not ours.
    if (!window && event.type != SDL_WINDOWEVENT) window = FirstWindow();
    if (!window) return;
    // The stored size changes before WM_SIZE is queued, so GetClientRect agrees with the message
    // when the procedure handles it.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        window->clientWidth = event.window.data1;
        window->clientHeight = event.window.data2;
    }
    int sx = 0, sy = 0;
    ClientOrigin(window, sx, sy);
    for (const MSG& m : platform::win32::TranslateSdlEvent(event, window, sx, sy, window->classStyle & CS_DBLCLKS))
        t_queue.push_back(m);
}

// Reading the X server costs far more than a message: it is asked at most once a millisecond, and the events SDL
// already holds are taken every time.
void PumpSdl() {
    // SDL's events belong to the thread that started its video; on another thread this does
    // nothing.
    if (!g_videoUp || std::this_thread::get_id() != g_videoThread) return;
    static std::chrono::steady_clock::time_point lastRead;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastRead >= std::chrono::milliseconds(1)) {
        lastRead = now;
        SDL_PumpEvents();
    }
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) QueueSdlEvent(event);
}

void TakeCrossPosted() {
    // Nothing posted from another thread: no lock.
    if (g_crossCount.load(std::memory_order_acquire) == 0) return;
    std::lock_guard<std::mutex> lock(g_crossMutex);
    auto it = g_crossPosted.find(std::this_thread::get_id());
    if (it == g_crossPosted.end()) return;
    // Taken off under the lock and by the number really moved, so the count matches what is left.
    // Posts are filed under the video thread's id; another thread finds no entry and leaves the
    // count alone.
    g_crossCount.fetch_sub(static_cast<int>(it->second.size()), std::memory_order_acq_rel);
    for (const MSG& m : it->second) t_queue.push_back(m);
    it->second.clear();
}

// A null window matches messages of each window, and two zero bounds match each message. Otherwise
// both bounds are included.
bool Matches(const MSG& m, HWND window, UINT low, UINT high) {
    if (window && m.hwnd != window) return false;
    if (low == 0 && high == 0) return true;
    return m.message >= low && m.message <= high;
}

bool g_nonInteractiveRead = false;
bool g_nonInteractive = false;

std::mutex g_boxMutex;
platform::win32::MessageBoxRecord g_lastBox;
std::atomic<int> g_boxCount {0};

// The table is built at the first call, so it can be used before the other statics of the program
// are ready.
std::map<UINT, std::string>& StringTable() {
    static std::map<UINT, std::string> table = {{103, "Sunhollow"}, {109, "Sunhollow"}};
    return table;
}

bool IsValidUtf8(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        // The lead byte gives the number of bytes that follow: 0xE4 >> 4 is 0xE, so two. A
        // continuation byte in lead position gives -1.
        int follow = *p < 0x80 ? 0 : (*p >> 5) == 0x6 ? 1 : (*p >> 4) == 0xE ? 2 : (*p >> 3) == 0x1E ? 3 : -1;
        if (follow < 0) return false;
        ++p;
        // The closing zero fails this test, so a sequence cut off by the end of the text is
        // refused and not read past.
        for (int i = 0; i < follow; ++i, ++p)
            if ((*p & 0xC0) != 0x80) return false;
    }
    return true;
}

std::vector<std::string> g_arguments;
std::string g_commandLine;

// The cursor shown now and since when, for the steps of an animated one.
HCURSOR g_shownCursor = nullptr;
size_t g_shownStep = 0;
DWORD g_shownSince = 0;
int g_showCount = 0;
bool g_imeOpen = true;   // VideoUp starts the text input

// Shows one step of a cursor. The step number is stored even without a display, so
// CurrentCursorStep stays right. A null cursor, or one without pictures or steps, shows the
// system's default.
void ShowCursorStep(HCURSOR cursor, size_t step) {
    g_shownStep = step;
    if (!g_videoUp) return;
    if (!cursor || cursor->frames.empty() || cursor->steps.empty()) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        return;
    }
    const size_t frame = static_cast<size_t>(cursor->steps[step % cursor->steps.size()].frame);
    // A picture that SDL could not make leaves the previous one on the screen.
    if (frame < cursor->frames.size() && cursor->frames[frame]) SDL_SetCursor(cursor->frames[frame]);
}

// Starts the animation over: step 0 now, with later steps counted from this moment.
void ShowClassCursor(HCURSOR cursor) {
    g_shownCursor = cursor;
    g_shownSince = GetTickCount();
    ShowCursorStep(cursor, 0);
}

// Animated cursors step as the message pump runs.
void StepCursor() {
    HCURSOR cursor = g_shownCursor;
    if (!cursor || cursor->steps.size() < 2) return;
    const size_t step = cursor->timing.StepAt(GetTickCount() - g_shownSince);
    // SDL is called only when the step changes, though this runs at each peek.
    if (step != g_shownStep) ShowCursorStep(cursor, step);
}

bool DesktopSize(int& width, int& height) {
    SDL_DisplayMode mode;
    if (!g_videoUp || SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    width = mode.w;
    height = mode.h;
    return true;
}

// A window without caption whose client covers the screen from (0, 0) is what Windows shows as full screen.
bool CoversScreen(DWORD style, int x, int y, int clientWidth, int clientHeight) {
    int width = 0, height = 0;
    if (HasFrame(style) || !DesktopSize(width, height)) return false;
    return x <= 0 && y <= 0 && x + clientWidth >= width && y + clientHeight >= height;
}

// Places the client area for an outer rectangle under the window's style, leaving or entering full screen as the
// rectangle asks.
void PlaceWindow(HWND window, int x, int y, int width, int height, bool move, bool size) {
    RECT frame {0, 0, 0, 0};
    // Widening an empty rectangle gives the frame's margins: with a caption, left -3, top -23,
    // right 3, bottom 3. An outer rectangle at (100, 100) of 806 x 626 thus has its client at
    // (103, 123), 800 x 600.
    AdjustWindowRect(&frame, window->style, FALSE);
    int clientX = 0, clientY = 0;
    SDL_GetWindowPosition(window->sdl, &clientX, &clientY);
    if (move) {
        clientX = x - frame.left;
        clientY = y - frame.top;
    }
    int clientWidth = window->clientWidth, clientHeight = window->clientHeight;
    if (size) {
        clientWidth = std::max(1, width - (frame.right - frame.left));
        clientHeight = std::max(1, height - (frame.bottom - frame.top));
    }
    const bool full = CoversScreen(window->style, clientX, clientY, clientWidth, clientHeight);
    // Full screen is left before border, position and size are set, because those describe the
    // ordinary window. It is entered after them for the same reason.
    if (window->fullScreen && !full) {
        SDL_SetWindowFullscreen(window->sdl, 0);
        window->fullScreen = false;
    }
    SDL_SetWindowBordered(window->sdl, HasFrame(window->style) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowPosition(window->sdl, clientX, clientY);
    const bool resized = clientWidth != window->clientWidth || clientHeight != window->clientHeight;
    if (resized) SDL_SetWindowSize(window->sdl, clientWidth, clientHeight);
    if (full && !window->fullScreen) {
        SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
        window->fullScreen = true;
    }
    if (resized) {
        // Stored before the call so that a procedure asking GetClientRect during WM_SIZE gets the
        // new size. The message goes straight to the procedure, not through the queue.
        window->clientWidth = clientWidth;
        window->clientHeight = clientHeight;
        window->proc(window, WM_SIZE, 0, MAKELPARAM(clientWidth, clientHeight));
    }
}

// Plain characters of a US keyboard for the keys Windows translates while no input method runs.
WPARAM PlainCharacter(WPARAM key, bool shift, bool caps) {
    // Shift and Caps Lock cancel each other out: either alone gives the capital, both together the
    // small letter.
    if (key >= 'A' && key <= 'Z') return (shift != caps) ? key : key - 'A' + 'a';
    // The digit is the index into the string: Shift with 2 takes entry 2, '@'.
    if (key >= '0' && key <= '9') return shift ? static_cast<WPARAM>(")!@#$%^&*("[key - '0']) : key;
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return key - VK_NUMPAD0 + '0';
    struct Pair {
        WPARAM key;
        char plain;
        char shifted;
    };
    static const Pair pairs[] = {{VK_SPACE, ' ', ' '},      {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},
                                 {VK_OEM_COMMA, ',', '<'},  {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'},
                                 {VK_OEM_2, '/', '?'},      {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
                                 {VK_OEM_5, '\\', '|'},    {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},
                                 {VK_MULTIPLY, '*', '*'},   {VK_ADD, '+', '+'},       {VK_SUBTRACT, '-', '-'},
                                 {VK_DECIMAL, '.', '.'},    {VK_DIVIDE, '/', '/'}};
    for (const Pair& pair : pairs)
        if (pair.key == key) return static_cast<WPARAM>(static_cast<unsigned char>(shift ? pair.shifted : pair.plain));
    return 0;
}

} // namespace

namespace platform::win32 {

// Joins the arguments into one command line. An argument that is empty or holds a space or tab is
// put in quotes, or it would vanish or fall into two: prog and my file become prog "my file".
void SetProcessArguments(int argc, char** argv) {
    g_arguments.assign(argv, argv + argc);
    g_commandLine.clear();
    for (size_t i = 0; i < g_arguments.size(); ++i) {
        if (i) g_commandLine += ' ';
        const std::string& a = g_arguments[i];
        bool quote = a.empty() || a.find_first_of(" \t") != std::string::npos;
        g_commandLine += quote ? "\"" + a + "\"" : a;
    }
}

// The environment is read at the first call and the answer kept, so a later change has no effect.
// Unset, empty and "0" all mean that dialogs may be shown.
bool NonInteractive() {
    if (!g_nonInteractiveRead) {
        const char* value = std::getenv("SUNHOLLOW_NONINTERACTIVE");
        g_nonInteractive = value && *value && std::strcmp(value, "0") != 0;
        g_nonInteractiveRead = true;
    }
    return g_nonInteractive;
}

unsigned long NativeWindowHandle(HWND window) {
    if (!window || !window->alive || !window->sdl) return 0;
    SDL_SysWMinfo info;
    // SDL fills the structure only for a caller that states which version it was built with.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window->sdl, &info)) return 0;
    // The union's x11 member holds something only on X11; under another window system the answer
    // is 0.
    if (info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

void SetStringResource(UINT id, const char* text) { StringTable()[id] = text ? text : ""; }

// Returns a copy made under the lock, so a box answered meanwhile on another thread cannot change
// it halfway.
MessageBoxRecord LastMessageBox() {
    std::lock_guard<std::mutex> lock(g_boxMutex);
    return g_lastBox;
}

int MessageBoxCount() { return g_boxCount.load(); }

SDL_Window* SdlWindowOf(HWND window) { return window && window->alive ? window->sdl : nullptr; }

HCURSOR CurrentCursor() { return g_shownCursor; }
size_t CurrentCursorStep() { return g_shownStep; }
size_t CursorFrameCount(HCURSOR cursor) { return cursor ? cursor->frameCount : 0; }
size_t CursorStepCount(HCURSOR cursor) { return cursor ? cursor->steps.size() : 0; }
int CursorShowCount() { return g_showCount; }

} // namespace platform::win32

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return 0;
    std::lock_guard<std::mutex> lock(g_classMutex);
    // Registering a name again replaces the earlier class. The returned number is only a sign of
    // success: CreateWindowExA finds classes by name.
    g_classes[windowClass->lpszClassName] = *windowClass;
    return static_cast<ATOM>(g_classes.size());
}

// Widens a client rectangle to the outer one. Called with an empty rectangle it yields the
// margins, as PlaceWindow and CreateWindowExA use it.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL) {
    if (!rect) return FALSE;
    if (HasFrame(style)) {
        rect->left -= kFrame;
        rect->right += kFrame;
        rect->top -= kFrame + kCaption;
        rect->bottom += kFrame;
    }
    return TRUE;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        // Asking for the screen size may be the first call that needs the display, so it starts
        // SDL; 0 means there is none.
        if (!VideoUp()) return 0;
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
        return index == SM_CXSCREEN ? mode.w : mode.h;
    }
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME: return kFrame;
    case SM_CYCAPTION: return kCaption;
    default: return 0;
    }
}

HWND CreateWindowExA(DWORD, const char* className, const char* title, DWORD style, int x, int y, int width, int height,
                     HWND parent, HMENU, HINSTANCE, void*) {
    WNDCLASSEXA windowClass;
    {
        // The class is copied and the lock released before the procedure runs: a WM_CREATE handler
        // that registers a class would otherwise wait for this lock forever.
        std::lock_guard<std::mutex> lock(g_classMutex);
        auto it = g_classes.find(className ? className : "");
        if (it == g_classes.end()) return nullptr;
        windowClass = it->second;
    }
    if (!VideoUp()) return nullptr;
    RECT frame {0, 0, 0, 0};
    AdjustWindowRect(&frame, style, FALSE);
    int clientWidth = std::max(1, width - (frame.right - frame.left));
    int clientHeight = std::max(1, height - (frame.bottom - frame.top));
    std::string utf8Title = ToUtf8(title);
    // A top-level window with an owner stays out of the task bar.
    const bool owned = parent && !(style & WS_CHILD);
    // Made hidden, so nothing shows before WM_CREATE has been handled; SDL gets the client area,
    // not the outer rectangle.
    SDL_Window* sdl = SDL_CreateWindow(utf8Title.c_str(), x - frame.left, y - frame.top, clientWidth, clientHeight,
                                       SDL_WINDOW_HIDDEN | (owned ? SDL_WINDOW_SKIP_TASKBAR : 0));
    if (!sdl) {
        std::fprintf(stderr, "window creation failed: %s\n", SDL_GetError());
        return nullptr;
    }
    auto* window = new WindowObject;
    window->sdl = sdl;
    window->sdlId = SDL_GetWindowID(sdl);
    window->proc = windowClass.lpfnWndProc;
    window->classStyle = windowClass.style;
    window->style = style;
    window->title = title ? title : "";
    window->clientWidth = clientWidth;
    window->clientHeight = clientHeight;
    window->owner = owned ? parent : nullptr;
    // Listed before WM_CREATE, so lookups by SDL id already find the window while its procedure
    // sets it up.
    g_windows.push_back(window);
    // -1 from the procedure refuses the creation. The window then goes through DestroyWindow, so
    // the procedure also sees WM_DESTROY.
    if (window->proc(window, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    if (style & WS_VISIBLE) ShowWindow(window, SW_SHOW);
    return window;
}

// May be asked of a handle after destruction, because the objects are not freed.
BOOL IsWindow(HWND window) { return window && window->alive ? TRUE : FALSE; }

BOOL DestroyWindow(HWND window) {
    if (!IsWindow(window)) return FALSE;
    window->proc(window, WM_DESTROY, 0, 0);
    // The procedure may itself destroy the window during WM_DESTROY; the second test keeps SDL's
    // window from being destroyed twice.
    if (window->alive) {
        window->alive = false;
        SDL_DestroyWindow(window->sdl);
        window->sdl = nullptr;
    }
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    if (!IsWindow(window)) return FALSE;
    PlaceWindow(window, x, y, width, height, true, true);
    if (repaint) InvalidateRect(window, nullptr, TRUE);
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
    if (!IsWindow(window)) return FALSE;
    // With both position and size kept there is nothing to place, unless SWP_FRAMECHANGED asks for
    // the border to be set again from the style.
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE) || (flags & SWP_FRAMECHANGED))
        PlaceWindow(window, x, y, width, height, !(flags & SWP_NOMOVE), !(flags & SWP_NOSIZE));
    if (flags & SWP_SHOWWINDOW) ShowWindow(window, SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
    if (!(flags & SWP_NOREDRAW)) InvalidateRect(window, nullptr, TRUE);
    return TRUE;
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
    if (!IsWindow(window) || index != GWL_STYLE) return 0;
    const LONG old = static_cast<LONG>(window->style);
    RECT outer;
    // The outer rectangle is read under the old style and placed again under the new one, so the
    // outer edges stay and the client area gives or takes. An 800 x 600 client that loses its
    // caption becomes 806 x 626.
    GetWindowRect(window, &outer);
    window->style = static_cast<DWORD>(value);
    PlaceWindow(window, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top, true, true);
    return old;
}

LONG GetWindowLongA(HWND window, int index) {
    if (!IsWindow(window) || index != GWL_STYLE) return 0;
    return static_cast<LONG>(window->style);
}

int SetWindowRgn(HWND window, HRGN, BOOL redraw) {
    if (!IsWindow(window)) return 0;
    if (redraw) InvalidateRect(window, nullptr, TRUE);
    return 1;
}

// Only the cursor can be set. It is stored with this one window and shown at once; the earlier
// handle is returned so that the caller can put it back.
uintptr_t SetClassLongA(HWND window, int index, uintptr_t value) {
    if (!IsWindow(window) || index != GCL_HCURSOR) return 0;
    HCURSOR old = window->classCursor;
    window->classCursor = reinterpret_cast<HCURSOR>(value);
    ShowClassCursor(window->classCursor);
    return reinterpret_cast<uintptr_t>(old);
}

// Returns whether the window was visible before the call, not whether the call worked.
BOOL ShowWindow(HWND window, int command) {
    if (!IsWindow(window)) return FALSE;
    BOOL wasVisible = window->visible ? TRUE : FALSE;
    switch (command) {
    case SW_HIDE:
        SDL_HideWindow(window->sdl);
        window->visible = false;
        break;
    // Leaves visible as it was: a minimized window still counts as visible, and IsIconic tells the
    // difference.
    case SW_MINIMIZE: SDL_MinimizeWindow(window->sdl); break;
    case SW_RESTORE:
        SDL_RestoreWindow(window->sdl);
        [[fallthrough]];
    case SW_SHOWNOACTIVATE: {
        // Without a window manager SDL hands the keyboard focus to every window it maps: it goes back at once.
        SDL_Window* focus = SDL_GetKeyboardFocus();
        SDL_ShowWindow(window->sdl);
        if (focus && focus != window->sdl) SDL_SetWindowInputFocus(focus);
        window->visible = true;
        break;
    }
    default:
        SDL_ShowWindow(window->sdl);
        window->visible = true;
        // Gives the procedure its first client size, although nothing was resized. Later shows do
        // not repeat it.
        if (!window->shownOnce) {
            window->shownOnce = true;
            window->proc(window, WM_SIZE, 0, MAKELPARAM(window->clientWidth, window->clientHeight));
        }
        break;
    }
    return wasVisible;
}

// Calls the procedure directly, so the window is painted before this returns; queued paint
// messages stay where they are.
BOOL UpdateWindow(HWND window) {
    if (!IsWindow(window)) return FALSE;
    if (window->visible) {
        window->proc(window, WM_ERASEBKGND, 0, 0);
        window->proc(window, WM_PAINT, 0, 0);
    }
    return TRUE;
}

// No dirty region is kept: the rectangle is ignored, and each call posts a paint of the whole
// window, after an erase when one is asked for. The painting waits until the message loop gets
// there.
BOOL InvalidateRect(HWND window, const RECT*, BOOL erase) {
    if (!IsWindow(window)) return FALSE;
    if (erase) PostMessageA(window, WM_ERASEBKGND, 0, 0);
    PostMessageA(window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (!IsWindow(window) || !rect) return FALSE;
    *rect = RECT {0, 0, window->clientWidth, window->clientHeight};
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    if (!IsWindow(window) || !rect) return FALSE;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    *rect = RECT {x, y, x + window->clientWidth, y + window->clientHeight};
    // SDL knows only the client area, so the frame is added here, the reverse of what PlaceWindow
    // takes off.
    AdjustWindowRect(rect, window->style, FALSE);
    return TRUE;
}

BOOL SetWindowTextA(HWND window, const char* text) {
    if (!IsWindow(window)) return FALSE;
    // The client sets its title every frame: the X server hears of it only when it changes.
    if (window->title == (text ? text : "")) return TRUE;
    window->title = text ? text : "";
    SDL_SetWindowTitle(window->sdl, ToUtf8(text).c_str());
    return TRUE;
}

int GetWindowTextA(HWND window, char* text, int capacity) {
    if (!IsWindow(window) || !text || capacity <= 0) return 0;
    // One byte is kept for the closing zero: a capacity of 5 returns at most 4 bytes, and the
    // result counts them without the zero.
    int n = static_cast<int>(std::min<size_t>(window->title.size(), static_cast<size_t>(capacity - 1)));
    std::memcpy(text, window->title.data(), n);
    text[n] = '\0';
    return n;
}

BOOL IsWindowVisible(HWND window) { return IsWindow(window) && window->visible ? TRUE : FALSE; }

BOOL IsIconic(HWND window) {
    return IsWindow(window) && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED) ? TRUE : FALSE;
}

// Null while no SDL window has the focus, or when the one that has it was not made by
// CreateWindowExA.
HWND GetFocus() {
    SDL_Window* focus = g_videoUp ? SDL_GetKeyboardFocus() : nullptr;
    return focus ? FromSdlId(SDL_GetWindowID(focus)) : nullptr;
}

HWND SetFocus(HWND window) {
    HWND old = GetFocus();
    if (IsWindow(window)) SDL_RaiseWindow(window->sdl);
    return old;
}

HWND GetActiveWindow() { return GetFocus(); }

BOOL SetForegroundWindow(HWND window) {
    if (!IsWindow(window)) return FALSE;
    SDL_RaiseWindow(window->sdl);
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (!IsWindow(window) || !point) return FALSE;
    int x = 0, y = 0;
    ClientOrigin(window, x, y);
    point->x -= x;
    point->y -= y;
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    if (!IsWindow(window) || !point) return FALSE;
    int x = 0, y = 0;
    ClientOrigin(window, x, y);
    point->x += x;
    point->y += y;
    return TRUE;
}

// Takes the first message that passes the filter and leaves the others in their order. Without
// PM_REMOVE it stays queued and the next call finds it again.
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    TakeCrossPosted();
    // SDL is read only when the queue has run dry, so messages already waiting go before new
    // input.
    if (t_queue.empty()) PumpSdl();
    if (g_shownCursor) StepCursor();
    for (auto it = t_queue.begin(); it != t_queue.end(); ++it) {
        if (!Matches(*it, window, filterMin, filterMax)) continue;
        if (message) *message = *it;
        // Erasing makes the iterator invalid, so the function has to return right after it.
        if (remove & PM_REMOVE) t_queue.erase(it);
        return TRUE;
    }
    return FALSE;
}

BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax) {
    while (!PeekMessageA(message, window, filterMin, filterMax, PM_REMOVE)) {
        // With a null event SDL only waits and leaves what arrives for the next peek. Input ends
        // the wait early, but a post from another thread does not; the 10 ms limit lets those, and
        // the cursor's steps, have their turn.
        if (g_videoUp && std::this_thread::get_id() == g_videoThread) SDL_WaitEventTimeout(nullptr, 10);
        else Sleep(5);
    }
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG* message) {
    // Keys that Windows turns into characters though no text is typed.
    if (!message || message->message != WM_KEYDOWN) return FALSE;
    WPARAM ch = 0;
    switch (message->wParam) {
    // These four give characters whether the input method runs or not, since SDL sends no text
    // event for them.
    case VK_RETURN: ch = '\r'; break;
    case VK_BACK: ch = '\b'; break;
    case VK_ESCAPE: ch = 0x1B; break;
    case VK_TAB: ch = '\t'; break;
    default:
        // Without the input method no text events come: the keys type their plain characters, as on Windows.
        const LPARAM l = message->lParam;
        // Keys from SDL carry their modifiers in lParam; for a key message posted by code the
        // present keyboard state is asked instead.
        const bool known = (l & platform::win32::kKeyStateKnown) != 0;
        const bool control = known ? (l & platform::win32::kKeyStateControl) : (GetKeyState(VK_CONTROL) & 0x8000);
        const bool alt = known ? (l & (LPARAM(1) << 29)) : (GetKeyState(VK_MENU) & 0x8000);
        const bool shift = known ? (l & platform::win32::kKeyStateShift) : (GetKeyState(VK_SHIFT) & 0x8000);
        const bool caps = known ? (l & platform::win32::kKeyStateCapital) : (GetKeyState(VK_CAPITAL) & 1);
        // With the input method open, SDL_TEXTINPUT brings the character and a second one here
        // would double it. Control letters were already made by TranslateSdlEvent.
        if (g_imeOpen || control || alt) return FALSE;
        ch = PlainCharacter(message->wParam, shift, caps);
        if (!ch) return FALSE;
        break;
    }
    MSG m = *message;
    m.message = WM_CHAR;
    m.wParam = ch;
    // Goes to the front, so the character is handled before keys that already wait: with B queued,
    // translating A gives a, then B.
    t_queue.push_front(m);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* message) {
    // Messages may outlive their window in the queue; those for a destroyed one are dropped here.
    if (!message || !IsWindow(message->hwnd)) return 0;
    return message->hwnd->proc(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    switch (message) {
    // A procedure that wants to ask before closing must handle WM_CLOSE itself and not pass it on.
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_ERASEBKGND: return 1;
    default: return 0;
    }
}

// Runs the procedure at once on the calling thread, whichever thread that is, and returns its
// result.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(window)) return 0;
    return window->proc(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m;
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    // Before the video is up there is no thread to send to, so the message stays on the caller's
    // own queue.
    if (g_videoUp && std::this_thread::get_id() != g_videoThread) {
        std::lock_guard<std::mutex> lock(g_crossMutex);
        g_crossPosted[g_videoThread].push_back(m);
        // Raised while the lock is held and after the message is stored, so when the count is seen
        // in TakeCrossPosted, the message can be found under the lock.
        g_crossCount.fetch_add(1, std::memory_order_release);
        return TRUE;
    }
    t_queue.push_back(m);
    return TRUE;
}

// Joins the end of the calling thread's queue, so what was posted earlier is handled first.
// GetMessageA returns FALSE on reaching it, which ends the usual loop.
void PostQuitMessage(int exitCode) {
    MSG m;
    m.message = WM_QUIT;
    m.wParam = static_cast<WPARAM>(exitCode);
    t_queue.push_back(m);
}

int LoadStringA(HINSTANCE, UINT id, char* buffer, int capacity) {
    if (!buffer || capacity <= 0) return 0;
    auto& table = StringTable();
    auto it = table.find(id);
    // An unknown id gives an empty string and 0, so the buffer can be read either way.
    if (it == table.end()) {
        buffer[0] = '\0';
        return 0;
    }
    int n = static_cast<int>(std::min<size_t>(it->second.size(), static_cast<size_t>(capacity - 1)));
    std::memcpy(buffer, it->second.data(), n);
    buffer[n] = '\0';
    return n;
}

HCURSOR LoadCursorA(HINSTANCE, const char* name) {
    // Has neither pictures nor steps, which makes ShowCursorStep choose the system's default
    // cursor.
    static CursorObject arrow {32512};
    return name == IDC_ARROW ? &arrow : &arrow;
}

HCURSOR LoadCursorFromFileA(const char* fileName) {
    if (!fileName || !*fileName) return nullptr;
    FILE* file = platform::files::Open(fileName, "rb");
    if (!file) return nullptr;
    std::vector<uint8_t> bytes;
    uint8_t buffer[4096];
    size_t got = 0;
    // Cursor files are small; anything past a megabyte is no cursor of ours.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && bytes.size() < (1u << 20))
        bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);

    std::string why;
    platform::win32::AniCursor parsed;
    // The first four bytes choose the reader, not the file's name. Shorter files go to
    // ParseIconImage, which refuses them with a reason.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
        std::optional<platform::win32::AniCursor> ani = platform::win32::ParseAniCursor(bytes.data(), bytes.size(), &why);
        if (!ani) {
            std::fprintf(stderr, "cursor %s: %s\n", fileName, why.c_str());
            return nullptr;
        }
        parsed = std::move(*ani);
    } else {
        std::optional<platform::win32::AniFrame> frame = platform::win32::ParseIconImage(bytes.data(), bytes.size(), &why);
        if (!frame) {
            std::fprintf(stderr, "cursor %s: %s\n", fileName, why.c_str());
            return nullptr;
        }
        parsed.frames.push_back(std::move(*frame));
        // A still image becomes one frame with one step, so the rest of the code needs no second
        // case and StepCursor leaves it alone.
        parsed.steps.push_back({0, 1});
    }
    auto* cursor = new CursorObject;
    cursor->id = 1;
    cursor->frameCount = parsed.frames.size();
    cursor->steps = parsed.steps;
    // Only the steps are copied, as StepAt needs no pixels; the frames go when this function ends.
    cursor->timing.steps = parsed.steps;
    if (VideoUp()) {
        for (platform::win32::AniFrame& frame : parsed.frames) {
            // The surface borrows the pixels of frame.argb and does not copy them, so it is freed
            // while parsed still lives. The cursor that SDL makes from it stands on its own.
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
                frame.argb.data(), frame.width, frame.height, 32, frame.width * 4, SDL_PIXELFORMAT_ARGB8888);
            SDL_Cursor* sdlCursor = surface ? SDL_CreateColorCursor(surface, frame.hotX, frame.hotY) : nullptr;
            if (surface) SDL_FreeSurface(surface);
            // Pushed even when null, so that the frame numbers in the steps still fit.
            cursor->frames.push_back(sdlCursor);
        }
    }
    return cursor;
}

HICON LoadIconA(HINSTANCE, const char*) {
    static IconObject icon {1};
    return &icon;
}

HANDLE LoadImageA(HINSTANCE, const char* name, UINT type, int, int, UINT flags) {
    // Only bitmaps from a file are loaded; the wanted width and height are ignored.
    if (type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE) || !name) return nullptr;
    return platform::gdi::LoadBitmapFile(name);
}

HINSTANCE GetModuleHandleA(const char*) {
    // Its address serves as a handle that is never null and the same at each call. Nothing is
    // stored behind it.
    static char instance;
    return reinterpret_cast<HINSTANCE>(&instance);
}

BOOL SetCursorPos(int x, int y) {
    if (!g_videoUp) return FALSE;
    return SDL_WarpMouseGlobal(x, y) == 0 ? TRUE : FALSE;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    int x = 0, y = 0;
    // Without a display the position is (0, 0), and the call still succeeds.
    if (g_videoUp) SDL_GetGlobalMouseState(&x, &y);
    point->x = x;
    point->y = y;
    return TRUE;
}

// Counts like Windows: the pointer shows while the count is 0 or more. Two hides take it to -2, so
// a single show, giving -1, does not bring it back.
int ShowCursor(BOOL show) {
    g_showCount += show ? 1 : -1;
    if (g_videoUp) SDL_ShowCursor(g_showCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return g_showCount;
}

HCURSOR SetCursor(HCURSOR cursor) { return cursor; }

// Bit 15 tells that a key is held, which makes the short negative. The two lock keys answer with
// bit 0 for being switched on, and not with whether they are held. The state is that of the last
// events SDL has read.
short GetKeyState(int virtualKey) {
    if (!g_videoUp) return 0;
    SDL_Keymod mod = SDL_GetModState();
    bool down = false;
    switch (virtualKey) {
    case VK_SHIFT: down = mod & KMOD_SHIFT; break;
    case VK_CONTROL: down = mod & KMOD_CTRL; break;
    case VK_LCONTROL: down = mod & KMOD_LCTRL; break;
    case VK_RCONTROL: down = mod & KMOD_RCTRL; break;
    case VK_LSHIFT: down = mod & KMOD_LSHIFT; break;
    case VK_RSHIFT: down = mod & KMOD_RSHIFT; break;
    case VK_MENU: down = mod & KMOD_ALT; break;
    case VK_LBUTTON: down = SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(SDL_BUTTON_LEFT); break;
    case VK_RBUTTON: down = SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(SDL_BUTTON_RIGHT); break;
    case VK_CAPITAL: return (mod & KMOD_CAPS) ? 1 : 0;
    case VK_NUMLOCK: return (mod & KMOD_NUM) ? 1 : 0;
    default: {
        int count = 0;
        // Other keys have no direct way back from their Windows code, so each held key is mapped
        // forward and compared. Two keys with one code, such as Return and keypad Enter, both
        // count.
        const Uint8* keys = SDL_GetKeyboardState(&count);
        for (int sc = 0; sc < count; ++sc) {
            if (!keys[sc]) continue;
            if (platform::win32::VirtualKeyFromKeycode(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc))) ==
                static_cast<UINT>(virtualKey)) {
                down = true;
                break;
            }
        }
    }
    }
    return down ? static_cast<short>(0x8000) : 0;
}

short GetAsyncKeyState(int virtualKey) { return GetKeyState(virtualKey); }

// Comes from the steady clock, so setting the system's time does not disturb it. Its starting
// point has no meaning: use differences only.
DWORD GetTickCount() {
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void OutputDebugStringA(const char* text) {
    if (!text) return;
    // Debug text is in the game code page, but some comes as UTF-8 already; the terminal reads UTF-8.
    if (IsValidUtf8(text)) {
        std::fputs(text, stderr);
    } else {
        std::string utf8 = platform::text::GbkToUtf8(text);
        // When the conversion yields nothing, the raw bytes are written rather than losing the
        // message.
        std::fputs(utf8.empty() ? text : utf8.c_str(), stderr);
    }
    std::fflush(stderr);
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    UINT buttons = type & 0xf;
    bool second = (type & MB_DEFBUTTON2) != 0;
    // Holds the default button's answer first. It stays the result when nobody can be asked or SDL
    // cannot show the box, so the caller always gets an answer.
    int answer = IDOK;
    switch (buttons) {
    case MB_OKCANCEL: answer = second ? IDCANCEL : IDOK; break;
    case MB_YESNO:
    case MB_YESNOCANCEL: answer = second ? IDNO : IDYES; break;
    default: answer = IDOK; break;
    }
    std::string utf8Text = ToUtf8(text), utf8Caption = ToUtf8(caption);
    // The setting is asked first, so a run without dialogs does not start the window system for
    // this.
    bool interactive = !platform::win32::NonInteractive() && VideoUp();
    if (interactive) {
        std::vector<SDL_MessageBoxButtonData> list;
        auto add = [&](int id, const char* label) {
            SDL_MessageBoxButtonData b {};
            b.buttonid = id;
            b.text = label;
            // The Return key presses the same button that would be answered without a user.
            if (id == answer) b.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
            list.push_back(b);
        };
        switch (buttons) {
        case MB_OKCANCEL: add(IDOK, "OK"); add(IDCANCEL, "Cancel"); break;
        case MB_YESNO: add(IDYES, "Yes"); add(IDNO, "No"); break;
        case MB_YESNOCANCEL: add(IDYES, "Yes"); add(IDNO, "No"); add(IDCANCEL, "Cancel"); break;
        default: add(IDOK, "OK"); break;
        }
        SDL_MessageBoxData data {};
        data.flags = (type & 0xf0) == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                     : (type & 0xf0) == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                       : SDL_MESSAGEBOX_INFORMATION;
        data.window = owner && owner->alive ? owner->sdl : nullptr;
        data.title = utf8Caption.c_str();
        data.message = utf8Text.c_str();
        data.numbuttons = static_cast<int>(list.size());
        data.buttons = list.data();
        int pressed = 0;
        // SDL reports -1 when the box is closed without a button: that counts as OK if OK is the
        // only button, and as Cancel otherwise.
        if (SDL_ShowMessageBox(&data, &pressed) == 0) answer = pressed < 0 ? (buttons == MB_OK ? IDOK : IDCANCEL) : pressed;
    } else {
        std::fprintf(stderr, "[message box] %s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
    }
    {
        std::lock_guard<std::mutex> lock(g_boxMutex);
        // The record keeps the text in the caller's bytes, not the UTF-8 form, and cuts it to the
        // size of its fields.
        std::snprintf(g_lastBox.caption, sizeof g_lastBox.caption, "%s", caption ? caption : "");
        std::snprintf(g_lastBox.text, sizeof g_lastBox.text, "%s", text ? text : "");
        g_lastBox.type = type;
        g_lastBox.answer = answer;
    }
    // Raised after the record is written, so whoever sees the new count can read the box that
    // belongs to it.
    ++g_boxCount;
    return answer;
}

// The pointer is into g_commandLine and holds until SetProcessArguments runs again.
const char* GetCommandLineA() { return g_commandLine.c_str(); }

HKL GetKeyboardLayout(DWORD) {
    // Gives a layout handle that is never null, so ImmIsIME depends on g_imeOpen alone for it.
    static char layout;
    return reinterpret_cast<HKL>(&layout);
}

BOOL ImmIsIME(HKL layout) { return layout && g_imeOpen ? TRUE : FALSE; }

// Switches between two sources of characters: SDL's text events while open, PlainCharacter through
// TranslateMessage while closed. SDL's text input is switched along with the flag, or characters
// would come twice or not at all.
BOOL ImmSimulateHotKey(HWND window, DWORD hotKey) {
    if (hotKey != IME_CHOTKEY_IME_NONIME_TOGGLE || (window && !IsWindow(window))) return FALSE;
    g_imeOpen = !g_imeOpen;
    if (g_videoUp) {
        if (g_imeOpen) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    return TRUE;
}

HRESULT OleInitialize(void*) { return S_OK; }
void OleUninitialize() {}
