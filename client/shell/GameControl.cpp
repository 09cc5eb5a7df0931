#include "shell/GameControl.h"

CGameControl* pGameCtrl = nullptr;

CGameControl::CGameControl() { pGameCtrl = this; }

CGameControl::~CGameControl() {
    if (pGameCtrl == this) pGameCtrl = nullptr;
}

CGameControl* CGameControl::GetInstancePtr() { return pGameCtrl; }

bool CGameControl::Init() { return true; }

void CGameControl::Shutdown() {}

void CGameControl::Tick() {
    // Until the engine frame paces the loop, a tick yields the processor briefly.
    Sleep(5);
}

void CGameControl::SetImeOpen(bool) {}
void CGameControl::CreateSideChatWindow(int) {}
void CGameControl::SetCursor(int) {}
void CGameControl::HideCursorForOrbit(bool hide) { ShowCursor(hide ? FALSE : TRUE); }
