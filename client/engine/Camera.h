// The camera wrapper: an Ogre camera on a scene node of its own (named like the camera), so that the game moves and
// turns the node (following, orbiting, shaking) apart from the camera's own orientation.
#pragma once

#include <OgreVector.h>

#include <string>

namespace Ogre {
class Camera;
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace SDK {

class IEntity;

class ICamera {
public:
    virtual void SetPosition(float x, float y, float z) = 0;
    virtual void GetPosition(float& x, float& y, float& z) = 0;
    virtual void GetDirection(float& x, float& y, float& z) = 0;
    virtual void SetDirection(float x, float y, float z) = 0;
    virtual void LookAt(float x, float y, float z) = 0;
    virtual void FollowEntity(IEntity* entity) = 0;
    virtual float GetFarClipDistance() = 0;
    virtual void SetFarClipDistance(float distance) = 0;
    virtual void Pitch(float degrees) = 0;
    virtual void Yaw(float degrees) = 0;
    virtual void Roll(float degrees) = 0;
    virtual void PitchNode(float degrees) = 0;
    virtual void YawNode(float degrees) = 0;
    virtual void RollNode(float degrees) = 0;
    virtual void ResetOrientation() = 0;
    virtual void ResetPosition() = 0;
    virtual void TranslateNode(float x, float y, float z, bool local) = 0;
    virtual void SetAspectRatio(float ratio) = 0;
    virtual void SetFOV(float degrees) = 0;
    virtual void Resize(int width, int height) = 0;
    virtual void SetWireframe(bool on) = 0;
    virtual bool IsSolid() = 0;
    virtual void SetPerspective(bool on) = 0;
    virtual bool IsPointVisible(const Ogre::Vector3& point) = 0;
    virtual bool IsEntityVisible(IEntity* entity) = 0;
    virtual Ogre::Camera* GetOgreCamera() = 0;
    virtual ~ICamera() = default;
};

} // namespace SDK

class Camera : public SDK::ICamera {
public:
    // Fatal "pCamera" without a camera. setLodBias is skipped for the snapshot camera.
    Camera(Ogre::Camera* camera, Ogre::SceneManager* sceneManager, bool setLodBias = true);
    ~Camera() override = default;

    void SetPosition(float x, float y, float z) override;
    void GetPosition(float& x, float& y, float& z) override;
    void GetDirection(float& x, float& y, float& z) override;
    void SetDirection(float x, float y, float z) override;
    void LookAt(float x, float y, float z) override;
    void FollowEntity(SDK::IEntity* entity) override;
    float GetFarClipDistance() override;
    void SetFarClipDistance(float distance) override;
    void Pitch(float degrees) override;
    void Yaw(float degrees) override;
    void Roll(float degrees) override;
    void PitchNode(float degrees) override;
    void YawNode(float degrees) override;
    void RollNode(float degrees) override;
    void ResetOrientation() override;
    void ResetPosition() override;
    void TranslateNode(float x, float y, float z, bool local) override;
    void SetAspectRatio(float ratio) override;
    void SetFOV(float degrees) override;
    void Resize(int width, int height) override;
    void SetWireframe(bool on) override;
    bool IsSolid() override;
    void SetPerspective(bool on) override;
    bool IsPointVisible(const Ogre::Vector3& point) override;
    bool IsEntityVisible(SDK::IEntity* entity) override;
    Ogre::Camera* GetOgreCamera() override { return m_pOgreCamera; }

    // Puts the camera on a fresh node named like it, under the root at the origin (the old node is destroyed).
    void ResetNode();
    void AttachToNode(Ogre::SceneNode* node);
    void CopySettingsFrom(SDK::ICamera* other);
    // Values of 0 are left as they are; the field of view is in radians.
    void SetClipAndFov(float nearClip, float farClip, float aspect, float fovRadians);
    Ogre::SceneNode* GetNode() const;

    // One shake for the whole client: ignored while another runs. Mode 0 x, 1 y, 2 z.
    static void Shake(int mode, float amplitude, float duration, float frequency);
    void UpdateShake(float seconds);
    static bool IsShaking();
    static void StopShake(); // tests and scene changes

private:
    Ogre::Camera* m_pOgreCamera = nullptr;
    Ogre::SceneManager* m_pSceneManager = nullptr;
};
