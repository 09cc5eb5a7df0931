#include "ui/AtlasFont.h"

#include "core/DebugLog.h"

#include <CEGUI/BasicImage.h>
#include <CEGUI/FontManager.h>
#include <CEGUI/Font_xmlHandler.h>
#include <CEGUI/PropertyHelper.h>
#include <CEGUI/Renderer.h>
#include <CEGUI/ResourceProvider.h>
#include <CEGUI/System.h>
#include <CEGUI/Texture.h>
#include <CEGUI/XMLAttributes.h>
#include <CEGUI/XMLHandler.h>
#include <CEGUI/XMLParser.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <vector>

namespace ui {

namespace {

// The stock font's spacing between packed glyphs: linear filtering at an image's edge reads only empty texels.
constexpr unsigned kGlyphPad = 2;
constexpr float kFreeTypeUnit = 1.0f / 64.0f; // 26.6 fixed point

// The face files the fonts read, one copy each while a font uses it.
std::shared_ptr<const std::string> SharedFaceFile(const CEGUI::String& key, const CEGUI::RawDataContainer& loaded) {
    static std::map<CEGUI::String, std::weak_ptr<const std::string>> files;
    if (std::shared_ptr<const std::string> kept = files[key].lock()) return kept;
    auto copy =
        std::make_shared<const std::string>(reinterpret_cast<const char*>(loaded.getDataPtr()), loaded.getSize());
    files[key] = copy;
    return copy;
}

// The faces made here come from a library of their own (the base's is private to it); it lives as long as the
// program, so that a face is always freed before it.
FT_Library FaceLibrary() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

} // namespace

AtlasFont::AtlasFont(const CEGUI::String& name, float pointSize, bool antiAliased, const CEGUI::String& fontFile,
                     const CEGUI::String& resourceGroup, CEGUI::AutoScaledMode autoScaled,
                     const CEGUI::Sizef& nativeResolution, float lineSpacing)
    : CEGUI::FreeTypeFont(name, pointSize, antiAliased, fontFile, resourceGroup, autoScaled, nativeResolution,
                          lineSpacing) {
    // The base constructor loaded the face through its own updateFont.
    ShareFaceData();
    HidePageBits();
}

AtlasFont::~AtlasFont() {
    d_glyphPageLoaded = m_pageBits;
}

void AtlasFont::HidePageBits() {
    m_pageBits = d_glyphPageLoaded;
    d_glyphPageLoaded = nullptr;
}

void AtlasFont::updateFont() {
    // The base frees the glyph textures (ours are among them) and makes its page bits anew.
    d_glyphPageLoaded = m_pageBits;
    m_pageBits = nullptr;
    m_texture = nullptr;
    m_x = m_y = m_rowHeight = 0;
    FreeTypeFont::updateFont();
    ShareFaceData();
    HidePageBits();
}

// The face is set to the size the base set on its own (point size, scaling, the renderer's resolution); when any step
// fails the base's face and copy stay.
void AtlasFont::ShareFaceData() {
    if (!d_fontFace || !d_fontData.getDataPtr() || !FaceLibrary()) return;
    const CEGUI::String group = d_resourceGroup.empty() ? getDefaultResourceGroup() : d_resourceGroup;
    std::shared_ptr<const std::string> data = SharedFaceFile(group + "/" + d_filename, d_fontData);
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(FaceLibrary(), reinterpret_cast<const FT_Byte*>(data->data()), FT_Long(data->size()), 0,
                           &face) != 0)
        return;
    const CEGUI::Vector2f dpi = CEGUI::System::getSingleton().getRenderer()->getDisplayDPI();
    float width = d_ptSize * 64.0f;
    float height = width;
    if (d_autoScaled != CEGUI::ASM_Disabled) {
        width *= d_horzScaling;
        height *= d_vertScaling;
    }
    if (!face->charmap ||
        FT_Set_Char_Size(face, FT_F26Dot6(width), FT_F26Dot6(height), FT_UInt(dpi.d_x), FT_UInt(dpi.d_y)) != 0) {
        FT_Done_Face(face);
        return;
    }
    FT_Done_Face(d_fontFace);
    d_fontFace = face;
    m_faceData = std::move(data);
    CEGUI::System::getSingleton().getResourceProvider()->unloadRawDataContainer(d_fontData);
}

const CEGUI::FontGlyph* AtlasFont::findFontGlyph(CEGUI::utf32 codepoint) const {
    const CEGUI::FontGlyph* glyph = FreeTypeFont::findFontGlyph(codepoint);
    if (glyph && !glyph->getImage()) DrawGlyph(d_cp_map.find(codepoint));
    return glyph;
}

void AtlasFont::OpenTexture() const {
    CEGUI::Renderer* renderer = CEGUI::System::getSingleton().getRenderer();
    CEGUI::String name;
    for (size_t n = d_glyphTextures.size();; ++n) {
        name = d_name + "/glyphs/" + CEGUI::PropertyHelper<unsigned long>::toString(n);
        if (!renderer->isTextureDefined(name)) break;
    }
    m_texture = &renderer->createTexture(name);
    d_glyphTextures.push_back(m_texture);
    // Made as the stock font makes its textures (size and format from an empty picture); a blit into a texture made
    // by size alone is not in range on every renderer.
    const std::vector<CEGUI::argb_t> clear(size_t(kTextureSize) * kTextureSize, 0);
    m_texture->loadFromMemory(clear.data(), CEGUI::Sizef(float(kTextureSize), float(kTextureSize)),
                              CEGUI::Texture::PF_RGBA);
    m_x = m_y = m_rowHeight = 0;
}

bool AtlasFont::Reserve(unsigned width, unsigned height, unsigned& x, unsigned& y) const {
    if (width > kTextureSize || height > kTextureSize) return false;
    if (!m_texture) OpenTexture();
    if (m_x + width > kTextureSize) { // next row
        m_x = 0;
        m_y += m_rowHeight;
        m_rowHeight = 0;
    }
    if (m_y + height > kTextureSize) OpenTexture();
    x = m_x;
    y = m_y;
    m_x += width;
    if (height > m_rowHeight) m_rowHeight = height;
    return true;
}

// As the stock font draws a glyph: the same load flags, bitmap, image area and offset; a glyph that fails to load,
// or is too large for a texture, gets an empty image, so that text goes on past it.
void AtlasFont::DrawGlyph(CodepointMap::iterator glyph) const {
    if (glyph == d_cp_map.end()) return;
    const FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT | (d_antiAliased ? 0 : FT_LOAD_TARGET_MONO);
    CEGUI::Rectf area(0, 0, 0, 0);
    CEGUI::Vector2f offset(0, 0);
    if (FT_Load_Char(d_fontFace, glyph->first, flags) == 0) {
        const FT_GlyphSlot slot = d_fontFace->glyph;
        const unsigned width = slot->bitmap.width;
        const unsigned height = slot->bitmap.rows;
        unsigned x = 0;
        unsigned y = 0;
        if (Reserve(width + kGlyphPad, height + kGlyphPad, x, y)) {
            if (width > 0 && height > 0) {
                std::vector<CEGUI::argb_t> pixels(size_t(width) * height, 0);
                drawGlyphToBuffer(pixels.data(), width);
                m_texture->blitFromMemory(pixels.data(),
                                          CEGUI::Rectf(float(x), float(y), float(x + width), float(y + height)));
            }
            area = CEGUI::Rectf(float(x), float(y), float(x + width), float(y + height));
            offset = CEGUI::Vector2f(float(slot->metrics.horiBearingX) * kFreeTypeUnit,
                                     -float(slot->metrics.horiBearingY) * kFreeTypeUnit);
        }
    }
    if (!m_texture) OpenTexture();
    auto* image = new CEGUI::BasicImage(CEGUI::PropertyHelper<unsigned long>::toString(glyph->first), m_texture, area,
                                        offset, CEGUI::ASM_Disabled, d_nativeResolution);
    d_glyphImages.push_back(image); // the base deletes them with its textures
    glyph->second.setImage(image);
    ++m_drawn;
}

namespace {

// The attributes of a font file's one element.
class FontFileReader : public CEGUI::XMLHandler {
public:
    void elementStart(const CEGUI::String& element, const CEGUI::XMLAttributes& attributes) override {
        if (element != "Font") return;
        found = true;
        name = attributes.getValueAsString("name");
        file = attributes.getValueAsString("filename");
        type = attributes.getValueAsString("type");
        group = attributes.getValueAsString("resourceGroup");
        size = attributes.getValueAsFloat("size", 12.0f);
        lineSpacing = attributes.getValueAsFloat("lineSpacing", 0.0f);
        antiAlias = attributes.getValueAsBool("antiAlias", true);
        autoScaled = CEGUI::PropertyHelper<CEGUI::AutoScaledMode>::fromString(
            attributes.getValueAsString("autoScaled", "false"));
        native = CEGUI::Sizef(attributes.getValueAsFloat("nativeHorzRes", 640.0f),
                              attributes.getValueAsFloat("nativeVertRes", 480.0f));
    }
    void elementEnd(const CEGUI::String&) override {}
    const CEGUI::String& getDefaultResourceGroup() const override { return group; }

    bool found = false;
    CEGUI::String name, file, type, group;
    float size = 12.0f;
    float lineSpacing = 0.0f;
    bool antiAlias = true;
    CEGUI::AutoScaledMode autoScaled = CEGUI::ASM_Disabled;
    CEGUI::Sizef native;
};

// The manager adds a made font only through its protected path (the one its file loader takes).
struct FontRegistry : CEGUI::FontManager {
    static void Add(CEGUI::Font* font) {
        auto add = &FontRegistry::doExistingObjectAction;
        (CEGUI::FontManager::getSingleton().*add)(font->getName(), font, CEGUI::XREA_THROW);
    }
};

} // namespace

int LoadAtlasFonts(const CEGUI::String& resourceGroup) {
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    if (!system || !system->getXMLParser()) return 0;
    const CEGUI::String group = resourceGroup.empty() ? CEGUI::Font::getDefaultResourceGroup() : resourceGroup;
    std::vector<CEGUI::String> files;
    system->getResourceProvider()->getResourceGroupFileNames(files, "*.font", group);
    int made = 0;
    for (const CEGUI::String& path : files) {
        FontFileReader reader;
        try {
            system->getXMLParser()->parseXMLFile(reader, path, "", group);
            if (!reader.found || reader.type != "FreeType" || reader.name.empty()) continue;
            CEGUI::FontManager& fonts = CEGUI::FontManager::getSingleton();
            if (fonts.isDefined(reader.name)) continue;
            FontRegistry::Add(new AtlasFont(reader.name, reader.size, reader.antiAlias, reader.file,
                                            reader.group.empty() ? group : reader.group, reader.autoScaled,
                                            reader.native, reader.lineSpacing));
            ++made;
        } catch (const CEGUI::Exception& e) {
            DebugPrint("font %s: %s\n", path.c_str(), e.getMessage().c_str());
        }
    }
    return made;
}

} // namespace ui
