// Private shops (stalls).
#pragma once

#include <cstdint>

namespace MsgPersonalShop {

bool OnPersonalShopMsg(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);

} // namespace MsgPersonalShop
