// The scene manager: the game's one door to the 3D scene. It wraps the primary Ogre scene manager and hands out the
// game's wrappers by name (entities, cameras, lights, particle systems, ribbon trails), answers picking and projection
// queries, keeps fog, sky, ambient light and background, loads scene files and clears everything when a scene is
// left.
#pragma once

#include "engine/Entity.h"

#include <OgreColourValue.h>
#include <OgreImage.h>
#include <OgreVector.h>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ogre {
// Pointers and references are enough for these names in this header, so the full Ogre headers are
// left to the sources that use them. Colour, image and vector are stored here by value, which is
// why those three headers are included above.
class SceneManager;
class RenderWindow;
class Light;
class ParticleSystem;
class RibbonTrail;
class BillboardSet;
class RaySceneQuery;
class ManualObject;
class Rectangle2D;
class MovablePlane;
class AnimationState;
class FrameListener;
} // namespace Ogre

// The game's own camera in the global namespace, not Ogre::Camera. Inside SceneManager an
// unqualified Camera means this one.
class Camera;

namespace SDK {

class ICamera;

// Values leave through reference parameters, and the colour calls carry no alpha. The virtual
// destructor lets a light be deleted through this interface, the type in which the manager keeps
// it.
class ILight {
public:
    virtual void SetPosition(float x, float y, float z) = 0;
    virtual void GetPosition(float& x, float& y, float& z) = 0;
    virtual void SetColour(float r, float g, float b) = 0;
    virtual void GetColour(float& r, float& g, float& b) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetCastShadows(bool cast) = 0;
    virtual void Yaw(float degrees) = 0;
    virtual ~ILight() = default;
};

// The particle-system wrapper as far as the scene manager needs it; effects build on GetOgreParticleSystem.
class IParticleSystem : public IAttachable {
public:
    virtual Ogre::ParticleSystem* GetOgreParticleSystem() = 0;
    virtual Ogre::SceneNode* GetSceneNode() = 0;
};

// Unlike IParticleSystem this does not derive from IAttachable, so a trail itself cannot be passed
// where an attachable is wanted.
class IRibbonTrail {
public:
    virtual Ogre::RibbonTrail* GetOgreRibbonTrail() = 0;
    // The small billboard set that marks the trail's head; it is what hangs on a bone.
    virtual Ogre::BillboardSet* GetBillboardSet() = 0;
    virtual ~IRibbonTrail() = default;
};

// Told about a scene file's loading, in this order: total, then begin/end per entity, then finish.
class SceneLoadListener {
public:
    virtual void SetTotal(int entities) = 0;
    virtual void BeginEntity(int index, const std::string& meshFile) = 0;
    virtual void EndEntity(int done, const std::string& meshFile) = 0;
    virtual void Finish() = 0;
    virtual ~SceneLoadListener() = default;
};

using FrameCallbackFunction = unsigned char (*)(float seconds);
// Passed only by pointer, so the declaration suffices. SceneSnapshot::TakeSnap writes its running
// state into the argument and the clone record points back at it, so the caller must keep it alive
// until ReleaseSnap has run.
struct SnapArgument;

// Everything here is pure virtual except the destructor and GetInstance. A method added here must
// also be overridden in SceneManager, which otherwise turns abstract and can no longer be created.
// Inserting or moving one changes the virtual table, so all code that uses the interface has to be
// rebuilt together.
class ISceneManager {
public:
    // May be null while no Ogre scene is bound, so test it before use.
    virtual Ogre::SceneManager* GetOgreSceneManager() = 0;
    virtual void SetSkyDome(bool enable, const char* material, int distance) = 0;
    virtual void SetSkyBox(bool enable, const char* material, int distance) = 0;
    virtual void ShowTemporaryGround(const char* mesh) = 0;
    virtual int GetSkyBoxDistance() = 0;
    virtual void ShowBoundingBoxes(bool on) = 0;
    virtual void SetBackgroundColour(float r, float g, float b) = 0;
    virtual void GetBackgroundColour(float& r, float& g, float& b) = 0;
    virtual void SetAmbientLight(float r, float g, float b) = 0;
    virtual void GetAmbientLight(float& r, float& g, float& b) = 0;
    virtual void SetTileSize(int size) = 0;
    virtual void SetWorldGeometry(const char* file) = 0;
    virtual void SetFog(float start, float end, float r, float g, float b) = 0;
    virtual void SetFogStart(float start) = 0;
    virtual void SetFogEnd(float end) = 0;
    virtual float GetFogStart() = 0;
    virtual float GetFogEnd() = 0;
    virtual void DisableFog() = 0;
    virtual void CreateDecal(const char* material) = 0;
    virtual void PlaceDecal(float x, float z, float size) = 0;
    virtual float GetTerrainHeight(float x, float z) = 0;
    // Returns nothing, so unlike PickTerrain it gives the caller no flag that tells whether ground
    // was found.
    virtual void GetTerrainHeightAtRayOrigin(ICamera* camera, float screenX, float screenY, float& x, float& y,
                                             float& z) = 0;
    virtual bool PickTerrain(ICamera* camera, float screenX, float screenY, float& x, float& y, float& z) = 0;
    virtual void GetEntityScreenRect(ICamera* camera, IEntity* entity, float& left, float& top, float& right,
                                     float& bottom) = 0;
    virtual void WorldToScreen(float x, float y, float z, ICamera* camera, float& screenX, float& screenY) = 0;
    virtual ILight* CreateLight(const std::string& name) = 0;
    virtual ILight* GetLight(const std::string& name) = 0;
    virtual bool HasLight(const std::string& name) = 0;
    virtual bool RemoveLight(const std::string& name) = 0;
    // The name is the handle for the entity's whole life. SceneSnapshot, for one, adds a counter
    // to the name to keep it unique, checks the result for null and gives the entity back through
    // RemoveEntity with that name instead of deleting it.
    virtual IEntity* CreateEntity(const std::string& name) = 0;
    virtual IEntity* FindEntityByOgreName(const std::string& name) = 0;
    virtual bool RemoveEntity(const std::string& name) = 0;
    virtual IEntity* GetEntity(const std::string& name) = 0;
    virtual bool AttachToNode(IEntity* entity, const std::string& node) = 0;
    virtual IEntity* PickEntity(ICamera* camera, float screenX, float screenY, uint32_t queryMask) = 0;
    virtual ICamera* CreateCamera(const std::string& name, float nearClip, float farClip) = 0;
    virtual IParticleSystem* CreateParticle(const std::string& name, const std::string& templateName) = 0;
    virtual void SetParticleQuality(float factor) = 0;
    virtual IParticleSystem* GetParticle(const std::string& name) = 0;
    virtual bool RemoveParticle(const std::string& name) = 0;
    virtual bool HasParticle(const std::string& name) = 0;
    virtual IRibbonTrail* CreateRibbonTrail(const std::string& name, int maxElements) = 0;
    virtual bool HasRibbonTrail(const std::string& name) = 0;
    virtual IRibbonTrail* GetRibbonTrail(const std::string& name) = 0;
    virtual bool RemoveRibbonTrail(const std::string& name) = 0;
    virtual void LoadBrushImage(const char* image, const char* group) = 0;
    virtual void ResizeBrushImage(int width, int height) = 0;
    virtual void SetBrushStrength(float strength) = 0;
    virtual std::pair<int, int> GetBrushSize() = 0;
    virtual float GetBrushStrength() = 0;
    virtual int GetTerrainPassCount() = 0;
    // Mind the order: z is the fourth argument, after the one named ignored, so a call that passes
    // z in third place still compiles.
    virtual void PaintTerrainAlpha(int pass, float x, float ignored, float z) = 0;
    // Plain function pointers, so a lambda that captures anything or a member function cannot be
    // passed.
    virtual bool SetFrameCallbacks(FrameCallbackFunction started, FrameCallbackFunction ended) = 0;
    virtual void SetLoadListener(SceneLoadListener* listener) = 0;
    virtual SceneLoadListener* GetLoadListener() = 0;
    virtual int CountSceneEntities(const char* sceneFile) = 0;
    virtual bool LoadScene(const char* sceneFile, bool visible) = 0;
    virtual const std::list<IEntity*>& GetSceneObjects() = 0;
    virtual void SetSceneObjectsVisible(bool visible) = 0;
    virtual void ClearScene() = 0;
    virtual void AddPathPoint(float x, float y, float z) = 0;
    virtual void BuildPathStrip(const char* name, const char* material) = 0;
    virtual void CreateFullScreenRect(const char* material) = 0;
    virtual void ScrollTexture(const char* material, float du, float dv) = 0;
    virtual void TakeSnap(SnapArgument* argument) = 0;
    virtual void ReleaseSnap(SnapArgument* argument) = 0;
    virtual void Update(float seconds) = 0;
    virtual void ClearAnimations() = 0;
    virtual void SetupCompositors(ICamera* camera) = 0;
    virtual void SetCompositorEnabled(ICamera* camera, const char* compositor, bool on) = 0;
    virtual ~ISceneManager() = default;

    // Created on first use.
    static ISceneManager* GetInstance();
};

} // namespace SDK

class SceneManager : public SDK::ISceneManager {
public:
    // Binds to the primary Ogre scene manager and render window of the engine interface; tests may bind their own.
    SceneManager();
    SceneManager(Ogre::SceneManager* sceneManager, Ogre::RenderWindow* window);
    // Must be defined where Ogre::FrameListener is a complete type, because destroying
    // m_pFrameListener deletes one. Defaulting it in this header would break sources that see only
    // the forward declaration.
    ~SceneManager() override;
    // Gives the concrete type, for callers that need members the interface lacks, such as
    // GetRenderWindow, SetLinearFog or AddAnimationState.
    static SceneManager* GetInstancePtr();
    // Takes the Ogre scene and window when it has none yet.
    void Bind(Ogre::SceneManager* sceneManager, Ogre::RenderWindow* window);

    // Hands out the stored pointer unchecked, and it starts as null. SceneSnapshot relies on this:
    // without a bound scene and without a scene manager in its argument, CloneEntity returns null
    // instead of building a body.
    Ogre::SceneManager* GetOgreSceneManager() override { return m_pOgre; }
    Ogre::RenderWindow* GetRenderWindow() const { return m_pWindow; }
    void SetSkyDome(bool enable, const char* material, int distance) override;
    void SetSkyBox(bool enable, const char* material, int distance) override;
    void ShowTemporaryGround(const char* mesh) override;
    int GetSkyBoxDistance() override;
    void ShowBoundingBoxes(bool on) override;
    void SetBackgroundColour(float r, float g, float b) override;
    void GetBackgroundColour(float& r, float& g, float& b) override;
    void SetAmbientLight(float r, float g, float b) override;
    void GetAmbientLight(float& r, float& g, float& b) override;
    // Only stores the number. Nothing is rebuilt here, so a change shows no effect until some
    // later step reads m_nTileSize.
    void SetTileSize(int size) override { m_nTileSize = size; }
    void SetWorldGeometry(const char* file) override;
    void SetFog(float start, float end, float r, float g, float b) override;
    void SetFogStart(float start) override;
    void SetFogEnd(float end) override;
    float GetFogStart() override;
    float GetFogEnd() override;
    void DisableFog() override;
    void CreateDecal(const char* material) override;
    void PlaceDecal(float x, float z, float size) override;
    float GetTerrainHeight(float x, float z) override;
    void GetTerrainHeightAtRayOrigin(SDK::ICamera* camera, float screenX, float screenY, float& x, float& y,
                                     float& z) override;
    bool PickTerrain(SDK::ICamera* camera, float screenX, float screenY, float& x, float& y, float& z) override;
    void GetEntityScreenRect(SDK::ICamera* camera, SDK::IEntity* entity, float& left, float& top, float& right,
                             float& bottom) override;
    void WorldToScreen(float x, float y, float z, SDK::ICamera* camera, float& screenX, float& screenY) override;
    SDK::ILight* CreateLight(const std::string& name) override;
    SDK::ILight* GetLight(const std::string& name) override;
    bool HasLight(const std::string& name) override;
    bool RemoveLight(const std::string& name) override;
    SDK::IEntity* CreateEntity(const std::string& name) override;
    SDK::IEntity* FindEntityByOgreName(const std::string& name) override;
    bool RemoveEntity(const std::string& name) override;
    SDK::IEntity* GetEntity(const std::string& name) override;
    bool AttachToNode(SDK::IEntity* entity, const std::string& node) override;
    SDK::IEntity* PickEntity(SDK::ICamera* camera, float screenX, float screenY, uint32_t queryMask) override;
    SDK::ICamera* CreateCamera(const std::string& name, float nearClip, float farClip) override;
    SDK::IParticleSystem* CreateParticle(const std::string& name, const std::string& templateName) override;
    // Only remembers the factor and does not walk m_mapParticles, so this call alone changes no
    // system that exists already. ApplyParticleQuality is static and takes the factor as an
    // argument, so it does not see this field by itself.
    void SetParticleQuality(float factor) override { m_fParticleQuality = factor; }
    float GetParticleQuality() const { return m_fParticleQuality; }
    SDK::IParticleSystem* GetParticle(const std::string& name) override;
    bool RemoveParticle(const std::string& name) override;
    // Uses count instead of the index operator, which would insert a null entry for an unknown
    // name and make the next query answer true.
    bool HasParticle(const std::string& name) override { return m_mapParticles.count(name) != 0; }
    SDK::IRibbonTrail* CreateRibbonTrail(const std::string& name, int maxElements) override;
    bool HasRibbonTrail(const std::string& name) override { return m_mapRibbons.count(name) != 0; }
    SDK::IRibbonTrail* GetRibbonTrail(const std::string& name) override;
    bool RemoveRibbonTrail(const std::string& name) override;
    void LoadBrushImage(const char* image, const char* group) override;
    void ResizeBrushImage(int width, int height) override;
    // Takes the value as it comes, with no clamping, so the range is up to the caller.
    void SetBrushStrength(float strength) override { m_fBrushStrength = strength; }
    // Width comes first, height second. Both are 0 until a brush size has been set.
    std::pair<int, int> GetBrushSize() override { return {m_nBrushWidth, m_nBrushHeight}; }
    float GetBrushStrength() override { return m_fBrushStrength; }
    int GetTerrainPassCount() override;
    void PaintTerrainAlpha(int pass, float x, float ignored, float z) override;
    bool SetFrameCallbacks(SDK::FrameCallbackFunction started, SDK::FrameCallbackFunction ended) override;
    // Keeps the bare pointer. The listener must outlive its use here, or be replaced by null
    // before it is destroyed.
    void SetLoadListener(SDK::SceneLoadListener* listener) override { m_pLoadListener = listener; }
    SDK::SceneLoadListener* GetLoadListener() override { return m_pLoadListener; }
    int CountSceneEntities(const char* sceneFile) override;
    bool LoadScene(const char* sceneFile, bool visible) override;
    // A reference to the live list, not a copy. A caller that removes entities or clears the scene
    // while walking it can lose the element its iterator stands on, so copy the list first in such
    // a loop.
    const std::list<SDK::IEntity*>& GetSceneObjects() override { return m_lstSceneObjects; }
    void SetSceneObjectsVisible(bool visible) override;
    void ClearScene() override;
    void AddPathPoint(float x, float y, float z) override;
    void BuildPathStrip(const char* name, const char* material) override;
    void CreateFullScreenRect(const char* material) override;
    void ScrollTexture(const char* material, float du, float dv) override;
    void TakeSnap(SDK::SnapArgument* argument) override;
    void ReleaseSnap(SDK::SnapArgument* argument) override;
    void Update(float seconds) override;
    void ClearAnimations() override;
    void SetupCompositors(SDK::ICamera* camera) override;
    void SetCompositorEnabled(SDK::ICamera* camera, const char* compositor, bool on) override;

    // Not part of the interface, so it is reachable only through the concrete class. It takes the
    // density and alpha that SetFog has no parameters for.
    int SetLinearFog(float start, float end, float density, float r, float g, float b, float a);

    // For the scene file loader.
    void AddAnimationState(Ogre::AnimationState* state) { m_lstAnimationStates.push_back(state); }
    // Writable access to the same list that GetSceneObjects shows as const. Whoever adds or erases
    // here changes what those readers see at once.
    std::list<SDK::IEntity*>& SceneObjectList() { return m_lstSceneObjects; }
    const std::list<Ogre::AnimationState*>& GetAnimationStates() const { return m_lstAnimationStates; }
    // The quota and emission limits a particle system gets under the given quality factor (also for tests).
    static void ApplyParticleQuality(Ogre::ParticleSystem* system, float factor, unsigned maxQuota, float maxRate);
    // The terrain of the map's world geometry ("tile[0]"), null when the map has none.
    Ogre::Entity* GetTerrainEntity() const { return m_pTerrainEntity; }

private:
    Ogre::Ray CameraRay(SDK::ICamera* camera, float x, float y) const;
    Ogre::RaySceneQuery* RayQuery();
    // The distance is optional: with the default null pointer a caller asks only for yes or no, so
    // the pointer must be tested before anything is written through it.
    bool RayHitsEntity(const Ogre::Ray& ray, Ogre::Entity* entity, float* distance = nullptr) const;
    void DestroyTerrain();

    Ogre::SceneManager* m_pOgre = nullptr;
    Ogre::RenderWindow* m_pWindow = nullptr;
    // An Ogre animation state belongs to the state set of its entity. These pointers are borrowed,
    // and must leave the list before that entity is destroyed, or the next walk over the list
    // touches freed memory.
    std::list<Ogre::AnimationState*> m_lstAnimationStates;
    // Cameras are held both here and in the map by name. Code that deletes one has to take its
    // pointer out of both containers, so that neither is left dangling.
    std::list<Camera*> m_lstCameras;
    std::map<std::string, Camera*> m_mapCameras;
    std::list<Ogre::Rectangle2D*> m_lstFullScreenRects;
    // Holds the concrete Entity, while callers receive SDK::IEntity. Snapshot bodies are built
    // with new and do not pass through CreateEntity; SceneSnapshot deletes them itself.
    std::map<std::string, Entity*> m_mapEntities;
    // This map and the particle and ribbon maps below hold raw pointers. Erasing an entry or
    // clearing a map drops the pointer without running the wrapper's destructor, so deletion is a
    // separate step that has to come first.
    std::map<std::string, SDK::ILight*> m_mapLights;
    std::map<std::string, SDK::IParticleSystem*> m_mapParticles;
    std::map<std::string, SDK::IRibbonTrail*> m_mapRibbons;
    // Keyed by number because a map is walked in rising key order: points stored under 0, 1 and 2
    // come out in that order whatever the order of insertion.
    std::map<int, Ogre::Vector3> m_mapPathPoints;
    std::list<SDK::IEntity*> m_lstSceneObjects;
    Ogre::ColourValue m_Background = Ogre::ColourValue::Black;
    Ogre::Image m_BrushImage;
    int m_nBrushWidth = 0;
    int m_nBrushHeight = 0;
    float m_fBrushStrength = 0.0f;
    SDK::SceneLoadListener* m_pLoadListener = nullptr;
    unsigned m_nCloneCounter = 0;
    unsigned m_nMaxParticleQuota = 200;
    float m_fMaxEmissionRate = 100.0f;
    float m_fParticleQuality = 1.0f;
    // Kept as a float although SetSkyBox takes an int and GetSkyBoxDistance returns one, so a
    // fraction cannot get through the interface.
    float m_fSkyBoxDistance = 0.0f;
    int m_nTileSize = 0;
    Ogre::MovablePlane* m_pPlane = nullptr;
    // An Ogre scene query belongs to the scene manager that created it and is given back with
    // destroyQuery, not with delete. It must therefore go before m_pOgre is dropped or exchanged.
    Ogre::RaySceneQuery* m_pRayQuery = nullptr;
    std::unique_ptr<Ogre::FrameListener> m_pFrameListener;
    // World geometry: the height field of "%s.cfg" made into one mesh.
    Ogre::Entity* m_pTerrainEntity = nullptr;
    // The height in column c of row r is at index r * m_nTerrainSamples + c. With 3 samples a side
    // there are 9 values, and column 1 of row 2 is element 7.
    std::vector<float> m_vecHeights; // samples × samples heights, row by row along +z
    // Samples along one side, the same for both axes. It has to change together with m_vecHeights,
    // whose size is its square, or the index runs into the wrong row or past the end.
    int m_nTerrainSamples = 0;
    Ogre::Vector3 m_vTerrainOrigin = Ogre::Vector3::ZERO;
    // The extent is kept apart for x and z while the sample count is shared, so the step between
    // neighbouring samples can differ along the two axes.
    float m_fTerrainWorldX = 0.0f;
    float m_fTerrainWorldZ = 0.0f;
};
