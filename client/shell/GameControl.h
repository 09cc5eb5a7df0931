// The controller: owns the client's services, its pending action and its per-frame work.
#pragma once

#include "shell/LocalCharData.h"

#include "platform/win32/Windows.h"

#include <cstdint>

class CGameControl : public CLocalCharData {
public:
    CGameControl();
    virtual ~CGameControl();

    static CGameControl* GetInstancePtr();

    bool Init();
    void Shutdown();
    void Tick();

    void SetWindow(HWND window) { m_hWnd = window; }
    HWND GetWindow() const { return m_hWnd; }
    void SetRunning(bool running) { m_bRunning = running; }
    bool IsRunning() const { return m_bRunning; }
    bool IsInWorld() const { return m_bInWorld; }
    void SetInWorld(bool inWorld) { m_bInWorld = inWorld; }

    void SetStartScene(int scene) { m_nStartScene = scene; }
    void SetServer(uint32_t address, int port) {
        m_nServerIp = address;
        m_nServerPort = port;
    }

    void SetImeOpen(bool open);
    void CreateSideChatWindow(int height);
    void SetCursor(int type);
    bool IsStickToMouse() const { return m_bStickToMouse; }
    void SetStickToMouse(bool stick) { m_bStickToMouse = stick; }
    POINT& SavedCursorPos() { return m_ptSavedCursor; }
    void HideCursorForOrbit(bool hide);
    float GetSmoothedFrameTime() const { return m_fSmoothedFrameTime; }

private:
    HWND m_hWnd = nullptr;
    bool m_bRunning = true;
    bool m_bInWorld = false;
    bool m_bStickToMouse = false;
    POINT m_ptSavedCursor;
    int m_nStartScene = 101;
    uint32_t m_nServerIp = 0;
    int m_nServerPort = 10002;
    float m_fSmoothedFrameTime = 0.025f;
};

extern CGameControl* pGameCtrl;
