// What the interface framework needs from the layers above it (items, tooltips, sound, the controller). Their owners
// fill these in at start-up; an empty entry does nothing, so the framework runs (and is tested) on its own.
#pragma once

#include "core/Hook.h"

namespace CEGUI {
class EventArgs;
}

namespace ui {

struct Services {
    Hook<void()> hideTooltips{"ui::Services.hideTooltips"};
    // An item icon that sticks to the mouse is released (after CEGUI has seen the left button go up).
    Hook<void()> dropIconStuckToMouse{"ui::Services.dropIconStuckToMouse"};
    // An item dropped on the bare game view.
    Hook<bool(const CEGUI::EventArgs& args)> onItemDroppedOnRoot{"ui::Services.onItemDroppedOnRoot"};
    // Plays a sound file once on the interface channel.
    Hook<void(const char* path)> playSound{"ui::Services.playSound"};
    // The cursor's item-holding form (true) or its normal form.
    Hook<void(bool holdingItem)> setItemCursor{"ui::Services.setItemCursor"};
    // The game window's size in pixels; false when unknown (the display size of the renderer is used then).
    Hook<bool(int& width, int& height)> getGameWindowSize{"ui::Services.getGameWindowSize"};
    // The chat input box keeps or loses its focus after a click on the game view.
    Hook<void()> activateChatEdit{"ui::Services.activateChatEdit"};
    Hook<void()> deactivateChatEdit{"ui::Services.deactivateChatEdit"};
    // The image animators, advanced every frame before the modules.
    Hook<void(float elapsed)> updateAnimators{"ui::Services.updateAnimators"};
    // The game clock in seconds (the controller's); null reads as 0.
    Hook<float()> gameTime{"ui::Services.gameTime"};
};

Services& GetServices();

} // namespace ui
