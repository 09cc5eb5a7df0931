// Windows-style window, message, input and small system services over SDL2, shaped as the client calls them.
// The names stay the Windows ones so that the code above reads as designed; the implementation is ours.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using BOOL = int;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using HRESULT = int32_t;
using ATOM = uint16_t;

struct WindowObject;
struct InstanceObject;
struct IconObject;
struct CursorObject;
struct BrushObject;
struct GdiObject;
using HWND = WindowObject*;
using HINSTANCE = InstanceObject*;
using HICON = IconObject*;
using HCURSOR = CursorObject*;
using HBRUSH = BrushObject*;
using HMENU = void*;
using HGDIOBJ = GdiObject*;
using HBITMAP = GdiObject*;
using HANDLE = void*;
struct RegionObject;
struct KeyboardLayoutObject;
using HRGN = RegionObject*;
using HKL = KeyboardLayoutObject*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
    LONG x = 0;
    LONG y = 0;
};
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};
struct WNDCLASSEXA {
    UINT cbSize = 0;
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
    HICON hIconSm = nullptr;
};

inline WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xffff); }
inline WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xffff); }
inline short GET_X_LPARAM(LPARAM v) { return static_cast<short>(LOWORD(static_cast<uintptr_t>(v))); }
inline short GET_Y_LPARAM(LPARAM v) { return static_cast<short>(HIWORD(static_cast<uintptr_t>(v))); }
inline short GET_WHEEL_DELTA_WPARAM(WPARAM v) { return static_cast<short>(HIWORD(v)); }
inline LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>((static_cast<uint32_t>(high & 0xffff) << 16) | static_cast<uint32_t>(low & 0xffff));
}
inline WPARAM MAKEWPARAM(int low, int high) { return static_cast<WPARAM>(static_cast<uint32_t>(MAKELPARAM(low, high))); }
inline const char* MAKEINTRESOURCEA(int id) { return reinterpret_cast<const char*>(static_cast<uintptr_t>(id)); }

// Messages.
enum : UINT {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014,
    WM_SHOWWINDOW = 0x0018,
    WM_GETMINMAXINFO = 0x0024,
    WM_DISPLAYCHANGE = 0x007E,
    WM_NCHITTEST = 0x0084,
    WM_NCLBUTTONDOWN = 0x00A1,
    WM_SETCURSOR = 0x0020,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_DEADCHAR = 0x0103,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_SYSDEADCHAR = 0x0107,
    WM_IME_STARTCOMPOSITION = 0x010D,
    WM_IME_ENDCOMPOSITION = 0x010E,
    WM_IME_COMPOSITION = 0x010F,
    WM_NCMOUSEMOVE = 0x00A0,
    WM_SYSCOMMAND = 0x0112,
    WM_TIMER = 0x0113,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MOUSEWHEEL = 0x020A,
    WM_ENTERSIZEMOVE = 0x0231,
    WM_MOUSELEAVE = 0x02A3,
    WM_IME_CHAR = 0x0286,
    WM_USER = 0x0400,
    WM_APP = 0x8000,
};

// Key-state flags of mouse messages.
enum : WPARAM { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10 };
constexpr int WHEEL_DELTA = 120;

// Virtual-key codes (the key map stores these numbers).
enum : UINT {
    VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04,
    VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D,
    VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D, VK_DELETE = 0x2E,
    VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D,
    VK_NUMPAD0 = 0x60, VK_NUMPAD1, VK_NUMPAD2, VK_NUMPAD3, VK_NUMPAD4, VK_NUMPAD5, VK_NUMPAD6, VK_NUMPAD7,
    VK_NUMPAD8, VK_NUMPAD9, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F,
    VK_F1 = 0x70, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
    VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
    VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3, VK_LMENU = 0xA4, VK_RMENU = 0xA5,
    VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE,
};
// Letters and digits are their ASCII upper-case codes ('A'..'Z', '0'..'9').

// Class and window styles.
enum : UINT { CS_VREDRAW = 0x1, CS_HREDRAW = 0x2, CS_DBLCLKS = 0x8 };
enum : DWORD {
    WS_OVERLAPPED = 0x00000000, WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000,
    WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_SYSMENU = 0x00080000, WS_THICKFRAME = 0x00040000,
    WS_MINIMIZEBOX = 0x00020000, WS_MAXIMIZEBOX = 0x00010000, WS_CLIPSIBLINGS = 0x04000000,
    WS_OVERLAPPEDWINDOW = 0x00CF0000,
};
enum : DWORD { WS_EX_LEFT = 0 };
// SW_SHOWNOACTIVATE shows a window and leaves the keyboard focus where it is.
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5, SW_MINIMIZE = 6, SW_RESTORE = 9,
             SW_SHOWDEFAULT = 10 };

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};
enum : int { SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXFIXEDFRAME = 7, SM_CYFIXEDFRAME = 8, SM_CYCAPTION = 4 };
enum : int { COLOR_WINDOW = 5 };
inline const char* const IDC_ARROW = reinterpret_cast<const char*>(static_cast<uintptr_t>(32512));
constexpr UINT PM_NOREMOVE = 0, PM_REMOVE = 1;

// Window placement, window and class longs.
enum : UINT {
    SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004, SWP_NOREDRAW = 0x0008,
    SWP_NOACTIVATE = 0x0010, SWP_FRAMECHANGED = 0x0020, SWP_SHOWWINDOW = 0x0040, SWP_HIDEWINDOW = 0x0080,
};
constexpr int GWL_STYLE = -16;
constexpr int GCL_HCURSOR = -12;
// The input-method hot key that switches between the input method and plain keys.
constexpr DWORD IME_CHOTKEY_IME_NONIME_TOGGLE = 0x10;

// Message boxes.
enum : UINT {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100, MB_SYSTEMMODAL = 0x1000, MB_TOPMOST = 0x40000,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Images.
enum : UINT { IMAGE_BITMAP = 0, LR_LOADFROMFILE = 0x10 };

// Window classes, windows and the message queue.
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
int GetSystemMetrics(int index);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL SetWindowTextA(HWND window, const char* text);
int GetWindowTextA(HWND window, char* text, int capacity);
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
HWND GetFocus();
HWND SetFocus(HWND window);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND window);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ScreenToClient(HWND window, POINT* point);
// Moves and sizes by the outer rectangle, as MoveWindow does; the insert-after window is not used (one top window).
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
// GWL_STYLE only. The outer rectangle stays where it was, so the client area grows or shrinks with the frame. A
// window without caption that covers the whole screen at (0, 0) is shown as the desktop's full screen.
LONG SetWindowLongA(HWND window, int index, LONG value);
LONG GetWindowLongA(HWND window, int index);
// Only the null region (the whole window) exists here.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// GCL_HCURSOR only: the cursor shown over the window (animated cursors step by themselves); returns the old one.
uintptr_t SetClassLongA(HWND window, int index, uintptr_t value);
BOOL ClientToScreen(HWND window, POINT* point);

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove);
BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

int LoadStringA(HINSTANCE instance, UINT id, char* buffer, int capacity);
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);
// An animated (".ani") or plain (".cur") cursor file; null when the file is missing or no cursor. Never freed.
HCURSOR LoadCursorFromFileA(const char* fileName);
HICON LoadIconA(HINSTANCE instance, const char* name);
HANDLE LoadImageA(HINSTANCE instance, const char* name, UINT type, int width, int height, UINT flags);
HINSTANCE GetModuleHandleA(const char* name);

BOOL SetCursorPos(int x, int y);
BOOL GetCursorPos(POINT* point);
int ShowCursor(BOOL show);
HCURSOR SetCursor(HCURSOR cursor);
short GetKeyState(int virtualKey);
short GetAsyncKeyState(int virtualKey);

DWORD GetTickCount();
void Sleep(DWORD milliseconds);
void OutputDebugStringA(const char* text);
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// The process command line as one text (program name first), as GetCommandLineA gives it.
const char* GetCommandLineA();

// The input method: on while text input (composition included) runs, off for plain keys. The layer's key
// translation types plain characters when it is off.
HKL GetKeyboardLayout(DWORD threadId);
BOOL ImmIsIME(HKL layout);
BOOL ImmSimulateHotKey(HWND window, DWORD hotKey);

HRESULT OleInitialize(void* reserved);
void OleUninitialize();

namespace platform::win32 {

// Records argc/argv for GetCommandLineA; main() calls it first.
void SetProcessArguments(int argc, char** argv);

// True when the environment asks for a run without blocking dialogs (tests, CI): SUNHOLLOW_NONINTERACTIVE=1.
// Message boxes then log their caption and text and return their default answer.
bool NonInteractive();

// The native X11 window id of a window, for the engine's externalWindowHandle; 0 when it has none.
unsigned long NativeWindowHandle(HWND window);

// Strings of the program's string table (LoadStringA).
void SetStringResource(UINT id, const char* text);

// The last message-box texts, for tests in non-interactive mode.
struct MessageBoxRecord {
    char caption[128] = {};
    char text[1024] = {};
    UINT type = 0;
    int answer = 0;
};
MessageBoxRecord LastMessageBox();
// Tests: the cursor the layer shows now (the class cursor of the window under the mouse), and its step.
HCURSOR CurrentCursor();
size_t CurrentCursorStep();
// Frames and steps of a loaded cursor; 0 for a plain one.
size_t CursorFrameCount(HCURSOR cursor);
size_t CursorStepCount(HCURSOR cursor);
// The ShowCursor counter (shown while it is 0 or more).
int CursorShowCount();
int MessageBoxCount();

} // namespace platform::win32
