#include "handlers/MsgMail.h"

// The handlers are filled in by the issue of their feature; until then a message is taken and ignored.
namespace MsgMail {

bool OnMailMsg(uint32_t, int32_t, const char*, int32_t) {
    return true;
}

} // namespace MsgMail
