// The dispatcher's routing table (MsgRoutes.cpp) and what its routes share. Internal to the network core and its tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace netroutes {

using RouteFn = void (*)(uint32_t msgId, int32_t param, const char* data, int32_t length);

enum RouteKind : uint8_t {
    kCall,     // calls its handler
    kSpecial,  // a route with its own logic (MsgDispatch.cpp)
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

// The route of an id, or null. No allocation.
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

// The special routes (MsgDispatch.cpp).
void Special_10001a(uint32_t, int32_t, const char*, int32_t);
void Special_120006(uint32_t, int32_t, const char*, int32_t);
void Special_120009(uint32_t, int32_t, const char*, int32_t);
void Special_12000c(uint32_t, int32_t, const char*, int32_t);
void Special_120012(uint32_t, int32_t, const char*, int32_t);
void Special_13000a(uint32_t, int32_t, const char*, int32_t);
void Special_13000b(uint32_t, int32_t, const char*, int32_t);
void Special_150023(uint32_t, int32_t, const char*, int32_t);
void Special_150025(uint32_t, int32_t, const char*, int32_t);
void Special_200002(uint32_t, int32_t, const char*, int32_t);

} // namespace netroutes
