#include "shell/SystemMenu.h"

#include "shell/GameControlServices.h"

#include "gameui/BigMap.h"
#include "gameui/CharacterWnd.h"
#include "gameui/EventArea.h"
#include "gameui/FriendList.h"
#include "gameui/GameUIWnd.h"
#include "gameui/LoginScreens.h"
#include "gameui/MainUI.h"
#include "gameui/NpcShop.h"
#include "gameui/ShortcutBar.h"
#include "gameui/TradeWnd.h"
#include "handlers/MsgFriend.h"
#include "gameui/Squad.h"
#include "handlers/MsgUnion.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "panels/UIConfig.h"
#include "panels/UIExitGame.h"
#include "panels/UIFriendChatManager.h"
#include "panels/UIPickItem.h"
#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "shell/GameControl.h"
#include "shell/TickHost.h"
#include "ui/OgreCegui.h"
#include "ui/Tooltips.h"
#include "ui/UIModule.h"
#include "ui/WidgetFactory.h"
#include "ui/TxtWndInfo.h"
#include "world/ObjectManager.h"
#include "world/LoadingScreen.h"
#include "world/SceneControl.h"

#include <CEGUI/Window.h>

#include <string>

uint32_t gnLastReturnToLoginTick = 0;

namespace {

// Leaving the world: the server answers, the exit panel counts down.
constexpr uint32_t kLeaveWorldRequest = 0x11000F;

} // namespace

bool InitGameUI() {
    // The window pool is set up at start; its windows are made as they are first taken.
    try {
        GetWndPool();
    }
    CATCH_REPORT()
    // The first two steps report their own failure; a fatal report ends the run, anything else lets set-up go on.
    try {
        InitMainUI();
    }
    CATCH_REPORT()
    try {
        InitShortcutBar();
    }
    CATCH_REPORT()
    HideLoginScreen();
    HideRoleSelectScreen();
    HideRoleCreateScreen();
    HideServerLineScreen();
    // The character, trade, friend and quest windows are built here as their systems land.
    InitTradeUI();
    if (gpGameUIWnd) gpGameUIWnd->InitSystemMenu();
    InitFriendUI();
    InitNpcShop();
    if (gpGameUIWnd) gpGameUIWnd->InitTaskUI();
    if (gpGameUIWnd) gpGameUIWnd->ResetPetFrame();
    HideAllPopupMenus();
    HidePopupWizardInitially();
    InstallEventAreaServices();
    InstallPanelServices();
    if (pSceneCtrl) pSceneCtrl->EndLoading();
    gLoadingBar.Hide();
    // The help texts hook their windows before the panels subscribe theirs.
    InitTxtWndInfo();
    InitCharacterUI();
    // The loot windows are made in code; their modules are created with the others.
    gUIPickItem.Init();
    // The private chat windows are modules made here, before the manager creates the modules it holds.
    gUIFriendChatManager.Init();
    return UIModuleManager::Create();
}

void CloseAllGameUI() {
    if (gpGameUIWnd) gpGameUIWnd->HideMainHud();
    if (gpGameUIWnd) gpGameUIWnd->ResetPetFrame();
    HideShortcutBar();
    HideLoginScreen();
    HideRoleSelectScreen();
    HideRoleCreateScreen();
    HideServerLineScreen();
    if (gpGameUIWnd) {
        gpGameUIWnd->ToggleSystemMenu(true);
        gpGameUIWnd->ToggleCharacterWindow(true);
        gpGameUIWnd->ShowTradeWindow(1);
        gpGameUIWnd->ToggleFriendWindow(1);
        gpGameUIWnd->ToggleQuestLog(1);
        gpGameUIWnd->HideNpcQuestDialog();
    }
    CloseNpcShop();
    HideSelectedObjectIcon();
    HideAllPopupMenus();
    gLoadingBar.Hide();
    HideBigMap();
    // No answer goes out for a question asked before the world was left, not even the "closed" of the dialog
    // hidden below.
    MsgSquad::ForgetPendingInvite();
    MsgUnion::ResetForLogin();
    MsgFriend::ForgetPendingRequest();
    gUIConfig.DiscardAndHide();
    if (CEGUI::Window* keys = ui::FindWindow("KBD/Frame")) keys->hide();
    if (gpGUI) {
        UIModuleManager::CloseAll();
        gpGUI->CloseDialogs(true);
    }
}

DWORD CGameControl::TickNow() {
    return GetTickHost().Now();
}

bool CGameControl::RequestLeaveGame() {
    return LeaveGame();
}

void CGameControl::ReturnToLogin() {
    gnLastReturnToLoginTick = GetTickHost().Now();
    ChangeGameState(GameStateId::ReLogin);
}

bool LeaveGame() {
    gUIExitGame.SetMode(UIExitGame::MODE_QUIT);
    ControlNet& net = GetControlNet();
    if (!net.Exists()) return false;
    net.SendMsg(kLeaveWorldRequest, 0);
    gUIExitGame.Show();
    return true;
}

void LeaveAtSessionEnd() {
    ControlNet& net = GetControlNet();
    if (!pGameCtrl || !pGameCtrl->IsInWorld() || !net.Exists()) return;
    net.SendMsg(kLeaveWorldRequest, 0);
}

void LeaveForLogin() {
    ControlNet& net = GetControlNet();
    if (!net.Exists()) return;
    net.SendMsg(kLeaveWorldRequest, 0);
    gUIExitGame.SetMode(UIExitGame::MODE_LOGIN);
}

void ReturnFromRoleSelection() {
    if (!pGameCtrl) return;
    pGameCtrl->SetLeaving(true);
    try {
        pGameCtrl->ReturnToLogin(false);
    }
    CATCH_REPORT()
}

void OnKeyEscape() {
    if (gpGameUIWnd) gpGameUIWnd->ToggleSystemMenu(false);
}

// ---- Shortcut hotkeys

int32_t HotkeySlotIndex(int32_t slot, int32_t page) {
    return slot > 16 ? slot : slot + (page - 1) * 8;
}

bool UseShortcutByHotkey(int32_t slot) {
    if (gbEditBoxFocused || !pGameCtrl || !pGameCtrl->IsInWorld()) return false;
    if (!pObjectMgr || !pObjectMgr->GetMe()) return false;
    // A result window on screen takes the keys.
    for (const char* name : {"DLG/WarResult", "CopyResult", "ExitGame"}) {
        if (CEGUI::Window* window = ui::FindWindow(name); window && window->isVisible()) return false;
    }
    // The local player's use-skill flag joins with the player.
    ItemSlot* shortcut = gItemSlotManager.GetSlot(FST_SHORTCUT, HotkeySlotIndex(slot, GetShortcutBarPage()));
    ItemIconBase* icon = shortcut ? shortcut->GetIcon() : nullptr;
    return icon && icon->Use();
}

// ---- Weapon skills

bool GetWeaponSkillCooldown(int32_t skillId, float& cooldown) {
    OpenIconItemDb();
    CDcStatement statement;
    const bool bVal = IconItemDb().Prepare("select cd from weaponskill where skill_id=?1", statement);
    SH_ASSERT(bVal);
    statement.BindInt(1, skillId);
    if (!statement.Step()) return false;
    cooldown = static_cast<float>(statement.GetDouble());
    return true;
}

Item* GetWeaponSkillItem(int32_t skillId) {
    float cooldown = 0.0f;
    if (!GetWeaponSkillCooldown(skillId, cooldown)) return nullptr;
    SkillRecord record{};
    record.skillId = skillId;
    record.cooldown = cooldown;
    record.level = 1;
    Item* pItem = ItemManager::CreateSkillItem(record);
    SH_ASSERT(pItem);
    return pItem;
}
