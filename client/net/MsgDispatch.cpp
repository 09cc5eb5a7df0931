// The message dispatcher: logs each received message, releases the request lock of its id, handles the system
// messages of family 0x01 itself and routes every other id through the routing table the client installs.
#include "net/DispatchTargets.h"
#include "net/MsgRoutes.h"
#include "net/NetLog.h"
#include "net/NetMgr.h"

#include "core/DebugLog.h"
#include "core/ServerData.h"

#include "platform/win32/Windows.h"

#include <OgreLogManager.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

DispatchTargets gDispatchTargets;

namespace netroutes {

RouteObserver g_routeObserver = nullptr;
thread_local uint32_t g_routeMsgId = 0;

void SetRouteObserverForTest(RouteObserver observer) {
    g_routeObserver = observer;
}

bool HasInts(uint32_t msgId, const char* data, int32_t length, int ints, int extraBytes) {
    if (data && length >= ints * 4 + extraBytes) return true;
    NetLogLine("WARNING: message 0x%x dropped: %d payload bytes, %d needed\n", msgId, data ? length : 0,
               ints * 4 + extraBytes);
    return false;
}

namespace {

RouteTable g_table;

// An open-addressed index over the installed routes, built once at installation: every received message is looked
// up, and a binary search over some 330 ids costs more than the rest of the dispatch. A power-of-two size at least
// three times the route count keeps the probe runs short; empty slots are null.
std::vector<const MsgRoute*> g_index;
uint32_t g_indexShift = 32;

size_t Slot(uint32_t id) {
    return size_t((id * 0x9E3779B1u) >> g_indexShift);
}

void BuildIndex() {
    g_index.clear();
    g_indexShift = 32;
    if (!g_table.routes || g_table.count == 0) return;
    int bits = 6;
    while ((size_t(1) << bits) < g_table.count * 3)
        ++bits;
    g_index.assign(size_t(1) << bits, nullptr);
    g_indexShift = uint32_t(32 - bits);
    const size_t mask = g_index.size() - 1;
    for (size_t i = 0; i < g_table.count; ++i) {
        const MsgRoute* route = &g_table.routes[i];
        size_t at = Slot(route->id);
        // The table holds each id once; a repeated id keeps its first route, as a search of the sorted table did.
        while (g_index[at] && g_index[at]->id != route->id)
            at = (at + 1) & mask;
        if (!g_index[at]) g_index[at] = route;
    }
}

} // namespace

void InstallRouteTable(const RouteTable& table) {
    g_table = table;
    BuildIndex();
}

const RouteTable& InstalledRouteTable() {
    return g_table;
}

const MsgRoute* FindRoute(uint32_t id) {
    if (g_index.empty()) return nullptr;
    const size_t mask = g_index.size() - 1;
    for (size_t at = Slot(id);; at = (at + 1) & mask) {
        const MsgRoute* route = g_index[at];
        if (!route || route->id == id) return route;
    }
}

const MsgRoute* AllRoutes(size_t& count) {
    count = g_table.routes ? g_table.count : 0;
    return g_table.routes;
}

} // namespace netroutes

namespace {

// Whether the engine has a log of this name. The engine answers a lookup of a missing log with an exception, some
// microseconds for every received message; its list of logs is a protected member, read here under its own lock.
struct LogListReader : Ogre::LogManager {
    static bool Has(Ogre::LogManager& logs, const Ogre::String& name) {
        OGRE_LOCK_MUTEX(logs.OGRE_AUTO_MUTEX_NAME);
        const LogList& list = logs.*(&LogListReader::mLogs);
        return list.find(name) != list.end();
    }
};

bool NetLogOpen() {
    static const Ogre::String name = "net.log";
    Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr();
    return logs && LogListReader::Has(*logs, name);
}

bool IsQuietId(uint32_t id) {
    return id == 0x20004 || id == 0x120003 || id == 0x120004 || id == 0x120005 || id == 0x500004;
}

// The id lists of the drop reports: the parameter is the count, at most length / 4 ids are read.
template <class Each> void ForEachListedId(int32_t param, const char* data, int32_t length, Each each) {
    uint32_t count = static_cast<uint32_t>(param);
    uint32_t fits = data ? static_cast<uint32_t>(length) / 4 : 0;
    count = std::min(count, fits);
    for (uint32_t k = 0; k < count; ++k)
        each(static_cast<uint32_t>(netroutes::Int(data, static_cast<int>(k))));
}

// Family 0x01, handled here and outside any catch-all. False for an id of the family that has no meaning.
bool DispatchSystem(NetMgr& net, uint32_t id, int32_t param, const char* data, int32_t length) {
    const netroutes::RouteTable& table = netroutes::InstalledRouteTable();
    switch (id) {
    case 0x10001:
        table.OnTimeSync(id, param, data, length);
        return true;
    case 0x10002:
        NetLogLine("服务器发现客户端的消息号异常,消息号为:%u", static_cast<uint32_t>(param));
        return true;
    case 0x10003:
        ForEachListedId(param, data, length, [&](uint32_t dropped) {
            net.UnlockMsg(dropped);
            NetLogLine("服务器丢弃客户端发送的消息,消息号为 %x\n", dropped);
            RevertDroppedRequest(dropped);
        });
        return true;
    case 0x10004:
        ForEachListedId(param, data, length, [&](uint32_t dropped) {
            NetLogLine("服务器丢弃发送给客户端的消息,原因玩家id或场景不一致,消息号为 %x\n", dropped);
        });
        return true;
    case 0x10005:
        ForEachListedId(param, data, length, [&](uint32_t dropped) {
            net.UnlockMsg(dropped);
            NetLogLine("WORLD服务器丢弃的消息,消息号为 %x\n", dropped);
        });
        return true;
    case 0x10007:
    case 0x10008:
    case 0x10011:
        table.OnSystemNotice(id, param, data, length);
        return true;
    case 0x10010:
        table.ShowServerTip(param, data, length);
        return true;
    default:
        return false;
    }
}

} // namespace

void NetMgr::DispatchMsg(uint32_t msgId, int32_t param, const char* data, int32_t length) {
    if (!data || length < 0) length = 0;
    if (!IsQuietId(msgId) && NetLogOpen())
        NetLogLine("< RECV: Msg: 0x%08x, Param: %d time is %d\n", msgId, param, static_cast<int>(GetTickCount()));
    // Any lock of the id ends here; most messages find no lock at all.
    if (!GetLocks().empty()) UnlockMsg(msgId);

    // What a handler reports comes from the server's data: the message is dropped with a warning in the log.
    ServerDataScope scope(msgId);
    if ((msgId >> 16) == 0x01) {
        try {
            if (DispatchSystem(*this, msgId, param, data, length)) return;
        } catch (const DroppedMessage&) {
            NetLogDropLine(msgId, "WARNING: message 0x%x dropped: its handler reported\n", msgId);
            return;
        }
    }

    const netroutes::MsgRoute* route = netroutes::FindRoute(msgId);
    if (!route || !route->fn) return;
    if ((route->flags & netroutes::kNeedData) && !data) return;
    netroutes::g_routeMsgId = msgId;
    if (route->kind == netroutes::kSpecial || (route->flags & netroutes::kUnguarded)) {
        try {
            route->fn(msgId, param, data, length);
        } catch (const DroppedMessage&) {
            NetLogDropLine(msgId, "WARNING: message 0x%x dropped: its handler reported\n", msgId);
        }
        return;
    }
    try {
        route->fn(msgId, param, data, length);
    } catch (const DroppedMessage&) {
        // A report on the server's data is no fault of the client: no crash trace, the message is dropped.
        NetLogDropLine(msgId, "WARNING: message 0x%x dropped: its handler reported\n", msgId);
    } catch (...) {
        try {
            ReportExceptFunction(__FILE__, __LINE__);
        } catch (...) {
            NetLogDropLine(msgId, "WARNING: message 0x%x dropped: its handler failed\n", msgId);
        }
    }
}
