// Other players: movement, entering and leaving, scene switch, timers, settings, inspection.
#pragma once

#include <cstdint>

namespace CEGUI {
// A forward declaration is enough because only a pointer to the window is used here, so includers
// don't pull in the CEGUI headers.
class Window;
}

namespace MsgPlayerSync {

// The message handlers share one signature, so a route can take them as interchangeable callables.
// The scene routes pass pchData and ulLen on unchecked.
bool PlayerMoveSync(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool PlayerMoveTypeChange(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPlayerMoveBlocked(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
// Receives 0x120009 unless the scene mode is 2; with no scene control this variant is chosen as
// well.
bool NewPlayerAddScene(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool NewPlayerAddSceneMode2(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
// The 0x12000c pair follows the same scene mode choice.
bool PlayerExitScene(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool PlayerExitSceneMode2(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
// The 0x120012 pair, again chosen by the scene mode at the moment the message is routed.
bool RemovePlayerFromArea(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool RemovePlayerFromAreaMode2(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnSceneSwitch(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool UnderControlStateChanged(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnSyncPlayerTimerLimit(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnSettingsMsg130009(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
// Serves 0x13000a and 0x13000b alike; their route ignores the result and shows a tip after the
// call.
bool OnSettingsMsg13000a(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnItemTimeMsg(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
// The renewal dialog of 0x140030 and 0x140031: OK asks for the renewal (0x140018 for a slot, 0x140019 otherwise).
void OnItemTimeDialogAnswer(int32_t answer, CEGUI::Window* dialog, void* userData);
bool OnLookAtPlayer(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnLookAtPet(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPlayerMoveOne(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);

} // namespace MsgPlayerSync
