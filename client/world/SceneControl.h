// Scene control: loading and changing scenes, the camera object, selection.
#pragma once

#include <cstdint>
#include <string>

namespace SDK {
class ICamera;
}

class CSceneControl {
public:
    CSceneControl();
    virtual ~CSceneControl();
    static CSceneControl* GetInstancePtr();

    // Set while a scene change asked for by the server has not finished; no input reaches the game then.
    bool IsSceneSwitching() const { return m_bSceneSwitching; }
    void SetSceneSwitching(bool switching) { m_bSceneSwitching = switching; }
    // 2 is the orbit camera.
    int GetCameraMode() const { return m_nCameraMode; }

    // The camera object follows the window's client size.
    void ResizeCamera(int width, int height);
    // Selection by the mouse: the picked engine entity and the screen position.
    void SelectObject(unsigned message, void* entity, int x, int y);
    void ClearSelectedTarget();

    // Loading and changing scenes, the camera object and the loading screen (the controller's calls).
    void LoadSelectScene(int index);
    // Clears the current scene.
    void ChangeScene();
    void EndLoading();
    // The scene camera "main_camera" (near 1, far 1000) with the window's aspect; without a scene to draw into only
    // the flag is set.
    void CreateCamera();
    bool HasCamera() const { return m_bHasCamera; }
    SDK::ICamera* GetCamera() const { return m_pCamera; }
    // Once per frame with the smoothed frame time.
    void UpdateCamera(float seconds);

    // The map of an id: its map_link row names the scene; the scene file, the hills, the help objects that give the
    // map's bounds, the collision layers and the main light. False without the row or when the scene file fails.
    bool LoadScene(int32_t mapId);
    void SetMapIndex(int32_t mapId) { m_nMapIndex = mapId; }
    int32_t GetMapIndex() const { return m_nMapIndex; }
    int32_t GetSceneMode() const { return m_nSceneMode; }
    const std::string& GetSceneName() const { return m_strSceneName; }
    // Grid cells per world unit from the announced grid size and the map's size.
    void UpdateLoadPercent();
    void SetGridSize(float width, float height) {
        m_fGridWidth = width;
        m_fGridHeight = height;
    }
    void GridToWorld(uint16_t column, uint16_t row, float& x, float& y) const;
    void WorldToGrid(float x, float y, uint16_t& column, uint16_t& row) const;
    // The side view: the camera m_fCamDistance in front of the point (taken from the map's camera data on first
    // use), one unit above it, looking straight at it.
    void ResetCamera(float x, float y, float z);
    // camera_near, camera_far and camera_default of the map (BigMap of Map.dc); false without a row.
    static bool LoadBigMapCamera(int32_t mapId, float& cameraNear, float& cameraFar, float& cameraDefault);
    void SetupMainLight();
    // The scene entry's part of the scene control: the current map loaded, the grid scale from the announced grid,
    // the camera placed before the walk-grid cell the player stands in. False when the map did not load.
    bool EnterMapScene(uint16_t gridX, uint16_t gridY);

    float m_fCamLeft = -100.0f, m_fCamRight = 100.0f;
    float m_fCamTop = 100.0f, m_fCamBottom = 2.0f;
    float m_fOriginX = 0.0f, m_fOriginY = 0.0f;
    float m_fMapWidth = 0.0f, m_fMapHeight = 0.0f;
    float m_fGridWidth = 0.0f, m_fGridHeight = 0.0f;
    float m_fGridScale = 1.0f, m_fGridScaleX = 1.0f, m_fGridScaleY = 1.0f;
    float m_fCamDistance = 0.0f;

protected:
    bool m_bHasCamera = false;
    bool m_bSceneSwitching = false;
    int m_nCameraMode = 0;
    int32_t m_nMapIndex = 0;
    int32_t m_nSceneMode = 0;
    std::string m_strSceneName;
    SDK::ICamera* m_pCamera = nullptr;
};

extern CSceneControl* pSceneCtrl;
