// Friends (family 0x24).
#pragma once

#include <cstdint>

namespace MsgFriend {

// Leaving the world: a pending friend request is not answered any more.
void ForgetPendingRequest();

// Declares the entry points for friend messages, which share one signature: message id, a number,
// and the payload with its length. The meaning of the number differs by message: a player id, a
// result code or a record count. The handlers change the stored friend list and redraw its window.
// ForgetPendingRequest touches only the request that OnFriendRequestAddReturn left open.
bool OnFriendListReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnFriendAddReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnFriendUpdate(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnFriendOnlineReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnFriendOfflineReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnFriendType(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnFriendDeleteReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnFriendRequestAddReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnFriendUpdateOneReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnFriendClew(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnFriendSync(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);

} // namespace MsgFriend
