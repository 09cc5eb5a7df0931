/*
 * Runs two modal countdown dialogs, one for leaving the game and one for the player's death.
 * UIExitGame counts from OnShow and, at the end, hands the action chosen by its mode to the game
 * control; hiding it earlier clears the mode and so cancels the action. UIDie closes itself as
 * soon as the player has health again, and its countdown only changes the text. Both take their
 * figures from CountdownLeft.
 */
#include "panels/UIExitGame.h"

#include "core/DebugLog.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "panels/PanelServices.h"
#include "panels/UIHuoDong.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "ui/WidgetFactory.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <string>

UIExitGame gUIExitGame;
UIDie gUIDie;

// Gives false once less than a whole second is left and then leaves the outputs untouched. With
// 65,500 ms left it gives 1 minute and 5 seconds.
bool CountdownLeft(uint32_t start, uint32_t now, int32_t& minutes, int32_t& seconds) {
    const int64_t left = int64_t(start) + UIExitGame::kCountMs - int64_t(now);
    if (left < 1000) return false;
    minutes = int32_t(left / 60000);
    seconds = int32_t((left / 1000) % 60);
    return true;
}

namespace {

void SetModal(CEGUI::Window* root, bool modal) {
    if (root) root->setModalState(modal);
}

void SetTextOf(const char* name, const std::string& text) {
    if (CEGUI::Window* window = ui::FindWindow(name)) SetTextIfChanged(ui::Utf8String(text.c_str()), window);
}

} // namespace

// ---- UIExitGame

CEGUI::MultiColumnList* UIExitGame::List() const {
    // Null when the window is missing or is of another type, since the cast checks both cases at
    // once.
    auto* list = dynamic_cast<CEGUI::MultiColumnList*>(ui::FindWindow("ExitGame/List"));
    if (!list) DebugPrint("warning: the exit dialog has no list \"ExitGame/List\" (pList)\n");
    return list;
}

bool UIExitGame::OnCreate() {
    if (CEGUI::Window* cancel = ui::FindWindow("ExitGame/QXBtn"))
        ui::SubscribeEventIfAbsent(
            cancel, CEGUI::PushButton::EventClicked,
            CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnCancelClicked(); }));
    UIHuoDong::InitList(List());
    return true;
}

void UIExitGame::OnHide() {
    // A hidden dialog carries out nothing: the server's hide of a cancelled leave must not end in the action.
    m_nMode = MODE_NONE;
    m_nStartTick = 0;
    SetModal(m_pRoot, false);
}

void UIExitGame::OnShow() {
    UIHuoDong::RequestData();
    m_nStartTick = CGameControl::TickNow();
    // A tick of 0 means "not counting".
    if (m_nStartTick == 0) m_nStartTick = 1;
    gPanelServices.ToggleSystemMenu(true);
    SetModal(m_pRoot, true);
    CenterWindow(m_pRoot);
}

void UIExitGame::OnBeforeShow() {
    if (CEGUI::MultiColumnList* list = List()) {
        // Cleared first because RebuildList comes through here again while the dialog is open, and
        // the rows would otherwise pile up.
        list->resetList();
        gUIHuoDong.FillDay(list, UIHuoDong::Today());
    }
}

void UIExitGame::RebuildList() {
    // A hidden dialog needs no rebuild, as its rows are filled anew before it is shown.
    if (IsVisible()) OnBeforeShow();
}

void UIExitGame::Update(float) {
    // Both conditions are needed: a dialog that is shown but has no mode counts nothing down and
    // triggers nothing.
    if (m_nMode == MODE_NONE || m_nStartTick == 0) return;
    int32_t minutes = 0, seconds = 0;
    if (CountdownLeft(m_nStartTick, CGameControl::TickNow(), minutes, seconds)) {
        SetTextOf("ExitGame/Txt", FormatText(GetErrorTextUtf8(kCountText), {seconds}));
        return;
    }
    // The action is only noted in the game control, not carried out inside this update.
    if (pGameCtrl) pGameCtrl->SetPendingAction(m_nMode == MODE_LOGIN ? PENDING_LEAVE_TO_LOGIN : PENDING_CLOSE_WINDOW);
    // Clearing the mode makes sure the action is handed over once and not again on the next
    // update.
    m_nMode = MODE_NONE;
}

// Only sends the request. The countdown goes on until the dialog is hidden, where OnHide drops the
// action.
bool UIExitGame::OnCancelClicked() {
    if (pNet) pNet->SendMsg(kCancelMsg, 0, nullptr, 0);
    return true;
}

void UIExitGame::LeaveWorld(bool reloadNetwork) {
    if (!pGameCtrl) return;
    // Set before ReturnToLogin, so that the flag already holds while the world is being left.
    pGameCtrl->SetLeaving(true);
    // An exception from ReturnToLogin must not keep the client from changing to the Login state
    // afterwards.
    try {
        pGameCtrl->ReturnToLogin(reloadNetwork);
    }
    CATCH_REPORT()
    CGameControl::ChangeGameState(GameStateId::Login);
}

// ---- UIDie

bool UIDie::OnCreate() {
    if (CEGUI::Window* revive = ui::FindWindow("Die/AutBtn"))
        ui::SubscribeEventIfAbsent(
            revive, CEGUI::PushButton::EventClicked,
            CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnReviveClicked(); }));
    return true;
}

void UIDie::OnHide() {
    SetModal(m_pRoot, false);
}

void UIDie::OnShow() {
    m_nStartTick = CGameControl::TickNow();
    SetModal(m_pRoot, true);
    gPanelServices.ToggleCharacterWindow(true);
}

void UIDie::Update(float) {
    if (!IsVisible() || !pObjectMgr) return;
    // Looked up on each update instead of being kept; the cast gives null when there is no player
    // object of this type.
    auto me = std::dynamic_pointer_cast<CPlayer>(pObjectMgr->GetMe());
    if (!me) return;
    // Health above zero closes the dialog whatever brought it back, with or without a click on the
    // button.
    if (me->GetHP() > 0) {
        me->SetState(1);
        Hide();
        return;
    }
    int32_t minutes = 0, seconds = 0;
    // When the time is over the last text stays and no action follows, unlike in the exit dialog.
    if (CountdownLeft(m_nStartTick, CGameControl::TickNow(), minutes, seconds))
        SetTextOf("Die/Txt", FormatText(GetErrorTextUtf8(kCountText), {minutes, seconds}));
}

bool UIDie::OnReviveClicked() {
    // The button can be clicked only while the dialog is open, so Toggle closes it here, before
    // the request goes out.
    Toggle();
    if (pNet) pNet->SendMsg(kReviveMsg, 0, nullptr, 0);
    return true;
}
