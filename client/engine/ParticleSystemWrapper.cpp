/*
 * Passes settings on to the Ogre particle system taken from an SDK::IParticleSystem at
 * construction. A wrapper made from null stays usable: each method tests m_pSystem first and then
 * does nothing or returns false. Emitter settings are applied to all emitters alike, and the
 * position is that of the scene node the system hangs on.
 */
#include "engine/ParticleSystemWrapper.h"

#include "engine/SceneManager.h"

#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

ParticleSystemWrapper::ParticleSystemWrapper(SDK::IParticleSystem* system) {
    if (!system) return;
    m_pSystem = system->GetOgreParticleSystem();
    m_pNode = system->GetSceneNode();
}

// Moves the node, not the system, so whatever else hangs on that node moves along; the coordinates
// are relative to the node's parent.
void ParticleSystemWrapper::SetPosition(float x, float y, float z) {
    if (!m_pSystem) return;
    Ogre::SceneNode* parent = m_pSystem->getParentSceneNode();
    if (!parent) {
        // The old home node may have been taken away with the bone it hung on; keep the position somewhere.
        parent = m_pSystem->_getManager()->getRootSceneNode()->createChildSceneNode();
        m_pNode = parent;
    }
    parent->setPosition(x, y, z);
}

// Leaves x, y and z untouched when there is no system or node, so callers should set them
// beforehand.
void ParticleSystemWrapper::GetPosition(float& x, float& y, float& z) {
    if (!m_pSystem) return;
    Ogre::SceneNode* parent = m_pSystem->getParentSceneNode();
    if (!parent) return;
    const Ogre::Vector3& p = parent->getPosition();
    x = p.x, y = p.y, z = p.z;
}

void ParticleSystemWrapper::SetQuota(size_t count) {
    if (m_pSystem) m_pSystem->setParticleQuota(count);
}

// Also switches visibility, so particles already in the air vanish at once when turned off.
void ParticleSystemWrapper::SetEmitting(bool on) {
    if (!m_pSystem) return;
    for (unsigned short i = 0; i < m_pSystem->getNumEmitters(); ++i)
        m_pSystem->getEmitter(i)->setEnabled(on);
    m_pSystem->setVisible(on);
}

bool ParticleSystemWrapper::IsEmitterEnabled(int index) {
    // The range is tested before the cast to unsigned short, which would turn 65536 into 0.
    if (!m_pSystem || index < 0 || index >= int(m_pSystem->getNumEmitters())) return false;
    return m_pSystem->getEmitter(static_cast<unsigned short>(index))->getEnabled();
}

void ParticleSystemWrapper::SetEmitterDuration(float seconds) {
    if (!m_pSystem) return;
    for (unsigned short i = 0; i < m_pSystem->getNumEmitters(); ++i)
        m_pSystem->getEmitter(i)->setDuration(seconds);
}

void ParticleSystemWrapper::SetEmitterRepeatDelay(float seconds) {
    if (!m_pSystem) return;
    for (unsigned short i = 0; i < m_pSystem->getNumEmitters(); ++i)
        m_pSystem->getEmitter(i)->setRepeatDelay(seconds);
}

void ParticleSystemWrapper::SetEmitterStartTime(float seconds) {
    if (!m_pSystem) return;
    for (unsigned short i = 0; i < m_pSystem->getNumEmitters(); ++i)
        m_pSystem->getEmitter(i)->setStartTime(seconds);
}

// Simulates in steps of 0.1 seconds, so 2 seconds cost about 20 updates.
void ParticleSystemWrapper::FastForward(float seconds) {
    if (m_pSystem) m_pSystem->fastForward(seconds, 0.1f);
}

// Local particles follow the node when it moves; others stay where they were emitted.
void ParticleSystemWrapper::SetKeepLocal(bool local) {
    if (m_pSystem) m_pSystem->setKeepParticlesInLocalSpace(local);
}

void ParticleSystemWrapper::SetBoundsAutoUpdated(bool on) {
    if (m_pSystem) m_pSystem->setBoundsAutoUpdated(on);
}
