// Snapshots: a model's entity cloned (chosen parts, current textures) into a scene manager of its own, seen by the
// camera "CAM_full_image" and drawn into a render texture that the interface shows as a CEGUI image of the same
// name. Rendered once (optionally saved as "<texture>.dds") or left live until released. Also the plain entity
// clone and the compositor set-up of a camera.
#pragma once

#include <OgreColourValue.h>
#include <OgreTexture.h>
#include <OgreVector.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Ogre {
class Camera;
class RenderTarget;
class SceneManager;
} // namespace Ogre

class SceneManager;

namespace SDK {

class IEntity;
class ICamera;

struct SnapArgument;

struct CloneRecord {
    IEntity* Body = nullptr;   // owned by the record, not in the entity registry
    IEntity* extra1 = nullptr; // registered entities of the primary scene
    IEntity* extra2 = nullptr;
    IEntity* source = nullptr; // only with the keep-source flag
    bool paused = false;       // paused clones are not advanced by the scene manager's Update
    // The live snapshot showing this clone: destroying the clone (a scene clear) detaches it, so that its later
    // release does not free the record a second time.
    SnapArgument* snapshot = nullptr;
};

struct SnapArgument {
    IEntity* source = nullptr;
    IEntity* extra1 = nullptr;
    IEntity* extra2 = nullptr;
    // The snapshot's own scene manager (out), or the target of a plain clone (null: the primary one).
    Ogre::SceneManager* sceneManager = nullptr;
    int RenderParts = 0; // highest part index cloned, or the one part with singlePart; 0 renders nothing
    uint8_t keepSource = 0;
    uint8_t singlePart = 0;
    std::string textureName;
    Ogre::ColourValue background{0, 0, 0, 0};
    uint8_t opaque = 0;
    int size = 128;
    int height = 128;
    // The direction of view, from the position towards the look-at point: the snapshot places its camera on that
    // line so that the whole clone fits the picture, centred.
    Ogre::Vector3 cameraPosition{0, 0, 10};
    Ogre::Vector3 lookAt{0, 0, 0};
    float pitch = 0, yaw = 0, roll = 0; // degrees
    uint8_t renderNow = 0;
    uint8_t save = 0;
    Ogre::Camera* settingsCamera = nullptr;
    float nearClip = 0, farClip = 0, aspect = 0, fieldOfView = 0; // far 0: near × 1000; field of view in radians
    Ogre::Camera* camera = nullptr;                               // out
    Ogre::RenderTarget* renderTexture = nullptr;                  // out
    CloneRecord* OutCE = nullptr;                                 // out
};

} // namespace SDK

class SceneSnapshot {
public:
    static constexpr const char* kCameraName = "CAM_full_image";

    // Null without a source. The clone is named "<source>.CLONE<counter in hex>".
    static SDK::CloneRecord* CloneEntity(SceneManager* scene, SDK::SnapArgument* argument);
    static void DestroyClone(SceneManager* scene, SDK::CloneRecord* record);
    static void DestroyAllClones(SceneManager* scene);
    static void UpdateClones(float seconds);
    static const std::list<SDK::CloneRecord*>& GetClones();
    // The one counter shared by clone names and snapshot scene managers.
    static unsigned& Counter();

    static void TakeSnap(SceneManager* scene, SDK::SnapArgument* argument);
    static void ReleaseSnap(SceneManager* scene, SDK::SnapArgument* argument);
    // Places the camera of a live snapshot so that its clone with all it carries fits the picture: TakeSnap does it
    // for the bare clone, its caller again once it has bound the weapons to the clone's bones.
    static void FrameModel(const SDK::SnapArgument& argument);
    // The pixels of a snapshot texture that differ from its background as last drawn: all of them, and those on the
    // picture's outermost rows and columns (a model framed whole leaves them clear).
    struct Coverage {
        size_t drawn = 0;
        size_t edge = 0;
    };
    static Coverage DrawnPixels(const std::string& texture, const Ogre::ColourValue& background);
    // Imagesets registered for snapshot textures; they stay for the next snapshot of the same name.
    static const std::vector<std::string>& GetImagesets();
    // The interface's registration of a new snapshot texture as an image of the same name (true when registered);
    // the interface framework sets it when it starts.
    using ImageRegistrar = bool (*)(const std::string& name, const Ogre::TexturePtr& texture);
    static void SetImageRegistrar(ImageRegistrar registrar);

    static void SetupCompositors(SDK::ICamera* camera);
};
