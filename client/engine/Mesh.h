// A mesh part of an engine entity: one Ogre entity made from a mesh file, its own material copies and its own
// animation blender.
#pragma once

#include "engine/AnimationBlender.h"

#include <OgreBlendMode.h>
#include <OgreColourValue.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ogre {
class Entity;
class MovableObject;
class Node;
class SceneManager;
} // namespace Ogre

namespace SDK {

// Something that can hang on another entity's node or bone: a mesh part or a particle system.
class IAttachable {
public:
    virtual Ogre::MovableObject* GetMovableObject() = 0;
    // The node to return to when taken off a bone or another node; null when it has none.
    virtual Ogre::Node* GetHomeNode() = 0;
    // A mesh part is shown or hidden; a particle system stops or starts updating its bounds by itself.
    virtual void SetAttachedState(bool on) = 0;
    virtual ~IAttachable() = default;
};

class IMesh {
public:
    virtual void RemoveTextureUnitByName(int subEntity, const char* unitName) = 0;
    virtual void RemoveTextureUnit(int subEntity, unsigned unitIndex) = 0;
    virtual void SetTextureByIndex(int subEntity, unsigned unitIndex, const char* texture) = 0;
    virtual void SetTextureByName(int subEntity, const char* unitName, const char* texture) = 0;
    virtual void AddTextureUnit(int subEntity, const char* texture, unsigned coordSet, const char* unitName) = 0;
    virtual void SetMaterial(int subEntity, const char* material) = 0;
    virtual void SetLighting(bool on) = 0;
    virtual void SetAmbientColour(const Ogre::ColourValue& colour) = 0;
    virtual void RestoreAmbient() = 0;
    virtual bool GetLighting() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual Ogre::Entity* GetOgreEntity() = 0;
    virtual void SetName(const char* name) = 0;
    virtual const char* GetName() = 0;
    virtual ~IMesh() = default;
};

} // namespace SDK

class Mesh : public SDK::IMesh, public SDK::IAttachable {
public:
    // Takes the Ogre entity; materialCopies are the names of the part's own material copies, removed with it.
    Mesh(Ogre::Entity* entity, Ogre::SceneManager* sceneManager, std::vector<std::string> materialCopies);
    ~Mesh() override;

    void RemoveTextureUnitByName(int subEntity, const char* unitName) override;
    void RemoveTextureUnit(int subEntity, unsigned unitIndex) override;
    void SetTextureByIndex(int subEntity, unsigned unitIndex, const char* texture) override;
    void SetTextureByName(int subEntity, const char* unitName, const char* texture) override;
    void AddTextureUnit(int subEntity, const char* texture, unsigned coordSet, const char* unitName) override;
    void SetMaterial(int subEntity, const char* material) override;
    void SetLighting(bool on) override;
    void SetAmbientColour(const Ogre::ColourValue& colour) override;
    void RestoreAmbient() override;
    // Fades the part: below 1 its passes blend by alpha without writing depth, at 1 they draw as they were made.
    void SetAlpha(float alpha);
    bool GetLighting() override;
    void SetVisible(bool visible) override;
    Ogre::Entity* GetOgreEntity() override { return m_pOgreEntity; }
    void SetName(const char* name) override;
    const char* GetName() override { return m_szName.c_str(); }

    Ogre::MovableObject* GetMovableObject() override;
    Ogre::Node* GetHomeNode() override { return m_pHomeNode; }
    void SetAttachedState(bool on) override { SetVisible(on); }
    void SetHomeNode(Ogre::Node* node) { m_pHomeNode = node; }

    bool HasOwnAnimation() const { return m_bOwnAnimation; }
    void SetOwnAnimation(bool own) { m_bOwnAnimation = own; }
    AnimationBlender& GetBlender() { return m_Blender; }
    const std::vector<std::string>& GetMaterialCopies() const { return m_vecMaterials; }

private:
    Ogre::Entity* m_pOgreEntity = nullptr;
    Ogre::SceneManager* m_pSceneManager = nullptr;
    Ogre::Node* m_pHomeNode = nullptr;
    bool m_bOwnAnimation = true;
    std::string m_szName;
    std::vector<std::string> m_vecMaterials;
    std::vector<Ogre::ColourValue> m_vecAmbients; // each material's own ambient, for RestoreAmbient
    // Each sub-entity's passes as made (first technique): what a fade goes back to.
    struct PassBlend {
        Ogre::SceneBlendFactor source;
        Ogre::SceneBlendFactor destination;
        bool depthWrite;
    };
    std::vector<std::vector<PassBlend>> m_vecBlends;
    AnimationBlender m_Blender;
};

namespace engine {

// The triangles of an Ogre entity's mesh (every sub-mesh; a shared vertex set counted once; 16- or 32-bit indices),
// in world space through the parent node's derived transform when worldSpace is set, else in the mesh's own space.
void CollectTriangles(const Ogre::Entity* entity, bool worldSpace, std::vector<float>& vertices,
                      std::vector<uint32_t>& indices);

} // namespace engine
