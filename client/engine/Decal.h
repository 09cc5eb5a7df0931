// The terrain decal: one manual object "SDK_TerrainMeshDecal" per Ogre scene manager, a 9 × 9 vertex grid laid
// around a point. It is made through the scene manager so that it is found by name and goes with the scene clean-up.
#pragma once

namespace Ogre {
class ManualObject;
class SceneManager;
} // namespace Ogre

class Decal {
public:
    static constexpr const char* kName = "SDK_TerrainMeshDecal";
    static constexpr int kVertices = 9; // per side

    // The decal of that scene manager, null before Create.
    static Ogre::ManualObject* Find(Ogre::SceneManager* sceneManager);
    // Once per scene manager: a decal with a placeholder section in that material, on a new child of the root.
    static Ogre::ManualObject* Create(Ogre::SceneManager* sceneManager, const char* material);
    // Rebuilds the grid around (x, z), half-width size, and puts its node in place; nothing before Create.
    static void Place(Ogre::SceneManager* sceneManager, float x, float z, float size);
};
