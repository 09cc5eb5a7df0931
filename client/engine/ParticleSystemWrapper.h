// The effect operations of a particle system handed out by the scene manager. The scene manager's registry owns the
// system and its home node; this is a light handle over one of them, so effect code can take it wherever it meets
// an SDK::IParticleSystem. Every operation does nothing when the handle holds no Ogre system.
#pragma once

#include <cstddef>

namespace Ogre {
class ParticleSystem;
class SceneNode;
} // namespace Ogre

namespace SDK {
class IParticleSystem;
}

class ParticleSystemWrapper {
public:
    explicit ParticleSystemWrapper(SDK::IParticleSystem* system);
    ParticleSystemWrapper(Ogre::ParticleSystem* system, Ogre::SceneNode* node) : m_pSystem(system), m_pNode(node) {}

    // Moves the parent node; a system on no node gets a fresh child of the root (positioned, the system not on it).
    void SetPosition(float x, float y, float z);
    void GetPosition(float& x, float& y, float& z);
    void SetQuota(size_t count);
    // Switches every emitter and shows or hides the system.
    void SetEmitting(bool on);
    bool IsEmitterEnabled(int index);
    void SetEmitterDuration(float seconds);
    void SetEmitterRepeatDelay(float seconds);
    void SetEmitterStartTime(float seconds);
    void FastForward(float seconds);
    void SetKeepLocal(bool local);
    void SetBoundsAutoUpdated(bool on);

    Ogre::ParticleSystem* GetOgreParticleSystem() const { return m_pSystem; }

private:
    Ogre::ParticleSystem* m_pSystem = nullptr;
    Ogre::SceneNode* m_pNode = nullptr; // the home node made with the system
};
