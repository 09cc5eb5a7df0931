// The test-only driver of the friend window (SUNHOLLOW_AUTOLOGIN_FRIENDS); see FriendDriver.cpp.
#pragma once

// Once per frame with the raw frame time in seconds.
void RunFriendDriver(float seconds);
