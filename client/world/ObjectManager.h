// The object manager: owns every scene object under its text key.
#pragma once

#include <memory>

class CBaseObject;

class CObjectManager {
public:
    CObjectManager();
    virtual ~CObjectManager();
    static CObjectManager* GetInstancePtr();

    // The local player, or empty.
    std::shared_ptr<CBaseObject> GetMe() const { return m_pMe.lock(); }

    // Stops the local player's walk (states 1 to 4) when the window loses the keyboard.
    void StopLocalPlayerWalk();
    // Click-to-move: the ground point the local player walks to.
    void SetLocalPlayerTarget(const float point[3]);

    // Once per frame with the smoothed frame time (objects) and the raw one (item cooldowns).
    void Update(float seconds, float rawSeconds);
    // Every object leaves the world but pets, mounts and companion effect objects.
    void RemoveAllObject();

protected:
    std::weak_ptr<CBaseObject> m_pMe;
};

extern CObjectManager* pObjectMgr;
