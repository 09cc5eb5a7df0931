#include "handlers/MsgWar.h"

// The handlers are filled in by the issue of their feature; until then a message is taken and ignored.
namespace MsgWar {

bool OnWarSendList(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnWarAddQueue(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnWarRemoveQueue(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnWarPlayerKill(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnWarPlayerResult(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnWarPlayerList(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnWarPlayerUpdate(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnWarStartTime(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnWarMeleeWin(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnWarMeleeInfo(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnWarMeleeRelve(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnWarMeleeEnter(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnWarMeleeWinnerAnnouncement(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnWarMeleeForecast(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
void OnWarMeleeKill(uint32_t, int32_t) {}
void OnMacroRecordStartReturn(int32_t) {}

} // namespace MsgWar
