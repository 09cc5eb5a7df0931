// An engine entity: a named scene node carrying numbered mesh parts (part 0 the body). Only the scene manager makes
// and destroys entities; others hold plain pointers that die with RemoveEntity or the scene clean-up.
#pragma once

#include "engine/Mesh.h"

#include <OgreColourValue.h>
#include <OgreVector.h>

#include <map>
#include <string>

namespace Ogre {
// Pointers to these classes need no definition, so the Ogre scene headers stay out of here; code
// that calls into a node must include them itself. Colours and vectors are passed and returned by
// value and stored as members, so their headers are included in full.
class SceneNode;
class TagPoint;
class RibbonTrail;
} // namespace Ogre

namespace SDK {

// Named here by pointer alone; callers that use the trail need its full definition.
class IRibbonTrail;

// The abstract face of an entity. Every method is pure virtual, so one added here must also be
// overridden in Entity, or Entity itself becomes abstract and can no longer be created.
class IEntity {
public:
    // Comes back untyped, so the caller must cast it to the very type that was stored.
    virtual void* GetUserData() = 0;
    virtual void SetUserData(void* data) = 0;
    virtual void SetLabel(const std::string& label) = 0;
    // Entity returns a reference to its own string: a later SetLabel changes what the reference
    // shows, and it dangles once the entity is gone. Copy the text to keep it.
    virtual const std::string& GetLabel() = 0;
    virtual const std::string& GetName() = 0;
    virtual Ogre::SceneNode* GetSceneNode() = 0;
    virtual void SetPositionVector(const Ogre::Vector3& position) = 0;
    virtual void SetPosition(float x, float y, float z) = 0;
    virtual Ogre::Vector3 GetPositionVector() = 0;
    virtual void GetPosition(float& x, float& y, float& z) = 0;
    virtual void Translate(float x, float y, float z) = 0;
    virtual void SetScale(float x, float y, float z) = 0;
    virtual void GetScale(float& x, float& y, float& z) = 0;
    virtual void Pitch(float degrees) = 0;
    virtual void Yaw(float degrees) = 0;
    virtual void Roll(float degrees) = 0;
    virtual void Rotate(float x, float y, float z, float degrees) = 0;
    // The angle is a const reference here but a plain float in Rotate. An override must repeat
    // that exactly, or it no longer matches and the compiler rejects it.
    virtual void RotateLocal(float x, float y, float z, const float& degrees) = 0;
    virtual void GetRotation(float& pitch, float& yaw, float& roll) = 0;
    virtual void SetOrientation(float x, float y, float z, float w) = 0;
    virtual void GetOrientation(float& x, float& y, float& z, float& w) = 0;
    virtual void ResetOrientation() = 0;
    virtual void SetShaderParameter(unsigned index, float x, float y, float z, float w) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetAlpha(float alpha) = 0;
    virtual bool IsVisible() = 0;
    virtual float GetAlpha() = 0;
    virtual void SetColour(const Ogre::ColourValue& colour) = 0;
    virtual void ClearColour() = 0;
    virtual void SetAmbient(const Ogre::ColourValue& colour) = 0;
    virtual void ApplyColour() = 0;
    virtual void ShowBoundingBox(bool show) = 0;
    virtual bool IsBoundingBoxShown() = 0;
    // Counts the parts present, which need not be one more than the highest part number; see the
    // override in Entity.
    virtual int GetPartCount() = 0;
    virtual IMesh* SetPart(int index, const char* meshFile, bool mustBeLoaded, bool ignored) = 0;
    virtual void SetQueryFlags(uint32_t flags) = 0;
    virtual uint32_t GetQueryFlags() = 0;
    virtual bool RemovePart(int index) = 0;
    virtual bool RemovePartObject(IMesh* part) = 0;
    virtual IMesh* GetPart(int index) = 0;
    virtual void RemoveAllParts() = 0;
    virtual void SetPartsVisible(bool visible) = 0;
    virtual bool HasSkeleton() = 0;
    virtual void AttachPartToBone(int index, const char* bone, IEntity* other, float rx, float ry, float rz, float ox,
                                  float oy, float oz) = 0;
    virtual void DetachPartFromBone(int index, IEntity* other) = 0;
    virtual void AttachEntity(IEntity* other) = 0;
    virtual bool AttachRibbonToBone(const char* bone, IRibbonTrail* trail) = 0;
    virtual void DetachRibbonFromBone(IRibbonTrail* trail) = 0;
    // The node the object hangs on afterwards: the bone's tag point, or the node it already hung on off its home.
    virtual Ogre::Node* AttachObjectToBone(const char* bone, IAttachable* object) = 0;
    virtual void AttachObject(IAttachable* object) = 0;
    virtual void DetachObject(IAttachable* object) = 0;
    virtual void DetachObjectFromBone(IAttachable* object) = 0;
    virtual bool PlayAnimation(const char* name, bool loop, bool blend) = 0;
    virtual const std::string& GetAnimationName() = 0;
    virtual bool HasAnimationEnded() = 0;
    virtual void StopAnimation() = 0;
    virtual void SyncPartAnimations() = 0;
    virtual void SetAnimationTime(float seconds) = 0;
    virtual void EnableAnimation(bool enable) = 0;
    virtual void UpdateAnimation(float seconds) = 0;
    virtual float GetAnimationLength() = 0;
    virtual float GetAnimationTime() = 0;
    // Virtual, so that deleting through an IEntity pointer also runs the destructor of Entity and
    // of its members.
    virtual ~IEntity() = default;
};

} // namespace SDK

// Implements IEntity over one Ogre scene node and a map of Mesh parts. The inline getters answer
// from the members kept below and do not ask Ogre, so a change made directly on the node or on a
// part's Ogre entity does not show in them. The public methods without override can be reached
// through an Entity pointer but not through IEntity.
class Entity : public SDK::IEntity {
public:
    // The node named like the entity is reused when it exists, else made under the root at the origin.
    Entity(const std::string& name, Ogre::SceneManager* sceneManager);
    ~Entity() override;

    void* GetUserData() override { return m_pUserData; }
    // Keeps the bare pointer, not what it points to: the caller's data must live for as long as
    // anyone may read it back.
    void SetUserData(void* data) override { m_pUserData = data; }
    void SetLabel(const std::string& label) override { m_szLabel = label; }
    const std::string& GetLabel() override { return m_szLabel; }
    const std::string& GetName() override { return m_szName; }
    // Hands out the entity's own node, so moving or scaling it moves or scales this entity as
    // well.
    Ogre::SceneNode* GetSceneNode() override { return m_pSceneNode; }
    void SetPositionVector(const Ogre::Vector3& position) override;
    void SetPosition(float x, float y, float z) override;
    Ogre::Vector3 GetPositionVector() override;
    void GetPosition(float& x, float& y, float& z) override;
    void Translate(float x, float y, float z) override;
    void SetScale(float x, float y, float z) override;
    void GetScale(float& x, float& y, float& z) override;
    void Pitch(float degrees) override;
    void Yaw(float degrees) override;
    void Roll(float degrees) override;
    void Rotate(float x, float y, float z, float degrees) override;
    void RotateLocal(float x, float y, float z, const float& degrees) override;
    void GetRotation(float& pitch, float& yaw, float& roll) override;
    void SetOrientation(float x, float y, float z, float w) override;
    void GetOrientation(float& x, float& y, float& z, float& w) override;
    void ResetOrientation() override;
    void SetShaderParameter(unsigned index, float x, float y, float z, float w) override;
    void SetVisible(bool visible) override;
    void SetAlpha(float alpha) override;
    // Reports the stored flag, true from the start. It does not tell whether the entity is in the
    // camera's view or has any parts.
    bool IsVisible() override { return m_bVisible; }
    float GetAlpha() override { return m_fAlpha; }
    // Just stores the colour; no material changes in this call. ApplyColour is a separate step.
    void SetColour(const Ogre::ColourValue& colour) override { m_Colour = colour; }
    // Zeroes the alpha and leaves red, green and blue as they were: (1, 0.5, 0, 1) becomes (1,
    // 0.5, 0, 0). Test the alpha, not the whole colour, to see whether one is set.
    void ClearColour() override { m_Colour.a = 0; }
    void SetAmbient(const Ogre::ColourValue& colour) override;
    void ApplyColour() override;
    void ShowBoundingBox(bool show) override;
    bool IsBoundingBoxShown() override;
    // The size of the map, not a limit for part numbers. With parts 0 and 3 present it returns 2,
    // so a loop from 0 to the count would never reach part 3.
    int GetPartCount() override { return int(m_pMeshContainer.size()); }
    SDK::IMesh* SetPart(int index, const char* meshFile, bool mustBeLoaded, bool ignored) override;
    void SetQueryFlags(uint32_t flags) override;
    uint32_t GetQueryFlags() override { return m_nQueryFlags; }
    bool RemovePart(int index) override;
    bool RemovePartObject(SDK::IMesh* part) override;
    SDK::IMesh* GetPart(int index) override;
    void RemoveAllParts() override;
    void SetPartsVisible(bool visible) override;
    bool HasSkeleton() override;
    void AttachPartToBone(int index, const char* bone, SDK::IEntity* other, float rx, float ry, float rz, float ox,
                          float oy, float oz) override;
    void DetachPartFromBone(int index, SDK::IEntity* other) override;
    void AttachEntity(SDK::IEntity* other) override;
    bool AttachRibbonToBone(const char* bone, SDK::IRibbonTrail* trail) override;
    void DetachRibbonFromBone(SDK::IRibbonTrail* trail) override;
    Ogre::Node* AttachObjectToBone(const char* bone, SDK::IAttachable* object) override;
    void AttachObject(SDK::IAttachable* object) override;
    void DetachObject(SDK::IAttachable* object) override;
    void DetachObjectFromBone(SDK::IAttachable* object) override;
    bool PlayAnimation(const char* name, bool loop, bool blend) override;
    const std::string& GetAnimationName() override { return m_szAnimation; }
    bool HasAnimationEnded() override;
    void StopAnimation() override;
    void SyncPartAnimations() override;
    void SetAnimationTime(float seconds) override;
    void EnableAnimation(bool enable) override;
    void UpdateAnimation(float seconds) override;
    float GetAnimationLength() override;
    float GetAnimationTime() override;

    // Gives the concrete Mesh, where GetPart gives the IMesh interface. The pointer stays the
    // entity's own and must not be deleted by the caller.
    Mesh* GetMesh(int index) const;
    bool GetLoop() const { return m_bLoop; }
    // A reference to the member, so it follows later SetColour and ClearColour calls; the alpha is
    // 0 while no colour is set.
    const Ogre::ColourValue& GetColour() const { return m_Colour; }
    // The decimal key that makes this entity's material copies unique.
    const std::string& GetMaterialKey() const { return m_szMaterialKey; }

private:
    Ogre::AnimationState* CurrentState(Mesh* part) const;
    void DeletePart(std::map<int, Mesh*>::iterator it);

    std::string m_szName;
    // Ogre finds materials by name and shares them, and Mesh edits them in place. Without a name
    // of its own for each copy, a tint or fade on one entity would show on others using the same
    // material.
    std::string m_szMaterialKey;
    Ogre::SceneManager* m_pOgreSceneManager = nullptr;
    Ogre::SceneNode* m_pSceneNode = nullptr;
    // Keyed by part number, with gaps allowed, and walked in ascending order, so part 0 comes
    // first when present. Look parts up with find: operator[] on a missing number would insert a
    // null entry and raise the part count. Erasing an entry does not free its Mesh, whose
    // destructor is what releases the Ogre entity and the material copies.
    std::map<int, Mesh*> m_pMeshContainer;
    std::string m_szAnimation;
    bool m_bLoop = true;
    // 1 is opaque; Mesh::SetAlpha switches a part to transparent blending for anything below it.
    float m_fAlpha = 1.0f;
    // Starts with alpha 0, the same mark ClearColour leaves, so a new entity counts as having no
    // colour.
    Ogre::ColourValue m_Colour{0, 0, 0, 0};
    uint32_t m_nQueryFlags = 0;
    bool m_bVisible = true;
    void* m_pUserData = nullptr;
    std::string m_szLabel;
};
