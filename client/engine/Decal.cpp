#include "engine/Decal.h"

#include "core/DebugLog.h"

#include <OgreManualObject.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

Ogre::ManualObject* Decal::Find(Ogre::SceneManager* sceneManager) {
    if (!sceneManager || !sceneManager->hasManualObject(kName)) return nullptr;
    return sceneManager->getManualObject(kName);
}

Ogre::ManualObject* Decal::Create(Ogre::SceneManager* sceneManager, const char* material) {
    if (!sceneManager) return nullptr;
    if (Ogre::ManualObject* decal = Find(sceneManager)) return decal;
    Ogre::ManualObject* decal = sceneManager->createManualObject(kName);
    decal->setDynamic(true);
    sceneManager->getRootSceneNode()->createChildSceneNode()->attachObject(decal);
    decal->setCastShadows(false);
    decal->begin(material && *material ? material : "BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    // Ogre keeps no empty section; one degenerate triangle holds section 0 until the decal is placed.
    for (int i = 0; i < 3; ++i)
        decal->position(0, 0, 0);
    decal->triangle(0, 1, 2);
    decal->end();
    return decal;
}

void Decal::Place(Ogre::SceneManager* sceneManager, float x, float z, float size) {
    Ogre::ManualObject* decal = Find(sceneManager);
    if (!decal || decal->getNumSections() == 0) return;
    decal->beginUpdate(0);
    const float step = size / 4.0f;
    for (int i = 0; i < kVertices; ++i)
        for (int j = 0; j < kVertices; ++j) {
            decal->position(x - size + float(i) * step, 5.0f, z - size + float(j) * step);
            decal->textureCoord(float(i) * 0.125f, float(j) * 0.125f);
        }
    for (int r = 0; r < kVertices - 1; ++r)
        for (int c = 0; c < kVertices - 1; ++c)
            decal->quad(kVertices * r + c, kVertices * r + c + 1, kVertices * (r + 1) + c + 1, kVertices * (r + 1) + c);
    decal->end();
    // An update only widens the bounds; the decal is where it was placed last.
    decal->setBoundingBox(Ogre::AxisAlignedBox(x - size, 5.0f, z - size, x + size, 5.0f, z + size));
    Ogre::SceneNode* node = decal->getParentSceneNode();
    if (!node) {
        node = sceneManager->getRootSceneNode()->createChildSceneNode();
        node->attachObject(decal);
    }
    // Set rather than multiplied: placing the decal again must not shrink it further.
    node->setScale(0.1f, 0.1f, 0.1f);
    node->setPosition(5.0f, 5.5f, 0.0f);
}
