// The effect operations of a ribbon trail handed out by the scene manager (chain 0). The registry owns the trail and
// the billboard set that hangs on a bone; this is a light handle over them. The trail's own visibility is the
// visible flag (true when the trail is made).
#pragma once

#include <string>

namespace Ogre {
class RibbonTrail;
}

namespace SDK {
class IRibbonTrail;
}

class RibbonTrailWrapper {
public:
    explicit RibbonTrailWrapper(SDK::IRibbonTrail* trail);
    explicit RibbonTrailWrapper(Ogre::RibbonTrail* trail) : m_pTrail(trail) {}

    const std::string& GetName() const;
    // Only a change clears the trail: hiding and showing again starts a fresh ribbon at the bone.
    void SetVisible(bool visible);
    bool IsVisible() const;
    void SetTrailLength(float length);
    void SetInitialColour(float r, float g, float b);
    void SetInitialWidth(float width);
    // Changes per second.
    void SetColourChange(float r, float g, float b, float a);
    void SetWidthChange(float change);

    Ogre::RibbonTrail* GetOgreRibbonTrail() const { return m_pTrail; }

private:
    Ogre::RibbonTrail* m_pTrail = nullptr;
};
