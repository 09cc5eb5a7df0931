// The loot windows of a team: eight roll windows (an item the player may roll for) and eight assignment windows (an
// item with the members it may go to). Least form: each window keeps its question and whether it is shown; the
// windows themselves, their buttons and their time bar come with the loot panel.
#pragma once

#include <cstdint>
#include <vector>

// What both kinds of window keep: their number, the question's item and loot, whether they are shown (busy).
class UIPickWindow {
public:
    bool IsShown() const { return m_bShown; }
    void Show() { m_bShown = true; }
    void Hide() { m_bShown = false; }

    int32_t m_nIndex = 0;
    int32_t m_nItemId = 0;
    int32_t m_nLootId = 0;

private:
    bool m_bShown = false;
};

// A roll window and its time bar's elapsed seconds.
class UIPickItem1 : public UIPickWindow {
public:
    float m_fElapsed = 0.0f;
};

// An assignment window and the players the item may go to, in the question's order.
class UIPickItem2 : public UIPickWindow {
public:
    std::vector<int32_t> m_vecPlayers;
};

class UIPickItem {
public:
    UIPickItem();
    virtual ~UIPickItem() = default;

    // The first hidden roll window, or the first hidden assignment window; null when all eight are in use.
    UIPickItem1* GetFreeSingleWindow();
    UIPickItem2* GetFreeListWindow();
    // Fill a window that was just shown.
    void ShowSingle(UIPickItem1* window, int32_t itemId, int32_t lootId);
    void ShowList(UIPickItem2* window, int32_t itemId, int32_t lootId, const int32_t* players, int32_t count);
    void HideAll();

    const std::vector<UIPickItem1>& RollWindows() const { return m_vecRoll; }
    const std::vector<UIPickItem2>& AssignWindows() const { return m_vecAssign; }

private:
    std::vector<UIPickItem1> m_vecRoll;
    std::vector<UIPickItem2> m_vecAssign;
};

extern UIPickItem gUIPickItem;
