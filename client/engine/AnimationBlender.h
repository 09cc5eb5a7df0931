// Cross-fades two animation states of one Ogre entity; every mesh part owns one.
#pragma once

#include <string>

namespace Ogre {
class Entity;
class AnimationState;
class AnimationStateSet;
} // namespace Ogre

class AnimationBlender {
public:
    enum Transition { BlendSwitch = 0, BlendWhileAnimating = 1, BlendThenAnimate = 2 };

    explicit AnimationBlender(Ogre::Entity* entity);
    // Over a bare set of states (the entity's, or one made by a test).
    explicit AnimationBlender(Ogre::AnimationStateSet* states);

    // Every state off (weight 0, time 0); the named one, when it exists, becomes the source at weight 1.
    void Init(const std::string& name);
    void Blend(const std::string& name, int transition, float duration, bool loop);
    void AddTime(float seconds);

    Ogre::AnimationState* GetSource() const { return m_pSource; }
    Ogre::AnimationState* GetTarget() const { return m_pTarget; }
    float GetTimeLeft() const { return m_fTimeLeft; }
    float GetDuration() const { return m_fDuration; }
    bool GetLoop() const { return m_bLoop; }

private:
    Ogre::AnimationState* State(const std::string& name) const;
    void EndCrossFade();

    Ogre::AnimationStateSet* m_pStates = nullptr;
    Ogre::AnimationState* m_pSource = nullptr;
    Ogre::AnimationState* m_pTarget = nullptr;
    int m_nTransition = BlendSwitch;
    bool m_bLoop = true;
    float m_fTimeLeft = 0.0f;
    float m_fDuration = 1.0f;
};
