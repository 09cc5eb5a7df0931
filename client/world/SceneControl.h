// Scene control: loading and changing scenes, the camera object, selection.
#pragma once

class CSceneControl {
public:
    CSceneControl();
    virtual ~CSceneControl();
    static CSceneControl* GetInstancePtr();

    // Set while a scene change asked for by the server has not finished; no input reaches the game then.
    bool IsSceneSwitching() const { return m_bSceneSwitching; }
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
    void CreateCamera() { m_bHasCamera = true; }
    bool HasCamera() const { return m_bHasCamera; }
    // Once per frame with the smoothed frame time.
    void UpdateCamera(float seconds);

protected:
    bool m_bHasCamera = false;
    bool m_bSceneSwitching = false;
    int m_nCameraMode = 0;
};

extern CSceneControl* pSceneCtrl;
