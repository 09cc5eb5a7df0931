#include "world/EquipLoader.h"
#include "world/MonsterLoader.h"
#include "world/PlayerLoader.h"

#include "world/Player.h"

#include "core/DebugLog.h"
#include "core/ReportedStep.h"

#include "platform/win32/Windows.h"

namespace {

constexpr const char* kSource = ".\\src_main\\ChangeEquipPartLoader";
constexpr int kCoolDownCalls = 5;

struct LoaderState {
    std::list<ChangeEquipRequest> requests;
    uint32_t lastDuration = 0;
    int coolDownCount = 0;
    uint32_t (*clock)() = nullptr;
};

LoaderState& State() {
    static LoaderState state;
    return state;
}

uint32_t Now() {
    return State().clock ? State().clock() : uint32_t(GetTickCount());
}

bool SamePlayer(const std::weak_ptr<CBaseObject>& a, const std::weak_ptr<CBaseObject>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

void Apply(CPlayer& player, int32_t part, int32_t value) {
    // The immediate form of the part change; 12 and 13 build the weapons of item (value & 0xFFFF) at level
    // (value >> 16), and a weapon item without a mesh is logged there and ends the request.
    player.SetPartById(part, value, false);
    const bool bodyPart = part != 9 && part != 12 && part != 13;
    if (bodyPart && player.IsTransformed()) player.HideAllParts();
}

} // namespace

void ChangeEquipPartLoader::ClearRequests() {
    if (!State().requests.empty()) State().requests.clear();
}

const std::list<ChangeEquipRequest>& ChangeEquipPartLoader::Requests() {
    return State().requests;
}

void ChangeEquipPartLoader::SetClockForTest(uint32_t (*clock)()) {
    State() = LoaderState();
    State().clock = clock;
}

void PushChangeEquipRequest(const ChangeEquipRequest& request) {
    State().requests.push_back(request);
}

void ExpireChangeEquipRequests(int32_t serverId) {
    for (ChangeEquipRequest& request : State().requests) {
        std::shared_ptr<CBaseObject> player = request.player.lock();
        if (player && player->GetID() == serverId) request.expired = true;
    }
}

bool IsRequestSuperseded(const ChangeEquipRequest& request) {
    const std::list<ChangeEquipRequest>& requests = State().requests;
    if (requests.empty()) return false;
    for (auto it = std::next(requests.begin()); it != requests.end(); ++it) {
        if (!SamePlayer(it->player, request.player)) break;
        if (it->part == request.part) return true;
    }
    return false;
}

void UpdateChangeEquipLoader() {
    LoaderState& state = State();
    if (state.lastDuration != 0) {
        if (++state.coolDownCount >= kCoolDownCalls) {
            state.coolDownCount = 0;
            state.lastDuration = 0;
        }
        return;
    }
    if (state.requests.empty()) return;
    const uint32_t start = Now();
    const ChangeEquipRequest request = state.requests.front();
    if (request.expired) {
        state.requests.pop_front();
        DebugPrint2("UpdateChangeEquipLoader poped,because expired\n");
        return;
    }
    if (IsRequestSuperseded(request)) {
        state.requests.pop_front();
        DebugPrint2("UpdateChangeEquipLoader %d poped\n", int(request.part));
        return;
    }
    std::shared_ptr<CBaseObject> object = request.player.lock();
    auto* player = dynamic_cast<CPlayer*>(object.get());
    if (!player) {
        state.requests.pop_front();
        return;
    }
    // Taken off the list before it applies: whatever the change does to the list (a report that ends in a scene
    // change clears it), nothing else is removed in its place.
    state.requests.pop_front();
    RunReportedStep(kSource, __LINE__, [&] { Apply(*player, request.part, request.value); });
    DebugPrint2("UpdateChangeEquipLoader %d, %d ", int(player->GetID()), int(request.part));
    // Only other players queue, so the character window's model (the local player's) never needs redrawing here.
    state.lastDuration = Now() - start;
    if (state.lastDuration != 0) state.coolDownCount = 0;
}

void ClearQueuedModelLoads() {
    ChangeEquipPartLoader::ClearRequests();
    gLoadJobQueue.Clear();
    gPlayerLoadQueue.Clear();
}
