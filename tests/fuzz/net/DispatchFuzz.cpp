// The dispatcher with every route and the record decoders behind it, on any id, parameter and payload.
#include "net/MsgRoutes.h"
#include "net/NetMgr.h"
#include "net/PacketReader.h"
#include "shell/GameControl.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {
CGameControl* g_control = nullptr;
NetMgr* g_net = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_control = new CGameControl();
    g_net = new NetMgr();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    // Two bytes choose the id: a route of the table, or a system message of family 0x01.
    size_t routeCount = 0;
    const netroutes::MsgRoute* routes = netroutes::AllRoutes(routeCount);
    uint16_t pick = static_cast<uint16_t>(data[0] | data[1] << 8);
    uint32_t id = pick & 0x8000 ? 0x10000u + (pick & 0x1f) : routes[pick % routeCount].id;
    int32_t param;
    std::memcpy(&param, data + 2, 4);
    // The payload in a buffer of its own size, so that any overread is caught.
    size_t length = size - 6;
    std::unique_ptr<char[]> payload(length ? new char[length] : nullptr);
    if (length) std::memcpy(payload.get(), data + 6, length);
    try {
        g_net->DispatchMsg(id, param, payload.get(), static_cast<int32_t>(length));
    } catch (...) {
        // A fatal report of a handler is the client's behaviour, not a fault of the reader.
    }
    PacketReader r1(payload.get(), static_cast<int32_t>(length));
    auto unit = std::make_unique<PlayerFightUnitData>();
    ReadFightUnitData(r1, *unit);
    PacketReader r2(payload.get(), static_cast<int32_t>(length));
    auto shop = std::make_unique<PersonalShopInfo>();
    ReadPersonalShopInfo(r2, *shop);
    PacketReader r3(payload.get(), static_cast<int32_t>(length));
    FightResultInfo fight;
    ReadFightResult(r3, fight);
    return 0;
}
