// The private-chat windows, one per friend, and their per-friend history.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>

class UIFriendChatManager {
public:
    // Deletes every entry of the per-friend history and empties it.
    void ClearHistory();
    // Hides every private-chat window that is visible.
    void HideAll();

    // Finds or opens the friend's window, bound to him and titled with his name (UTF-8). The windows come with the
    // friend chat panels; until then the last partner opened is only remembered.
    void OpenChat(int32_t friendId, const std::string& name);
    int32_t GetOpenedFriend() const { return m_nOpenedFriend; }

    void AddHistory(int32_t friendId, const std::string& line) { m_mapHistory[friendId].push_back(line); }
    // A friend's chat line (UTF-8): shown in that friend's window once the windows exist, and kept in the history.
    void ShowMessage(int32_t friendId, const std::string& name, const std::string& line);
    void StoreHistory(int32_t friendId, const std::string& name, const std::string& line);
    const std::list<std::string>* History(int32_t friendId) const {
        auto found = m_mapHistory.find(friendId);
        return found == m_mapHistory.end() ? nullptr : &found->second;
    }
    bool HasHistory() const { return !m_mapHistory.empty(); }

private:
    int32_t m_nOpenedFriend = 0;
    std::map<int32_t, std::list<std::string>> m_mapHistory;
};

extern UIFriendChatManager gUIFriendChatManager;
