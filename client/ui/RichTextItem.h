// The list item that shows a text of the game's markup (coloured runs, links, pictures, emoticons, item icons) laid
// out glyph by glyph into lines that wrap to the width of its list, drawn into the list's geometry, with a tooltip
// for the element under the mouse and clicks on links; and the list items of the panels that build on it.
#pragma once

#include "ui/CeguiLayer.h"
#include "ui/RTStringUtil.h"

#include <CEGUI/ColourRect.h>
#include <CEGUI/String.h>

#include <cstdint>
#include <vector>

namespace CEGUI {
class Font;
class GeometryBuffer;
} // namespace CEGUI

namespace ui {
// The interface library's own markup ("[colour='...']", "[image=...]") in a text that is to be shown as it stands:
// every "[" is escaped, so a player's text cannot change how a line is drawn.
CEGUI::String EscapeMarkup(const CEGUI::String& text);
} // namespace ui

class CEGUIListboxRichTextItem : public ui::HookedListItem {
public:
    // One drawn line: a window over the elements from first to last; skip is how much of the first element's run
    // earlier lines showed already.
    struct Line {
        int32_t first = 0;
        int32_t last = 0;
        float skip = 0.0f;
        float height = 0.0f;
        float width = 0.0f;
    };

    // With the selection brush, a selected item is backed by "InputBack" of "GameUI2". Text colours start white.
    explicit CEGUIListboxRichTextItem(const CEGUI::String& text, CEGUI::uint id = 0, bool selectionBrush = false);
    CEGUIListboxRichTextItem(const CEGUI::String& text, CEGUI::uint id, bool selectionBrush, void* data, bool disabled,
                             bool autoDelete);
    ~CEGUIListboxRichTextItem() override;

    // Appends the markup's elements ("FONT:<name>|" in front names the item's font); the next size query lays the
    // item out again.
    void SetRichText(const CEGUI::String& text);
    // Everything given to SetRichText so far, as it was given.
    const CEGUI::String& GetRichText() const { return m_strRichText; }
    void SetVariable(uint8_t key, const CEGUI::String& text);
    // A font that does not exist leaves the item on its owner's (or the default) font.
    void SetFont(const CEGUI::String& name);
    const CEGUI::Font* GetFont() const;

    // Lays the elements out for that width.
    void FormatGlyphs(const CEGUI::Font* font, float available) const;

    // The list's hooks: hovering (tooltips), a left click and a right click on the element under the mouse.
    virtual void OnHover(bool inside, const CEGUI::Vector2f& position);
    virtual void OnClick();
    virtual void OnRightClick() {}
    void OnMouseMove(const CEGUI::Vector2f& position) override {
        m_bMouseInside = true;
        OnHover(true, position);
    }
    void OnMouseLeave() override {
        m_bMouseInside = false;
        OnHover(false, CEGUI::Vector2f(0, 0));
    }
    void OnLeftButtonDown() override { OnClick(); }
    void OnRightButtonDown() override { OnRightClick(); }

    // The colours of plain text, and of the selection brush.
    virtual CEGUI::ColourRect TextColours() const { return getTextColours(); }
    virtual CEGUI::ColourRect SelectionColours() const { return CEGUI::ColourRect(CEGUI::Colour(0xFFFFFFFF)); }
    virtual float ExtraHeight() const { return 3.0f; }
    // The highlight band behind the row (drawn with the selection brush): always, on hover or while selected, in
    // its colours, reaching the insets above and below the row.
    virtual bool BandAlwaysDrawn() const { return false; }
    virtual bool BandOnHover() const { return false; }
    virtual CEGUI::ColourRect BandColours() const { return SelectionColours(); }
    virtual float BandTopInset() const { return 0.0f; }
    virtual float BandBottomInset() const { return 0.0f; }
    // Rows that keep full opacity whatever the alpha their list is drawn with.
    virtual bool FullOpacity() const { return false; }

    CEGUI::Sizef getPixelSize() const override;
    void draw(CEGUI::GeometryBuffer& buffer, const CEGUI::Rectf& targetRect, float alpha,
              const CEGUI::Rectf* clipper) const override;

    const RTStringUtil& Elements() const { return m_elements; }
    const std::vector<Line>& Lines() const { return m_lines; }
    const RTElement* HoveredElement() const { return m_pHovered; }
    float LayoutWidth() const { return m_fWidth; }
    float LayoutHeight() const { return m_fHeight; }
    int32_t Marked() const { return m_nMarked; }
    // The element drawn at a point of the owner window (its own coordinates), or null.
    const RTElement* ElementAt(const CEGUI::Vector2f& local) const;
    // The equipment links waiting for their data are dropped from the owner when the item goes.
    static const RTElement* PendingEquipLink(const CEGUI::Window* owner);

    // Forgets the widths at which lists laid out their first item (tests).
    static void ResetOwnerWidthsForTest();

protected:
    // The colour an element is drawn in, before the item's alpha.
    CEGUI::ColourRect ElementColours(const RTElement& element) const;

private:
    float AvailableWidth(float* height) const;
    void ShowElementTooltip(const RTElement& element, const CEGUI::Vector2f& position);

    const CEGUI::Font* m_pFont = nullptr;
    RTStringUtil m_elements;
    CEGUI::String m_strRichText;
    mutable float m_fWidth = 0.0f;
    mutable float m_fHeight = 0.0f;
    mutable std::vector<Line> m_lines;
    mutable float m_fLaidOutWidth = 0.0f;
    mutable int32_t m_nMarked = 1;
    mutable float m_fDrawTop = 0.0f;
    mutable float m_fDrawLeft = 0.0f;
    mutable float m_fClipBottom = 0.0f;
    const RTElement* m_pHovered = nullptr;
    bool m_bMouseInside = false;
};

// Lists whose rows light up under the mouse.
class IdListItem : public CEGUIListboxRichTextItem {
public:
    using CEGUIListboxRichTextItem::CEGUIListboxRichTextItem;
    CEGUI::ColourRect TextColours() const override { return CEGUI::ColourRect(CEGUI::Colour(0xFF11BBFF)); }
    void OnHover(bool inside, const CEGUI::Vector2f& position) override;
    int32_t GetId() const { return m_nId; }
    void SetId(int32_t id) { m_nId = id; }
    bool m_bInside = false;

private:
    int32_t m_nId = -1;
};

class FlagListItem : public CEGUIListboxRichTextItem {
public:
    using CEGUIListboxRichTextItem::CEGUIListboxRichTextItem;
    void OnHover(bool inside, const CEGUI::Vector2f& position) override;
    bool m_bInside = false;
};

// Black text on the light panels; its selection is a yellow-green gradient.
class Hei9ListItem : public CEGUIListboxRichTextItem {
public:
    using CEGUIListboxRichTextItem::CEGUIListboxRichTextItem;
    CEGUI::ColourRect TextColours() const override { return CEGUI::ColourRect(CEGUI::Colour(0xFF000000)); }
    CEGUI::ColourRect SelectionColours() const override {
        return CEGUI::ColourRect(CEGUI::Colour(0xFFF0FA99), CEGUI::Colour(0xFFF0FA99), CEGUI::Colour(0xFFABC234),
                                 CEGUI::Colour(0xFFABC234));
    }
};

class AdventListItem : public CEGUIListboxRichTextItem {
public:
    using CEGUIListboxRichTextItem::CEGUIListboxRichTextItem;
    CEGUI::ColourRect TextColours() const override { return CEGUI::ColourRect(CEGUI::Colour(0xFFFFFFFF)); }
};

// The event-area popup's lines: light text, as the popup's list is drawn on the interface's dark panel.
class PopupWizardItem : public CEGUIListboxRichTextItem {
public:
    using CEGUIListboxRichTextItem::CEGUIListboxRichTextItem;
    CEGUI::ColourRect TextColours() const override { return CEGUI::ColourRect(CEGUI::Colour(0xFFFFF4D0)); }
};

// A row of a tooltip: it does not react to the mouse.
class TooltipLineItem : public CEGUIListboxRichTextItem {
public:
    using CEGUIListboxRichTextItem::CEGUIListboxRichTextItem;
    void OnHover(bool, const CEGUI::Vector2f&) override {}
    void OnClick() override {}
};

// A cell of the friend lists and of other player lists: it carries its player id in a field of its own (no CEGUI
// user data), is drawn with the "InputBack" brush when selected, and a right click selects it and shows the friend
// popup where it was made.
class FriendListItem : public ui::HookedListItem {
public:
    FriendListItem(const CEGUI::String& text, intptr_t userData, CEGUI::uint itemId = 0);
    intptr_t GetPlayerData() const { return m_nUserData; }
    void OnRightButtonDown(const CEGUI::Vector2f& position) override;

private:
    intptr_t m_nUserData = 0;
};
