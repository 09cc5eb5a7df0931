/*
 * Lays out, draws and hit-tests a list item made of marked-up text, and gives its links tooltips
 * and clicks. SetRichText parses markup into elements, getPixelSize breaks them into lines and
 * caches the size, draw paints those lines and records where they stood, and ElementAt walks them
 * again from that position. These steps must measure elements alike, and a hit test needs an
 * earlier layout and draw. OnHover remembers the element that OnClick uses. Two maps keyed by list
 * window, shared by the items, hold the windows already laid out and the equipment links awaiting
 * a reply. The plainer items at the end show mouse contact as selection.
 */
#include "ui/RichTextItem.h"

#include "ui/Tooltips.h"
#include "ui/UIConstants.h"

#include "core/BugReport.h"
#include "core/DebugLog.h"

#include <CEGUI/CoordConverter.h>
#include <CEGUI/Font.h>
#include <CEGUI/FontGlyph.h>
#include <CEGUI/FontManager.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/Image.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>
#include <CEGUI/widgets/Listbox.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace ui {

CEGUI::String EscapeMarkup(const CEGUI::String& text) {
    CEGUI::String out;
    out.reserve(text.length());
    for (size_t i = 0; i < text.length(); ++i) {
        // The library reads '[' as the start of its own formatting tag, and the backslash makes it
        // a plain character: "[a]" becomes "\[a]".
        if (text[i] == '[') out += '\\';
        out += text[i];
    }
    return out;
}

} // namespace ui

namespace {

// An item link is drawn as the slot frame with the icon and the name inside it.
constexpr float kLinkWidth = 145.0f;
constexpr float kLinkHeight = 39.0f;
constexpr float kIconSize = 32.0f;

// For each list window, the width at which its first item was laid out.
std::map<const CEGUI::Window*, float>& OwnerWidths() {
    // getPixelSize only tests whether an insertion succeeds, to recognise the first item laid out
    // in a window.
    static std::map<const CEGUI::Window*, float> widths;
    return widths;
}

// The equipment links waiting for the server's reply, by the window whose user data names them.
std::map<const CEGUI::Window*, const RTElement*>& PendingLinks() {
    // One entry per window at most: ShowElementTooltip adds or replaces it, and the destructor of
    // the item that owns the element removes it.
    static std::map<const CEGUI::Window*, const RTElement*> links;
    return links;
}

const CEGUI::Image* SlotFrameImage() {
    const CEGUI::String name = CEGUI::String(ui::kMainImageset) + "/" + ui::kSlotFrame;
    auto& images = CEGUI::ImageManager::getSingleton();
    // Asking isDefined first matters because get throws for an unknown image; with null, draw
    // leaves out the frame and still paints icon and name.
    return images.isDefined(name) ? &images.get(name) : nullptr;
}

// These kinds are laid out and drawn character by character and may run over several lines.
// RT_ITEM_ICON is in neither this group nor the picture group, so layout, draw and ElementAt each
// handle it by itself.
bool IsTextKind(int32_t kind) {
    return kind == RT_TEXT || kind == RT_PLAYER || kind == RT_NPC || kind == RT_SCENE || kind == RT_ITEM_NAME ||
           kind == RT_EQUIPMENT || kind == RT_TEXT_SLOT;
}

// Drawn in one piece at the image's own rendered size, never split between lines.
bool IsPictureKind(int32_t kind) {
    return kind == RT_PICTURE || kind == RT_EMOTICON || kind == RT_ITEM_PICTURE;
}

const CEGUI::String& ElementText(const RTElement& element) {
    // The result is a reference, so a slot element without a record needs a string that outlives
    // the call.
    static const CEGUI::String empty;
    if (element.kind == RT_TEXT_SLOT) return element.slot ? element.slot->text : empty;
    return element.text;
}

// The room a character takes in a line: its advance and one pixel; characters the font lacks take none.
float CharacterRoom(const CEGUI::Font& font, CEGUI::utf32 c) {
    const CEGUI::FontGlyph* glyph = font.getGlyphData(c);
    // Layout and draw both skip a character whose room is 0, so a missing glyph leaves no gap and
    // can't cause a line break.
    return glyph ? glyph->getAdvance() + 1.0f : 0.0f;
}

float TextRoom(const CEGUI::Font& font, const CEGUI::String& text) {
    float room = 0.0f;
    for (size_t i = 0; i < text.length(); ++i)
        room += CharacterRoom(font, text[i]);
    return room;
}

// The size an element takes in a line (0 x 0 for those that take none).
CEGUI::Sizef ElementSize(const CEGUI::Font& font, const RTElement& element) {
    // An icon link has a fixed size whatever its image or name. Without an image it takes no room,
    // and draw and ElementAt skip it likewise.
    if (element.kind == RT_ITEM_ICON) return element.image ? CEGUI::Sizef(kLinkWidth, kLinkHeight) : CEGUI::Sizef(0, 0);
    if (IsPictureKind(element.kind)) return element.image ? element.image->getRenderedSize() : CEGUI::Sizef(0, 0);
    // The height is 0 because the height of a text line comes from the font's line spacing in
    // FormatGlyphs.
    if (IsTextKind(element.kind)) return CEGUI::Sizef(TextRoom(font, ElementText(element)), 0);
    return CEGUI::Sizef(0, 0);
}

CEGUI::ColourRect WithAlpha(CEGUI::ColourRect colours, float alpha) {
    colours.modulateAlpha(alpha);
    return colours;
}

// Cuts the rectangle in place and tells whether anything of it is left; a null clipper cuts
// nothing, so only the rectangle's own area counts.
bool Intersect(CEGUI::Rectf& rect, const CEGUI::Rectf* clipper) {
    if (clipper) rect = rect.getIntersection(*clipper);
    return rect.getWidth() > 0 && rect.getHeight() > 0;
}

} // namespace

CEGUIListboxRichTextItem::CEGUIListboxRichTextItem(const CEGUI::String& text, CEGUI::uint id, bool selectionBrush)
    : CEGUIListboxRichTextItem(text, id, selectionBrush, nullptr, false, true) {}

CEGUIListboxRichTextItem::CEGUIListboxRichTextItem(const CEGUI::String& text, CEGUI::uint id, bool selectionBrush,
                                                   void* data, bool disabled, bool autoDelete)
    : ui::HookedListItem("", id, data) {
    setDisabled(disabled);
    setAutoDeleted(autoDelete);
    if (selectionBrush) setSelectionBrushImage(CEGUI::String(ui::kGameImageset) + "/" + ui::kInputBackImage);
    setTextColours(CEGUI::Colour(0xFFFFFFFF));
    // The base class was given an empty text because this call sets the item's text along with its
    // elements.
    SetRichText(text);
}

CEGUIListboxRichTextItem::~CEGUIListboxRichTextItem() {
    // The chat drops old lines while a reply may still be on its way: the owner must not name a freed element.
    for (auto it = PendingLinks().begin(); it != PendingLinks().end();) {
        const auto& elements = m_elements.Elements();
        // Ownership is decided by comparing element addresses, so this loop has to run before the
        // elements are cleared below.
        const bool ours = std::any_of(elements.begin(), elements.end(),
                                      [&](const std::unique_ptr<RTElement>& e) { return e.get() == it->second; });
        if (!ours) {
            ++it;
            continue;
        }
        auto* owner = const_cast<CEGUI::Window*>(it->first);
        // The user data may have been set to something else since the request, and then it is left
        // alone. The window is used here, so it must still exist while its entry does.
        if (owner->getUserData() == it->second) owner->setUserData(nullptr);
        it = PendingLinks().erase(it);
    }
    // Lines refer to elements by index, so they go first.
    m_lines.clear();
    m_elements.Clear();
}

void CEGUIListboxRichTextItem::SetRichText(const CEGUI::String& text) {
    // The text is added to what the item already holds, and only the new piece is parsed below;
    // earlier elements stay as they are.
    m_strRichText += text;
    setText(ui::EscapeMarkup(m_strRichText));
    const char* markup = text.c_str();
    size_t length = std::strlen(markup);
    // A font prefix counts only at the very start of the added piece: "FONT:Big|hello" selects the
    // font "Big" and leaves "hello" to parse. Without a bar the whole rest is the font name and no
    // markup remains; with an empty name the font stays unchanged.
    if (length > 4 && std::strncmp(markup, "FONT:", 5) == 0) {
        const char* name = markup + 5;
        const char* bar = std::strchr(name, '|');
        const std::string fontName(name, bar ? bar - name : std::strlen(name));
        if (!fontName.empty()) SetFont(CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(fontName.c_str())));
        markup = bar ? bar + 1 : name + fontName.size();
        length = std::strlen(markup);
    }
    m_elements.Parse(markup, static_cast<int32_t>(length), this);
    // Forces a new layout at the next getPixelSize: AvailableWidth returns more than 20 in every
    // case, so 0 never equals it.
    m_fLaidOutWidth = 0.0f;
    if (d_owner) const_cast<CEGUI::Window*>(d_owner)->invalidate();
}

void CEGUIListboxRichTextItem::SetVariable(uint8_t key, const CEGUI::String& text) {
    try {
        m_elements.SetLinkText(key, text);
    } catch (...) {
        DebugPrint("%s(%d): catch an exception\n", "CEGUIListboxRichTextItem", 168);
        pErrorReporter->ReportAssert("catch an exception", "CEGUIListboxRichTextItem", 168, true);
    }
    // A separate try block, so the redraw is requested even when storing the text failed. Neither
    // failure reaches the caller; both are reported.
    try {
        if (d_owner) const_cast<CEGUI::Window*>(d_owner)->invalidate();
    } catch (...) {
        DebugPrint("%s(%d): catch an exception\n", "CEGUIListboxRichTextItem", 169);
        pErrorReporter->ReportAssert("catch an exception", "CEGUIListboxRichTextItem", 169, true);
    }
}

void CEGUIListboxRichTextItem::SetFont(const CEGUI::String& name) {
    // Chat lines carry a font name of the sender's choosing: an unknown one keeps the item's font.
    auto* fonts = CEGUI::FontManager::getSingletonPtr();
    if (!fonts || !fonts->isDefined(name)) {
        DebugPrint("rich text: no font %s\n", name.c_str());
        return;
    }
    // The font still belongs to the font manager; the item only points to it.
    m_pFont = &fonts->get(name);
    m_fLaidOutWidth = 0.0f;
}

const CEGUI::Font* CEGUIListboxRichTextItem::GetFont() const {
    // The item's own font comes first, then the list's, then the default of the GUI context. The
    // result can still be null, and callers then skip measuring and drawing.
    if (m_pFont) return m_pFont;
    if (d_owner && d_owner->getFont()) return d_owner->getFont();
    auto* system = CEGUI::System::getSingletonPtr();
    return system ? system->getDefaultGUIContext().getDefaultFont() : nullptr;
}

float CEGUIListboxRichTextItem::AvailableWidth(float* height) const {
    CEGUI::Rectf area(0, 0, 0, 0);
    if (const auto* list = dynamic_cast<const CEGUI::Listbox*>(d_owner))
        area = list->getListRenderArea();
    else if (d_owner)
        area = d_owner->getUnclippedInnerRect().get();
    // An unusable height becomes 0, which getPixelSize treats as an area that any laid-out text
    // overflows.
    if (height) *height = std::isnan(area.getHeight()) || area.getHeight() <= 0 ? 0.0f : area.getHeight();
    const float width = area.getWidth();
    // Without an owner, or with one too narrow to be usable, layout goes on at 300: a list 18
    // pixels wide gives 300, one of 21 gives 21.
    return std::isnan(width) || width <= 20.0f ? 300.0f : width;
}

CEGUI::Sizef CEGUIListboxRichTextItem::getPixelSize() const {
    float areaHeight = 0.0f;
    const float available = AvailableWidth(&areaHeight);
    // The list may ask for the size often, so the lines are rebuilt only when the width differs
    // from that of the last layout.
    if (available == m_fLaidOutWidth) return CEGUI::Sizef(m_fWidth, m_fHeight);
    const CEGUI::Font* font = GetFont();
    // The laid-out width isn't recorded here, so the next call tries again once a font is
    // available.
    if (!font) return CEGUI::Sizef(m_fWidth, m_fHeight);
    m_fLaidOutWidth = available;
    FormatGlyphs(font, available);
    // Only the first item laid out in a window can get this extra line, and only when it is taller
    // than the visible area. The emplace stands first in the condition, so the window is entered
    // even if the item fits. With a line spacing of 16 and an area of 100, seven text lines take
    // 112 and become 128.
    if (d_owner && OwnerWidths().emplace(d_owner, available).second && m_fHeight > areaHeight)
        m_fHeight += font->getLineSpacing();
    m_fHeight = ExtraHeight() + m_fHeight + 1.0f;
    return CEGUI::Sizef(m_fWidth, m_fHeight);
}

// Fills m_lines, each a range of element indexes plus the pixels of its first element already
// shown on earlier lines (skip). x is the width used on the current line, while run counts from
// the start of the current text element and isn't reset at a break, so skip grows with every
// further line the element covers.
void CEGUIListboxRichTextItem::FormatGlyphs(const CEGUI::Font* font, float available) const {
    m_lines.clear();
    m_fWidth = m_fHeight = 0.0f;
    // Written as a negated comparison so that a NaN width is turned away too.
    if (!font || !(available > 0.0f)) return;
    // draw rounds the spacing in the same way, so text sits where this layout left room for it.
    const float base = std::round(font->getLineSpacing());
    float lineHeight = base;
    float x = 0.0f;
    float skip = 0.0f;
    Line open;
    // Closes the open line and starts the next one at element next, with nextSkip pixels of it
    // already shown and nextX pixels of the new line already used.
    auto endLine = [&](int32_t last, float width, int32_t next, float nextSkip, float nextX) {
        open.last = last;
        open.width = width;
        open.height = lineHeight;
        m_lines.push_back(open);
        m_fWidth = std::max(m_fWidth, width);
        open = Line();
        open.first = next;
        open.skip = skip = nextSkip;
        x = nextX;
    };

    const int32_t count = static_cast<int32_t>(m_elements.Size());
    for (int32_t index = 0; index < count; ++index) {
        const RTElement& element = m_elements[index];
        if (IsPictureKind(element.kind) || element.kind == RT_ITEM_ICON) {
            if (!element.image) continue;
            const CEGUI::Sizef size = ElementSize(*font, element);
            lineHeight = std::max(lineHeight, size.d_height);
            x += size.d_width;
            // A picture that exactly fills the line also closes it. With 100 available and 80
            // used, a 30-pixel picture reaches 110: the line ends at 80 with the previous element,
            // and the next line starts with the picture and x at 30.
            if (x < available) continue;
            // A picture wider than the whole line stays on it alone rather than leaving an empty line behind.
            if (x == available || x - size.d_width <= 0.0f)
                endLine(index, x, index + 1, 0.0f, 0.0f);
            else
                endLine(index - 1, x - size.d_width, index, 0.0f, size.d_width);
            continue;
        }
        if (!IsTextKind(element.kind)) continue;
        const CEGUI::String& text = ElementText(element);
        float run = 0.0f;
        const size_t last = text.empty() ? 0 : text.length() - 1;
        for (size_t i = 0; i < text.length(); ++i) {
            const CEGUI::utf32 c = text[i];
            const float a = CharacterRoom(*font, c);
            if (a == 0.0f) continue;
            run += a;
            x += a;
            // The last character fits with room to spare, so no word has to be measured and the
            // next element continues on this line.
            if (i == last && x < available) continue;
            // Breaks before the current character, which has already been added to x and run: both
            // are taken back by a, and the new line starts with a pixels used. With 100 available,
            // x at 108 and a at 8, the closed line is 100 wide.
            auto breakHere = [&](int32_t lastElement) {
                lineHeight = std::max(lineHeight, base);
                endLine(lastElement, x - a, index, run - a, a);
                lineHeight = base;
            };
            // Words are checked at a blank, and at the first character of an element that doesn't
            // start the line. The blank is measured with the word after it and moves to the next
            // line with it.
            if (c == ' ' || (i == 0 && x - a > 0.0f)) {
                // The room the word that starts here needs (up to the next blank): measuring the whole rest of the
                // text would put every word of a long sentence on a line of its own.
                const size_t blank = text.find(' ', i + 1);
                const float rest = std::floor(font->getTextExtent(
                    text.substr(i, blank == CEGUI::String::npos ? CEGUI::String::npos : blank - i)));
                // With 100 available and 70 used, a word needing 40 would reach 110, so the line
                // ends at 70. A word longer than a whole line still gets split by the character
                // checks below.
                if (x - a + rest > available) {
                    breakHere(index);
                    continue;
                }
            }
            if (x < available) continue;
            // The element ends exactly at the edge, so the next line begins with the following
            // element instead of a leftover of this one.
            if (i == last && x == available) {
                lineHeight = std::max(lineHeight, base);
                endLine(index, x, index + 1, 0.0f, 0.0f);
                lineHeight = base;
            } else if (x - a > 0.0f) {
                // At its first character the element has nothing on this line, so the line ends
                // with the element before it. The test above for x - a keeps a character wider
                // than the whole line from leaving an empty line behind.
                breakHere(i == 0 ? index - 1 : index);
            }
        }
    }
    // The last line is added even when nothing is on it, so an item without elements is still one
    // line high.
    open.last = count - 1;
    open.width = x;
    open.height = lineHeight;
    m_lines.push_back(open);
    m_fWidth = std::max(m_fWidth, x);
    for (const Line& line : m_lines)
        m_fHeight += line.height;
}

CEGUI::ColourRect CEGUIListboxRichTextItem::ElementColours(const RTElement& element) const {
    switch (element.kind) {
    case RT_TEXT:
        // Colours are 0xAARRGGBB; plain text without a colour of its own takes the item's.
        return element.value ? CEGUI::ColourRect(CEGUI::Colour(element.value)) : TextColours();
    case RT_NPC:
        return CEGUI::ColourRect(CEGUI::Colour(0xFF00FFFF));
    case RT_SCENE:
        return CEGUI::ColourRect(CEGUI::Colour(0xFFFFFF00));
    case RT_ITEM_NAME:
        return CEGUI::ColourRect(CEGUI::Colour(0xFFFF00FF));
    case RT_EQUIPMENT: {
        static const CEGUI::argb_t byQuality[] = {0xFF00FF00, 0xFF3366FF, 0xFFED00ED, 0xFFFFA200};
        const int32_t quality = element.equip ? element.equip->Quality() : 0;
        // Qualities 2 to 5 pick entries 0 to 3, so quality 4 gives 0xFFED00ED. Others, including
        // -1 for a number not given and 0 for a missing record, come out white.
        return CEGUI::ColourRect(
            CEGUI::Colour(quality >= 2 && quality <= 5 ? byQuality[quality - 2] : CEGUI::argb_t(0xFFFFFFFF)));
    }
    default:
        return TextColours();
    }
}

void CEGUIListboxRichTextItem::draw(CEGUI::GeometryBuffer& buffer, const CEGUI::Rectf& targetRect, float listAlpha,
                                    const CEGUI::Rectf* clipper) const {
    const float alpha = FullOpacity() ? 1.0f : listAlpha;
    // Every list that shows rich text routes its mouse to its items (hover, tooltips, clicks).
    if (d_owner) ui::InstallListItemHooks(const_cast<CEGUI::Window*>(d_owner));
    // Returns before the draw position is stored, so ElementAt goes on using the one from the last
    // draw that got past this point.
    if (clipper && (clipper->getWidth() <= 0 || clipper->getHeight() <= 0)) {
        m_nMarked = 1;
        return;
    }
    const bool band = BandAlwaysDrawn() || isSelected() || (BandOnHover() && m_bMouseInside);
    if (band && d_selectBrush) {
        const CEGUI::Rectf bandRect(targetRect.left(), targetRect.top() - BandTopInset(), targetRect.right(),
                                    targetRect.bottom() + BandBottomInset());
        d_selectBrush->render(buffer, bandRect, clipper, WithAlpha(BandColours(), alpha));
    }
    const CEGUI::Font* font = GetFont();
    if (!font) return;
    // ElementAt measures from this position, so it must be stored whenever lines are drawn.
    m_fDrawTop = targetRect.top();
    m_fDrawLeft = targetRect.left();
    m_fClipBottom = clipper ? clipper->bottom() : targetRect.bottom();
    const float base = std::round(font->getLineSpacing());
    const CEGUI::Image* frame = SlotFrameImage();

    float top = m_fDrawTop;
    for (const Line& line : m_lines) {
        const float bottom = top + line.height;
        // One pixel wider than the line, for pictures and icons; the text clip below takes that
        // pixel off again.
        CEGUI::Rectf lineClip(m_fDrawLeft, top, m_fDrawLeft + line.width + 1.0f, std::min(bottom, m_fClipBottom));
        if (!Intersect(lineClip, clipper)) {
            // Hidden lines still have to move top down, or the lines after them would be drawn too
            // high.
            top = bottom;
            continue;
        }
        // Starts left of the item by what earlier lines showed: with a skip of 120 the element
        // begins at -120, and its first 120 pixels fall outside the clip.
        float x = m_fDrawLeft - line.skip;
        for (int32_t index = line.first; index <= line.last && index < static_cast<int32_t>(m_elements.Size());
             ++index) {
            const RTElement& element = m_elements[index];
            if (IsTextKind(element.kind)) {
                const CEGUI::String& text = ElementText(element);
                const CEGUI::ColourRect colours = WithAlpha(ElementColours(element), alpha);
                CEGUI::Rectf textClip(lineClip.left(), lineClip.top(), lineClip.right() - 1.0f, lineClip.bottom());
                // Text stands at the bottom of its line: with a spacing of 16 beside a 39-pixel
                // icon link it starts 23 pixels below the line's top.
                const float y = bottom - base;
                // Characters are drawn one at a time because layout gives each its advance plus
                // one pixel; drawing the string whole would use the font's own spacing and drift
                // away from the line breaks and hit boxes.
                for (size_t i = 0; i < text.length(); ++i) {
                    const float a = CharacterRoom(*font, text[i]);
                    if (a == 0.0f) continue;
                    if (x + a > textClip.left() && x < textClip.right())
                        font->drawText(buffer, CEGUI::String(1, text[i]), CEGUI::Vector2f(x, y), &textClip, colours);
                    x += a;
                }
            } else if (IsPictureKind(element.kind) && element.image) {
                const CEGUI::Sizef size = element.image->getRenderedSize();
                element.image->render(buffer, CEGUI::Vector2f(x, bottom - size.d_height), &lineClip,
                                      WithAlpha(CEGUI::ColourRect(CEGUI::Colour(0xFFFFFFFF)), alpha));
                x += size.d_width;
            } else if (element.kind == RT_ITEM_ICON && element.image) {
                // The frame is set 2 pixels lower than the line's bottom would place it, and the
                // line clip cuts off what sticks out. ElementAt builds its box from the same
                // offset.
                const CEGUI::Vector2f corner(x, bottom - kLinkHeight + 2.0f);
                const CEGUI::ColourRect white = WithAlpha(CEGUI::ColourRect(CEGUI::Colour(0xFFFFFFFF)), alpha);
                if (frame)
                    frame->render(buffer, CEGUI::Rectf(corner, CEGUI::Sizef(kLinkWidth, kLinkHeight)), &lineClip,
                                  white);
                element.image->render(
                    buffer,
                    CEGUI::Rectf(CEGUI::Vector2f(corner.d_x + 5, corner.d_y + 3), CEGUI::Sizef(kIconSize, kIconSize)),
                    &lineClip, white);
                if (!element.text.empty()) {
                    // The name starts 4 pixels right of the icon (5 + 32 + 4 = 41) and is cut
                    // after 101 pixels, at 142 of the frame's 145.
                    CEGUI::Rectf textClip(x + 41, lineClip.top(), x + 41 + 101, lineClip.bottom());
                    if (Intersect(textClip, &lineClip))
                        font->drawText(buffer, element.text, CEGUI::Vector2f(x + 41, bottom - base), &textClip, white);
                }
                x += kLinkWidth;
            }
        }
        top = bottom;
    }
}

// Repeats the walk of draw over lines and elements, with the position in the owner window's
// coordinates. A change to widths or offsets in draw has to be made here too. Returns null when no
// element is hit.
const RTElement* CEGUIListboxRichTextItem::ElementAt(const CEGUI::Vector2f& local) const {
    const CEGUI::Font* font = GetFont();
    if (!font) return nullptr;
    const RTElement* found = nullptr;
    float top = m_fDrawTop;
    for (const Line& line : m_lines) {
        const float bottom = top + line.height;
        // The bottom edge belongs to the next line, so a position never falls on two lines.
        if (local.d_y >= top && local.d_y < bottom) {
            float x = m_fDrawLeft - line.skip;
            for (int32_t index = line.first; index <= line.last && index < static_cast<int32_t>(m_elements.Size());
                 ++index) {
                const RTElement& element = m_elements[index];
                CEGUI::Rectf box(0, 0, 0, 0);
                if (IsTextKind(element.kind)) {
                    // This is the width of the whole element, including parts on other lines; the
                    // limits below cut it to what this line shows.
                    const float width = TextRoom(*font, ElementText(element));
                    box = CEGUI::Rectf(x, top, x + width, bottom);
                    x += width;
                } else if (IsPictureKind(element.kind) && element.image) {
                    const CEGUI::Sizef size = element.image->getRenderedSize();
                    box = CEGUI::Rectf(x, bottom - size.d_height, x + size.d_width, bottom);
                    x += size.d_width;
                } else if (element.kind == RT_ITEM_ICON && element.image) {
                    box = CEGUI::Rectf(CEGUI::Vector2f(x, bottom - kLinkHeight + 2.0f),
                                       CEGUI::Sizef(kLinkWidth, kLinkHeight));
                    x += kLinkWidth;
                }
                // Only the part of an element shown on this line counts.
                const float right = std::min(box.right(), m_fDrawLeft + line.width);
                if (local.d_x >= std::max(box.left(), m_fDrawLeft) && local.d_x < right && local.d_y >= box.top() &&
                    local.d_y < box.bottom())
                    found = &element;
            }
        }
        top = bottom;
    }
    return found;
}

// Gives the reply's handler the element that last sent a request for this window, or null when
// none is waiting.
const RTElement* CEGUIListboxRichTextItem::PendingEquipLink(const CEGUI::Window* owner) {
    auto it = PendingLinks().find(owner);
    return it == PendingLinks().end() ? nullptr : it->second;
}

void CEGUIListboxRichTextItem::ResetOwnerWidthsForTest() {
    OwnerWidths().clear();
}

void CEGUIListboxRichTextItem::OnHover(bool inside, const CEGUI::Vector2f& position) {
    if (!inside || !d_owner) {
        HideTooltips();
        return;
    }
    const CEGUI::Vector2f local = CEGUI::CoordConverter::screenToWindow(*d_owner, position);
    // Kept by pointer for OnClick, which works because elements don't move while the list grows.
    m_pHovered = ElementAt(local);
    if (!m_pHovered) {
        HideTooltips();
        return;
    }
    // The anchor is in the owner window's coordinates, 36 pixels left of the mouse.
    ShowElementTooltip(*m_pHovered, CEGUI::Vector2f(local.d_x - 36.0f, local.d_y));
}

void CEGUIListboxRichTextItem::ShowElementTooltip(const RTElement& element, const CEGUI::Vector2f& anchor) {
    RichTextServices& services = GetRichTextServices();
    auto* owner = const_cast<CEGUI::Window*>(d_owner);
    auto show = [&](const CEGUI::String& text) {
        if (SetTooltipText(text)) ShowTooltipAt(owner, anchor, false);
    };
    switch (element.kind) {
    case RT_NPC:
        // The same NPC hovered again leaves its tooltip as it stands.
        if (!SetTooltipIconText(static_cast<int32_t>(element.value), element.text)) return;
        ShowTooltipAt(owner, anchor, false);
        return;
    case RT_ITEM_ICON:
    case RT_ITEM_NAME:
    case RT_ITEM_PICTURE: {
        CEGUI::String text;
        // A failed lookup, as with a service nobody filled in, shows no new tooltip.
        if (services.itemDescription(static_cast<int32_t>(element.value), text)) show(text);
        return;
    }
    case RT_EQUIPMENT: {
        RTEquipRecord* record = element.equip.get();
        if (!record) return;
        // The state keeps hovering from sending a request each time: 0 asks, 1 waits without
        // showing anything, 2 shows the description. If the request didn't go out, the state stays
        // 0 and the next hover asks again.
        if (record->state == 0) {
            if (services.requestItemShowOther(record->numbers[0], record->numbers[1], record->numbers[2])) {
                // The reply finds the link through the owner's user data.
                owner->setUserData(const_cast<RTElement*>(&element));
                // Lets the destructor find and clear the user data set above. A later request from
                // the same window replaces this entry.
                PendingLinks()[owner] = &element;
                record->state = 1;
            }
        } else if (record->state == 2) {
            CEGUI::String text;
            if (services.equipDescription(*record, text)) show(text);
        }
        return;
    }
    default:
        HideTooltips();
        return;
    }
}

// Works on the element the last successful hover found, so a click without one does nothing. The
// clicks handled here only write a debug line, and elements with id 0 are ignored.
void CEGUIListboxRichTextItem::OnClick() {
    const RTElement* element = m_pHovered;
    if (!element) return;
    RichTextServices& services = GetRichTextServices();
    if (element->kind == RT_NPC && !element->text.empty() && element->value) {
        CEGUI::String name;
        int32_t x = 0;
        int32_t y = 0;
        // An NPC that isn't in the scene prints nothing.
        if (services.npcGridPosition(static_cast<int32_t>(element->value), name, x, y))
            DebugPrint("#!! Clicked on NPC %s!! pos: x:%d y:%d\n", ui::ToCodePage(name).c_str(), x, y);
    } else if (element->kind == RT_ITEM_ICON && element->image && element->value) {
        DebugPrint("#!! Clicked on item %s!! ID:%d\n", element->image->getName().c_str(),
                   static_cast<int32_t>(element->value));
    } else if (element->kind == RT_ITEM_NAME && element->value) {
        DebugPrint("#!! Clicked on string-item %s!! ID:%d\n", ui::ToCodePage(element->text).c_str(),
                   static_cast<int32_t>(element->value));
    }
}

namespace {
void SelectAndRedraw(CEGUI::ListboxItem& item, bool selected) {
    // Setting the flag on the item bypasses the list, which neither redraws nor deselects other
    // items by itself; hence the explicit invalidate.
    item.setSelected(selected);
    if (item.getOwnerWindow()) const_cast<CEGUI::Window*>(item.getOwnerWindow())->invalidate();
}
} // namespace

void IdListItem::OnHover(bool inside, const CEGUI::Vector2f&) {
    m_bInside = inside;
    // Selection serves as the hover highlight, so it is dropped again when the mouse leaves.
    SelectAndRedraw(*this, inside);
}

void FlagListItem::OnHover(bool inside, const CEGUI::Vector2f&) {
    m_bInside = inside;
    SelectAndRedraw(*this, inside);
}

FriendListItem::FriendListItem(const CEGUI::String& text, intptr_t userData, CEGUI::uint itemId)
    : ui::HookedListItem(text, itemId, nullptr), m_nUserData(userData) {
    setSelectionBrushImage(CEGUI::String(ui::kGameImageset) + "/" + ui::kInputBackImage);
}

void FriendListItem::OnRightButtonDown(const CEGUI::Vector2f& position) {
    // Fractions are cut off, so 150.7 becomes 150. The stored position is the one handed to the
    // popup.
    m_nClickX = static_cast<int32_t>(position.d_x);
    m_nClickY = static_cast<int32_t>(position.d_y);
    GetRichTextServices().showFriendPopup(m_nClickX, m_nClickY);
    // The entry is marked after the popup call and isn't unmarked here.
    SelectAndRedraw(*this, true);
}
