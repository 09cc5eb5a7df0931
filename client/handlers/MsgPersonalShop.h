// Private shops (stalls).
#pragma once

#include <cstdint>

struct PersonalShopInfo;

namespace MsgPersonalShop {

bool OnPersonalShopMsg(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
// Fills the browsing panel with a decoded stall: items in rows 0..N-1, pets after them.
void FillShopWindow(const PersonalShopInfo& info);

} // namespace MsgPersonalShop
