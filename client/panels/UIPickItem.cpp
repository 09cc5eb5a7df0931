#include "panels/UIPickItem.h"

UIPickItem gUIPickItem;

namespace {
constexpr int32_t kWindowsOfAKind = 8;
}

UIPickItem::UIPickItem() : m_vecRoll(kWindowsOfAKind), m_vecAssign(kWindowsOfAKind) {
    for (int32_t i = 0; i < kWindowsOfAKind; ++i) {
        m_vecRoll[i].m_nIndex = i;
        m_vecAssign[i].m_nIndex = kWindowsOfAKind + i;
    }
}

UIPickItem1* UIPickItem::GetFreeSingleWindow() {
    for (UIPickItem1& window : m_vecRoll)
        if (!window.IsShown()) return &window;
    return nullptr;
}

UIPickItem2* UIPickItem::GetFreeListWindow() {
    for (UIPickItem2& window : m_vecAssign)
        if (!window.IsShown()) return &window;
    return nullptr;
}

void UIPickItem::ShowSingle(UIPickItem1* window, int32_t itemId, int32_t lootId) {
    if (!window) return;
    window->m_nItemId = itemId;
    window->m_nLootId = lootId;
    window->m_fElapsed = 0.0f;
}

void UIPickItem::ShowList(UIPickItem2* window, int32_t itemId, int32_t lootId, const int32_t* players, int32_t count) {
    if (!window) return;
    window->m_nItemId = itemId;
    window->m_nLootId = lootId;
    window->m_vecPlayers.assign(players, players + (players && count > 0 ? count : 0));
}

void UIPickItem::HideAll() {
    for (UIPickItem1& window : m_vecRoll)
        window.Hide();
    for (UIPickItem2& window : m_vecAssign)
        window.Hide();
}
