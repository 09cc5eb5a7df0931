/*
 * Wraps an OGRE scene manager for the client: it creates, finds and removes entities, lights,
 * particle systems and ribbon trails by name, makes cameras, and handles terrain, picking, sky,
 * fog and helper geometry. One instance registers itself in a file-level pointer and can exist
 * before the engine has a scene, so a null OGRE scene has to be expected throughout. Objects
 * handed out are kept in name-keyed maps that own them. Loading a terrain configuration fills a
 * height array and builds a mesh from it; height lookup, picking and alpha painting then share
 * that state. ClearScene deletes the wrappers before OGRE clears what lies beneath them, while
 * cameras live on until the destructor.
 */
#include "engine/SceneManager.h"

#include "engine/Camera.h"
#include "engine/Decal.h"
#include "engine/DecalBrush.h"
#include "engine/EngineInterface.h"
#include "engine/SceneSnapshot.h"
#include "core/DebugLog.h"

#include <Ogre.h>
#include <OgreMovablePlane.h>
#include <OgreRectangle2D.h>
#include <OgreShadowCameraSetupPlaneOptimal.h>

#include <algorithm>
#include <cmath>

namespace {

// Set by the constructor, not by GetInstance, so an instance constructed directly becomes the one
// handed out, and the last one constructed wins.
SceneManager* g_pSceneManager = nullptr;

// Pairs a light with the node that carries it and owns neither: deleting the wrapper leaves both
// in the scene, and RemoveLight or clearing the scene disposes of them. Placement and visibility
// go to the node, colour and shadow casting to the light.
class Light : public SDK::ILight {
public:
    Light(Ogre::Light* light, Ogre::SceneNode* node) : m_pLight(light), m_pNode(node) {}
    Ogre::Light* GetOgreLight() const { return m_pLight; }

    // The node carries the position. A spotlight also needs a direction, which goes stale when it
    // moves, so it is turned to the world origin again and its cone is reset with equal inner and
    // outer angles, which leaves no soft edge between them.
    void SetPosition(float x, float y, float z) override {
        m_pNode->setPosition(x, y, z);
        if (m_pLight->getType() == Ogre::Light::LT_SPOTLIGHT) {
            AimAtOrigin();
            m_pLight->setSpotlightRange(Ogre::Degree(1), Ogre::Degree(1), 1.0f);
        }
    }
    void GetPosition(float& x, float& y, float& z) override {
        const Ogre::Vector3& p = m_pNode->getPosition();
        x = p.x, y = p.y, z = p.z;
    }
    // One colour serves as both diffuse and specular, which is why GetColour needs to read only
    // the diffuse one back.
    void SetColour(float r, float g, float b) override {
        m_pLight->setDiffuseColour(r, g, b);
        m_pLight->setSpecularColour(r, g, b);
    }
    void GetColour(float& r, float& g, float& b) override {
        const Ogre::ColourValue& c = m_pLight->getDiffuseColour();
        r = c.r, g = c.g, b = c.b;
    }
    // The second argument passes the change on to child nodes, so whatever else hangs on or below
    // this node is shown or hidden with the light.
    void SetVisible(bool visible) override { m_pNode->setVisible(visible, true); }
    void SetCastShadows(bool cast) override { m_pLight->setCastShadows(cast); }
    void Yaw(float degrees) override {
        m_pNode->yaw(Ogre::Degree(degrees), Ogre::Node::TS_LOCAL);
        AimAtOrigin();
    }

private:
    // Turns the node so that its local -Z axis points at the world origin. A node exactly at the
    // origin has no direction towards it, so its orientation is left alone.
    void AimAtOrigin() {
        if (m_pNode->getPosition() != Ogre::Vector3::ZERO)
            m_pNode->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
    }
    Ogre::Light* m_pLight;
    Ogre::SceneNode* m_pNode;
};

// Holds the system and its node without owning them. RemoveParticle destroys both before deleting
// the wrapper, while ClearScene deletes just the wrapper and lets OGRE's clearScene take the rest.
class ParticleWrapper : public SDK::IParticleSystem {
public:
    ParticleWrapper(Ogre::ParticleSystem* system, Ogre::SceneNode* node) : m_pSystem(system), m_pNode(node) {}
    Ogre::ParticleSystem* GetOgreParticleSystem() override { return m_pSystem; }
    Ogre::SceneNode* GetSceneNode() override { return m_pNode; }
    Ogre::MovableObject* GetMovableObject() override { return m_pSystem; }
    Ogre::Node* GetHomeNode() override { return m_pNode; }
    // While on, OGRE recomputes the system's bounds from its live particles; off, the bounds stay
    // as they are, which saves that work.
    void SetAttachedState(bool on) override { m_pSystem->setBoundsAutoUpdated(on); }

private:
    Ogre::ParticleSystem* m_pSystem;
    Ogre::SceneNode* m_pNode;
};

// Unlike the light and particle wrappers, this one destroys its OGRE objects itself, so it must be
// deleted while the scene manager is still valid and before the scene is cleared.
class RibbonWrapper : public SDK::IRibbonTrail {
public:
    // The billboard set gets a name derived from the trail's, for example "sword" gives
    // "sword/marker", so that name must be free as well. It starts out detached, with a pool of
    // one billboard.
    RibbonWrapper(Ogre::SceneManager* sm, Ogre::RibbonTrail* trail, const std::string& name)
        : m_pOgre(sm), m_pTrail(trail) {
        m_pMarker = sm->createBillboardSet(name + "/marker", 1);
    }
    // The marker may hang on any node, so it is first taken off its current parent. The node
    // carrying the trail at this moment is destroyed with it, which fits the private node
    // CreateRibbonTrail makes; a trail moved to a shared node would take that node down too.
    ~RibbonWrapper() override {
        if (m_pMarker) {
            if (m_pMarker->isAttached()) m_pMarker->detachFromParent();
            m_pOgre->destroyBillboardSet(m_pMarker);
        }
        Ogre::SceneNode* node = m_pTrail->getParentSceneNode();
        if (node) {
            node->detachObject(m_pTrail);
            m_pOgre->destroySceneNode(node);
        }
        m_pOgre->destroyRibbonTrail(m_pTrail);
    }
    Ogre::RibbonTrail* GetOgreRibbonTrail() override { return m_pTrail; }
    Ogre::BillboardSet* GetBillboardSet() override { return m_pMarker; }

private:
    Ogre::SceneManager* m_pOgre;
    Ogre::RibbonTrail* m_pTrail;
    Ogre::BillboardSet* m_pMarker = nullptr;
};

// Forwards OGRE's frame events to plain callbacks, passing the seconds since the last frame. A
// non-zero answer becomes true, which tells OGRE to go on rendering; zero, or a callback that is
// null, becomes false.
class CallbackListener : public Ogre::FrameListener {
public:
    CallbackListener(SDK::FrameCallbackFunction started, SDK::FrameCallbackFunction ended)
        : m_started(started), m_ended(ended) {}
    bool frameStarted(const Ogre::FrameEvent& event) override {
        return m_started ? m_started(event.timeSinceLastFrame) != 0 : false;
    }
    bool frameEnded(const Ogre::FrameEvent& event) override {
        return m_ended ? m_ended(event.timeSinceLastFrame) != 0 : false;
    }

private:
    SDK::FrameCallbackFunction m_started;
    SDK::FrameCallbackFunction m_ended;
};

// Null as long as the engine interface does not exist; the constructor accepts that null and
// GetInstance asks again later.
Ogre::SceneManager* EngineSceneManager() {
    if (!SDK::IEngineInterface::Exists()) return nullptr;
    return SDK::IEngineInterface::GetInstance()->GetOgreSceneManager();
}

Ogre::RenderWindow* EngineWindow() {
    if (!SDK::IEngineInterface::Exists()) return nullptr;
    return SDK::IEngineInterface::GetInstance()->GetRenderWindow();
}

} // namespace

SDK::ISceneManager* SDK::ISceneManager::GetInstance() {
    // The new object is not stored here because the constructor itself puts it into
    // g_pSceneManager.
    if (!g_pSceneManager) new SceneManager();
    // Made before the engine opened its window: bind to the primary scene once it exists.
    if (!g_pSceneManager->GetOgreSceneManager()) g_pSceneManager->Bind(EngineSceneManager(), EngineWindow());
    return g_pSceneManager;
}

// The first non-null scene manager is final and later calls change nothing. Binding a null one
// leaves the door open, so GetInstance can repeat the call until the engine has a scene. The
// window is taken in the same step: one that appears after the scene is bound is not picked up.
void SceneManager::Bind(Ogre::SceneManager* sceneManager, Ogre::RenderWindow* window) {
    if (m_pOgre) return;
    m_pOgre = sceneManager;
    m_pWindow = window;
}

SceneManager* SceneManager::GetInstancePtr() {
    return g_pSceneManager;
}

SceneManager::SceneManager() : SceneManager(EngineSceneManager(), EngineWindow()) {}

SceneManager::SceneManager(Ogre::SceneManager* sceneManager, Ogre::RenderWindow* window)
    : m_pOgre(sceneManager), m_pWindow(window) {
    g_pSceneManager = this;
}

// Order matters: ClearScene resets the nodes of the cameras, so they are deleted after it. The
// frame listener is unregistered here because OGRE's root keeps only a raw pointer to an object
// that dies with this one. Exceptions are caught since one leaving a destructor ends the program,
// but the first failure skips the remaining steps.
SceneManager::~SceneManager() {
    try {
        if (m_pOgre) ClearScene();
        ClearAnimations();
        for (Camera* camera : m_lstCameras)
            delete camera;
        if (m_pRayQuery && m_pOgre) m_pOgre->destroyQuery(m_pRayQuery);
        if (m_pFrameListener && Ogre::Root::getSingletonPtr())
            Ogre::Root::getSingleton().removeFrameListener(m_pFrameListener.get());
    } catch (...) {
        DebugPrint("Except function : %s, %d\n", __FILE__, __LINE__);
    }
    // A newer instance may have registered itself in the meantime, and its pointer must survive
    // this one's destruction.
    if (g_pSceneManager == this) g_pSceneManager = nullptr;
}

// ---- Sky, background, ambient light, fog

void SceneManager::SetSkyDome(bool enable, const char* material, int distance) {
    if (!m_pOgre) return;
    m_pOgre->setSkyDome(enable, material ? material : "", 10, 1, Ogre::Real(distance), true, Ogre::Quaternion::IDENTITY,
                        16, 16, -1, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    // The temporary ground follows the dome. Switching the dome off only hides the node, so the
    // entity is found and reused next time; the hasEntity test comes first because OGRE's
    // getEntity throws on an unknown name.
    if (enable) {
        ShowTemporaryGround("临时地面");
    } else if (m_pOgre->hasEntity("临时地面") && m_pOgre->getEntity("临时地面")->getParentSceneNode()) {
        m_pOgre->getEntity("临时地面")->getParentSceneNode()->setVisible(false);
    }
}

void SceneManager::SetSkyBox(bool enable, const char* material, int distance) {
    if (!m_pOgre) return;
    m_pOgre->setSkyBox(enable, material ? material : "", Ogre::Real(distance), true, Ogre::Quaternion::IDENTITY,
                       Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    // Kept here for GetSkyBoxDistance, and updated even when the call switches the box off.
    m_fSkyBoxDistance = float(distance);
}

// Shows a flat ground under the given name, which serves as both mesh and entity name. The plane,
// its mesh and the shadow setup are made on the first call only, so a later call with a different
// name relies on a mesh of that name already being available.
void SceneManager::ShowTemporaryGround(const char* mesh) {
    if (!m_pOgre || !mesh) return;
    if (!m_pPlane) {
        m_pPlane = new Ogre::MovablePlane("*m_pPlane");
        m_pPlane->normal = Ogre::Vector3::UNIT_Y;
        // OGRE's plane equation is normal · p + d = 0, so an upward normal with d = 1 puts the
        // ground at y = -1, just below the zero level.
        m_pPlane->d = 1;
        Ogre::MeshManager::getSingleton().createPlane(mesh, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME,
                                                      *m_pPlane, 320, 320, 1, 1, true, 1, 1, 1, Ogre::Vector3::UNIT_Z,
                                                      Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
                                                      Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
        // The shadow setup keeps a pointer to this plane, so the plane must live as long as the
        // setup is in use.
        m_pOgre->setShadowCameraSetup(Ogre::ShadowCameraSetupPtr(new Ogre::PlaneOptimalShadowCameraSetup(m_pPlane)));
    }
    Ogre::Entity* ground = m_pOgre->hasEntity(mesh) ? m_pOgre->getEntity(mesh) : nullptr;
    if (!ground) {
        ground = m_pOgre->createEntity(mesh, mesh);
        ground->setMaterialName("Examples/RustySteel");
    }
    Ogre::SceneNode* node = ground->getParentSceneNode();
    if (!node) node = m_pOgre->getRootSceneNode()->createChildSceneNode();
    // An OGRE object can be attached to one parent only. Emptying the node first lets the same
    // lines serve a new ground and one that already hangs here; anything else on the node is
    // dropped.
    node->detachAllObjects();
    node->attachObject(ground);
    ground->setCastShadows(false);
    // A group far below OGRE's default main queue, so the ground is drawn before ordinary
    // entities.
    ground->setRenderQueueGroup(2);
    node->setVisible(true, true);
}

// Zero means there is no scene. With a scene the answer is at least 1, so a stored distance of 0
// is reported as 1.
int SceneManager::GetSkyBoxDistance() {
    if (!m_pOgre) return 0;
    return std::max(1, int(m_fSkyBoxDistance));
}

void SceneManager::ShowBoundingBoxes(bool on) {
    if (m_pOgre) m_pOgre->showBoundingBoxes(on);
}

// The colour is stored as well as applied, since before the first camera there is no viewport to
// hold it. Only viewport 0 is changed.
void SceneManager::SetBackgroundColour(float r, float g, float b) {
    m_Background = Ogre::ColourValue(r, g, b);
    if (m_pWindow && m_pWindow->getNumViewports() > 0)
        m_pWindow->getViewport(0)->setBackgroundColour(Ogre::ColourValue(r, g, b));
}

void SceneManager::GetBackgroundColour(float& r, float& g, float& b) {
    // Before the first camera there is no viewport yet: the colour set is what is answered.
    const Ogre::ColourValue& c =
        m_pWindow && m_pWindow->getNumViewports() > 0 ? m_pWindow->getViewport(0)->getBackgroundColour() : m_Background;
    r = c.r, g = c.g, b = c.b;
}

void SceneManager::SetAmbientLight(float r, float g, float b) {
    if (m_pOgre) m_pOgre->setAmbientLight(Ogre::ColourValue(r, g, b, 1));
}

// Without a scene the three outputs are left untouched, so the caller should give them values
// beforehand.
void SceneManager::GetAmbientLight(float& r, float& g, float& b) {
    if (!m_pOgre) return;
    const Ogre::ColourValue& c = m_pOgre->getAmbientLight();
    r = c.r, g = c.g, b = c.b;
}

// Linear fog is governed by the start and end distances; the density matters only to the
// exponential modes, so its value here has no visible effect.
void SceneManager::SetFog(float start, float end, float r, float g, float b) {
    if (m_pOgre) m_pOgre->setFog(Ogre::FOG_LINEAR, Ogre::ColourValue(r, g, b), 0.001f, start, end);
}

// OGRE sets all fog parameters in one call, so the others are read back and passed through. The
// mode is always set to linear, which means that changing the start, or the end in SetFogEnd, also
// switches fog back on after DisableFog.
void SceneManager::SetFogStart(float start) {
    if (m_pOgre)
        m_pOgre->setFog(Ogre::FOG_LINEAR, m_pOgre->getFogColour(), m_pOgre->getFogDensity(), start,
                        m_pOgre->getFogEnd());
}

void SceneManager::SetFogEnd(float end) {
    if (m_pOgre)
        m_pOgre->setFog(Ogre::FOG_LINEAR, m_pOgre->getFogColour(), m_pOgre->getFogDensity(), m_pOgre->getFogStart(),
                        end);
}

float SceneManager::GetFogStart() {
    return m_pOgre ? m_pOgre->getFogStart() : 0.0f;
}
float SceneManager::GetFogEnd() {
    return m_pOgre ? m_pOgre->getFogEnd() : 0.0f;
}

// This overwrites the stored colour and distances too: afterwards GetFogStart gives 0 and
// GetFogEnd gives 1, so a caller that wants the old fog back must have saved it.
void SceneManager::DisableFog() {
    if (m_pOgre) m_pOgre->setFog(Ogre::FOG_NONE, Ogre::ColourValue::White, 0.001f, 0.0f, 1.0f);
}

// The result is 0 with or without a scene and so says nothing about success.
int SceneManager::SetLinearFog(float start, float end, float density, float r, float g, float b, float a) {
    if (m_pOgre) m_pOgre->setFog(Ogre::FOG_LINEAR, Ogre::ColourValue(r, g, b, a), density, start, end);
    return 0;
}

// ---- Decals and terrain painting belong to the effects layer; the scene keeps only the brush's numbers.

void SceneManager::CreateDecal(const char* material) {
    Decal::Create(m_pOgre, material);
}

void SceneManager::PlaceDecal(float x, float z, float size) {
    Decal::Place(m_pOgre, x, z, size);
}

// A null or empty group means OGRE's default one. The sizes are read after a successful load, so
// when OGRE throws, the brush width and height keep their earlier values and the error is only
// logged.
void SceneManager::LoadBrushImage(const char* image, const char* group) {
    if (!image) return;
    try {
        m_BrushImage.load(image, group && *group ? group : Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
        m_nBrushWidth = int(m_BrushImage.getWidth());
        m_nBrushHeight = int(m_BrushImage.getHeight());
    } catch (const Ogre::Exception& e) {
        DebugPrint2("%s\n", e.getDescription().c_str());
    }
}

// Resamples the loaded image in place. Detail lost by shrinking does not return on enlarging;
// LoadBrushImage has to be called again for that. Sizes of zero or less, and a call before an
// image is loaded, are ignored.
void SceneManager::ResizeBrushImage(int width, int height) {
    if (width <= 0 || height <= 0 || m_BrushImage.getData() == nullptr) return;
    m_BrushImage.resize(Ogre::ushort(width), Ogre::ushort(height));
    m_nBrushWidth = width;
    m_nBrushHeight = height;
}

// Looks only at the first sub-entity and the first technique, and gives 0 when any link in that
// chain is absent, so PaintTerrainAlpha can use it as its single check.
int SceneManager::GetTerrainPassCount() {
    if (!m_pTerrainEntity || m_pTerrainEntity->getNumSubEntities() == 0) return 0;
    const Ogre::MaterialPtr& material = m_pTerrainEntity->getSubEntity(0)->getMaterial();
    return material && material->getNumTechniques() ? material->getTechnique(0)->getNumPasses() : 0;
}

void SceneManager::PaintTerrainAlpha(int pass, float x, float, float z) {
    // With no terrain the pass count is 0, which rejects every pass from 0 upwards, so the entity
    // and its material can be used below without further tests.
    if (GetTerrainPassCount() <= pass || pass < 0 || m_fTerrainWorldX <= 0 || m_fTerrainWorldZ <= 0) return;
    // Positions are handed over as fractions of the terrain's size: x = 256 on a width of 1024
    // gives 0.25. The terrain origin is not subtracted, so x and z count from the terrain's
    // corner.
    DecalBrush::Paint(m_pTerrainEntity->getSubEntity(0)->getMaterial()->getTechnique(0)->getPass(Ogre::ushort(pass)),
                      m_BrushImage, m_nBrushWidth, m_nBrushHeight, m_fBrushStrength, x / m_fTerrainWorldX,
                      z / m_fTerrainWorldZ);
}

// ---- World geometry: the old terrain configuration, built as one mesh from its height field.

void SceneManager::DestroyTerrain() {
    if (m_pTerrainEntity && m_pOgre) {
        // The node has to be read before the entity is destroyed. It was made for the terrain
        // alone in SetWorldGeometry, so it goes too.
        Ogre::SceneNode* node = m_pTerrainEntity->getParentSceneNode();
        m_pOgre->destroyEntity(m_pTerrainEntity);
        if (node) m_pOgre->destroySceneNode(node);
    }
    m_pTerrainEntity = nullptr;
    // The mesh outlives its entity in OGRE's mesh manager, and building the next terrain under the
    // same name would fail while it is registered.
    if (Ogre::MeshManager::getSingleton().resourceExists("tile[0].mesh"))
        Ogre::MeshManager::getSingleton().remove("tile[0].mesh");
    m_vecHeights.clear();
    // A sample count of 0 is what makes GetTerrainHeight answer 0 when there is no terrain.
    m_nTerrainSamples = 0;
}

// Reads a terrain configuration, samples its height image into m_vecHeights and builds one mesh
// from that grid. The previous terrain is dropped first, so an incomplete configuration or a
// failed load leaves the scene with no terrain at all.
void SceneManager::SetWorldGeometry(const char* file) {
    if (!m_pOgre || !file) return;
    DestroyTerrain();
    try {
        Ogre::ConfigFile config;
        config.load(Ogre::ResourceGroupManager::getSingleton().openResource(file), "=", true);
        const std::string image = config.getSetting("Heightmap.image");
        const int samples = Ogre::StringConverter::parseInt(config.getSetting("PageSize"), 0);
        const float worldX = Ogre::StringConverter::parseReal(config.getSetting("PageWorldX"), 0);
        const float worldZ = Ogre::StringConverter::parseReal(config.getSetting("PageWorldZ"), 0);
        const float maxHeight = Ogre::StringConverter::parseReal(config.getSetting("MaxHeight"), 0);
        std::string material = config.getSetting("WorldMaterial");
        const std::string texture = config.getSetting("WorldTexture");
        const Ogre::Vector3 origin = Ogre::StringConverter::parseVector3(config.getSetting("Origin"));
        // At least two samples per side are needed: every step and coordinate below is divided by
        // samples - 1.
        if (image.empty() || samples < 2 || worldX <= 0 || worldZ <= 0) {
            DebugPrint("the terrain configuration %s is incomplete\n", file);
            return;
        }
        Ogre::Image heights;
        heights.load(image, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        if (material.empty()) {
            material = std::string("tile[0]/") + file;
            auto& materials = Ogre::MaterialManager::getSingleton();
            Ogre::MaterialPtr m = materials.getByName(material);
            if (!m) m = materials.create(material, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
            if (!texture.empty()) m->getTechnique(0)->getPass(0)->createTextureUnitState(texture);
        }

        m_nTerrainSamples = samples;
        m_fTerrainWorldX = worldX;
        m_fTerrainWorldZ = worldZ;
        m_vTerrainOrigin = origin;
        m_vecHeights.assign(size_t(samples) * samples, 0.0f);
        for (int j = 0; j < samples; ++j)
            for (int i = 0; i < samples; ++i) {
                // Spreads the grid over the image from edge to edge, rounding down to a pixel.
                // With an image 513 wide and 257 samples, i = 128 reads pixel 128 * 512 / 256 =
                // 256, and the last sample, i = 256, reads the last pixel, 512. Multiplying before
                // dividing keeps the integer result exact enough.
                const size_t px = size_t(i) * (heights.getWidth() - 1) / (samples - 1);
                const size_t py = size_t(j) * (heights.getHeight() - 1) / (samples - 1);
                // The red channel, 0 to 1, scales MaxHeight: 0.5 with a maximum of 200 gives 100.
                // Samples lie row by row along z, and the lookups in GetTerrainHeight depend on
                // that layout.
                m_vecHeights[size_t(j) * samples + i] = heights.getColourAt(px, py, 0).r * maxHeight;
            }

        // Used only as a builder and never attached to the scene; what remains after this block is
        // the mesh made by convertToMesh.
        Ogre::ManualObject manual("tile[0]/build");
        manual.begin(material, Ogre::RenderOperation::OT_TRIANGLE_LIST);
        const float stepX = worldX / float(samples - 1), stepZ = worldZ / float(samples - 1);
        // Clamping lets the normals at the border ask for neighbours outside the grid: height(-1,
        // j) gives height(0, j).
        auto height = [&](int i, int j) {
            i = std::clamp(i, 0, samples - 1);
            j = std::clamp(j, 0, samples - 1);
            return m_vecHeights[size_t(j) * samples + i];
        };
        for (int j = 0; j < samples; ++j)
            for (int i = 0; i < samples; ++i) {
                manual.position(origin.x + i * stepX, origin.y + height(i, j), origin.z + j * stepZ);
                // The slope comes from the neighbours on either side. With 0 on the left, 4 on the
                // right, level ground along z and stepX = 2, x becomes -4 / 4 = -1, so the normal
                // is (-1, 1, 0) before scaling and leans away from the higher side.
                const Ogre::Vector3 normal = Ogre::Vector3((height(i - 1, j) - height(i + 1, j)) / (2 * stepX), 1,
                                                           (height(i, j - 1) - height(i, j + 1)) / (2 * stepZ))
                                                 .normalisedCopy();
                manual.normal(normal);
                // The coordinates run from 0 to 8 along x and from 0 to 2 along z, so a wrapping
                // texture repeats eight times one way and twice the other.
                manual.textureCoord(float(i) / (samples - 1) * 8, float(j) / (samples - 1) * 2);
            }
        for (int j = 0; j + 1 < samples; ++j)
            for (int i = 0; i + 1 < samples; ++i) {
                // The quad's corners: a at (i, j), b one step along x, c one row along z, d
                // opposite a. With 3 samples, i = 1 and j = 0 give a = 1, b = 2, c = 4, d = 5 and
                // the triangles (1, 4, 2) and (2, 4, 5). Both wind so that they face up, which
                // RayHitsEntity needs, and their shared edge b-c is the diagonal GetTerrainHeight
                // splits on.
                const uint32_t a = uint32_t(j * samples + i), b = a + 1, c = a + uint32_t(samples), d = c + 1;
                manual.triangle(a, c, b);
                manual.triangle(b, c, d);
            }
        manual.end();
        manual.convertToMesh("tile[0].mesh");
        m_pTerrainEntity = m_pOgre->createEntity("tile[0]", "tile[0].mesh");
        m_pTerrainEntity->setCastShadows(false);
        // No query mask matches flags of 0, so the box-based query in PickEntity does not report
        // the ground; PickTerrain tests this entity directly instead.
        m_pTerrainEntity->setQueryFlags(0);
        m_pOgre->getRootSceneNode()->createChildSceneNode()->attachObject(m_pTerrainEntity);
    } catch (const Ogre::Exception& e) {
        DebugPrint("OGRE Exception : %s\n", e.getDescription().c_str());
        // The heights may already be filled when building the mesh fails. Dropping everything
        // keeps GetTerrainHeight from describing ground that is not drawn.
        DestroyTerrain();
    }
}

// Turns the position into grid units and interpolates inside one cell. With an origin of 0, a
// width of 100 and 11 samples, x = 25 gives fx = 2.5, so cell 2 and tx = 0.5. Positions off the
// terrain, like a missing terrain, give plain 0, without the origin's height.
float SceneManager::GetTerrainHeight(float x, float z) {
    if (m_nTerrainSamples < 2) return 0.0f;
    const float fx = (x - m_vTerrainOrigin.x) / m_fTerrainWorldX * (m_nTerrainSamples - 1);
    const float fz = (z - m_vTerrainOrigin.z) / m_fTerrainWorldZ * (m_nTerrainSamples - 1);
    if (fx < 0 || fz < 0 || fx > m_nTerrainSamples - 1 || fz > m_nTerrainSamples - 1) return 0.0f;
    // On the far edge fx equals the last index, where i + 1 would run past the grid. With 11
    // samples, fx = 10 is held at cell 9 with tx = 1, which still yields the edge height.
    const int i = std::min(int(fx), m_nTerrainSamples - 2), j = std::min(int(fz), m_nTerrainSamples - 2);
    const float tx = fx - i, tz = fz - j;
    const auto h = [&](int a, int b) { return m_vecHeights[size_t(b) * m_nTerrainSamples + a]; };
    // The same split of each quad into two triangles as the mesh, so heights match what is drawn.
    float local;
    // Each half is a plane through three corners. With heights of 0 at (i, j), 4 one step along x,
    // 8 one step along z and 20 opposite, tx = 0.25 and tz = 0.5 give 0 + 1 + 4 = 5, while tx = tz
    // = 0.75 gives 20 - 3 - 4 = 13.
    if (tx + tz <= 1)
        local = h(i, j) + (h(i + 1, j) - h(i, j)) * tx + (h(i, j + 1) - h(i, j)) * tz;
    else
        local =
            h(i + 1, j + 1) + (h(i, j + 1) - h(i + 1, j + 1)) * (1 - tx) + (h(i + 1, j) - h(i + 1, j + 1)) * (1 - tz);
    return m_vTerrainOrigin.y + local;
}

// ---- Rays, picking and projection

Ogre::Ray SceneManager::CameraRay(SDK::ICamera* camera, float x, float y) const {
    // x and y run from 0 to 1 across the viewport. Without an OGRE camera the result is a default
    // ray starting at the world origin, which a caller cannot tell from a real one.
    return camera && camera->GetOgreCamera() ? camera->GetOgreCamera()->getCameraToViewportRay(x, y) : Ogre::Ray();
}

// One query is created on first use, matching all flags, and then reused. ClearScene destroys it
// and nulls the pointer, so the next pick makes a fresh one.
Ogre::RaySceneQuery* SceneManager::RayQuery() {
    if (!m_pRayQuery && m_pOgre) m_pRayQuery = m_pOgre->createRayQuery(Ogre::Ray(), 0xFFFFFFFF);
    return m_pRayQuery;
}

// Tests the ray against every triangle of the entity and keeps the nearest crossing, so the cost
// grows with the mesh. Only front faces count. The distance is optional and is written on a hit
// only; it is the ray parameter that PickTerrain feeds back into getPoint.
bool SceneManager::RayHitsEntity(const Ogre::Ray& ray, Ogre::Entity* entity, float* distance) const {
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    engine::CollectTriangles(entity, true, vertices, indices);
    bool hit = false;
    float nearest = 0;
    // Comparing i + 2 with the size, instead of subtracting from it, is correct for an empty list
    // too, as the size is unsigned.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const float* a = &vertices[indices[i] * 3];
        const float* b = &vertices[indices[i + 1] * 3];
        const float* c = &vertices[indices[i + 2] * 3];
        const auto result =
            Ogre::Math::intersects(ray, Ogre::Vector3(a[0], a[1], a[2]), Ogre::Vector3(b[0], b[1], b[2]),
                                   Ogre::Vector3(c[0], c[1], c[2]), true, false);
        if (result.first && (!hit || result.second < nearest)) {
            hit = true;
            nearest = result.second;
        }
    }
    if (hit && distance) *distance = nearest;
    return hit;
}

// Picks in two stages. The query finds the entities whose bounding boxes the ray meets, nearest
// first. If they all share one parent node, the nearest is taken without looking at its triangles;
// if several nodes are involved, the triangles decide. The costly test thus runs only when boxes
// compete.
SDK::IEntity* SceneManager::PickEntity(SDK::ICamera* camera, float screenX, float screenY, uint32_t queryMask) {
    Ogre::RaySceneQuery* query = RayQuery();
    if (!query || !camera) return nullptr;
    query->clearResults();
    const Ogre::Ray ray = CameraRay(camera, screenX, screenY);
    query->setRay(ray);
    // A limit of 0 means no limit, so all hits are returned in order of distance.
    query->setSortByDistance(true, 0);
    query->setQueryTypeMask(Ogre::SceneManager::ENTITY_TYPE_MASK);
    query->setQueryMask(queryMask);
    // Copied, because the query's own result list is emptied on the next line.
    const Ogre::RaySceneQueryResult results = query->execute();
    query->clearResults();

    std::string candidate;
    Ogre::Node* firstParent = nullptr;
    int count = 0;
    for (const auto& entry : results) {
        if (!entry.movable || entry.movable->getMovableType() != "Entity") continue;
        // Entities on the same node as the nearest hit count as one model. Hits with parents A, A,
        // B give a count of 2; A, A, A give 1.
        if (count == 0) {
            candidate = entry.movable->getName();
            firstParent = entry.movable->getParentNode();
            count = 1;
        } else if (entry.movable->getParentNode() != firstParent) {
            ++count;
        }
    }
    if (count == 0) return nullptr;
    if (count == 1) return FindEntityByOgreName(candidate);
    // Bounding boxes overlap: the first model whose triangles the ray really crosses wins.
    for (const auto& entry : results) {
        if (!entry.movable || entry.movable->getMovableType() != "Entity") continue;
        auto* entity = static_cast<Ogre::Entity*>(entry.movable);
        // Hidden entities and those whose name begins with "tile[", as the terrain's does, cannot
        // win here. Searching backwards from position 0 is a starts-with test.
        if (!entity->isVisible() || entity->getName().rfind("tile[", 0) == 0) continue;
        if (RayHitsEntity(ray, entity)) return FindEntityByOgreName(entity->getName());
    }
    return nullptr;
}

// The ray supplies x and z; y is looked up again so that it agrees with GetTerrainHeight. The
// outputs are written only when true is returned.
bool SceneManager::PickTerrain(SDK::ICamera* camera, float screenX, float screenY, float& x, float& y, float& z) {
    if (!m_pTerrainEntity || !camera) return false;
    const Ogre::Ray ray = CameraRay(camera, screenX, screenY);
    float distance = 0;
    if (!RayHitsEntity(ray, m_pTerrainEntity, &distance)) return false;
    const Ogre::Vector3 point = ray.getPoint(distance);
    x = point.x;
    z = point.z;
    y = GetTerrainHeight(point.x, point.z);
    return true;
}

// Uses the point where the ray starts, on the camera's near plane, not where it meets the ground:
// the answer is the terrain height straight above or below that point.
void SceneManager::GetTerrainHeightAtRayOrigin(SDK::ICamera* camera, float screenX, float screenY, float& x, float& y,
                                               float& z) {
    if (!camera) return;
    const Ogre::Vector3 origin = CameraRay(camera, screenX, screenY).getOrigin();
    x = origin.x;
    z = origin.z;
    y = GetTerrainHeight(x, z);
}

void SceneManager::GetEntityScreenRect(SDK::ICamera* camera, SDK::IEntity* entity, float& left, float& top,
                                       float& right, float& bottom) {
    if (!camera || !entity || !camera->GetOgreCamera() || !entity->GetSceneNode()) return;
    // The rectangle starts out inverted, so for a box that is not finite the caller gets left
    // greater than right. When the camera, entity or node is missing, the outputs are not touched
    // at all.
    left = top = 1;
    right = bottom = 0;
    const Ogre::Affine3& view = camera->GetOgreCamera()->getViewMatrix();
    const Ogre::AxisAlignedBox& box = entity->GetSceneNode()->_getWorldAABB();
    if (!box.isFinite()) return;
    for (const Ogre::Vector3& corner : box.getAllCorners()) {
        const Ogre::Vector3 p = view * corner;
        if (p.z == 0) continue;
        const float sx = p.x / p.z + 0.5f, sy = p.y / p.z + 0.5f;
        left = std::min(left, sx);
        right = std::max(right, sx);
        top = std::min(top, sy);
        bottom = std::max(bottom, sy);
    }
}

// Projects a world point to viewport coordinates from 0 to 1, with y growing downwards. A clip
// position with x = 2, y = 1 and w = 4 gives (0.5 + 1) / 2 = 0.75 across and 1 - (0.25 + 1) / 2 =
// 0.375 down. When w is 0 there is nothing to divide by and the outputs stay unchanged.
void SceneManager::WorldToScreen(float x, float y, float z, SDK::ICamera* camera, float& screenX, float& screenY) {
    if (!camera || !camera->GetOgreCamera()) return;
    Ogre::Camera* c = camera->GetOgreCamera();
    const Ogre::Vector4 clip = c->getProjectionMatrix() * (c->getViewMatrix() * Ogre::Vector4(x, y, z, 1));
    if (clip.w == 0) return;
    screenX = (clip.x / clip.w + 1) / 2;
    screenY = 1 - (clip.y / clip.w + 1) / 2;
}

// ---- Registries

SDK::ILight* SceneManager::CreateLight(const std::string& name) {
    // A name already in use gives null, whereas CreateEntity returns the existing object.
    if (!m_pOgre || m_pOgre->hasLight(name)) return nullptr;
    Ogre::Light* light = m_pOgre->createLight(name);
    // A scene node that already has the light's name is reused, so the light takes over its
    // placement. RemoveLight later destroys the node in either case.
    Ogre::SceneNode* node = m_pOgre->hasSceneNode(name) ? m_pOgre->getSceneNode(name)
                                                        : m_pOgre->getRootSceneNode()->createChildSceneNode(name);
    light->setCastShadows(true);
    light->setType(Ogre::Light::LT_POINT);
    node->attachObject(light);
    auto* wrapper = new Light(light, node);
    m_mapLights[name] = wrapper;
    return wrapper;
}

SDK::ILight* SceneManager::GetLight(const std::string& name) {
    // Asking HasLight first keeps operator[] from adding an empty entry for an unknown name.
    return HasLight(name) ? m_mapLights[name] : nullptr;
}

// Both the wrapper and the OGRE light must exist, so a light destroyed directly through OGRE is no
// longer reported although its wrapper is still in the map.
bool SceneManager::HasLight(const std::string& name) {
    auto it = m_mapLights.find(name);
    return it != m_mapLights.end() && it->second && m_pOgre && m_pOgre->hasLight(name);
}

// Destroys the light, its wrapper and the node it hangs on, so nothing else should depend on that
// node. The wrapper is deleted last because it supplies the pointer to the light.
bool SceneManager::RemoveLight(const std::string& name) {
    auto it = m_mapLights.find(name);
    if (it == m_mapLights.end()) return false;
    auto* wrapper = static_cast<Light*>(it->second);
    if (wrapper && m_pOgre) {
        Ogre::Light* light = wrapper->GetOgreLight();
        Ogre::SceneNode* node = light->getParentSceneNode();
        if (node) {
            node->detachObject(light);
            m_pOgre->destroySceneNode(node);
        }
        m_pOgre->destroyLight(light);
    }
    delete wrapper;
    m_mapLights.erase(it);
    return true;
}

// The name is the identity: a second call with it returns the entity already there. The map owns a
// new entity until RemoveEntity or ClearScene deletes it.
SDK::IEntity* SceneManager::CreateEntity(const std::string& name) {
    auto it = m_mapEntities.find(name);
    if (it != m_mapEntities.end() && it->second) return it->second;
    if (!m_pOgre) return nullptr;
    auto* entity = new Entity(name, m_pOgre);
    m_mapEntities[name] = entity;
    return entity;
}

// Tries the name as a registry key first. If that fails, the OGRE entity of that name is looked up
// and its parent node's name is tried as the key, so an OGRE entity named differently from its
// owner can still lead to it.
SDK::IEntity* SceneManager::FindEntityByOgreName(const std::string& name) {
    auto it = m_mapEntities.find(name);
    if (it != m_mapEntities.end()) return it->second;
    if (!m_pOgre || !m_pOgre->hasEntity(name)) return nullptr;
    Ogre::SceneNode* node = m_pOgre->getEntity(name)->getParentSceneNode();
    if (!node) return nullptr;
    it = m_mapEntities.find(node->getName());
    return it == m_mapEntities.end() ? nullptr : it->second;
}

bool SceneManager::RemoveEntity(const std::string& name) {
    auto it = m_mapEntities.find(name);
    if (it == m_mapEntities.end()) return false;
    Entity* entity = it->second;
    // Taken out of the map and the list before the delete, so that neither a lookup by name nor
    // SetSceneObjectsVisible can reach a destroyed entity.
    m_mapEntities.erase(it);
    m_lstSceneObjects.remove(entity);
    delete entity;
    return true;
}

SDK::IEntity* SceneManager::GetEntity(const std::string& name) {
    auto it = m_mapEntities.find(name);
    return it == m_mapEntities.end() ? nullptr : it->second;
}

// Moves the entity's own node below the named one, which is created under the root if needed. The
// local placement is kept and from then on counts relative to the new parent. False means nothing
// was moved.
bool SceneManager::AttachToNode(SDK::IEntity* entity, const std::string& nodeName) {
    if (!entity || !entity->GetSceneNode() || !m_pOgre) return false;
    Ogre::SceneNode* node = m_pOgre->hasSceneNode(nodeName)
                                ? m_pOgre->getSceneNode(nodeName)
                                : m_pOgre->getRootSceneNode()->createChildSceneNode(nodeName);
    Ogre::SceneNode* own = entity->GetSceneNode();
    if (own == node) return false;
    // An OGRE node has a single parent and addChild refuses one that still has it, so the old link
    // is cut first.
    if (own->getParent()) own->getParent()->removeChild(own);
    node->addChild(own);
    return true;
}

SDK::ICamera* SceneManager::CreateCamera(const std::string& name, float nearClip, float farClip) {
    if (!m_pOgre) return nullptr;
    Ogre::Camera* ogreCamera = m_pOgre->createCamera(name);
    ogreCamera->setNearClipDistance(nearClip);
    // A far distance that is not beyond the near one becomes 0, which OGRE takes as infinite: near
    // = 1 with far = 0 gives a camera without a far limit.
    ogreCamera->setFarClipDistance(farClip > nearClip ? farClip : 0.0f);
    ogreCamera->setAspectRatio(1.3333f);
    if (m_pWindow) {
        // The number of cameras so far serves as the z-order: the first gets 0, the second 1 and
        // is drawn over it. OGRE needs this value to be unique per window.
        Ogre::Viewport* viewport = m_pWindow->addViewport(ogreCamera, int(m_lstCameras.size()));
        viewport->setClearEveryFrame(true, Ogre::FBT_COLOUR | Ogre::FBT_DEPTH);
        // A new viewport starts black and does not take over m_Background, so a background colour
        // shows only if it is set after the first camera is made.
        viewport->setBackgroundColour(Ogre::ColourValue::Black);
    }
    auto* camera = new Camera(ogreCamera, m_pOgre);
    // The map serves lookup by name; the list is what ClearScene walks to reset cameras and the
    // destructor to delete them.
    m_mapCameras[name] = camera;
    m_lstCameras.push_back(camera);
    return camera;
}

// Caps quota and emission rate, then scales them. With a factor of 0.5, a quota of 1000 under a
// maximum of 500 is set to 250, and a rate of 300 under a maximum of 100 becomes 50. The rate
// never goes below 1, so a low quality setting does not silence an emitter.
void SceneManager::ApplyParticleQuality(Ogre::ParticleSystem* system, float factor, unsigned maxQuota, float maxRate) {
    system->setParticleQuota(size_t(factor * float(std::min<size_t>(maxQuota, system->getParticleQuota()))));
    for (unsigned short i = 0; i < system->getNumEmitters(); ++i) {
        Ogre::ParticleEmitter* emitter = system->getEmitter(i);
        emitter->setEmissionRate(std::max(1.0f, factor * std::min(emitter->getEmissionRate(), maxRate)));
    }
    // An interval of 0 makes OGRE advance the particles once per frame by the elapsed time instead
    // of in fixed steps.
    system->setIterationInterval(0);
}

SDK::IParticleSystem* SceneManager::CreateParticle(const std::string& name, const std::string& templateName) {
    if (!m_pOgre) return nullptr;
    // For a name that exists, the template name is ignored: the quality settings are applied again
    // and the registered wrapper is returned, or null if the system is in OGRE but not in this
    // registry.
    if (m_pOgre->hasParticleSystem(name)) {
        ApplyParticleQuality(m_pOgre->getParticleSystem(name), m_fParticleQuality, m_nMaxParticleQuota,
                             m_fMaxEmissionRate);
        auto it = m_mapParticles.find(name);
        return it == m_mapParticles.end() ? nullptr : it->second;
    }
    Ogre::ParticleSystem* pTemplatePs = Ogre::ParticleSystemManager::getSingleton().getTemplate(templateName);
    if (!pTemplatePs) {
        pErrorReporter->ReportAssert("pTemplatePs", __FILE__, __LINE__, true);
        return nullptr;
    }
    // Done before creation because the new system copies its quota from the template. The template
    // is shared, so the lower quota also holds for later systems made from it.
    if (m_nMaxParticleQuota < pTemplatePs->getParticleQuota()) pTemplatePs->setParticleQuota(m_nMaxParticleQuota);
    Ogre::ParticleSystem* system = m_pOgre->createParticleSystem(name, templateName);
    ApplyParticleQuality(system, m_fParticleQuality, m_nMaxParticleQuota, m_fMaxEmissionRate);
    // The node takes the particle system's name. Lights name their nodes the same way, and OGRE
    // refuses duplicates, so the two should not share names.
    Ogre::SceneNode* node = m_pOgre->getRootSceneNode()->createChildSceneNode(name);
    node->attachObject(system);
    auto* wrapper = new ParticleWrapper(system, node);
    m_mapParticles[name] = wrapper;
    return wrapper;
}

SDK::IParticleSystem* SceneManager::GetParticle(const std::string& name) {
    auto it = m_mapParticles.find(name);
    return it == m_mapParticles.end() ? nullptr : it->second;
}

// An unknown name counts as success, unlike in the other remove methods. The map entry goes first,
// so a failure during destruction cannot leave a half-destroyed system findable.
bool SceneManager::RemoveParticle(const std::string& name) {
    auto it = m_mapParticles.find(name);
    if (it == m_mapParticles.end()) return true;
    SDK::IParticleSystem* wrapper = it->second;
    m_mapParticles.erase(it);
    try {
        Ogre::SceneNode* node = wrapper->GetSceneNode();
        if (m_pOgre) m_pOgre->destroyParticleSystem(wrapper->GetOgreParticleSystem());
        if (!node) pErrorReporter->ReportAssert("pSN", __FILE__, __LINE__, true);
        if (node && m_pOgre && m_pOgre->hasSceneNode(node->getName())) m_pOgre->destroySceneNode(node);
        delete wrapper;
    } catch (...) {
        DebugPrint2("Except function : %s, %d\n", __FILE__, __LINE__);
    }
    return true;
}

SDK::IRibbonTrail* SceneManager::CreateRibbonTrail(const std::string& name, int maxElements) {
    if (!m_pOgre || m_mapRibbons.count(name)) return nullptr;
    Ogre::NameValuePairList parameters;
    parameters["numberOfChains"] = "1";
    parameters["maxElements"] = Ogre::StringConverter::toString(maxElements);
    // Made through the generic factory call because it accepts the chain parameters at
    // construction.
    auto* trail = static_cast<Ogre::RibbonTrail*>(m_pOgre->createMovableObject(name, "RibbonTrail", &parameters));
    trail->setMaterialName("Engine/RibbonTrail");
    m_pOgre->getRootSceneNode()->createChildSceneNode()->attachObject(trail);
    auto* wrapper = new RibbonWrapper(m_pOgre, trail, name);
    m_mapRibbons[name] = wrapper;
    return wrapper;
}

SDK::IRibbonTrail* SceneManager::GetRibbonTrail(const std::string& name) {
    auto it = m_mapRibbons.find(name);
    return it == m_mapRibbons.end() ? nullptr : it->second;
}

bool SceneManager::RemoveRibbonTrail(const std::string& name) {
    auto it = m_mapRibbons.find(name);
    if (it == m_mapRibbons.end()) return false;
    // The wrapper's destructor also destroys the trail, its node and its marker.
    delete it->second;
    m_mapRibbons.erase(it);
    return true;
}

bool SceneManager::SetFrameCallbacks(SDK::FrameCallbackFunction started, SDK::FrameCallbackFunction ended) {
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    if (!root) return false;
    // OGRE's root holds a raw pointer to the listener, and the assignment below frees the old one,
    // so it has to be unregistered first.
    if (m_pFrameListener) root->removeFrameListener(m_pFrameListener.get());
    m_pFrameListener = std::make_unique<CallbackListener>(started, ended);
    root->addFrameListener(m_pFrameListener.get());
    return true;
}

// Reaches only entities in m_lstSceneObjects; CreateEntity does not add to that list.
void SceneManager::SetSceneObjectsVisible(bool visible) {
    for (SDK::IEntity* entity : m_lstSceneObjects)
        entity->SetVisible(visible);
}

// Empties the scene but keeps the cameras. Wrappers go first, while the OGRE objects they point to
// still exist; OGRE's clearScene then removes the remaining objects and nodes. The order of these
// steps must be kept, since the ribbon destructors call into the live scene.
void SceneManager::ClearScene() {
    if (m_pOgre) {
        // Snapshot clones hang on this scene's objects: they go first.
        SceneSnapshot::DestroyAllClones(this);
        for (auto& [name, entity] : m_mapEntities) {
            try {
                delete entity;
            } catch (...) {
            }
        }
        m_mapEntities.clear();
        m_lstSceneObjects.clear();
        for (auto& [name, light] : m_mapLights) {
            try {
                delete light;
            } catch (...) {
            }
        }
        m_mapLights.clear();
        for (auto& [name, particle] : m_mapParticles) {
            try {
                delete particle;
            } catch (...) {
            }
        }
        m_mapParticles.clear();
        for (auto& [name, ribbon] : m_mapRibbons) {
            try {
                delete ribbon;
            } catch (...) {
            }
        }
        m_mapRibbons.clear();
        // These rectangles were made with new, not by the scene manager, so clearScene would not
        // free them. They are detached first so that no node keeps a dead pointer.
        for (Ogre::Rectangle2D* rect : m_lstFullScreenRects) {
            if (rect->getParentSceneNode()) rect->getParentSceneNode()->detachObject(rect);
            delete rect;
        }
        m_lstFullScreenRects.clear();
        // Comes before clearScene so that the terrain entity is destroyed once and
        // m_pTerrainEntity does not dangle.
        DestroyTerrain();
        if (m_pRayQuery) {
            m_pOgre->destroyQuery(m_pRayQuery);
            m_pRayQuery = nullptr;
        }
        m_pOgre->clearScene();
        auto& groups = Ogre::ResourceGroupManager::getSingleton();
        // Recreating the group gives the next scene an empty "Temp", so resources placed there
        // last for one scene at most.
        if (groups.resourceGroupExists("Temp")) groups.destroyResourceGroup("Temp");
        groups.createResourceGroup("Temp");
        try {
            // Useful only after clearScene, when the old scene's objects no longer hold references
            // to their resources.
            groups.unloadUnreferencedResourcesInGroup("General");
        } catch (...) {
            DebugPrint("OGRE Exception : unloadUnreferencedResourcesInGroup\n");
        }
    }
    DebugPrint2("reset camera\n");
    try {
        // Must follow clearScene, which destroys the scene nodes. It also runs when there is no
        // OGRE scene.
        for (Camera* camera : m_lstCameras) {
            DebugPrint2("reset camera \n");
            camera->ResetNode();
        }
    } catch (...) {
        ReportExceptFunction(__FILE__, __LINE__);
    }
}

// The current size serves as the key, so keys run 0, 1, 2 and the map yields the points in the
// order they were added. This holds because the points are only ever cleared together.
void SceneManager::AddPathPoint(float x, float y, float z) {
    const int key = int(m_mapPathPoints.size());
    m_mapPathPoints[key] = Ogre::Vector3(x, y, z);
}

// Turns the collected points into a strip. The points are used up in any case: when the name is
// taken or null, nothing is built and the list is still emptied.
void SceneManager::BuildPathStrip(const char* name, const char* material) {
    if (m_pOgre && name && !m_pOgre->hasManualObject(name) && !m_mapPathPoints.empty()) {
        Ogre::ManualObject* strip = m_pOgre->createManualObject(name);
        const std::string materialName = material && *material ? material : "BaseWhiteNoLighting";
        strip->begin(materialName, Ogre::RenderOperation::OT_TRIANGLE_STRIP);
        uint32_t index = 0;
        for (const auto& [key, point] : m_mapPathPoints) {
            strip->position(point);
            strip->index(index++);
        }
        // Repeating the first index leads the strip back to its start: four points give 0, 1, 2,
        // 3, 0.
        strip->index(0);
        strip->end();
        strip->setCastShadows(false);
        // Without a material of its own the strip is coloured through the pass of
        // BaseWhiteNoLighting. That material is shared, so other objects using it change as well.
        if (!material || !*material) {
            for (size_t s = 0; s < strip->getNumSections(); ++s) {
                const Ogre::MaterialPtr& m = strip->getSection(s)->getMaterial();
                if (!m) continue;
                Ogre::Pass* pass = m->getTechnique(0)->getPass(0);
                pass->setLightingEnabled(false);
                pass->setDiffuse(1, 0, 0, 0);
            }
        }
        m_pOgre->getRootSceneNode()->createChildSceneNode()->attachObject(strip);
    }
    m_mapPathPoints.clear();
}

void SceneManager::CreateFullScreenRect(const char* material) {
    if (!m_pOgre || !material) return;
    // Ogre's rectangle dereferences the material it is given: an unknown name makes no rectangle.
    if (!Ogre::MaterialManager::getSingleton().getByName(material)) {
        DebugPrint("full-screen rectangle: unknown material %s\n", material);
        return;
    }
    auto* rect = new Ogre::Rectangle2D(true);
    // Corners in screen space from -1 to 1, given as left, top, right, bottom, so the rectangle
    // fills the viewport.
    rect->setCorners(-1, 1, 1, -1);
    rect->setMaterial(Ogre::MaterialManager::getSingleton().getByName(material));
    if (const Ogre::MaterialPtr& m = rect->getMaterial()) {
        Ogre::Pass* pass = m->getTechnique(0)->getPass(0);
        // With depth testing and writing off and the background queue below, the rectangle is
        // drawn early and anything drawn later covers it. The settings change the material itself,
        // so its other users are affected.
        pass->setDepthCheckEnabled(false);
        pass->setDepthWriteEnabled(false);
        pass->setLightingEnabled(false);
    }
    rect->setRenderQueueGroup(Ogre::RENDER_QUEUE_BACKGROUND);
    rect->setQueryFlags(0);
    // A huge box keeps the rectangle from being culled wherever the camera looks. Query flags of 0
    // keep that same box out of picking.
    rect->setBoundingBox(Ogre::AxisAlignedBox(-100000, -100000, -100000, 100000, 100000, 100000));
    m_pOgre->getRootSceneNode()->createChildSceneNode()->attachObject(rect);
    m_lstFullScreenRects.push_back(rect);
}

// Adds to the current offset, so repeated calls accumulate. Only the first texture unit of the
// first pass moves, and since materials are shared, every surface using this one scrolls together.
void SceneManager::ScrollTexture(const char* material, float du, float dv) {
    if (!material) return;
    Ogre::MaterialPtr m = Ogre::MaterialManager::getSingleton().getByName(material);
    if (!m || !m->getNumTechniques() || !m->getTechnique(0)->getNumPasses()) return;
    Ogre::Pass* pass = m->getTechnique(0)->getPass(0);
    if (!pass->getNumTextureUnitStates()) return;
    Ogre::TextureUnitState* unit = pass->getTextureUnitState(0);
    unit->setTextureScroll(unit->getTextureUScroll() + du, unit->getTextureVScroll() + dv);
}

// Snapshots and compositors are the snapshot layer's; the scene keeps their slots.
void SceneManager::TakeSnap(SDK::SnapArgument* argument) {
    SceneSnapshot::TakeSnap(this, argument);
}

void SceneManager::ReleaseSnap(SDK::SnapArgument* argument) {
    SceneSnapshot::ReleaseSnap(this, argument);
}

void SceneManager::SetupCompositors(SDK::ICamera* camera) {
    SceneSnapshot::SetupCompositors(camera);
}

void SceneManager::SetCompositorEnabled(SDK::ICamera* camera, const char* compositor, bool on) {
    if (!camera || !compositor || !camera->GetOgreCamera()) return;
    Ogre::Viewport* viewport = camera->GetOgreCamera()->getViewport();
    auto& compositors = Ogre::CompositorManager::getSingleton();
    // OGRE creates a compositor chain for a viewport as soon as one is requested, so the test
    // avoids making one just to switch an effect.
    if (viewport && compositors.hasCompositorChain(viewport))
        compositors.setCompositorEnabled(viewport, compositor, on);
}

// Advances the registered animation states and the snapshot clones by the same number of seconds.
void SceneManager::Update(float seconds) {
    for (Ogre::AnimationState* state : m_lstAnimationStates)
        state->addTime(seconds);
    SceneSnapshot::UpdateClones(seconds);
}

void SceneManager::ClearAnimations() {
    SceneSnapshot::DestroyAllClones(this);
    // The list holds plain pointers to states OGRE owns. It is emptied before they are destroyed
    // below, so that Update cannot touch freed ones.
    m_lstAnimationStates.clear();
    if (!m_pOgre) return;
    m_pOgre->destroyAllAnimationStates();
    m_pOgre->destroyAllAnimations();
}
