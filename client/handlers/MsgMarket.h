// The item mall.
#pragma once

#include <cstdint>

namespace MsgMarket {

bool OnMarketMsg(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);

} // namespace MsgMarket
