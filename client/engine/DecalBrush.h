// Painting a brush image into the alpha of a terrain texture: the terrain's other way of marking the ground beside
// the decal. The scene manager keeps the brush image, its size and strength; this does the arithmetic.
#pragma once

#include <OgrePixelFormat.h>

#include <cstdint>
#include <vector>

namespace Ogre {
class Image;
class Pass;
} // namespace Ogre

class DecalBrush {
public:
    // One value 0..255 per brush pixel in storage order: each pixel's bytes read as a little-endian unsigned number
    // and scaled from its full range (brushes are grey images of one to three bytes per pixel).
    static std::vector<uint8_t> BrushValues(const Ogre::Image& brush);
    // Adds the brush, a tenth of each value, to the alpha of the texels around the centre (given as texels); texels
    // beyond the edge land on the edge. A texel that would pass strength × 255 becomes that alpha with colour 0.
    static void PaintPixels(Ogre::PixelBox pixels, const std::vector<uint8_t>& brush, int brushWidth, int brushHeight,
                            float strength, int centreX, int centreZ);
    // Paints texture unit 0 of the pass around (fx, fz), given as fractions of the terrain's world size, and writes
    // the texture back to its file.
    static void Paint(Ogre::Pass* pass, const Ogre::Image& brush, int brushWidth, int brushHeight, float strength,
                      float fx, float fz);
};
