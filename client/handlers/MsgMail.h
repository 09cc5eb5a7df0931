// Mail.
#pragma once

#include <cstdint>

namespace MsgMail {

// Takes the same four arguments as the other message handlers here.
bool OnMailMsg(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);

} // namespace MsgMail
