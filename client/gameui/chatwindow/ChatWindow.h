// The side chat window: a second top-level window beside the game window that mirrors the chat with a label per
// line kind, colours, whisper texts and animated emoticons, keeps a ring of 1024 lines, scrolls and locks, and lets
// the player pick a line's speaker as whisper target. It never takes the keyboard focus from the game.
#pragma once

#include "gameui/chatwindow/ChatRichText.h"

#include "platform/gdi/Gdi.h"
#include "platform/win32/Windows.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ChatWindow {
public:
    static constexpr int32_t kRingSize = 1024;
    static constexpr size_t kNameBytes = 20;
    static constexpr size_t kTextBytes = 162;
    static constexpr int32_t kSystemPaneHeight = 220;
    static constexpr int32_t kBarHeight = 25;
    static constexpr int32_t kTextLeft = 40;
    // The client width the window asks for beside the game window, and the narrowest screen it shows on.
    static constexpr int32_t kClientWidth = 220;
    static constexpr int32_t kSmallScreen = 900;

    struct Line {
        int32_t id = 0;
        int32_t kind = 7;
        char name[kNameBytes + 1] = {};
        char text[kTextBytes + 1] = {};
        int32_t value = 0;
    };

    ChatWindow();
    ~ChatWindow();

    // Creates the window once, hidden (0 at once when it exists); E_FAIL when its class, window or background
    // cannot be made. Media come from "media/chat" (folder index 0) or "../media/chat" (1).
    HRESULT Create(HINSTANCE instance, HWND gameWindow, bool ignored, int mediaFolder, int clientHeight);
    // false hides it; true shows it without activating it (hidden instead on a screen narrower than 900 pixels).
    void Show(bool on);
    // The game window's client height changed: the window grows or shrinks by the difference.
    void ResizeToHeight(int clientHeight);
    // Redraws at most every 100 ms; once per client tick.
    void Paint();

    // Appends a line (texts in the game code page, the text in the window's markup); the own id is stored as 0.
    // Names above 20 bytes and texts above 162 are cut at a character boundary.
    void AddLine(int32_t kind, int32_t id, const char* name, const char* text, int32_t value);
    void SetOwnId(int32_t id) { m_nOwnId = id; }
    // The picked target's name (game code page); its id in id.
    const char* GetChatTarget(int32_t& id) const;
    // Empties the ring: every entry speaker 0, kind 7, no text.
    void ResetLines();

    // Set when the player picks a line's speaker with the right mouse button; the local player's update takes it.
    bool m_bTargetPicked = false;

    bool IsShown() const { return m_bShown; }
    // Shown and standing beside the game window (a screen too narrow for it keeps it hidden).
    bool IsBeside() const { return m_hWnd && m_bShown && !m_bSmallScreen; }
    bool IsCreated() const { return m_hWnd != nullptr; }
    HWND Handle() const { return m_hWnd; }
    // The ring, for tests and the benchmark: the newest line, how many it keeps, one by age (0 the newest).
    const Line& Newest() const;
    int32_t LineCount() const;
    const Line& LineFromNewest(int32_t age) const;
    bool IsViewLocked() const { return m_bViewLocked; }
    bool IsViewAtNewest() const { return m_nView == m_nWrite; }
    int32_t BackgroundNumber() const { return m_nBackground; }
    // The text a line shows: its colour, its name and text, or the whisper text of a private line.
    std::string FormatLine(const Line& line) const;
    // The label text of a line kind in the window's language (GBK).
    const char* LabelText(int32_t kind) const;
    int32_t Language() const { return m_nLanguage; }

    // What the window procedure does with a message (tests drive it directly).
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Scrolls the view one line older (true) or newer.
    void Scroll(bool older);
    // Draws now, whatever the time since the last paint (tests, the benchmark).
    void PaintNow();
    // Lines of the chat pane on screen after the last paint: their ring index and rows.
    struct ShownLine {
        int32_t index = 0;
        int32_t top = 0;
        int32_t bottom = 0;
        int32_t height = 0;
        ChatLayout layout;
    };
    const std::vector<ShownLine>& ShownChatLines() const { return m_chatPane.lines; }
    const std::vector<ShownLine>& ShownSystemLines() const { return m_systemPane.lines; }
    HDC PaintDc() const { return m_paintDc; }
    HBITMAP PaintBitmap() const { return m_paintBitmap; }
    // Forgets the laid-out lines (a resize does this).
    void InvalidateLayouts();
    ChatRichText* RichText() { return m_pRichText.get(); }

private:
    struct Pane {
        std::vector<ShownLine> lines;
        bool dirty = true;
        int32_t newestIndex = -1;
        int32_t view = -1;
    };
    bool CreateSurfaces();
    void ReleaseSurfaces();
    void DrawLabels();
    bool LoadBackground(int number);
    void QueryDisplay();
    void FollowGameWindow(bool force);
    void LayOutPanes();
    std::string MediaPath(const char* name) const;
    bool IsSystemKind(int32_t kind) const { return kind == 6 || kind == 7; }
    int32_t Previous(int32_t index) const { return (index + kRingSize - 1) % kRingSize; }

    HWND m_hGameWnd = nullptr;
    HWND m_hWnd = nullptr;
    RECT m_gameRect{};
    RECT m_windowRect{};
    int32_t m_nScreenWidth = 0;
    int32_t m_nScreenHeight = 0;
    int32_t m_nClientHeight = 1600;
    int32_t m_nClientWidth = 0;
    bool m_bShown = false;
    bool m_bSmallScreen = false;
    int32_t m_nLanguage = 0;
    int32_t m_nMediaFolder = 0;
    int32_t m_nBackground = 0;
    HBITMAP m_background = nullptr;
    HBITMAP m_compositionBitmap = nullptr;
    HBITMAP m_paintBitmap = nullptr;
    HDC m_compositionDc = nullptr;
    HDC m_paintDc = nullptr;
    HFONT m_font = nullptr;
    std::unique_ptr<ChatRichText> m_pRichText;
    std::vector<Line> m_lines;
    int32_t m_nWrite = 0;
    int32_t m_nOldest = 0;
    int32_t m_nView = 0;
    Pane m_chatPane;
    Pane m_systemPane;
    int32_t m_nOwnId = 0;
    int32_t m_nTargetId = 0;
    std::string m_strTargetName;
    bool m_bViewLocked = false;
    bool m_bLeftClick = false;
    POINT m_leftClick{};
    POINT m_mouse{-1, -1};
    bool m_bMouseInside = false;
    uint64_t m_lastPaint = 0;
    bool m_bHadFocus = false;
    bool m_bFollowAtHitTest = false;
};

ChatWindow* GetChatWindow();
