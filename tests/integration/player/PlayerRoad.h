// What the player's integration tests share beyond the village road: Ogre, to save the pictures of the client
// window, and the folder they go to.
#pragma once

#include "../VillageRoad.h"

#include <Ogre.h>

#include <filesystem>
#include <string>

namespace player_road {

struct Pictures {
    explicit Pictures(const std::string& name)
        : root("", "", (std::filesystem::temp_directory_path() / (name + "_ogre.log")).string()),
          folder(std::filesystem::path(SH_BIN_DIR) / "screenshots") {
        root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
        std::filesystem::create_directories(folder);
    }
    Ogre::Root root;
    std::filesystem::path folder;
};

} // namespace player_road
