// The interface draws after the scene with its own clipping rectangles and leaves the last one set; a render target
// drawn in the next frame (the game window's scene, a model picture) would be clipped to that rectangle, which is
// mostly outside of it: such targets switch the clipping off before each of their viewports is drawn.
#pragma once

namespace Ogre {
class RenderTarget;
}

void DrawUnclipped(Ogre::RenderTarget& target);
