/*
 * Fills the camera, size and model settings of an inspection picture on its first use.
 */
#include "panels/UIViewInspect.h"

#include "engine/SceneSnapshot.h"

void SetupInspectSnapshot(SDK::SnapArgument& snap, const char* texture, float width, float height, int renderParts,
                          float cameraZ, float yaw) {
    // The texture name marks a request as set up; later calls change nothing, even with another
    // size.
    if (!snap.textureName.empty()) return;
    snap.textureName = texture;
    snap.size = int(width);
    snap.height = int(height);
    snap.RenderParts = renderParts;
    snap.cameraPosition = Ogre::Vector3(0, 0.75f, cameraZ);
    snap.lookAt = Ogre::Vector3(0, 0.75f, -10.0f);
    snap.yaw = yaw;
    snap.pitch = snap.roll = 0;
    snap.nearClip = 0.1f;
    // A height of 0 gets aspect 1, avoiding the division.
    snap.aspect = snap.height > 0 ? float(snap.size) / float(snap.height) : 1.0f;
    snap.background = Ogre::ColourValue(0, 0, 0, 0);
    snap.keepSource = 0;
    snap.renderNow = 0;
}
