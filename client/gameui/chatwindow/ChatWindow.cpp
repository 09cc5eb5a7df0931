/*
 * Keeps chat lines in a ring buffer and shows them in a side window that stands beside the game
 * window. AddLine stores a line and marks its pane dirty; the next PaintNow has LayOutPanes format
 * the lines as markup, measure them through m_pRichText and stack them upwards, chat above the
 * button bar and system lines at the top. The composition surface holds the fixed parts
 * (background, dividing line, labels); the paint surface is refreshed from it, drawn on and copied
 * to the window. m_nView, the slot after the newest line shown, ties scrolling, locking and layout
 * together. Create has to run first, and DrawLabels has to follow CreateSurfaces, which starts
 * with new bitmaps.
 */
#include "gameui/chatwindow/ChatWindow.h"

#include "platform/text/Iconv.h"
#include "platform/tier/Tier.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// Sizes both kKinds and the label tables, so a new kind needs an entry in each of them, in the
// same order.
constexpr int32_t kLabelCount = 11;
// Height in pixels of one label cell in the composition surface. DrawLabels and PaintNow both find
// kind k at y = 19 * k, so kind 5 lies at 95.
constexpr int32_t kLabelStep = 19;
constexpr int32_t kCompositionWidth = 800;
// Also the widest client area WM_GETMINMAXINFO allows, so that the copy to the window does not
// reach past the paint surface.
constexpr int32_t kPaintWidth = 760;
constexpr int32_t kCreationHeight = 1600;
// In milliseconds, compared with Plat_MSTime in Paint.
constexpr uint64_t kPaintInterval = 100;

struct KindLook {
    uint32_t labelColour; // RGB
    uint32_t lineColour;  // printed with %x; 0 for kinds without a label
    bool named;           // "%s: %s" with the speaker's name
};
// Indexed by the line's kind. Label and line colour may differ: kind 4 has a yellow label but
// white text. Kind 2 is not "named" because FormatLine builds its whisper wording separately.
const KindLook kKinds[kLabelCount] = {
    {0xFFFFFF, 0xffffff, true}, {0x00DEFF, 0xdeff, true},   {0xFF69FF, 0xff69ff, false}, {0x37FA3E, 0x37fa3e, true},
    {0xFFFF00, 0xffffff, true}, {0xFFF7C9, 0xfff7c9, true}, {0xFF9018, 0xff9018, false}, {0xFFFFFF, 0xffffff, false},
    {0xFF0000, 0xffffff, true}, {0xFF0000, 0xffffff, true}, {0xFFEA00, 0xffea00, true},
};

// Per language: the labels of the kinds, the caption and the whisper texts (UTF-8 here, GBK once read).
struct LanguageTexts {
    const char* labels[kLabelCount];
    const char* caption;
    const char* whisperFrom; // "#Y%s#N whisper to you: "
    const char* whisperTo;   // "You whisper to #Y%s#N: "
};
// Indexed by m_nLanguage without a range check, so LanguageOf may return only rows that exist
// here. The whisper texts are used as printf formats and must keep exactly one %s.
const LanguageTexts kLanguages[] = {
    {{"Local", "Party", "PM", "Guild", "Market", "World", "System", "Info", "FD", "GM", "Cry"}, "CHAT WINDOW",
     "#Y%s#N whisper to you: ", "You whisper to #Y%s#N: "},
    {{"附近", "队伍", "私聊", "公会", "交易", "世界", "系统", "信息", "好友", "GM", "喇叭"}, "聊天窗口",
     "#Y%s#N对你说: ", "你对#Y%s#N说: "},
    {{"附近", "隊伍", "私聊", "公會", "交易", "世界", "系統", "資訊", "好友", "GM", "喇叭"}, "聊天視窗",
     "#Y%s#N對你說: ", "你對#Y%s#N說: "},
    {{"Local", "Party", "PM", "Guild", "Market", "World", "System", "Info", "FD", "GM", "Cry"}, "CHAT WINDOW",
     "#Y%s#N whisper to you: ", "You whisper to #Y%s#N: "},
    {{"Local", "Party", "PM", "Guild", "Market", "World", "System", "Info", "FD", "GM", "Cry"}, "CHAT WINDOW",
     "#Y%s#N whisper to you: ", "You whisper to #Y%s#N: "},
};

// Converts a table text once and caches it by the pointer's address, not by its content, so it
// suits only strings that live and stay unchanged for the whole run. Map nodes do not move when
// others are added, so the returned reference, and a c_str() taken from it, stays valid.
const std::string& Gbk(const char* utf8) {
    static std::map<const char*, std::string> converted;
    auto found = converted.find(utf8);
    if (found == converted.end()) found = converted.emplace(utf8, platform::text::Utf8ToGbk(utf8)).first;
    return found->second;
}

// Picks the row of kLanguages for a Windows language id. An id not listed falls back to row 0, the
// English texts.
int32_t LanguageOf(WORD id) {
    switch (id) {
    case 2052: return 1;
    case 1028:
    case 3076: return 2;
    case 1054: return 4;
    default: return 0;
    }
}

// Copies at most capacity bytes of GBK text, never splitting a double-byte character.
void CopyCut(char* out, const char* text, size_t capacity) {
    // The terminator comes on top of capacity, so out needs capacity + 1 bytes. A null text gives
    // an empty string.
    size_t length = 0;
    const size_t available = text ? strnlen(text, capacity + 1) : 0;
    while (length < available) {
        const auto c = static_cast<unsigned char>(text[length]);
        // A byte from 0x81 to 0xFE leads a two-byte character. With capacity 3, "ab" followed by
        // such a character stops at length 2, since 2 + 2 > 3. The test against available also
        // drops a lead byte whose second byte is missing at the end of the text.
        const size_t width = (c >= 0x81 && c <= 0xFE) ? 2 : 1;
        if (length + width > capacity || length + width > available) break;
        length += width;
    }
    if (length) std::memcpy(out, text, length);
    out[length] = '\0';
}

// Messages sent while CreateWindowExA is still running arrive before m_hWnd is set, so they take
// the default path instead of reaching a half-built ChatWindow.
LRESULT ChatWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ChatWindow* chat = GetChatWindow();
    if (chat && chat->Handle() == window) return chat->HandleMessage(message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

// The ring gets its full size once. Slot indices are taken modulo kRingSize, so m_lines must not
// change size later.
ChatWindow::ChatWindow() : m_lines(kRingSize) {}

// The surfaces go first because their device contexts still have m_font selected, and GDI does not
// delete a font that is selected.
ChatWindow::~ChatWindow() {
    ReleaseSurfaces();
    if (m_background) DeleteObject(m_background);
    if (m_font) DeleteObject(m_font);
}

std::string ChatWindow::MediaPath(const char* name) const {
    return std::string(m_nMediaFolder == 1 ? "../media/chat/" : "media/chat/") + name;
}

// Builds the window at the full creation height and then shrinks it to clientHeight through
// ResizeToHeight. A second call with a living window changes nothing. The window is created
// without WS_VISIBLE, so it appears only through Show.
HRESULT ChatWindow::Create(HINSTANCE instance, HWND gameWindow, bool, int mediaFolder, int clientHeight) {
    if (m_hWnd) return S_OK;
    m_hGameWnd = gameWindow;
    m_nMediaFolder = mediaFolder;
    m_nClientHeight = kCreationHeight;
    // Needed before the caption, the font and the labels, which all depend on it.
    m_nLanguage = LanguageOf(GetSystemDefaultLangID());

    WNDCLASSEXA windowClass;
    // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK, used to change the background.
    windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &ChatWindowProc;
    windowClass.hInstance = instance;
    // The animated cursor's first frame stands for it here.
    windowClass.hCursor = LoadCursorFromFileA(MediaPath("chat_curor.ani").c_str());
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW));
    windowClass.lpszClassName = "WindowedMode";
    if (!RegisterClassExA(&windowClass)) return E_FAIL;

    // Supplies m_nScreenWidth for the position below. As m_hWnd is still null here, it does not
    // try to show anything.
    QueryDisplay();
    GetWindowRect(m_hGameWnd, &m_gameRect);
    const int frame = GetSystemMetrics(SM_CXFIXEDFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
    // Its full width always; where the screen leaves less beside the game window, it stands over the game window's
    // edge (FollowGameWindow) rather than shrinking to a column too narrow to read.
    const int width = 2 * frame + kClientWidth;
    const int height = kCreationHeight + 2 * frame + caption;
    m_hWnd = CreateWindowExA(WS_EX_LEFT, "WindowedMode", Gbk(kLanguages[m_nLanguage].caption).c_str(),
                             WS_CLIPSIBLINGS | WS_CAPTION | WS_THICKFRAME,
                             std::max(0, std::min(int(m_gameRect.right), m_nScreenWidth - width)), m_gameRect.top,
                             width, height, m_hGameWnd, nullptr, instance, nullptr);
    if (!m_hWnd) return E_FAIL;
    GetWindowRect(m_hWnd, &m_windowRect);
    RECT client;
    GetClientRect(m_hWnd, &client);
    m_nClientWidth = client.right;

    m_pRichText = std::make_unique<ChatRichText>();
    // A failure is not passed on: the window still comes up, but its lines lay out empty.
    m_pRichText->Init(MediaPath("").c_str(), kCreationHeight);
    if (!CreateSurfaces()) return E_FAIL;
    DrawLabels();
    ResizeToHeight(clientHeight);
    return S_OK;
}

// Accepts only 24-bit bitmaps. The old background is released after the new one has loaded, so a
// missing or unsuitable file leaves the present background and its number in place.
bool ChatWindow::LoadBackground(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "chat_back%d.bmp", number);
    const std::string path = MediaPath(name);
    if (platform::gdi::BitmapFileDepth(path.c_str()) != 24) return false;
    HBITMAP bitmap = platform::gdi::LoadBitmapFile(path.c_str());
    if (!bitmap) return false;
    if (m_background) DeleteObject(m_background);
    m_background = bitmap;
    m_nBackground = number;
    return true;
}

// Rebuilds both surfaces for the present m_nClientHeight and background; false if no background
// can be loaded. The old label strip is lost with the old bitmap.
bool ChatWindow::CreateSurfaces() {
    if (!m_background && !LoadBackground(0)) return false;
    ReleaseSurfaces();
    // Keeps the bitmaps at least one pixel high.
    const int height = std::max(1, int(m_nClientHeight));
    m_paintDc = CreateCompatibleDC(nullptr);
    m_paintBitmap = CreateCompatibleBitmap(nullptr, kPaintWidth, height);
    SelectObject(m_paintDc, m_paintBitmap);
    // The pattern brush tiles the background over the surface, whatever the size of the bitmap
    // file.
    HBRUSH pattern = CreatePatternBrush(m_background);
    const RECT paintRect {0, 0, kPaintWidth, height};
    FillRect(m_paintDc, &paintRect, pattern);
    DeleteObject(pattern);

    m_compositionDc = CreateCompatibleDC(nullptr);
    m_compositionBitmap = CreateCompatibleBitmap(nullptr, kCompositionWidth, height);
    SelectObject(m_compositionDc, m_compositionBitmap);
    BitBlt(m_compositionDc, kTextLeft, 0, kPaintWidth, height, m_paintDc, 0, 0, SRCCOPY);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ previous = SelectObject(m_compositionDc, pen);
    MoveToEx(m_compositionDc, kTextLeft, kSystemPaneHeight, nullptr);
    LineTo(m_compositionDc, kCompositionWidth, kSystemPaneHeight);
    // The pen has to be out of the device context before it can be deleted.
    SelectObject(m_compositionDc, previous ? previous : GetStockObject(BLACK_PEN));
    DeleteObject(pen);

    // The font outlives the surfaces and is made once, but a new device context starts with the
    // system's defaults, so font, colour and background mode are set again each time.
    if (!m_font)
        m_font = CreateFontA(12, 6, 0, 0, FW_NORMAL, 0, 0, 0, m_nLanguage == 1 ? GB2312_CHARSET : DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN,
                             m_nLanguage == 0 ? "Lucida Console" : "SimSun");
    for (HDC dc : {m_paintDc, m_compositionDc}) {
        SelectObject(dc, m_font);
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkMode(dc, TRANSPARENT);
    }
    // The lines are measured in the paint surface's font and depend on the height, so earlier
    // layouts no longer count.
    InvalidateLayouts();
    return true;
}

// Device contexts are deleted before the bitmaps, because a bitmap still selected into one cannot
// be deleted. The handles are nulled, so a repeated call does nothing.
void ChatWindow::ReleaseSurfaces() {
    for (HDC* dc : {&m_paintDc, &m_compositionDc}) {
        if (*dc) DeleteDC(*dc);
        *dc = nullptr;
    }
    for (HBITMAP* bitmap : {&m_paintBitmap, &m_compositionBitmap}) {
        if (*bitmap) DeleteObject(*bitmap);
        *bitmap = nullptr;
    }
}

// Draws one label cell per kind into the strip left of the text area. PaintNow copies a cell next
// to each line, which spares drawing the label again for every paint.
void ChatWindow::DrawLabels() {
    if (!m_compositionDc) return;
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0)), grey = CreateSolidBrush(RGB(0x40, 0x40, 0x40)),
           white = CreateSolidBrush(RGB(255, 255, 255));
    for (int32_t kind = 0; kind < kLabelCount; ++kind) {
        const int y = kLabelStep * kind;
        const RECT shadow {1, y + 1, 39, y + 18}, inside {2, y + 2, 36, y + 16}, frame {0, y, 38, y + 16};
        FillRect(m_compositionDc, &shadow, black);
        FillRect(m_compositionDc, &inside, grey);
        FrameRect(m_compositionDc, &frame, white);
        const char* label = LabelText(kind);
        // strlen counts bytes, so this catches six-letter labels such as "Market" and "System" and
        // moves them 5 pixels left to fit the cell. Chinese labels of two characters take 4 bytes
        // and stay where they are.
        const int shift = std::strlen(label) > 5 ? 5 : 0;
        RECT text {6 - shift, y + 4, 36, y + 18};
        // The text is drawn twice: black first, then in the kind's colour one pixel up and to the
        // left, which leaves the black copy as a shadow.
        SetTextColor(m_compositionDc, RGB(0, 0, 0));
        DrawTextA(m_compositionDc, label, -1, &text, DT_LEFT | DT_SINGLELINE);
        const uint32_t colour = kKinds[kind].labelColour;
        text = RECT {5 - shift, y + 3, 35, y + 17};
        SetTextColor(m_compositionDc, RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
        DrawTextA(m_compositionDc, label, -1, &text, DT_LEFT | DT_SINGLELINE);
    }
    SetTextColor(m_compositionDc, RGB(255, 255, 255));
    for (HBRUSH brush : {black, grey, white})
        DeleteObject(brush);
}

// The pointer comes from the Gbk cache and stays valid. An unknown kind gives an empty text.
const char* ChatWindow::LabelText(int32_t kind) const {
    if (kind < 0 || kind >= kLabelCount) return "";
    return Gbk(kLanguages[m_nLanguage].labels[kind]).c_str();
}

void ChatWindow::QueryDisplay() {
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    m_nScreenWidth = GetDeviceCaps(display, HORZRES);
    m_nScreenHeight = GetDeviceCaps(display, VERTRES);
    DeleteDC(display);
    m_bSmallScreen = m_nScreenWidth < kSmallScreen;
    // Applies the new screen size to a living window: it is hidden when the screen has become too
    // small and comes back when there is room again.
    if (m_hWnd) Show(m_bShown);
}

void ChatWindow::Show(bool on) {
    // Remembers the wish even when there is no window or the screen is too small, so that
    // QueryDisplay can act on it later.
    m_bShown = on;
    if (!m_hWnd) return;
    if (!on || m_bSmallScreen) {
        ShowWindow(m_hWnd, SW_HIDE);
    } else {
        InvalidateLayouts();
        FollowGameWindow(true);
        // Shows the window without taking the activation away from the game, whose focus Paint
        // watches.
        ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    }
    UpdateWindow(m_hWnd);
}

void ChatWindow::ResizeToHeight(int clientHeight) {
    // Zero and negative heights are ignored, and the old size stays.
    if (clientHeight <= 0) return;
    if (m_hWnd && clientHeight != m_nClientHeight) {
        RECT outer;
        GetWindowRect(m_hWnd, &outer);
        // Changes the outer height by the difference in client height, so frame and caption keep
        // their share: an outer height of 1640 with the client going from 1600 to 768 becomes 808.
        const int height = outer.bottom - outer.top + (clientHeight - m_nClientHeight);
        // Must be set before SetWindowPos: the resize asks WM_GETMINMAXINFO for its limits, and
        // that answer pins the height to m_nClientHeight.
        m_nClientHeight = clientHeight;
        SetWindowPos(m_hWnd, nullptr, outer.left, outer.top, outer.right - outer.left, height,
                     SWP_NOACTIVATE | SWP_NOZORDER);
        GetWindowRect(m_hWnd, &m_windowRect);
        CreateSurfaces();
        DrawLabels();
    }
    m_nClientHeight = clientHeight;
}

void ChatWindow::FollowGameWindow(bool force) {
    if (!m_hWnd || !m_hGameWnd) return;
    RECT game;
    if (!GetWindowRect(m_hGameWnd, &game)) return;
    // Without force nothing happens while the game window stands still, so PaintNow can call this
    // on each pass.
    if (!force && std::memcmp(&game, &m_gameRect, sizeof game) == 0) return;
    m_gameRect = game;
    RECT outer;
    GetWindowRect(m_hWnd, &outer);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    const int frame = GetSystemMetrics(SM_CXFIXEDFRAME);
    // The side where the window now stands decides when both sides have room, so dragging it
    // across the middle of the screen changes sides.
    const bool inRightHalf = outer.left >= m_nScreenWidth / 2;
    // Beside the game window on the side chosen, kept whole on the screen: with too little room it overlaps the
    // game window's edge instead of narrowing.
    const int left = game.left < 2 * frame + 100 || (m_nScreenWidth - game.right > 100 && inRightHalf)
                         ? std::min(int(game.right), int(m_nScreenWidth) - width)
                         : int(game.left) - width;
    SetWindowPos(m_hWnd, nullptr, std::max(0, left), game.top, width, height, SWP_NOACTIVATE | SWP_NOZORDER);
    GetWindowRect(m_hWnd, &m_windowRect);
    RECT client;
    GetClientRect(m_hWnd, &client);
    // Line breaks depend on the width, so a mere move keeps the layouts.
    if (client.right != m_nClientWidth) InvalidateLayouts();
    m_nClientWidth = client.right;
}

// Writes into the slot at m_nWrite and moves on. The speaker's own id is stored as 0, which later
// marks the line as one that cannot be picked as a chat target. Null name or text counts as empty.
void ChatWindow::AddLine(int32_t kind, int32_t id, const char* name, const char* text, int32_t value) {
    Line& line = m_lines[size_t(m_nWrite)];
    line.id = id == m_nOwnId ? 0 : id;
    line.kind = kind;
    CopyCut(line.name, name ? name : "", kNameBytes);
    CopyCut(line.text, text ? text : "", kTextBytes);
    line.value = value;
    m_nWrite = (m_nWrite + 1) % kRingSize;
    // Equal indices mean an empty ring, so a full one gives up its oldest line here and holds at
    // most kRingSize - 1 lines.
    if (m_nWrite == m_nOldest) m_nOldest = (m_nOldest + 1) % kRingSize;
    // A locked view stays, unless the line it ends at was pushed out.
    if (!m_bViewLocked || m_nView == m_nOldest) m_nView = m_nWrite;
    (IsSystemKind(kind) ? m_systemPane : m_chatPane).dirty = true;
}

// Leaves the lock state as it is; only the lines and the three ring positions start over.
void ChatWindow::ResetLines() {
    for (Line& line : m_lines)
        line = Line();
    m_nWrite = m_nOldest = m_nView = 0;
    InvalidateLayouts();
}

// The returned pointer belongs to m_strTargetName and lasts until another target is picked.
const char* ChatWindow::GetChatTarget(int32_t& id) const {
    id = m_nTargetId;
    return m_strTargetName.c_str();
}

// On an empty ring this still returns a slot, though not a stored line, so LineCount has to be
// checked first.
const ChatWindow::Line& ChatWindow::Newest() const {
    return m_lines[size_t(Previous(m_nWrite))];
}

int32_t ChatWindow::LineCount() const {
    // Adding kRingSize keeps the difference positive after the write position has wrapped: with 10
    // slots, write at 2 and oldest at 3, (2 - 3 + 10) % 10 gives 9.
    return (m_nWrite - m_nOldest + kRingSize) % kRingSize;
}

// Age 0 is the newest line. The age is not checked against LineCount; the caller must keep it
// below that.
const ChatWindow::Line& ChatWindow::LineFromNewest(int32_t age) const {
    return m_lines[size_t((m_nWrite - 1 - age + 2 * kRingSize) % kRingSize)];
}

// Produces the markup that LayOut reads, starting with the line's colour in hex without leading
// zeros: kind 1 begins with "#Cdeff ". An unknown kind gets "#C0 " and its bare text. Results
// longer than the buffer are cut.
std::string ChatWindow::FormatLine(const Line& line) const {
    const bool known = line.kind >= 0 && line.kind < kLabelCount;
    const uint32_t colour = known ? kKinds[line.kind].lineColour : 0;
    char buffer[512];
    if (known && kKinds[line.kind].named) {
        std::snprintf(buffer, sizeof buffer, "#C%x %s: %s", colour, line.name, line.text);
    } else if (line.kind == 2) {
        const LanguageTexts& texts = kLanguages[m_nLanguage];
        // AddLine has already turned the own id into 0; the second comparison covers a line stored
        // while m_nOwnId had another value.
        const bool fromOther = line.id != 0 && line.id != m_nOwnId;
        char whisper[128];
        std::snprintf(whisper, sizeof whisper, Gbk(fromOther ? texts.whisperFrom : texts.whisperTo).c_str(),
                      line.name);
        std::snprintf(buffer, sizeof buffer, "#C%x %s%s", colour, whisper, line.text);
    } else {
        std::snprintf(buffer, sizeof buffer, "#C%x %s%s", colour, "", line.text);
    }
    return buffer;
}

void ChatWindow::InvalidateLayouts() {
    m_chatPane.dirty = m_systemPane.dirty = true;
}

void ChatWindow::Scroll(bool older) {
    if (older) {
        // The oldest line stays visible as the last one.
        const int32_t next = Previous(m_nView);
        if (next != m_nOldest && m_nView != m_nOldest) m_nView = next;
    } else if (m_nView != m_nWrite) {
        // Moves one line towards the newest and stops at m_nWrite, where the view again ends at
        // the latest line.
        m_nView = (m_nView + 1) % kRingSize;
    }
    InvalidateLayouts();
}

// Rebuilds both panes together when either is dirty or the view has moved. Each pane's list runs
// from its newest line at the bottom to its oldest at the top, and holds ring slots rather than
// copies of the lines.
void ChatWindow::LayOutPanes() {
    if (!m_pRichText || !m_paintDc) return;
    const int32_t width = m_nClientWidth - 38;
    const int32_t barTop = m_nClientHeight - kBarHeight;
    // Catches view changes made without a dirty mark, such as unlocking through the bar.
    if (m_chatPane.view != m_nView || m_systemPane.view != m_nView) InvalidateLayouts();
    if (!m_chatPane.dirty && !m_systemPane.dirty) return;
    m_chatPane.lines.clear();
    m_systemPane.lines.clear();
    int32_t index = m_nView;
    int32_t bottom = barTop;
    auto layOut = [&](int32_t at, int32_t paneBottom) {
        ShownLine shown;
        shown.index = at;
        shown.layout = m_pRichText->LayOut(FormatLine(m_lines[size_t(at)]).c_str(),
                                           RECT {kTextLeft, 0, kTextLeft + width, paneBottom}, m_paintDc);
        shown.height = shown.layout.bounds.bottom - shown.layout.bounds.top;
        return shown;
    };
    // The chat pane from the view backwards, up from the bar until the system pane.
    while (index != m_nOldest) {
        index = Previous(index);
        if (IsSystemKind(m_lines[size_t(index)].kind)) continue;
        ShownLine shown = layOut(index, barTop);
        // A line that does not fit whole ends the pane; it is not clipped, and no older line is
        // tried in its place. With bottom at 120, a height of 40 and a pane edge at 100, 80 < 100
        // stops the walk.
        if (bottom - shown.height < kSystemPaneHeight) break;
        shown.bottom = bottom;
        shown.top = bottom - shown.height;
        bottom = shown.top;
        m_chatPane.lines.push_back(std::move(shown));
    }
    bottom = kSystemPaneHeight;
    // The system pane walks from the view too: system lines newer than the oldest chat line shown stay visible.
    int32_t systemIndex = m_nView;
    while (systemIndex != m_nOldest) {
        systemIndex = Previous(systemIndex);
        if (!IsSystemKind(m_lines[size_t(systemIndex)].kind)) continue;
        ShownLine shown = layOut(systemIndex, kSystemPaneHeight);
        if (bottom - shown.height < 0) break;
        shown.bottom = bottom;
        shown.top = bottom - shown.height;
        bottom = shown.top;
        m_systemPane.lines.push_back(std::move(shown));
    }
    m_chatPane.dirty = m_systemPane.dirty = false;
    m_chatPane.view = m_systemPane.view = m_nView;
}

// Paces the painting and treats focus changes separately: the call that notices the focus leaving
// the game draws nothing, and the one that notices it returning copies the finished surface
// without a new layout. Other calls repaint at most every 100 ms, with or without focus.
void ChatWindow::Paint() {
    if (!m_hWnd || !m_bShown || m_bSmallScreen) return;
    const bool focus = GetFocus() == m_hGameWnd;
    const bool gained = focus && !m_bHadFocus, lost = !focus && m_bHadFocus;
    m_bHadFocus = focus;
    if (lost) return;
    if (gained) {
        HDC window = GetDC(m_hWnd);
        BitBlt(window, 0, 0, m_nClientWidth, m_nClientHeight, m_paintDc, 0, 0, SRCCOPY);
        ReleaseDC(m_hWnd, window);
        return;
    }
    const uint64_t now = Plat_MSTime();
    if (now - m_lastPaint < kPaintInterval) return;
    m_lastPaint = now;
    PaintNow();
}

// Draws one full picture at once, without the interval Paint keeps. The order matters: following
// the game window may change the width, and the background must be restored before labels and text
// go on top.
void ChatWindow::PaintNow() {
    if (!m_hWnd || !m_paintDc || !m_pRichText) return;
    FollowGameWindow(false);
    // Reading from kTextLeft leaves out the label strip and wipes the previous texts, labels and
    // buttons.
    BitBlt(m_paintDc, 0, 0, kPaintWidth, m_nClientHeight, m_compositionDc, kTextLeft, 0, SRCCOPY);
    LayOutPanes();
    for (const Pane* pane : {&m_chatPane, &m_systemPane}) {
        for (const ShownLine& shown : pane->lines) {
            const int32_t kind = m_lines[size_t(shown.index)].kind;
            if (kind >= 0 && kind < kLabelCount)
                BitBlt(m_paintDc, 0, shown.top + shown.layout.FirstLineHeight() - 19, 38, 18, m_compositionDc, 0,
                       kLabelStep * kind, SRCCOPY);
            // Only queues the text; PresentQueued below draws the queue and empties it.
            m_pRichText->QueueLayoutForPresent(shown.layout, kTextLeft, shown.top);
        }
    }
    m_pRichText->PresentQueued(m_paintDc, m_background);

    const int32_t barTop = m_nClientHeight - kBarHeight;
    int hovered = 0, hoveredX = 0;
    if (m_bMouseInside && m_mouse.y >= barTop && m_mouse.x > 16 && m_mouse.x < 88) {
        // Columns 17 to 39, 40 to 63 and 64 to 87 are the three buttons: 3 switches the lock, 5
        // scrolls to older lines and 7 to newer ones. The click test below uses the same borders,
        // so both have to change together.
        hovered = m_mouse.x <= 39 ? 3 : m_mouse.x <= 63 ? 5 : 7;
        hoveredX = hovered == 3 ? 17 : hovered == 5 ? 40 : 64;
    }
    // The message handler merely notes a click, and it takes effect here. The lines are already
    // drawn by now, so the new view shows at the next paint, while the buttons below already
    // reflect it.
    if (m_bLeftClick && m_leftClick.y >= barTop && m_leftClick.x > 16 && m_leftClick.x < 88) {
        const int button = m_leftClick.x <= 39 ? 3 : m_leftClick.x <= 63 ? 5 : 7;
        if (button == 3) {
            m_bViewLocked = !m_bViewLocked;
            // Unlocking jumps straight back to the newest line.
            if (!m_bViewLocked) m_nView = m_nWrite;
        } else {
            Scroll(button == 5);
        }
    }
    // A click turns the hovered image into the next number, 3 into 4 for instance, for this one
    // paint.
    m_pRichText->DrawButtons(hoveredX, barTop, 0, 0, hovered + (m_bLeftClick && hovered ? 1 : 0),
                             m_nView != m_nWrite, m_bViewLocked, m_background);
    m_bLeftClick = false;
    HDC window = GetDC(m_hWnd);
    BitBlt(window, 0, 0, m_nClientWidth, m_nClientHeight, m_paintDc, 0, 0, SRCCOPY);
    ReleaseDC(m_hWnd, window);
}

LRESULT ChatWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // These are meaningful only for the mouse messages inside the client area; others carry
    // something else in lParam.
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    const bool inBar = y >= m_nClientHeight - kBarHeight;
    switch (message) {
    case WM_MOUSEMOVE:
        m_mouse = POINT {x, y};
        m_bMouseInside = true;
        return 0;
    case WM_MOUSELEAVE:
        m_bMouseInside = false;
        return 0;
    case WM_LBUTTONDOWN:
        if (inBar) {
            m_bLeftClick = true;
            m_leftClick = POINT {x, y};
        }
        return 0;
    // Picks the speaker of the chat line under the pointer as the chat target. Lines of kinds 6, 7
    // and 9 and the player's own lines are passed over and leave the earlier target in place.
    case WM_RBUTTONDOWN:
        for (const ShownLine& shown : m_chatPane.lines) {
            if (y < shown.top || y >= shown.bottom) continue;
            const Line& line = m_lines[size_t(shown.index)];
            if (line.kind == 6 || line.kind == 7 || line.kind == 9 || line.id == 0 || line.id == m_nOwnId) break;
            m_nTargetId = line.id;
            m_strTargetName = line.name;
            m_bTargetPicked = true;
            break;
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        // Steps through backgrounds 0 to 4 and round again. The surfaces are rebuilt only when the
        // next one has loaded.
        if (!inBar && LoadBackground((m_nBackground + 1) % 5)) {
            CreateSurfaces();
            DrawLabels();
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN) Scroll(wParam == VK_UP);
        return 0;
    case WM_KEYUP:
    case WM_CHAR:
    case WM_DEADCHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_SYSDEADCHAR:
    case WM_MOVE:
    case WM_ERASEBKGND:
        return 0;
    case WM_SIZE: {
        GetWindowRect(m_hWnd, &m_windowRect);
        RECT client;
        GetClientRect(m_hWnd, &client);
        if (client.right != m_nClientWidth) InvalidateLayouts();
        // GetClientRect starts at 0, so right is the width.
        m_nClientWidth = client.right;
        return 0;
    }
    case WM_PAINT: {
        if (!m_paintDc) return 0;
        HDC window = GetDC(m_hWnd);
        BitBlt(window, 0, 0, m_nClientWidth, m_nClientHeight, m_paintDc, 0, 0, SRCCOPY);
        ReleaseDC(m_hWnd, window);
        return 0;
    }
    case WM_SHOWWINDOW:
        // Showing is refused while the screen is small or the side chat is off; the layer has nothing more to do.
        return 0;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        const int frame = GetSystemMetrics(SM_CXFIXEDFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
        if (info) {
            // Equal minimum and maximum keep the user from changing the height, which belongs to
            // ResizeToHeight; the width stays free up to the paint surface's.
            info->ptMinTrackSize.y = info->ptMaxTrackSize.y = m_nClientHeight + 2 * frame + caption;
            info->ptMaxTrackSize.x = kPaintWidth + 2 * frame;
        }
        return 0;
    }
    case WM_ENTERSIZEMOVE:
        InvalidateLayouts();
        return 0;
    case WM_NCLBUTTONDOWN:
        // A press on the caption or frame arms one forced follow. The next hit test then puts the
        // window back beside the game window, even if the game has not moved.
        m_bFollowAtHitTest = true;
        return 0;
    case WM_NCHITTEST:
        if (m_bFollowAtHitTest) FollowGameWindow(true);
        m_bFollowAtHitTest = false;
        return 0;
    case WM_DISPLAYCHANGE:
        QueryDisplay();
        return 0;
    case WM_CLOSE:
        // Closing the side window only switches the side chat off; the game goes on.
        Show(false);
        return 0;
    case WM_DESTROY:
        m_bShown = false;
        return 0;
    default:
        return DefWindowProcA(m_hWnd, message, wParam, lParam);
    }
}

// The one instance is built at the first call and destroyed at program exit, which releases its
// GDI objects. The result is never null.
ChatWindow* GetChatWindow() {
    static ChatWindow window;
    return &window;
}
