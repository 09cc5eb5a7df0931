// The scene tests' Ogre root (GL window under Xvfb, the sample media with the particle scripts as resource locations)
// and a fresh scene manager per test.
#pragma once

#include "../scene/SceneFixture.h"

class EffectsFixture : public SceneFixture {
protected:
    // A flat unlit square facing +z, 2 units wide, centred on the origin.
    void MakeSquareMesh(const std::string& name) {
        MakeMesh(name, {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, -1, 0, 1, 1, 0, -1, 1, 0}, "BaseWhiteNoLighting");
    }
};
