// Chat markup from any bytes: the first byte picks the list width, the rest is the text, in a buffer of exactly its
// size (no terminating zero), so a read past it shows. The elements are written back as markup, which must parse
// again, and laid out in a list item at that width.
#include "ui/RTStringUtil.h"
#include "ui/RichTextItem.h"

#include <CEGUI/BasicImage.h>
#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Every character below U+3000 8 pixels wide, lines 14 apart: no font file, so every run is alike.
class FixedFont : public CEGUI::Font {
public:
    FixedFont() : CEGUI::Font("fuzz_fixed", "Fixed", "", "", CEGUI::ASM_Disabled, CEGUI::Sizef(1024, 768)) {
        d_height = 14.0f;
        d_ascender = 11.0f;
        d_descender = -3.0f;
        setMaxCodepoint(0x3000);
        m_image.setArea(CEGUI::Rectf(0, 0, 8, 10));
        for (CEGUI::utf32 c = 1; c < 0x3000; ++c)
            d_cp_map[c] = CEGUI::FontGlyph(8.0f, &m_image, true);
    }

private:
    void updateFont() override {}
    void writeXMLToStream_impl(CEGUI::XMLSerializer&) const override {}
    CEGUI::BasicImage m_image{"fuzz_glyph"};
};

const FixedFont& Font() {
    static const bool system = [] {
        CEGUI::NullRenderer::bootstrapSystem();
        // Names for every item id, so that item and equipment links are made.
        GetRichTextServices().itemName = [](int32_t id, CEGUI::String& out) {
            out = id % 2 ? "Sword" : "";
            return id % 3 != 0;
        };
        return true;
    }();
    (void)system;
    static const FixedFont font;
    return font;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const FixedFont& font = Font();
    const float width = static_cast<float>(data[0]) * 2.0f;
    const std::vector<char> text(data + 1, data + size);

    RTStringUtil elements;
    elements.Parse(text.data(), static_cast<int32_t>(text.size()), nullptr);
    elements.SetLinkText(1, "slot");
    CEGUI::String markup;
    elements.ToMarkup(markup);
    std::vector<std::pair<int32_t, int32_t>> runs;
    const std::string terminated(text.begin(), text.end());
    RTStringUtil::SplitLines(terminated.c_str(), runs);
    for (const auto& [offset, length] : runs)
        if (offset < 0 || length < 0 || size_t(offset) + size_t(length) > terminated.size()) __builtin_trap();
    if (!terminated.empty()) FindSubstring(text.data(), int32_t(text.size()), "#EQP", 4);

    CEGUIListboxRichTextItem item(markup);
    item.FormatGlyphs(&font, width);
    // Lines stay inside the element list, and there is at most one per character or element (plus the open one).
    const int32_t count = static_cast<int32_t>(item.Elements().Size());
    size_t characters = 0;
    for (int32_t i = 0; i < count; ++i)
        characters += item.Elements()[i].text.length();
    for (const auto& line : item.Lines())
        if (line.first < 0 || line.first > count || line.last >= count || !(line.height > 0)) __builtin_trap();
    if (item.Lines().size() > characters + size_t(count) + 1) __builtin_trap();
    return 0;
}
