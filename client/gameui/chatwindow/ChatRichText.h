// The side chat window's text renderer: lays out a line of the window's own markup (colours, underline, flashing,
// centring, line ends, animated emoticons) in a box, measures it, queues it and draws it with GDI; and draws the
// images of the window's button bar. Text is in the game code page; layout works on UTF-16.
#pragma once

#include "gameui/chatwindow/MediaFile.h"

#include "platform/gdi/Gdi.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// RGB565 colours of the markup, and their drawing colour.
constexpr uint16_t kChatWhite = 0xFFFF;
uint16_t ChatColourFrom888(uint32_t rgb);
// Each channel masked to its own bits: 0x07E0 gives pure green, 0x00DEFF's 565 form gives (0, 0xDC, 0xF8).
COLORREF ChatColourToGdi(uint16_t colour);

struct ChatElement {
    enum Kind { Text, Emoticon } kind = Text;
    std::string code;      // an emoticon's three-digit code
    RECT rect {};
    int32_t line = 1;
    uint16_t colour = kChatWhite;
    bool underline = false;
    bool flashing = false;
    std::u16string text;   // a text run
};

// One laid-out text: its elements top-down from the box's top, the heights of its lines and its bounding box.
struct ChatLayout {
    std::vector<ChatElement> elements;
    std::map<int32_t, int32_t> lineHeights;
    RECT bounds {};
    int32_t FirstLineHeight() const { return lineHeights.empty() ? 0 : lineHeights.begin()->second; }
    // Moves every element (and the bounds) by dx, dy.
    void Offset(int32_t dx, int32_t dy);
};

// One emoticon of the emoticon pack: its frames and where its animation stands.
struct EmoticonInfo {
    int32_t frames = 0;
    int32_t frame = 0;
    uint64_t lastChange = 0;
    bool advanced = false;
    std::string group;
    int32_t width = 0;
    int32_t height = 0;
};

class ChatRichText {
public:
    ChatRichText();
    virtual ~ChatRichText();

    // Loads "phiz.mda" and "c1meu030.mda" from the folder and the emoticons of the first; E_FAIL at the first pack
    // that fails (the layout engine then stays missing and lines lay out empty).
    virtual HRESULT Init(const char* folder, int height);
    virtual void Shutdown();
    // Draws the present queue onto the device context, semi-transparent pixels blended with the background, empties
    // it and starts a new animation frame.
    virtual void PresentQueued(HDC dc, HBITMAP background);
    virtual void EndFrame(HWND window);
    // Lays the text out in the rectangle (replaced by the laid-out bounds); the first line's height minus 19, or
    // E_FAIL for a box narrower or lower than 20 pixels.
    virtual int DrawLine(const char* text, RECT* rect, bool queue, HDC dc, bool draw);
    virtual void RemoveQueued(int32_t sequence);
    virtual void ClearQueued();
    virtual void QueueText(int x, int y, int width, int height, const char* text);
    virtual void QueueTextForPresent(int x, int y, int width, int height, const char* text, HDC dc);
    virtual void DrawButtons(int x, int y, int width, int height, int image, bool blink, bool lock,
                             HBITMAP background);

    // The layout of a text in a box, measured in the device context's font (the window's cached lines).
    ChatLayout LayOut(const char* text, const RECT& box, HDC dc) const;
    // Queues a text laid out before, moved so that its box starts at (x, y).
    void QueueLayoutForPresent(const ChatLayout& layout, int x, int y);

    bool HasLayoutEngine() const { return m_bLayoutEngine; }
    const std::map<std::string, EmoticonInfo>& Emoticons() const { return m_emoticons; }
    // The blink clock, 0 to 1499: flashing text shows below 1000.
    int32_t BlinkClock() const { return m_nBlink; }
    // The clock in milliseconds (tests step it).
    void SetClock(uint64_t (*clock)()) { m_clock = clock; }

private:
    struct Queued {
        std::string text;
        ChatLayout layout;
    };
    void NewAnimationFrame();
    void DrawLayout(const ChatLayout& layout, HDC dc, HBITMAP background);
    void DrawEmoticon(const ChatElement& element, HDC dc, const MediaBackground* background);
    // Draws one image of a pack at (x, y) through the scratch buffer and the masked blits.
    void DrawMasked(const MediaPack& pack, const char* group, int32_t frame, HDC dc, int x, int y,
                    const MediaBackground* background);

    uint64_t (*m_clock)();
    bool m_bLayoutEngine = false;
    int32_t m_nHeight = 0;
    bool m_bDrawing = false;
    HDC m_target = nullptr;
    uint64_t m_previousFrame = 0;
    uint64_t m_currentFrame = 0;
    int32_t m_nBlink = 0;
    int32_t m_nButtonBlink = 0;
    int32_t m_nSequence = 0;
    std::map<int32_t, Queued> m_queues[3];
    std::unique_ptr<MediaPixelBuffer> m_scratch;
    HPEN m_underlinePen = nullptr;
    std::map<std::string, EmoticonInfo> m_emoticons;
    MediaPack m_emoticonPack;
    MediaPack m_buttonPack;
    HBITMAP m_maskBitmap = nullptr;
    uint8_t* m_maskBits = nullptr;
    HDC m_maskDc = nullptr;
};
