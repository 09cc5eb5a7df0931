/*
 * Plays one animation state of an Ogre entity and fades it into another by shifting weight between
 * them. Blend picks the new state and sets up the fade; AddTime, called with the elapsed seconds,
 * counts m_fTimeLeft down from m_fDuration and derives both weights from it. When the time runs
 * out, EndCrossFade makes the target the new source. Without a state set or a source, AddTime does
 * nothing.
 */
#include "engine/AnimationBlender.h"

#include "core/DebugLog.h"

#include <OgreAnimationState.h>
#include <OgreEntity.h>

AnimationBlender::AnimationBlender(Ogre::Entity* entity)
    : m_pStates(entity ? entity->getAllAnimationStates() : nullptr) {}

AnimationBlender::AnimationBlender(Ogre::AnimationStateSet* states) : m_pStates(states) {}

Ogre::AnimationState* AnimationBlender::State(const std::string& name) const {
    // Ogre throws when asked for a state it does not have, so the name is checked first.
    if (!m_pStates || !m_pStates->hasAnimationState(name)) return nullptr;
    return m_pStates->getAnimationState(name);
}

void AnimationBlender::Init(const std::string& name) {
    m_pSource = nullptr;
    if (m_pStates) {
        for (const auto& [stateName, state] : m_pStates->getAnimationStates()) {
            state->setEnabled(false);
            state->setWeight(0);
            state->setTimePosition(0);
        }
        m_pSource = State(name);
        if (m_pSource) {
            m_pSource->setEnabled(true);
            m_pSource->setWeight(1);
        }
    }
    m_fTimeLeft = 0;
    m_fDuration = 1;
    m_pTarget = nullptr;
}

// Needs both a source and a target; AddTime calls it only while a fade is pending.
void AnimationBlender::EndCrossFade() {
    m_pSource->setEnabled(false);
    m_pSource->setWeight(0);
    m_pSource = m_pTarget;
    m_pSource->setEnabled(true);
    m_pSource->setWeight(1);
    m_pTarget = nullptr;
}

void AnimationBlender::Blend(const std::string& name, int transition, float duration, bool loop) {
    if (name.empty() || !m_pStates) return;
    m_bLoop = loop;
    // With nothing to fade from, the animation starts at full weight and the transition and
    // duration are ignored.
    if (!m_pSource) {
        Init(name);
        return;
    }
    Ogre::AnimationState* newTarget = State(name);
    if (!newTarget) {
        // The motion tables name the animation and the server picks the skill or pet that plays it: an animation the
        // mesh lacks keeps the one playing and is logged, instead of ending the client.
        DebugPrint("warning: animation %s not found: the current one plays on\n", name.c_str());
        return;
    }
    if (transition == BlendSwitch) {
        // Disabled before the new state is enabled, because both may be the same state, which then
        // restarts from 0.
        m_pSource->setEnabled(false);
        if (m_pTarget) m_pTarget->setEnabled(false);
        m_pSource = newTarget;
        m_pSource->setEnabled(true);
        m_pSource->setWeight(1);
        m_pSource->setTimePosition(0);
        m_pTarget = nullptr;
        m_fTimeLeft = 0;
        return;
    }
    if (m_fTimeLeft > 0) {
        if (newTarget == m_pTarget) return;
        if (newTarget == m_pSource) {
            // Fading back toward what is fading out: reverse, keeping the fraction reached.
            std::swap(m_pSource, m_pTarget);
            // With a duration of 1 and 0.3 left, the weights are 0.3 and 0.7; after the swap 0.7
            // is left, so neither weight jumps.
            m_fTimeLeft = m_fDuration - m_fTimeLeft;
            return;
        }
        if (m_fTimeLeft < m_fDuration * 0.5f) {
            m_pTarget->setEnabled(false);
            m_pTarget->setWeight(0);
        } else {
            m_pSource->setEnabled(false);
            m_pSource->setWeight(0);
            m_pSource->setTimePosition(0);
            m_pSource = m_pTarget;
        }
        m_pTarget = newTarget;
        m_pTarget->setEnabled(true);
        m_pTarget->setWeight(1 - m_pSource->getWeight());
        m_pTarget->setTimePosition(0);
        return;
    }
    // Fading a state into itself would leave it at weight 0.
    if (newTarget == m_pSource) return;
    m_nTransition = transition;
    m_fDuration = duration;
    m_fTimeLeft = duration;
    m_pTarget = newTarget;
    m_pTarget->setEnabled(true);
    m_pTarget->setWeight(0);
    m_pTarget->setTimePosition(0);
}

void AnimationBlender::AddTime(float seconds) {
    if (!m_pSource) return;
    if (m_fTimeLeft > 0) {
        m_fTimeLeft -= seconds;
        // At exactly 0 the weights become 0 and 1, and the next call ends the fade through the
        // branch below. A fade of duration 0 ends there too.
        if (m_fTimeLeft < 0) {
            EndCrossFade();
        } else {
            const float fraction = m_fDuration > 0 ? m_fTimeLeft / m_fDuration : 0.0f;
            m_pSource->setWeight(fraction);
            m_pTarget->setWeight(1 - fraction);
            // In the other fading mode the target holds its first frame until it becomes the
            // source.
            if (m_nTransition == BlendWhileAnimating) m_pTarget->addTime(seconds);
        }
    } else if (m_pTarget) {
        EndCrossFade();
    } else {
        m_pSource->setEnabled(true);
        m_pSource->setWeight(1);
    }
    m_pSource->setLoop(m_bLoop);
    m_pSource->addTime(seconds);
}
