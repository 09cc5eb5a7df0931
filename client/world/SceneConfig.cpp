/*
 * Turns one map's section of a parsed XML document into a plain SceneConfig value.
 * ParseSceneConfig finds the child "Map<id>" of the root and fills particles, music, sounds and
 * fog independently, so a part that is absent leaves its defaults. Entries without a name are
 * skipped, while missing numbers read as 0. Strings are copied, so the result does not depend on
 * the document afterwards.
 */
#include "world/SceneConfig.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Accepts a null element; text that is not a number also gives 0.
float FloatAttribute(const TiXmlElement* element, const char* name) {
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? float(std::atof(value)) : 0.0f;
}

} // namespace

uint32_t ParseFogColour(const char* text) {
    if (!text || text[0] != '#') return 0;
    // "#80FF0000" gives 0x80FF0000; reading stops at the first character that is not a hex digit.
    return uint32_t(std::strtoul(text + 1, nullptr, 16));
}

SceneConfig ParseSceneConfig(const TiXmlDocument& document, int32_t mapId) {
    SceneConfig config;
    const TiXmlElement* root = document.RootElement();
    char section[32];
    std::snprintf(section, sizeof section, "Map%d", int(mapId));
    const TiXmlElement* map = root ? root->FirstChildElement(section) : nullptr;
    // hasMap stays false here, which tells a map without a section from one whose section is
    // empty.
    if (!map) return config;
    config.hasMap = true;

    if (const TiXmlElement* particles = map->FirstChildElement("Particles")) {
        for (const TiXmlElement* p = particles->FirstChildElement("Particle"); p; p = p->NextSiblingElement("Particle")) {
            const char* name = p->Attribute("name");
            if (!name) continue;
            SceneConfig::Particle particle;
            particle.templateName = name;
            if (const TiXmlElement* position = p->FirstChildElement("position")) {
                particle.x = FloatAttribute(position, "x");
                particle.y = FloatAttribute(position, "y");
                particle.z = FloatAttribute(position, "z");
                const char* follow = position->Attribute("follow");
                // Only the exact text "true" counts; "True" or "1" leaves the particle fixed in
                // place.
                particle.follow = follow && std::string(follow) == "true";
            }
            config.particles.push_back(particle);
        }
    }
    if (const TiXmlElement* music = map->FirstChildElement("scenesound")) {
        for (const TiXmlElement* s = music->FirstChildElement("sound"); s; s = s->NextSiblingElement("sound"))
            if (const char* name = s->Attribute("name")) config.music.push_back(name);
    }
    if (const TiXmlElement* effects = map->FirstChildElement("SoundEffect")) {
        for (const TiXmlElement* s = effects->FirstChildElement("sound"); s; s = s->NextSiblingElement("sound")) {
            const char* name = s->Attribute("name");
            if (!name) continue;
            config.sounds.push_back({name, FloatAttribute(s, "x"), FloatAttribute(s, "y"), FloatAttribute(s, "z"),
                                     FloatAttribute(s, "distance")});
        }
    }
    if (const TiXmlElement* fog = map->FirstChildElement("Fog")) {
        // The element alone switches fog on, even when its attributes are missing and read as 0.
        config.hasFog = true;
        config.fogStart = FloatAttribute(fog, "Start");
        config.fogEnd = FloatAttribute(fog, "End");
        config.fogDensity = FloatAttribute(fog, "Density");
        config.fogArgb = ParseFogColour(fog->Attribute("Color"));
    }
    return config;
}
