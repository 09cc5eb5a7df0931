// The slave market of the friend family.
#pragma once

#include <cstdint>

namespace MsgSlavery {

bool OnSlaveryMsg(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);

} // namespace MsgSlavery
