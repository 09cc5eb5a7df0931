// A saved picture as the integration tests look at it: how many colours it has, and the colours near its top edge (left
// of the marquee strip) and at the middle of its bottom edge (sky and ground in a picture of a scene).
#pragma once

#include <Ogre.h>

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

} // namespace integration
