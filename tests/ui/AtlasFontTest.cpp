// The fonts that draw each glyph on first use: the same metrics and glyph images as the stock font, only the glyphs
// asked for drawn, packed without overlap, and the interface's font files registered under their names.
#include "tests/ui/GuiTest.h"

#include "ui/AtlasFont.h"

#include <CEGUI/BasicImage.h>
#include <CEGUI/DefaultResourceProvider.h>
#include <CEGUI/FreeTypeFont.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>

namespace {

constexpr const char* kFace = "wqy-microhei.ttc";

// The cast to utf8 makes the string decode the bytes as UTF-8; from a plain char pointer it would
// take each byte as a character of its own. The text has 26 characters, no two alike.
const CEGUI::String& SampleText() {
    // Chinese from many blocks of the range, Latin, digits, punctuation and a space.
    static const CEGUI::String text(reinterpret_cast<const CEGUI::utf8*>("公告：服务器维护完毕，欢迎回来。Login 123!"));
    return text;
}

class AtlasFontTest : public uitest::GuiTest {};

// An image's texture and area, read through the members' pointers (the image has no getters for them).
struct ImagePlace : CEGUI::BasicImage {
    // Naming the protected member through the derived struct passes the access check, yet the
    // pointer has the type of a BasicImage member, so it applies to any BasicImage. No ImagePlace
    // object is needed.
    static const CEGUI::Rectf& Area(const CEGUI::BasicImage& image) { return image.*(&ImagePlace::d_area); }
    static const CEGUI::Texture* Texture(const CEGUI::BasicImage& image) { return image.*(&ImagePlace::d_texture); }
};

struct SizeCase {
    float size;
    bool antiAlias;
};

TEST_F(AtlasFontTest, MeasuresAndPlacesEveryGlyphAsTheStockFontAndDrawsOnlyThoseAsked) {
    // Kept alive through the loop, so that the file copy it holds can be compared with that of
    // each probe size.
    const ui::AtlasFont other("AtlasOther", 20, true, kFace, "GUIFonts", CEGUI::ASM_Disabled, CEGUI::Sizef(1024, 768));
    ASSERT_NE(other.FaceFileCopy(), nullptr);
    for (const SizeCase c : {SizeCase{8, true}, SizeCase{12, true}, SizeCase{14, true}, SizeCase{12, false}}) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << (c.antiAlias ? " smooth" : " mono"));
        const CEGUI::Sizef native(1024, 768);
        ui::AtlasFont atlas("AtlasProbe", c.size, c.antiAlias, kFace, "GUIFonts", CEGUI::ASM_Disabled, native);
        CEGUI::FreeTypeFont stock("StockProbe", c.size, c.antiAlias, kFace, "GUIFonts", CEGUI::ASM_Disabled, native);

        // Measuring asks for the glyphs first and the loop below asks for the same ones again, so
        // the drawn count also shows that a repeated request draws nothing new.
        EXPECT_FLOAT_EQ(atlas.getTextExtent(SampleText()), stock.getTextExtent(SampleText()));
        std::set<CEGUI::utf32> distinct;
        for (size_t i = 0; i < SampleText().length(); ++i) {
            const CEGUI::utf32 codepoint = SampleText()[i];
            distinct.insert(codepoint);
            const CEGUI::FontGlyph* ours = atlas.getGlyphData(codepoint);
            const CEGUI::FontGlyph* theirs = stock.getGlyphData(codepoint);
            ASSERT_TRUE(ours && theirs && ours->getImage() && theirs->getImage()) << "codepoint " << codepoint;
            EXPECT_FLOAT_EQ(ours->getAdvance(), theirs->getAdvance()) << codepoint;
            EXPECT_EQ(ours->getImage()->getRenderedSize(), theirs->getImage()->getRenderedSize()) << codepoint;
            EXPECT_EQ(ours->getImage()->getRenderedOffset(), theirs->getImage()->getRenderedOffset()) << codepoint;
        }
        // The stock font drew every glyph of each block it touched; this one drew the text's glyphs, once each.
        EXPECT_EQ(atlas.GlyphsDrawn(), distinct.size());
        EXPECT_EQ(atlas.TextureCount(), 1u);
        EXPECT_EQ(atlas.FaceFileCopy(), other.FaceFileCopy()) << "one copy of the file for every size";
    }
}

TEST_F(AtlasFontTest, PacksManyGlyphsIntoFurtherTexturesWithoutOverlap) {
    ui::AtlasFont atlas("AtlasPack", 14, true, kFace, "GUIFonts", CEGUI::ASM_Disabled, CEGUI::Sizef(1024, 768));
    std::map<const CEGUI::Texture*, std::vector<CEGUI::Rectf>> placed;
    // These 2500 code points, U+4E00 to U+57C3, are meant to be more than one texture holds at
    // this size, which forces the font to open further ones.
    for (CEGUI::utf32 codepoint = 0x4E00; codepoint < 0x4E00 + 2500; ++codepoint) {
        const CEGUI::FontGlyph* glyph = atlas.getGlyphData(codepoint);
        ASSERT_TRUE(glyph && glyph->getImage());
        const auto* image = dynamic_cast<const CEGUI::BasicImage*>(glyph->getImage());
        ASSERT_NE(image, nullptr);
        const CEGUI::Rectf& area = ImagePlace::Area(*image);
        EXPECT_GE(area.left(), 0.0f);
        EXPECT_GE(area.top(), 0.0f);
        EXPECT_LE(area.right(), float(ui::AtlasFont::kTextureSize));
        EXPECT_LE(area.bottom(), float(ui::AtlasFont::kTextureSize));
        // Glyphs without area cover no texels, so they cannot overlap and are left out. The
        // comparison of counts below thus also demands that each texture holds at least one glyph
        // with an area.
        if (area.getWidth() > 0 && area.getHeight() > 0) placed[ImagePlace::Texture(*image)].push_back(area);
    }
    EXPECT_GT(atlas.TextureCount(), 1u);
    EXPECT_EQ(placed.size(), atlas.TextureCount());
    // Areas are compared within one texture only, as two textures may use the same coordinates.
    for (const auto& [texture, areas] : placed)
        for (size_t i = 0; i < areas.size(); ++i)
            for (size_t j = i + 1; j < areas.size(); ++j) {
                const CEGUI::Rectf& a = areas[i];
                const CEGUI::Rectf& b = areas[j];
                // Two areas are apart when one ends at or before the start of the other on either
                // axis. Touching edges pass: a right edge of 16 beside a left edge of 16 shares no
                // texel.
                const bool apart =
                    a.right() <= b.left() || b.right() <= a.left() || a.bottom() <= b.top() || b.bottom() <= a.top();
                ASSERT_TRUE(apart) << "glyphs " << i << " and " << j << " share texels";
            }
    // Asked again, nothing more is drawn.
    const size_t drawn = atlas.GlyphsDrawn();
    // Three characters from the range drawn above: U+4E00, U+4E01 and U+4E03.
    atlas.getTextExtent(CEGUI::String(reinterpret_cast<const CEGUI::utf8*>("一丁七")));
    EXPECT_EQ(atlas.GlyphsDrawn(), drawn);
}

// Of the five files in the folder only one may yield a font. The others carry a taken name,
// another font type, a font file that is not there, and broken XML; each must be passed over
// without stopping the load, so the result is 1.
TEST_F(AtlasFontTest, RegistersTheFreeTypeFontFilesOfAGroupAndKeepsDefinedNames) {
    const std::string folder = uitest::MakeTempFolder();
    const std::string face = std::string("resourceGroup=\"GUIFonts\" filename=\"") + kFace + "\"";
    uitest::WriteText(folder + "/Probe.font",
                      "<?xml version=\"1.0\" ?>\n<Font version=\"3\" name=\"AtlasRegistered\" " + face +
                          " type=\"FreeType\" size=\"10\" nativeHorzRes=\"1024\" nativeVertRes=\"768\" "
                          "autoScaled=\"false\" antiAlias=\"true\"/>\n");
    // A font of the name the interface files defined: left as it is.
    uitest::WriteText(folder + "/Again.font", "<?xml version=\"1.0\" ?>\n<Font version=\"3\" name=\"GameFont\" " +
                                                  face + " type=\"FreeType\" size=\"20\"/>\n");
    uitest::WriteText(folder + "/Picture.font",
                      "<?xml version=\"1.0\" ?>\n<Font version=\"3\" name=\"AtlasPixmap\" filename=\"x.imageset\" "
                      "type=\"Pixmap\"/>\n");
    uitest::WriteText(folder + "/Missing.font",
                      "<?xml version=\"1.0\" ?>\n<Font version=\"3\" name=\"AtlasMissing\" filename=\"none.ttf\" "
                      "type=\"FreeType\" size=\"10\"/>\n");
    uitest::WriteText(folder + "/Broken.font", "<Font name=");
    auto* provider = static_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
    provider->setResourceGroupDirectory("AtlasFontFiles", folder + "/");

    CEGUI::FontManager& fonts = CEGUI::FontManager::getSingleton();
    // The address is kept because a font replaced under the same name would be another object,
    // which a check by name alone would not show.
    const CEGUI::Font* before = &fonts.get("GameFont");
    EXPECT_EQ(ui::LoadAtlasFonts("AtlasFontFiles"), 1);
    ASSERT_TRUE(fonts.isDefined("AtlasRegistered"));
    // The cast tells the kind: a stock font registered under this name would give null.
    const auto* made = dynamic_cast<const ui::AtlasFont*>(&fonts.get("AtlasRegistered"));
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(made->getPointSize(), 10.0f);
    EXPECT_EQ(&fonts.get("GameFont"), before);
    EXPECT_FALSE(fonts.isDefined("AtlasPixmap"));
    EXPECT_FALSE(fonts.isDefined("AtlasMissing"));
    // A window drawing in it asks its glyphs through the manager's font.
    CEGUI::Window* label = uitest::MakeWindow("GameUI2/StaticText", "AtlasFontLabel");
    label->setFont("AtlasRegistered");
    label->setText("Atlas");
    EXPECT_GT(label->getFont()->getTextExtent(label->getText()), 0.0f);
    EXPECT_EQ(made->GlyphsDrawn(), 5u); // A, t, l, a, s
    // destroyWindow only moves the window to the dead pool, so the pool is swept before the font
    // that the label uses goes. The font must go too, because the manager outlives this test and a
    // repeated run would find the name taken.
    CEGUI::WindowManager::getSingleton().destroyWindow(label);
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
    fonts.destroy("AtlasRegistered");
}

} // namespace
