// The routes with logic of their own (scene-mode choices, chained calls, payload forms of their own) and the effects
// of the system messages that the dispatcher handles itself. Used by the routing table (MsgRoutes.cpp).
#pragma once

#include <cstdint>

namespace netroutes {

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

// Message 0x10001: the network delay and the server clock.
void OnTimeSync(uint32_t id, int32_t param, const char* data, int32_t length);
// Messages 0x10007, 0x10008 and 0x10011: a server notice for the chat, the notice board and the system texts.
void OnSystemNotice(uint32_t id, int32_t param, const char* data, int32_t length);

} // namespace netroutes
