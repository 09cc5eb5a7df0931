// What the interface framework needs from the layers above it (items, tooltips, sound, the controller). Their owners
// fill these in at start-up; an empty entry does nothing, so the framework runs (and is tested) on its own.
#pragma once

namespace CEGUI {
class EventArgs;
}

namespace ui {

struct Services {
    void (*hideTooltips)() = nullptr;
    // An item icon that sticks to the mouse is released (after CEGUI has seen the left button go up).
    void (*dropIconStuckToMouse)() = nullptr;
    // An item dropped on the bare game view.
    bool (*onItemDroppedOnRoot)(const CEGUI::EventArgs& args) = nullptr;
    // Plays a sound file once on the interface channel.
    void (*playSound)(const char* path) = nullptr;
    // The cursor's item-holding form (true) or its normal form.
    void (*setItemCursor)(bool holdingItem) = nullptr;
    // The game window's size in pixels; false when unknown (the display size of the renderer is used then).
    bool (*getGameWindowSize)(int& width, int& height) = nullptr;
    // The chat input box keeps or loses its focus after a click on the game view.
    void (*activateChatEdit)() = nullptr;
    void (*deactivateChatEdit)() = nullptr;
    // The image animators, advanced every frame before the modules.
    void (*updateAnimators)(float elapsed) = nullptr;
    // The game clock in seconds (the controller's); null reads as 0.
    float (*gameTime)() = nullptr;
};

Services& GetServices();

} // namespace ui
