// The interface's FreeType fonts, drawn glyph by glyph as text first asks for them.
#pragma once

#include <CEGUI/FreeTypeFont.h>

#include <cstddef>
#include <memory>
#include <string>

namespace ui {

// A FreeType font whose glyphs are drawn when a text first needs each one, packed into textures it shares, instead of
// a texture per block of 256 code points drawn whole for the first glyph of the block: a screen of Chinese text
// touches most blocks of the range, and every size drew them all. Metrics and glyph images (size, offset, advance)
// are the stock font's. The fonts of one face file share one copy of the file.
class AtlasFont : public CEGUI::FreeTypeFont {
public:
    static constexpr unsigned kTextureSize = 512;

    AtlasFont(const CEGUI::String& name, float pointSize, bool antiAliased, const CEGUI::String& fontFile,
              const CEGUI::String& resourceGroup = "", CEGUI::AutoScaledMode autoScaled = CEGUI::ASM_Disabled,
              const CEGUI::Sizef& nativeResolution = CEGUI::Sizef(640.0f, 480.0f), float lineSpacing = 0.0f);
    ~AtlasFont() override;

    size_t GlyphsDrawn() const { return m_drawn; }
    size_t TextureCount() const { return d_glyphTextures.size(); }
    // The copy of the face file the face reads; null while the face reads the base's own copy.
    const void* FaceFileCopy() const { return m_faceData ? m_faceData->data() : nullptr; }

protected:
    const CEGUI::FontGlyph* findFontGlyph(CEGUI::utf32 codepoint) const override;
    void updateFont() override;

private:
    // Puts the face over the file's copy shared by every size of it, and lets the base's own copy go.
    void ShareFaceData();
    // Takes the base's page bits away, so that it never draws a block; they go back to it for its own clean-up.
    void HidePageBits();
    void DrawGlyph(CodepointMap::iterator glyph) const;
    // A free place of the size in the current texture, opening a new texture when it is full; false when the glyph
    // does not fit a texture at all.
    bool Reserve(unsigned width, unsigned height, unsigned& x, unsigned& y) const;
    void OpenTexture() const;

    uint* m_pageBits = nullptr;
    std::shared_ptr<const std::string> m_faceData;
    mutable CEGUI::Texture* m_texture = nullptr;
    mutable unsigned m_x = 0;
    mutable unsigned m_y = 0;
    mutable unsigned m_rowHeight = 0;
    mutable size_t m_drawn = 0;
};

// Registers every "*.font" file of the group (the fonts' default group when empty) of type "FreeType" as an AtlasFont
// under the name the file gives; a name already defined is left as it is, a file that fails is logged and skipped.
// Returns how many fonts it made. Schemes loaded afterwards that name these fonts keep them.
int LoadAtlasFonts(const CEGUI::String& resourceGroup = "");

} // namespace ui
