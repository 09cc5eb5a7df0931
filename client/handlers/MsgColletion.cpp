#include "handlers/MsgColletion.h"

// The handlers are filled in by the issue of their feature; until then a message is taken and ignored.
namespace MsgColletion {

bool OnCollectPointAdd(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnCollectPointRemovePairs(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnCollectPointRemoveList(uint32_t, int32_t, const char*, int32_t) {
    return true;
}

} // namespace MsgColletion
