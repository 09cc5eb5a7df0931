#include "EffectsFixture.h"

#include "engine/Decal.h"
#include "engine/DecalBrush.h"

#include <OgreManualObject.h>

#include <cstring>

using DecalTest = EffectsFixture;

TEST_F(DecalTest, PlacedDecalIsANineByNineGridAroundThePoint) {
    scene->PlaceDecal(1, 1, 1); // before the decal exists: nothing
    EXPECT_EQ(Decal::Find(ogre), nullptr);

    scene->CreateDecal("BaseWhiteNoLighting");
    Ogre::ManualObject* decal = Decal::Find(ogre);
    ASSERT_NE(decal, nullptr);
    scene->CreateDecal("BaseWhite");
    EXPECT_EQ(Decal::Find(ogre), decal);
    EXPECT_FALSE(decal->getCastShadows());

    for (int round = 0; round < 2; ++round) {
        scene->PlaceDecal(10, 20, 4);
        ASSERT_EQ(decal->getNumSections(), 1u);
        const Ogre::RenderOperation* op = decal->getSection(0)->getRenderOperation();
        EXPECT_EQ(op->vertexData->vertexCount, 81u);
        EXPECT_EQ(op->indexData->indexCount, 64u * 6u);
        const Ogre::AxisAlignedBox& box = decal->getBoundingBox();
        EXPECT_EQ(box.getMinimum(), Ogre::Vector3(6, 5, 16));
        EXPECT_EQ(box.getMaximum(), Ogre::Vector3(14, 5, 24));
        // Placing again must not shrink the decal's node any further.
        EXPECT_EQ(decal->getParentSceneNode()->getScale(), Ogre::Vector3(0.1f, 0.1f, 0.1f));
        EXPECT_EQ(decal->getParentSceneNode()->getPosition(), Ogre::Vector3(5, 5.5f, 0));
    }
}

TEST(BrushTest, BrushValuesScaleEachPixelFromItsFullRange) {
    uint8_t grey8[3] = {0, 128, 255};
    Ogre::Image one;
    one.loadDynamicImage(grey8, 3, 1, 1, Ogre::PF_L8);
    EXPECT_EQ(DecalBrush::BrushValues(one), (std::vector<uint8_t>{0, 128, 255}));
    uint16_t grey16[3] = {0, 32768, 65535};
    Ogre::Image two;
    two.loadDynamicImage(reinterpret_cast<uint8_t*>(grey16), 3, 1, 1, Ogre::PF_L16);
    EXPECT_EQ(DecalBrush::BrushValues(two), (std::vector<uint8_t>{0, 127, 255}));
}

TEST(BrushTest, PaintingNearTheEdgeLandsOnTheEdgeTexels) {
    std::vector<uint32_t> texels(4 * 4, 0x00FFFFFFu); // white, alpha 0
    Ogre::PixelBox pixels(4, 4, 1, Ogre::PF_A8R8G8B8, texels.data());
    const std::vector<uint8_t> brush(9, 200); // 3 x 3, a tenth of 200 each
    auto alpha = [&](int column, int row) { return int(texels[size_t(row) * 4 + column] >> 24); };

    DecalBrush::PaintPixels(pixels, brush, 3, 3, 1.0f, 0, 0);
    EXPECT_EQ(alpha(0, 0), 80); // four brush cells clamped onto the corner
    EXPECT_EQ(alpha(1, 0), 40);
    EXPECT_EQ(alpha(0, 1), 40);
    EXPECT_EQ(alpha(1, 1), 20);
    EXPECT_EQ(alpha(2, 2), 0);
    EXPECT_EQ(texels[0] & 0xFFFFFFu, 0xFFFFFFu);

    // Past the strength limit the texel becomes the limit with colour 0.
    DecalBrush::PaintPixels(pixels, brush, 3, 3, 0.25f, 0, 0);
    EXPECT_EQ(texels[0], uint32_t(63) << 24);
    EXPECT_EQ(alpha(1, 1), 40);

    // A centre past the far corner puts the whole brush on it.
    DecalBrush::PaintPixels(pixels, brush, 3, 3, 1.0f, 10, 10);
    EXPECT_EQ(alpha(3, 3), 180);
}
