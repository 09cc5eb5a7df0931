#include "gameui/FriendList.h"

// The friend panel is not built yet: nothing to free.
bool ResetFriendData() {
    return false;
}
