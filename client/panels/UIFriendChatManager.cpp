#include "panels/UIFriendChatManager.h"

UIFriendChatManager gUIFriendChatManager;

void UIFriendChatManager::ClearHistory() {
    m_mapHistory.clear();
}

// The private-chat windows are made from their layout once the interface modules exist; none is open before.
void UIFriendChatManager::HideAll() {}
