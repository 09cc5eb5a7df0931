/*
 * Maps SDL events to the Win32 messages a window procedure expects. TranslateSdlEvent picks the
 * message by event type and packs its parameters; keys go through VirtualKeyFromKeycode and typed
 * text through CharMessagesFromText. One event may give no message, one or several, and their
 * order in the vector is the order to queue them. Nothing is kept between calls, but mouse flags
 * and the wheel position are read from SDL's present state, not from the event.
 */
#include "platform/win32/EventTranslate.h"
#include "platform/win32/SessionEnd.h"

#include "platform/text/Iconv.h"

#include <string>

namespace platform::win32 {

// Ranges that are consecutive in both code sets are mapped by offset, the rest by the switch. Left
// and right modifiers share one code, and punctuation follows the US key positions. GetKeyState
// also uses this mapping, to find which held key answers to a code.
UINT VirtualKeyFromKeycode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<UINT>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<UINT>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<UINT>(key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD1 + static_cast<UINT>(key - SDLK_KP_1);
    switch (key) {
    // SDL puts keypad 0 after keypad 9, so it falls outside the range above.
    case SDLK_KP_0:
        return VK_NUMPAD0;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_RETURN2:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_END:
        return VK_END;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_LGUI:
        return VK_LWIN;
    case SDLK_RGUI:
        return VK_RWIN;
    case SDLK_APPLICATION:
        return VK_APPS;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDLK_SCROLLLOCK:
        return VK_SCROLL;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_PRINTSCREEN:
        return VK_SNAPSHOT;
    case SDLK_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
        return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
        return VK_DIVIDE;
    case SDLK_SEMICOLON:
        return VK_OEM_1;
    case SDLK_EQUALS:
        return VK_OEM_PLUS;
    case SDLK_COMMA:
        return VK_OEM_COMMA;
    case SDLK_MINUS:
        return VK_OEM_MINUS;
    case SDLK_PERIOD:
        return VK_OEM_PERIOD;
    case SDLK_SLASH:
        return VK_OEM_2;
    case SDLK_BACKQUOTE:
        return VK_OEM_3;
    case SDLK_LEFTBRACKET:
        return VK_OEM_4;
    case SDLK_BACKSLASH:
        return VK_OEM_5;
    case SDLK_RIGHTBRACKET:
        return VK_OEM_6;
    case SDLK_QUOTE:
        return VK_OEM_7;
    default:
        return 0;
    }
}

namespace {

MSG Make(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg;
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = SDL_GetTicks();
    return msg;
}

WPARAM MouseKeyFlags() {
    Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    SDL_Keymod mod = SDL_GetModState();
    WPARAM flags = 0;
    if (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT)) flags |= MK_RBUTTON;
    if (buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE)) flags |= MK_MBUTTON;
    if (mod & KMOD_SHIFT) flags |= MK_SHIFT;
    if (mod & KMOD_CTRL) flags |= MK_CONTROL;
    return flags;
}

// These keys carry bit 24 of lParam. It alone tells right Control from left and keypad Enter from
// Return, as their virtual-key codes are the same.
bool IsExtendedKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_RCTRL:
    case SDLK_RALT:
    case SDLK_INSERT:
    case SDLK_DELETE:
    case SDLK_HOME:
    case SDLK_END:
    case SDLK_PAGEUP:
    case SDLK_PAGEDOWN:
    case SDLK_LEFT:
    case SDLK_RIGHT:
    case SDLK_UP:
    case SDLK_DOWN:
    case SDLK_KP_ENTER:
    case SDLK_KP_DIVIDE:
        return true;
    default:
        return false;
    }
}

} // namespace

std::vector<MSG> CharMessagesFromText(const char* utf8, HWND window) {
    std::vector<MSG> out;
    std::string gbk = platform::text::Utf8ToGbk(utf8 ? utf8 : "");
    // A two-byte GBK character becomes two messages, lead byte first: D6 D0 arrives as 0xD6, then
    // 0xD0. The unsigned type keeps bytes above 0x7F from becoming negative in wParam.
    for (unsigned char c : gbk)
        out.push_back(Make(window, WM_CHAR, c, 1));
    return out;
}

std::vector<MSG> TranslateSdlEvent(const SDL_Event& event, HWND window, int screenX, int screenY, bool doubleClicks) {
    std::vector<MSG> out;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        SDL_Keycode key = event.key.keysym.sym;
        UINT vk = VirtualKeyFromKeycode(key);
        if (vk == 0) break;
        bool down = event.type == SDL_KEYDOWN;
        // The Alt key itself counts even when the modifier state no longer shows it, as at its own
        // release, so that both its messages are of the system kind.
        bool alt = (event.key.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU;
        // The low word is the repeat count, 1; bits 16 to 23 hold the low byte of SDL's scancode.
        // The A key, scancode 4, gives 0x40001.
        LPARAM lParam = 1 | (static_cast<LPARAM>(event.key.keysym.scancode & 0xff) << 16);
        if (IsExtendedKey(key)) lParam |= (1L << 24);
        if (alt) lParam |= (1L << 29);
        // Bit 30 says that the key was down before, bit 31 that it is going up; a release has
        // both.
        if (!down)
            lParam |= (1L << 30) | (1L << 31);
        else if (event.key.repeat)
            lParam |= (1L << 30); // auto-repeat: the key was already down
        // F10 sends system key messages even without Alt, as on Windows.
        UINT message =
            down ? (alt || vk == VK_F10 ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt || vk == VK_F10 ? WM_SYSKEYUP : WM_KEYUP);
        const SDL_Keymod mod = static_cast<SDL_Keymod>(event.key.keysym.mod);
        // Keeps the modifiers of the event with the message, since TranslateMessage may run after
        // they have changed.
        lParam |= kKeyStateKnown | ((mod & KMOD_SHIFT) ? kKeyStateShift : 0) |
                  ((mod & KMOD_CTRL) ? kKeyStateControl : 0) | ((mod & KMOD_CAPS) ? kKeyStateCapital : 0);
        out.push_back(Make(window, message, vk, lParam));
        // Control with a letter types its control character (Ctrl+C is 3), as on Windows; taken here, where the
        // event still knows its modifiers.
        const bool control = (event.key.keysym.mod & KMOD_CTRL) != 0;
        // TranslateMessage refuses keys struck with Control, so this is the one place that makes
        // the character and it is not queued twice.
        if (down && control && !alt && vk >= 'A' && vk <= 'Z')
            out.push_back(Make(window, WM_CHAR, vk - 'A' + 1, lParam));
        break;
    }
    case SDL_TEXTINPUT: {
        auto chars = CharMessagesFromText(event.text.text, window);
        out.insert(out.end(), chars.begin(), chars.end());
        break;
    }
    case SDL_MOUSEMOTION:
        out.push_back(Make(window, WM_MOUSEMOVE, MouseKeyFlags(), MAKELPARAM(event.motion.x, event.motion.y)));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        // Only the second click counts: the third of a quick series is a plain press again.
        // Without doubleClicks each press is plain.
        bool dbl = down && doubleClicks && event.button.clicks == 2;
        UINT message = 0;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT:
            message = down ? (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
            break;
        case SDL_BUTTON_RIGHT:
            message = down ? (dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
            break;
        case SDL_BUTTON_MIDDLE:
            message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            break;
        default:
            break;
        }
        // Buttons other than left, right and middle leave message at 0 and send nothing.
        if (message) out.push_back(Make(window, message, MouseKeyFlags(), MAKELPARAM(event.button.x, event.button.y)));
        break;
    }
    case SDL_MOUSEWHEEL: {
        int steps = event.wheel.y;
        // Undoes the reversed direction some systems report, so positive steps mean the same
        // everywhere.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
        if (steps == 0) break;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        // The high word holds the distance and the low word the key flags: one notch back is -1 *
        // 120, seen as 0xFF88. The position is moved by the client origin because wheel messages
        // carry screen coordinates.
        out.push_back(Make(window, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeyFlags()), steps * WHEEL_DELTA),
                           MAKELPARAM(x + screenX, y + screenY)));
        break;
    }
    case SDL_QUIT:
        // Only a signal (SIGTERM, SIGINT) raises it: the session around the program ends, and no dialog may wait
        // for an answer.
        out.push_back(Make(window, WM_CLOSE, kCloseEndsSession, 0));
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            out.push_back(Make(window, WM_CLOSE, 0, 0));
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.push_back(Make(window, WM_SETFOCUS, 0, 0));
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.push_back(Make(window, WM_KILLFOCUS, 0, 0));
            break;
        // SDL sends this for resizes by the user and by the program. SDL_WINDOWEVENT_RESIZED is
        // left to the default case, or a user's resize would give WM_SIZE twice.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.push_back(Make(window, WM_SIZE, 0, MAKELPARAM(event.window.data1, event.window.data2)));
            break;
        case SDL_WINDOWEVENT_MOVED:
            out.push_back(Make(window, WM_MOVE, 0, MAKELPARAM(event.window.data1, event.window.data2)));
            break;
        // The pointer left the client area: the interface drops its hover state on this.
        case SDL_WINDOWEVENT_LEAVE:
            out.push_back(Make(window, WM_MOUSELEAVE, 0, 0));
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The background goes first: erasing after the paint would wipe the picture.
            out.push_back(Make(window, WM_ERASEBKGND, 0, 0));
            out.push_back(Make(window, WM_PAINT, 0, 0));
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return out;
}

} // namespace platform::win32
