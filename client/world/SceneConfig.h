// The per-map section of "SceneParticles.cfg": particles (some following the camera), music, 3D sounds and fog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TiXmlDocument;

struct SceneConfig {
    struct Particle {
        std::string templateName;
        float x = 0, y = 0, z = 0;
        bool follow = false;
    };
    struct Sound3D {
        std::string file;
        float x = 0, y = 0, z = 0, distance = 0;
    };
    bool hasMap = false; // the root holds "Map<id>"
    std::vector<Particle> particles;
    std::vector<std::string> music;
    std::vector<Sound3D> sounds;
    bool hasFog = false;
    float fogStart = 0, fogEnd = 0, fogDensity = 0;
    uint32_t fogArgb = 0; // "#AARRGGBB"; a colour without the "#" is 0
};

// Reads the section of mapId from a parsed document.
SceneConfig ParseSceneConfig(const TiXmlDocument& document, int32_t mapId);
// "#AARRGGBB" as a number; anything that does not begin with "#" is 0.
uint32_t ParseFogColour(const char* text);
