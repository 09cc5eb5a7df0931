/*
 * Checks the layer that offers Win32 windowing on top of SDL. Most tests build an SDL event by
 * hand, translate it and inspect the resulting messages, so they need no window and pass a null
 * handle. Others cover message boxes that answer by themselves and the string table. The last one
 * makes a real window and follows messages from the queue to its window procedure, which records
 * them in a global list in order of arrival.
 */
#include "platform/win32/EventTranslate.h"
#include "platform/win32/Windows.h"
#include "platform/win32/SessionEnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using platform::win32::TranslateSdlEvent;
using platform::win32::VirtualKeyFromKeycode;

// Letters map to their capital's code whatever the shift state. Left and right modifiers share one
// virtual key, as do both Enter keys. A key without a counterpart gives 0.
TEST(KeyMapping, SdlKeysToVirtualKeys) {
    struct Case {
        SDL_Keycode key;
        UINT vk;
    };
    const Case cases[] = {
        {SDLK_a, 'A'},
        {SDLK_z, 'Z'},
        {SDLK_0, '0'},
        {SDLK_9, '9'},
        {SDLK_F1, VK_F1},
        {SDLK_F12, VK_F12},
        {SDLK_LEFT, VK_LEFT},
        {SDLK_DOWN, VK_DOWN},
        {SDLK_RETURN, VK_RETURN},
        {SDLK_KP_ENTER, VK_RETURN},
        {SDLK_ESCAPE, VK_ESCAPE},
        {SDLK_INSERT, VK_INSERT},
        {SDLK_LSHIFT, VK_SHIFT},
        {SDLK_RSHIFT, VK_SHIFT},
        {SDLK_RCTRL, VK_CONTROL},
        {SDLK_LALT, VK_MENU},
        {SDLK_KP_0, VK_NUMPAD0},
        {SDLK_KP_7, VK_NUMPAD7},
        {SDLK_KP_PLUS, VK_ADD},
        {SDLK_SPACE, VK_SPACE},
        {SDLK_BACKQUOTE, VK_OEM_3},
        {SDLK_SLASH, VK_OEM_2},
        {SDLK_UNKNOWN, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyFromKeycode(c.key), c.vk) << SDL_GetKeyName(c.key);
}

namespace {
// Builds the event without SDL's event queue. The scancode is looked up from the key so that the
// two agree.
SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}
} // namespace

TEST(MessageMapping, KeysRepeatAndSystemKeys) {
    auto down = TranslateSdlEvent(Key(SDL_KEYDOWN, SDLK_w), nullptr, 0, 0, false);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(down[0].wParam, static_cast<WPARAM>('W'));
    // Bit 30 of lParam tells whether the key was already down, so it is clear on a first press.
    EXPECT_EQ(down[0].lParam & (1L << 30), 0);

    // Auto-repeat is another key-down with the "was down" bit.
    auto again = TranslateSdlEvent(Key(SDL_KEYDOWN, SDLK_w, 1), nullptr, 0, 0, false);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_NE(again[0].lParam & (1L << 30), 0);

    auto up = TranslateSdlEvent(Key(SDL_KEYUP, SDLK_w), nullptr, 0, 0, false);
    EXPECT_EQ(up[0].message, static_cast<UINT>(WM_KEYUP));

    // Alt is seen through the event's modifier bits, and it turns an ordinary key-down into a
    // system one.
    auto alt = TranslateSdlEvent(Key(SDL_KEYDOWN, SDLK_x, 0, KMOD_LALT), nullptr, 0, 0, false);
    EXPECT_EQ(alt[0].message, static_cast<UINT>(WM_SYSKEYDOWN));
    // A key that maps to 0 produces no message at all, not a message with an empty key code.
    EXPECT_TRUE(TranslateSdlEvent(Key(SDL_KEYDOWN, SDLK_UNKNOWN), nullptr, 0, 0, false).empty());
}

TEST(MessageMapping, MouseAndWheel) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 300;
    move.motion.y = 200;
    auto m = TranslateSdlEvent(move, nullptr, 0, 0, false);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, static_cast<UINT>(WM_MOUSEMOVE));
    // Both coordinates share lParam, x in the low word and y in the high word: 200 * 65536 + 300 =
    // 13107500.
    EXPECT_EQ(GET_X_LPARAM(m[0].lParam), 300);
    EXPECT_EQ(GET_Y_LPARAM(m[0].lParam), 200);

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_RIGHT;
    click.button.clicks = 2;
    click.button.x = 5;
    click.button.y = 6;
    EXPECT_EQ(TranslateSdlEvent(click, nullptr, 0, 0, false)[0].message, static_cast<UINT>(WM_RBUTTONDOWN));
    // The same event gives a different message here, so the last argument decides whether a second
    // click may become a double-click. With false, even clicks = 2 stays a plain button-down.
    EXPECT_EQ(TranslateSdlEvent(click, nullptr, 0, 0, true)[0].message, static_cast<UINT>(WM_RBUTTONDBLCLK));
    click.type = SDL_MOUSEBUTTONUP;
    click.button.button = SDL_BUTTON_LEFT;
    EXPECT_EQ(TranslateSdlEvent(click, nullptr, 0, 0, false)[0].message, static_cast<UINT>(WM_LBUTTONUP));

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    auto w = TranslateSdlEvent(wheel, nullptr, 0, 0, false);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].message, static_cast<UINT>(WM_MOUSEWHEEL));
    // One wheel step counts as 120, so -2 becomes -240. The value travels in the high word of
    // wParam and has to be read back as signed.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(w[0].wParam), -240);
}

TEST(MessageMapping, TextBecomesOneCharMessagePerGbkByte) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "a\xE4\xBD\xA0"); // "a" and one Chinese character
    auto chars = TranslateSdlEvent(text, nullptr, 0, 0, false);
    // The input is UTF-8, where the Chinese character takes three bytes. In GBK it takes two, 0xC4
    // 0xE3, so with the "a" there are three messages. A receiver has to join the two halves
    // itself.
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>('a'));
    EXPECT_EQ(chars[1].wParam, 0xC4u); // lead byte first
    EXPECT_EQ(chars[2].wParam, 0xE3u);
    for (const auto& c : chars)
        EXPECT_EQ(c.message, static_cast<UINT>(WM_CHAR));
}

TEST(MessageMapping, WindowEvents) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    struct Case {
        Uint8 event;
        UINT first;
    };
    const Case cases[] = {{SDL_WINDOWEVENT_CLOSE, WM_CLOSE},          {SDL_WINDOWEVENT_FOCUS_GAINED, WM_SETFOCUS},
                          {SDL_WINDOWEVENT_FOCUS_LOST, WM_KILLFOCUS}, {SDL_WINDOWEVENT_SIZE_CHANGED, WM_SIZE},
                          {SDL_WINDOWEVENT_LEAVE, WM_MOUSELEAVE},     {SDL_WINDOWEVENT_EXPOSED, WM_ERASEBKGND}};
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Quitting the application also arrives as WM_CLOSE. Only the marker in wParam tells it from a
    // click on the window's close button.
    const auto ended = TranslateSdlEvent(quit, nullptr, 0, 0, false);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].message, static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(ended[0].wParam, platform::win32::kCloseEndsSession);
    for (const auto& c : cases) {
        e.window.event = c.event;
        auto out = TranslateSdlEvent(e, nullptr, 0, 0, false);
        ASSERT_FALSE(out.empty());
        // An event may turn into several messages, so only the first is compared.
        EXPECT_EQ(out[0].message, c.first);
    }
}

TEST(MessageBox, NonInteractiveLogsAndAnswersTheDefault) {
    // With this set, a message box answers at once instead of waiting for someone to press a
    // button. It stays set for the rest of the process.
    setenv("SUNHOLLOW_NONINTERACTIVE", "1", 1);
    struct Case {
        UINT type;
        int answer;
    };
    // The answer is the default button: the first one, unless MB_DEFBUTTON2 selects the second.
    // The icon flag has no influence.
    const Case cases[] = {{MB_OK | MB_ICONERROR, IDOK},
                          {MB_OKCANCEL, IDOK},
                          {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
                          {MB_YESNO, IDYES},
                          {MB_YESNO | MB_DEFBUTTON2, IDNO}};
    for (const auto& c : cases) {
        // The count runs on across calls, so each case compares it with its own starting value.
        int before = platform::win32::MessageBoxCount();
        EXPECT_EQ(MessageBoxA(nullptr, "text", "TITLE", c.type), c.answer);
        EXPECT_EQ(platform::win32::MessageBoxCount(), before + 1);
        EXPECT_STREQ(platform::win32::LastMessageBox().caption, "TITLE");
    }
}

TEST(StringTable, TitleAndClassName) {
    char buffer[100];
    EXPECT_EQ(LoadStringA(nullptr, 103, buffer, 100), 9);
    EXPECT_STREQ(buffer, "Sunhollow");
    // The size includes the terminating zero: a buffer of 4 holds 3 characters, and the result
    // counts those 3 only. An unknown id returns 0.
    EXPECT_EQ(LoadStringA(nullptr, 109, buffer, 4), 3);
    EXPECT_STREQ(buffer, "Sun");
    EXPECT_EQ(LoadStringA(nullptr, 1, buffer, 100), 0);
}

namespace {
std::vector<UINT> g_received;
LRESULT RecordProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recorded before the default handling runs, so messages which that handling sends in turn
    // land later in the list.
    g_received.push_back(message);
    return DefWindowProcA(window, message, wParam, lParam);
}
} // namespace

// Needs a display (Xvfb in CI).
TEST(Window, CreateMoveQueueAndDestroy) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = RecordProc;
    windowClass.lpszClassName = "TestClass";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    RECT rect{0, 0, 640, 480};
    DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // Grows the wanted 640 x 480 client area to the outer window size. Left and top can become
    // negative, so the size is taken as a difference.
    ASSERT_TRUE(AdjustWindowRect(&rect, style, FALSE));
    int outerWidth = rect.right - rect.left, outerHeight = rect.bottom - rect.top;
    EXPECT_GT(outerWidth, 640);
    EXPECT_GT(outerHeight, 480);
    HWND window = CreateWindowExA(0, "TestClass", "test", style, 0, 0, outerWidth, outerHeight, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // WM_CREATE is delivered during the creation call itself, before any message loop runs.
    EXPECT_EQ(g_received.front(), static_cast<UINT>(WM_CREATE));
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    EXPECT_NE(platform::win32::NativeWindowHandle(window), 0u);

    PostMessageA(window, WM_USER + 1, 7, 8);
    MSG msg;
    bool found = false;
    // PeekMessageA doesn't wait, so the queue is drained up to 100 times until the posted message
    // turns up.
    for (int i = 0; i < 100 && !found; ++i) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_USER + 1) {
                found = true;
                EXPECT_EQ(msg.wParam, 7u);
                // Other messages are taken off the queue but not dispatched. That is why the
                // posted one is the last entry in the list afterwards.
                DispatchMessageA(&msg);
            }
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(g_received.back(), static_cast<UINT>(WM_USER + 1));

    // The default handling of a close request destroys the window.
    SendMessageA(window, WM_CLOSE, 0, 0);
    // The procedure records WM_CLOSE first. The default handling then destroys the window, which
    // sends WM_DESTROY to the same procedure before SendMessageA returns.
    EXPECT_EQ(g_received.back(), static_cast<UINT>(WM_DESTROY));
    EXPECT_FALSE(IsWindow(window));
}
