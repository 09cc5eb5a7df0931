// The test-only driver of the private chat windows, the chat history and the web links
// (SUNHOLLOW_AUTOLOGIN_PRIVATECHAT); see PrivateChatDriver.cpp.
#pragma once

// Once per frame with the raw frame time in seconds.
void RunPrivateChatDriver(float seconds);
