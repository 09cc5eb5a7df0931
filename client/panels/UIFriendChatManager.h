// The private chat windows, one per friend while in use, and the last twenty messages of each friend.
#pragma once

#include <CEGUI/String.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

class UIFriendChat;

// The friend the player last sent to from a private window: the friend channel's sends go to him.
extern int32_t gFriendChatPartnerId;

class UIFriendChatManager {
public:
    static constexpr size_t kWindows = 20;
    static constexpr size_t kHistory = 20;
    static constexpr uint32_t kOwnColour = 0xFF00DEFF;
    static constexpr uint32_t kOtherColour = 0xFFFF69FF;

    struct Entry {
        CEGUI::String name;
        CEGUI::String text;
    };

    // Clones the twenty windows from "UIFriendChat.layout" (once); without the layout there are no windows and the
    // messages go to the history only.
    void Init();
    // The window bound to the friend (marked unread), else a free one bound to him, else none.
    UIFriendChat* OpenChat(int32_t friendId);
    // Refills the window's lines from the key's history.
    void Bind(int32_t key, UIFriendChat* window);
    // Keeps the message under its key (the current partner for the player's own echo), at most twenty a key.
    void StoreHistory(int32_t senderId, const std::string& name, const std::string& text);
    // Shows the message in the key's window, binding a free one when there is none.
    void ShowMessage(int32_t senderId, const std::string& name, const std::string& text);
    void HideAll();
    // A new account must not read the last one's messages.
    void ClearHistory() { m_mapHistory.clear(); }

    const std::deque<Entry>* History(int32_t key) const {
        auto found = m_mapHistory.find(key);
        return found == m_mapHistory.end() ? nullptr : &found->second;
    }
    bool HasHistory() const { return !m_mapHistory.empty(); }
    const std::vector<UIFriendChat*>& Windows() const { return m_vecWindows; }
    UIFriendChat* FindBound(int32_t key) const;

    // The history key of a message: its sender, or the current partner for the local player's own lines.
    static int32_t KeyOf(int32_t senderId);
    static bool IsOwnName(const CEGUI::String& name);

private:
    UIFriendChat* TakeFree(int32_t friendId);
    void AddLine(UIFriendChat* window, const Entry& entry);

    std::vector<UIFriendChat*> m_vecWindows;
    std::map<int32_t, std::deque<Entry>> m_mapHistory;
};

extern UIFriendChatManager gUIFriendChatManager;
