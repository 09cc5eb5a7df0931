#include "world/SceneControl.h"

CSceneControl* pSceneCtrl = nullptr;

CSceneControl::CSceneControl() { pSceneCtrl = this; }

CSceneControl::~CSceneControl() {
    if (pSceneCtrl == this) pSceneCtrl = nullptr;
}

CSceneControl* CSceneControl::GetInstancePtr() { return pSceneCtrl; }

void CSceneControl::ResizeCamera(int, int) {}
void CSceneControl::SelectObject(unsigned, void*, int, int) {}
void CSceneControl::ClearSelectedTarget() {}
void CSceneControl::LoadSelectScene(int) {}
void CSceneControl::ChangeScene() {}
void CSceneControl::EndLoading() {}
void CSceneControl::UpdateCamera(float) {}
