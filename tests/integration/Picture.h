// A saved picture as the integration tests look at it: how many colours it has, the colours near its top edge (left
// of the marquee strip) and at the middle of its bottom edge (sky and ground in a picture of a scene), and how much
// of a part of it changed from another picture.
#pragma once

#include <Ogre.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>

namespace integration {

struct PictureFacts {
    size_t colours = 0; // distinct colours (12 high bits) on a 4-pixel raster
    Ogre::ColourValue top, bottom;
};

// Needs an Ogre root with a PNG codec loaded.
inline PictureFacts ReadPicture(const std::string& file) {
    Ogre::Image picture;
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(new std::ifstream(file, std::ios::binary)));
    picture.load(stream, "png");
    std::set<uint32_t> colours;
    for (uint32_t y = 0; y < picture.getHeight(); y += 4)
        for (uint32_t x = 0; x < picture.getWidth(); x += 4)
            colours.insert(picture.getColourAt(x, y, 0).getAsRGBA() >> 12);
    PictureFacts facts;
    facts.colours = colours.size();
    // The top right of the screen: beside the marquee strip, which runs across the middle 60% once the player has been
    // in the world 30 s, and clear of the head frames at the top left and the system bar lower on the right.
    facts.top = picture.getColourAt(picture.getWidth() * 9 / 10, 8, 0);
    facts.bottom = picture.getColourAt(picture.getWidth() / 2, picture.getHeight() - 8, 0);
    return facts;
}

// Needs an Ogre root with a PNG codec loaded.
inline Ogre::Image LoadPicture(const std::string& file) {
    Ogre::Image picture;
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(new std::ifstream(file, std::ios::binary)));
    picture.load(stream, "png");
    return picture;
}

// The share of 4-pixel raster points inside the box (fractions of the picture) that differ between two pictures.
inline double ChangedShare(const Ogre::Image& before, const Ogre::Image& after, float left, float top, float right,
                           float bottom) {
    const uint32_t width = std::min(before.getWidth(), after.getWidth());
    const uint32_t height = std::min(before.getHeight(), after.getHeight());
    size_t changed = 0, total = 0;
    for (uint32_t y = uint32_t(top * height); y < uint32_t(bottom * height); y += 4)
        for (uint32_t x = uint32_t(left * width); x < uint32_t(right * width); x += 4) {
            const Ogre::ColourValue a = before.getColourAt(x, y, 0), b = after.getColourAt(x, y, 0);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.1f;
            ++total;
        }
    return total ? double(changed) / double(total) : 0.0;
}

} // namespace integration
