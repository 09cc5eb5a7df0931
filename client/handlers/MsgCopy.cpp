#include "handlers/MsgCopy.h"

// The handlers are filled in by the issue of their feature; until then a message is taken and ignored.
namespace MsgCopy {

bool OnWarCopyPrize(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnWarCopyTimerLimit(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnWarCopyStartTime(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnWarCopyMonsterNum(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnWarCopyKillNum(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnWarCopyStarTime(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnWarCopyReenterTimeSetting(uint32_t, int32_t, const char*, int32_t) {
    return true;
}

} // namespace MsgCopy
