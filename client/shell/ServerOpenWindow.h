// The server's requests to open a panel (message 0x150012) and the notices of three result types.
#pragma once

#include <cstdint>

// Handler of 0x150012: payload {int32 panel number, int32 extra value (only when exactly 8 bytes)}. A payload of
// fewer than 4 bytes is dropped with a warning; panels that are not built yet are skipped with a log line.
void OnServerOpenWindow(const char* data, int32_t length);

// The panel number's action, for tests and the log: what OnServerOpenWindow did with it.
enum class ServerPanelAction { Dropped, Ignored, GameUI, Shown, Toggled, Missing };
struct ServerPanelRequest {
    int32_t number = 0;
    int32_t extra = -1; // the item position handed to panels 30 to 32
    ServerPanelAction action = ServerPanelAction::Dropped;
};
ServerPanelRequest LastServerPanelRequest();

