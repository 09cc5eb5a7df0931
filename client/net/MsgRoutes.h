// The dispatcher's routing table and what its routes share. The table itself names every handler family, so it lives
// with the handlers (handlers/MsgRoutes.cpp), which install it at start; the network core knows only this interface.
#pragma once

#include "core/Hook.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace netroutes {

using RouteFn = void (*)(uint32_t msgId, int32_t param, const char* data, int32_t length);

enum RouteKind : uint8_t {
    kCall,     // calls its handler
    kSpecial,  // a route with its own logic, outside the dispatcher's catch-all
    kNoAction, // a handler whose function does nothing
    kLogOnly,  // only the debug line of its name
    kDropped,  // an explicit empty route: behaves like an id without a route
};

enum RouteFlags : uint8_t {
    kUnguarded = 1, // called outside the dispatcher's catch-all
    kNeedData = 2,  // does nothing when the payload pointer is null
};

struct MsgRoute {
    uint32_t id;
    RouteKind kind;
    uint8_t flags;
    const char* target; // the function the route calls ("" for the empty routes)
    RouteFn fn;
};

// What the client side hands the dispatcher: the routes sorted by id, and the effects of the system messages that
// the dispatcher handles itself but that reach the controller and the interface. Entries may be null.
struct RouteTable {
    const MsgRoute* routes = nullptr;
    size_t count = 0;
    Hook<void(uint32_t msgId, int32_t param, const char* data, int32_t length)> OnTimeSync{"RouteTable.OnTimeSync"};
    Hook<void(uint32_t msgId, int32_t param, const char* data, int32_t length)> OnSystemNotice{
        "RouteTable.OnSystemNotice"};
    Hook<void(int32_t textId, const char* data, int32_t length)> ShowServerTip{"RouteTable.ShowServerTip"};
};

// Until a table is installed no id has a route and the system effects are skipped (their log lines still appear).
void InstallRouteTable(const RouteTable& table);
const RouteTable& InstalledRouteTable();

// The route of an id in the installed table, or null. No allocation.
const MsgRoute* FindRoute(uint32_t id);
const MsgRoute* AllRoutes(size_t& count);

// Tests: told the name of every function a route is about to call (table and special routes alike).
using RouteObserver = void (*)(uint32_t msgId, const char* target);
void SetRouteObserverForTest(RouteObserver observer);

extern RouteObserver g_routeObserver;
extern thread_local uint32_t g_routeMsgId;
inline void Trace(const char* target) {
    if (g_routeObserver) g_routeObserver(g_routeMsgId, target);
}

// True when the payload holds at least ints int32 values and extraBytes more; otherwise logs the drop.
bool HasInts(uint32_t msgId, const char* data, int32_t length, int ints, int extraBytes = 0);
inline int32_t Int(const char* data, int index) {
    int32_t v;
    std::memcpy(&v, data + index * 4, 4);
    return v;
}
inline int64_t Int64(const char* data) {
    int64_t v;
    std::memcpy(&v, data, 8);
    return v;
}

} // namespace netroutes
