// The inspection requests of another player's character and pet: not again while the last request of that id waits.
#pragma once

#include "net/NetMgr.h"

#include <cstdint>

namespace SDK {
struct SnapArgument;
}

// Asks the server to inspect a player (or his pet): not again while the last request of that id waits (3 s).
inline void RequestInspect(uint32_t request, int32_t playerId) {
    if (!pNet || pNet->IsMsgLocked(request)) return;
    pNet->SendMsg(request, playerId, nullptr, 0);
    pNet->LockMsg(request, 3, 1);
}

// The framing of an inspection picture, set once: a texture of that pixel size, mesh parts up to renderParts, the
// camera at (0, 0.75, cameraZ) looking ahead, the model turned by yaw degrees, a clear background. The picture keeps
// no link to its source: the inspection's model is released right after the picture is taken.
void SetupInspectSnapshot(SDK::SnapArgument& snap, const char* texture, float width, float height, int renderParts,
                          float cameraZ, float yaw);
