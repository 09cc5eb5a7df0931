#include "handlers/MsgPlayerSync.h"

// The handlers are filled in by the issue of their feature; until then a message is taken and ignored.
namespace MsgPlayerSync {

bool PlayerMoveSync(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool PlayerMoveTypeChange(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPlayerMoveBlocked(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool NewPlayerAddScene(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool NewPlayerAddSceneMode2(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool PlayerExitScene(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool PlayerExitSceneMode2(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool RemovePlayerFromArea(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool RemovePlayerFromAreaMode2(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnSceneSwitch(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool UnderControlStateChanged(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnSyncPlayerTimerLimit(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnSettingsMsg130009(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnSettingsMsg13000a(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnItemTimeMsg(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnLookAtPlayer(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnLookAtPet(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPlayerMoveOne(uint32_t, int32_t, const char*, int32_t) {
    return true;
}

} // namespace MsgPlayerSync
