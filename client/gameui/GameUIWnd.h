// The game interface object: the head frames, the target frame and the per-frame work of the in-world interface.
#pragma once

#include <cstdint>

class CGameUIWnd {
public:
    CGameUIWnd();
    ~CGameUIWnd();

    // Once per frame with the engine's raw frame time in seconds.
    void UpdateFrame(float rawSeconds);

    // The system menu "SYSTEM/TOP" (gameui/SystemMenuWnd.cpp): its buttons bound, hidden; false without the window.
    bool InitSystemMenu();
    // Hides the menu when asked or when it is shown, else shows it centred, on top and on the open-window stack.
    bool ToggleSystemMenu(bool hide);
    // A state of the game interface's pop-up menus; closing the system menu or the pop-ups clears it.
    bool m_bMenuOpen = false;

    // The windows the key map toggles and the NPC talk it drives; each does nothing until its window exists.
    void ToggleFriendWindow(int32_t mode) {}
    void ToggleCharacterWindow(int32_t mode) {}
    void ToggleQuestLog(int32_t mode) {}
    void ToggleBigMap(int32_t mode) {}
    void ToggleWorldMap() {}
    bool IsNpcDialogOpen() const { return false; }
    void CloseNpcTalk(int32_t mode) {}
    void TalkToNearestNpc() {}
    // Enter in the quest dialog: the chosen NPC option; true when one was confirmed.
    bool ConfirmNpcOption() { return false; }
};

// Shows page 1 or 2 of the shortcut bar; nothing until the bar exists.
inline void SetShortcutBarCount(int32_t page) {}

extern CGameUIWnd* gpGameUIWnd;
