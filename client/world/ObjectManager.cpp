#include "world/ObjectManager.h"

CObjectManager* pObjectMgr = nullptr;

CObjectManager::CObjectManager() { pObjectMgr = this; }

CObjectManager::~CObjectManager() {
    if (pObjectMgr == this) pObjectMgr = nullptr;
}

CObjectManager* CObjectManager::GetInstancePtr() { return pObjectMgr; }

void CObjectManager::StopLocalPlayerWalk() {}
void CObjectManager::SetLocalPlayerTarget(const float*) {}
void CObjectManager::Update(float, float) {}
void CObjectManager::RemoveAllObject() {}
