// The equipment-part loader: other players' equipment changes are applied one per frame, with a cool-down of five
// frames after a change that took time, so that a crowd changing clothes does not stall the frame rate.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

class CBaseObject;

struct ChangeEquipRequest {
    std::weak_ptr<CBaseObject> player;
    int32_t part = 0;
    int32_t value = 0;
    bool expired = false;
};

namespace ChangeEquipPartLoader {
// Drops every pending request (the objects they name are about to go).
void ClearRequests();
const std::list<ChangeEquipRequest>& Requests();
// The millisecond clock the loader times its changes with (tests give their own).
void SetClockForTest(uint32_t (*clock)());
} // namespace ChangeEquipPartLoader

void PushChangeEquipRequest(const ChangeEquipRequest& request);
// The per-frame step.
void UpdateChangeEquipLoader();
// Marks the requests of the living player with that server id as expired.
void ExpireChangeEquipRequests(int32_t serverId);
// True when a request right behind the front one, of the same player, changes the same part.
bool IsRequestSuperseded(const ChangeEquipRequest& request);

// Both queued loaders are emptied before a scene's objects are cleared: their entries hold the objects and entities
// being built.
void ClearQueuedModelLoads();
