// The event handlers that give item icons and slots their behaviour, the carried-icon state and the client
// configuration message of the shortcut bar.
#pragma once

#include <cstdint>

namespace CEGUI {
class EventArgs;
}

// MSG_CLIENT_CONFIG: dwParam id1 << 24 | id2 (24 bits), one payload byte id3 when it is not 0.
inline constexpr uint32_t MSG_CLIENT_CONFIG = 0x130008;

// Sends MSG_CLIENT_CONFIG while the player is in a scene, the local player exists and the client is running.
void PostClientConfig(uint8_t id1, int32_t id2, uint8_t id3);
// The sender PostClientConfig uses; tests give their own.
using ClientConfigSender = void (*)(uint32_t msgId, int32_t param, const void* payload, int32_t length);
void SetClientConfigSender(ClientConfigSender sender);

// Set from a drag start until its end or the next left button release.
extern bool gbItemDragging;
void DropIconStuckToMouse();

bool OnItemIconHover(const CEGUI::EventArgs& args);
bool OnCarriedIconMove(const CEGUI::EventArgs& args);
bool OnItemIconClick(const CEGUI::EventArgs& args);
bool OnItemDragStarted(const CEGUI::EventArgs& args);
bool OnItemDragEnded(const CEGUI::EventArgs& args);
bool OnItemDroppedOnIcon(const CEGUI::EventArgs& args);
bool OnItemDroppedOnShopGoods(const CEGUI::EventArgs& args);
bool OnItemDroppedOnBag(const CEGUI::EventArgs& args);
bool OnItemDroppedOnRoot(const CEGUI::EventArgs& args);
bool OnFramedIconHover(const CEGUI::EventArgs& args);
bool OnHideTooltips(const CEGUI::EventArgs& args);
