#include "handlers/MsgFriend.h"

// The handlers are filled in by the issue of their feature; until then a message is taken and ignored.
namespace MsgFriend {

bool OnFriendListReturn(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnFriendAddReturn(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnFriendUpdate(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnFriendOnlineReturn(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnFriendOfflineReturn(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnFriendType(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnFriendDeleteReturn(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnFriendRequestAddReturn(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnFriendUpdateOneReturn(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnFriendClew(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnFriendSync(uint32_t, int32_t, const char*, int32_t) {
    return true;
}

} // namespace MsgFriend
