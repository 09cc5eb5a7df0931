// Scene control: loading and changing maps and the selection rooms, the scene camera, the walk grid and its cells,
// the scene's contents (players, pets, mounts, NPCs, gathering points), selection and the loading screen.
#pragma once

#include "world/WalkGrid.h"

#include <OgreVector.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SDK {
class ICamera;
class IEntity;
class IParticleSystem;
} // namespace SDK
class CBaseObject;
struct sql_load_char_list_t;
struct SceneConfig;

// A gathering point as the server sends it: {number, item id (-1 used up), grid column, grid row}.
struct item_caiji_client {
    int32_t nNumber = 0;
    int32_t nItemId = 0;
    float fColumn = 0;
    float fRow = 0;
};
static_assert(sizeof(item_caiji_client) == 16);

class CSceneControl {
public:
    CSceneControl();
    virtual ~CSceneControl();
    static CSceneControl* GetInstancePtr();

    // Set while a scene change asked for by the server has not finished; no input reaches the game then.
    bool IsSceneSwitching() const { return m_bSceneSwitching; }
    void SetSceneSwitching(bool switching) { m_bSceneSwitching = switching; }
    // 2 in the click-to-move scenes (scene mode 2), whose camera orbits the player.
    int GetCameraMode() const { return m_nSceneMode == 2 ? 2 : 0; }
    void SetLinkPointName(const char* name);
    const char* GetLinkPointName() const { return m_szLinkPointName; }

    // ---- Maps
    // Loads the map of an id: scene file, help objects (bounds), hills, sky box, walk grid, collision layers,
    // teleport points, main light, the small and big map and the scene configuration. False without its map_link
    // row, when the scene file fails or when the walk grid does not fit the map.
    bool LoadScene(int32_t mapId);
    // The map_link row of a map gives the scene name and the scene mode; the map becomes the current one.
    bool ApplyMapLink(int32_t mapId, std::string& sceneName);
    // Unloads the current scene: objects, sounds, lists, collision, the scene itself and Ogre's meshes.
    void ChangeScene();
    // A character-selection room "Sqma_<n>"; false when it is already loaded.
    bool LoadSelectScene(int32_t room);
    // "SceneParticles.cfg": the particles, music, 3D sounds and fog of a map; a file that does not parse is
    // reported and the map keeps none of them.
    void LoadSceneConfig(int32_t mapId);
    void ApplySceneConfig(int32_t mapId, const SceneConfig& config);

    void SetMapIndex(int32_t mapId) { m_nMapIndex = mapId; }
    int32_t GetMapIndex() const { return m_nMapIndex; }
    int32_t GetSceneMode() const { return m_nSceneMode; }
    const std::string& GetSceneName() const { return m_strSceneName; }
    // The NPC ids of the current scene.
    const std::vector<int32_t>& GetNpcIdList() const;
    int32_t LoadSceneNpcIds();
    void AddSceneParticle(SDK::IParticleSystem* particle) { m_vecSceneParticle.push_back(particle); }
    const std::vector<SDK::IParticleSystem*>& GetSceneParticles() const { return m_vecSceneParticle; }

    // ---- Walk grid and cells
    // Grid cells per world unit from the announced grid size and the map's size.
    void UpdateLoadPercent();
    void SetGridSize(float width, float height) {
        m_fGridWidth = width;
        m_fGridHeight = height;
    }
    void GridToWorld(uint16_t column, uint16_t row, float& x, float& y) const;
    void WorldToGrid(float x, float y, uint16_t& column, uint16_t& row) const;
    // The walk-grid file of the map (read through the resources, so that maps inside packs work). A file that is
    // missing or does not fit the map fails the load and leaves the previous grid in place.
    bool LoadWalkGrid(const char* name);
    bool AllocWalkGrid();
    bool ReadWalkGridFile(const char* path);
    int32_t GetWalkGridWidth() const { return m_nWalkGridWidth; }
    int32_t GetWalkGridHeight() const { return m_nWalkGridHeight; }
    const std::vector<uint8_t>& GetWalkGridCells() const { return m_vecWalkGrid; }
    NavGrid* GetNavGrid() const { return m_pNavGrid.get(); }
    // The height of the ground under (x, z): the collision layers, else the terrain; 0 without collision.
    float GetGroundHeight(float x, float z) const;
    // The ground at most reach below (x, y, z) (from half a unit above it), else y: a cell's point lies up to a cell
    // above the ground it stands on.
    float GetGroundBelow(float x, float y, float z, float reach) const;

    // ---- Camera
    // The scene camera "main_camera" (near 1, far 1000) with the window's aspect.
    void CreateCamera();
    bool HasCamera() const { return m_bHasCamera; }
    SDK::ICamera* GetCamera() const { return m_pCamera; }
    void ResizeCamera(int width, int height);
    // At scene entry, before the local player.
    void ResetCamera();
    // The side view before a point: m_fCamDistance in front, one unit above it.
    void ResetCamera(float x, float y, float z);
    // Moves the camera after the local player (its arguments are not read).
    void FollowCamera(float, float);
    void UpdateCamera(float seconds);
    // camera_near, camera_far and camera_default of the map (BigMap of Map.dc); false without a row.
    static bool LoadBigMapCamera(int32_t mapId, float& cameraNear, float& cameraFar, float& cameraDefault);
    void SetupMainLight();
    static void PreloadSkeleton(const char* file);
    static void PreloadMesh(const char* file);

    // ---- Scene contents
    // A player model under the key of server id id ("role.<id>"); a taken key leaves out empty.
    void CreateObject(int32_t id, bool male, std::weak_ptr<CBaseObject>& out, bool isMe);
    // A role screen's preview model (number 1 female, 2 male) under a key no server object can name.
    void CreatePreviewObject(int32_t number, bool male, std::weak_ptr<CBaseObject>& out, bool isMe);
    void LoadPlayer(const sql_load_char_list_t* record, std::weak_ptr<CBaseObject>& out);
    CBaseObject* LoadPlayerRole(const sql_load_char_list_t* record);
    void LoadPet(int32_t petId, int32_t baseId, const std::weak_ptr<CBaseObject>& owner,
                 std::weak_ptr<CBaseObject>& out);
    void LoadRide(int32_t ownerId, int32_t mountId, std::weak_ptr<CBaseObject>& out);
    void PutNPCOnMap();
    void LoadSceneNpcList();
    CBaseObject* FindSceneObject(int32_t id) const;
    void LoadSceneObjectAt(const item_caiji_client* record);
    void HideMushroom(int32_t number);
    const std::vector<std::weak_ptr<CBaseObject>>& GetSceneNpcs() const { return m_vecSceneNpc; }

    // ---- Selection
    void SelectObject(unsigned message, void* entity, int x, int y);
    void SelectNextTarget();
    void ClearSelectedTarget();

    // ---- The loading screen
    void BeginLoading(int32_t mapId);
    void ShowLoadingScreen(int32_t mapId);
    void EndLoading();

    // The scene entry's part of the scene control: the current map loaded, the grid scale from the announced grid,
    // the camera placed before the walk-grid cell. False when the map did not load.
    bool EnterMapScene(uint16_t gridX, uint16_t gridY);

    float m_fCamLeft = -100.0f, m_fCamRight = 100.0f;
    float m_fCamTop = 100.0f, m_fCamBottom = 2.0f;
    float m_fOriginX = 0.0f, m_fOriginY = 0.0f;
    float m_fMapWidth = 0.0f, m_fMapHeight = 0.0f;
    float m_fGridWidth = 0.0f, m_fGridHeight = 0.0f;
    float m_fGridScale = 1.0f, m_fGridScaleX = 1.0f, m_fGridScaleY = 1.0f;
    float m_fCamDistance = 0.0f;
    Ogre::Vector3 m_vCamOffset{10.0f, 10.0f, 0.0f};
    Ogre::Vector3 m_vSelectStandPos = Ogre::Vector3::ZERO;

protected:
    void CreatePlayerObject(const char* key, int32_t id, bool male, std::weak_ptr<CBaseObject>& out, bool isMe);

    bool m_bHasCamera = false;
    bool m_bSceneSwitching = false;
    char m_szLinkPointName[32] = {};
    int32_t m_nMapIndex = 0;
    int32_t m_nSceneMode = 0;
    std::string m_strSceneName;
    SDK::ICamera* m_pCamera = nullptr;
    std::vector<std::weak_ptr<CBaseObject>> m_vecSceneNpc;
    std::vector<SDK::IParticleSystem*> m_vecSceneParticle;
    int32_t m_nWalkGridWidth = 0;
    int32_t m_nWalkGridHeight = 0;
    std::vector<uint8_t> m_vecWalkGrid;
    std::unique_ptr<NavGrid> m_pNavGrid = std::make_unique<NavGrid>();
    std::string m_strLoadingPicture;
    std::weak_ptr<CBaseObject> m_wpLastTabTarget;
};

extern CSceneControl* pSceneCtrl;

// True when none of the dialogs that hold the player in the scene is visible; otherwise the notice says so (text
// 1000105, white) and it is false.
bool NoBlockingDialogOpen();
