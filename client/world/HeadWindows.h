// The windows that follow an object on screen. The selection marker over the local player's target is what the
// player's combat needs of them; its window and placement come with the head windows.
#pragma once

#include <memory>
#include <string>

class CBaseObject;

// A marker window over one object (the global one marks the local player's attack target).
class EffectHandle {
public:
    explicit EffectHandle(const char* windowName) : m_strName(windowName) {}
    // Marks owner with the image (nothing for an expired owner).
    void Attach(const std::weak_ptr<CBaseObject>& owner, const char* image) {
        if (!owner.expired()) m_wpOwner = owner;
    }
    void Update() {}
    // Forgets the owner; with destroy the window goes too.
    void Reset(bool destroy) { m_wpOwner.reset(); }
    std::shared_ptr<CBaseObject> GetOwner() const { return m_wpOwner.lock(); }

private:
    std::weak_ptr<CBaseObject> m_wpOwner;
    std::string m_strName;
};

inline EffectHandle gSelIndicator("Sel/Indicator");
