// Gathering points.
#pragma once

#include <cstdint>

namespace MsgColletion {

// Adds gathering points from server records and hides them again by id, taking every message even
// when its payload is dropped.
bool OnCollectPointAdd(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnCollectPointRemovePairs(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnCollectPointRemoveList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);

} // namespace MsgColletion
