#include "engine/UnclippedTarget.h"

#include <Ogre.h>

namespace {

class UnclippedListener : public Ogre::RenderTargetListener {
public:
    void preViewportUpdate(const Ogre::RenderTargetViewportEvent&) override {
        if (Ogre::RenderSystem* system = Ogre::Root::getSingleton().getRenderSystem()) system->setScissorTest(false);
    }
};

} // namespace

void DrawUnclipped(Ogre::RenderTarget& target) {
    static UnclippedListener listener;
    // Adding twice would switch the clipping off twice per viewport: harmless, but keep one.
    target.removeListener(&listener);
    target.addListener(&listener);
}
