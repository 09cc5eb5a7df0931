#include "panels/UIFriendChatManager.h"

UIFriendChatManager gUIFriendChatManager;

void UIFriendChatManager::ClearHistory() {
    m_mapHistory.clear();
}

// The private-chat windows are made from their layout once the interface modules exist; none is open before.
void UIFriendChatManager::HideAll() {}

void UIFriendChatManager::ShowMessage(int32_t, const std::string&, const std::string&) {
    // Shown in the friend's window once the windows exist; the history below keeps the line meanwhile.
}

void UIFriendChatManager::StoreHistory(int32_t friendId, const std::string&, const std::string& line) {
    AddHistory(friendId, line);
}

void UIFriendChatManager::OpenChat(int32_t friendId, const std::string&) {
    m_nOpenedFriend = friendId;
}
