/*
 * Brushes a grey image into the alpha channel of a terrain texture and saves the result to disk.
 * Paint locks the texture, has BrushValues flatten the image to one byte per pixel, lets
 * PaintPixels edit the locked memory in place, and writes the file from that same memory before
 * unlocking. Nothing is kept between calls, so repeated strokes build up only through the alpha
 * stored in the texture itself.
 */
#include "engine/DecalBrush.h"

#include "engine/ResourceManager.h"
#include "core/DebugLog.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreImage.h>
#include <OgrePass.h>
#include <OgrePixelFormat.h>
#include <OgreTextureUnitState.h>

#include <algorithm>
#include <cmath>

std::vector<uint8_t> DecalBrush::BrushValues(const Ogre::Image& brush) {
    std::vector<uint8_t> values;
    const uint8_t* data = brush.getData();
    if (!data) return values;
    const size_t bytes = Ogre::PixelUtil::getNumElemBytes(brush.getFormat());
    // An unsupported pixel size gives an empty list, which PaintPixels then turns away because it
    // is shorter than the brush.
    if (bytes == 0 || bytes > 4) return values;
    const size_t count = brush.getWidth() * brush.getHeight() * brush.getDepth();
    // The largest number that fits the pixel: with two bytes it is 65535, so 32768 scales to 127.5
    // and is cut to 127.
    const double full = std::ldexp(1.0, int(8 * bytes)) - 1.0;
    values.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        uint64_t v = 0;
        for (size_t b = 0; b < bytes; ++b)
            v |= uint64_t(data[i * bytes + b]) << (8 * b);
        values.push_back(uint8_t(std::trunc(double(v) / full * 255.0)));
    }
    return values;
}

void DecalBrush::PaintPixels(Ogre::PixelBox pixels, const std::vector<uint8_t>& brush, int brushWidth, int brushHeight,
                             float strength, int centreX, int centreZ) {
    const int width = int(pixels.getWidth()), height = int(pixels.getHeight());
    if (width <= 0 || height <= 0 || brushWidth <= 0 || brushHeight <= 0) return;
    if (brush.size() < size_t(brushWidth) * size_t(brushHeight)) return;
    const int limit = int(std::trunc(strength * 255.0f));
    for (int i = 0; i < brushWidth; ++i)
        for (int j = 0; j < brushHeight; ++j) {
            // Fractions are cut off: 255 adds 25, and brush values below 10 add nothing.
            const int amount = int(std::trunc(brush[size_t(brushWidth) * j + i] * 0.1));
            // Clamping can send several brush pixels to one edge texel; each reads the texel
            // afresh, so their amounts add up there.
            const int row = std::clamp(i - brushHeight / 2 + centreZ, 0, height - 1);
            const int column = std::clamp(j - brushWidth / 2 + centreX, 0, width - 1);
            Ogre::ColourValue texel = pixels.getColourAt(size_t(column), size_t(row), 0);
            const int alpha = int(std::lround(texel.a * 255.0f)) + amount;
            // With strength 0.5 the limit is 127: alpha 100 plus 25 is kept as 125, and the next
            // such stroke reaches 150 and turns the texel black at 127. A texel already above the
            // limit is brought down even where the brush adds 0.
            if (alpha > limit)
                texel = Ogre::ColourValue(0, 0, 0, float(std::max(0, limit)) / 255.0f);
            else
                texel.a = float(alpha) / 255.0f;
            pixels.setColourAt(texel, size_t(column), size_t(row), 0);
        }
}

void DecalBrush::Paint(Ogre::Pass* pass, const Ogre::Image& brush, int brushWidth, int brushHeight, float strength,
                       float fx, float fz) {
    if (!pass || pass->getNumTextureUnitStates() == 0) return;
    const Ogre::TexturePtr& texture = pass->getTextureUnitState(0)->_getTexturePtr();
    if (!texture) return;
    if (!Ogre::PixelUtil::hasAlpha(texture->getFormat())) {
        DebugPrint2("terrain texture %s has no alpha to paint\n", texture->getName().c_str());
        return;
    }
    try {
        const std::vector<uint8_t> values = BrushValues(brush);
        Ogre::HardwarePixelBufferSharedPtr buffer = texture->getBuffer();
        // A normal lock keeps the present contents, which PaintPixels reads before it adds to
        // them.
        const Ogre::PixelBox pixels =
            buffer->lock(Ogre::Box(0, 0, uint32_t(buffer->getWidth()), uint32_t(buffer->getHeight())),
                         Ogre::HardwareBuffer::HBL_NORMAL);
        PaintPixels(pixels, values, brushWidth, brushHeight, strength, int(std::trunc(fx * float(texture->getWidth()))),
                    int(std::trunc(fz * float(texture->getHeight()))));
        std::string path;
        if (SDK::IResourceManager::GetInstance()->GetFullPath(texture->getName().c_str(), path)) {
            Ogre::Image image;
            // The image wraps the locked pixels without copying them, so the save has to come
            // before the unlock.
            image.loadDynamicImage(static_cast<Ogre::uchar*>(pixels.data), pixels.getWidth(), pixels.getHeight(), 1,
                                   pixels.format);
            image.save(path);
        }
        buffer->unlock();
    } catch (const Ogre::Exception& e) {
        DebugPrint2("%s\n", e.getDescription().c_str());
    }
}
