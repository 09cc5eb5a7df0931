/*
 * Carries out the server's requests to open a panel. OnServerOpenWindow reads the panel number and
 * an optional extra value, looks the number up in a fixed table and then takes one of two paths:
 * RunGameUi for windows reached through gpGameUIWnd, or a UI module found by its root window. The
 * outcome is kept in gLast, which starts afresh with each request, so LastServerPanelRequest tells
 * only of the latest one.
 */
#include "shell/ServerOpenWindow.h"

#include "core/DebugLog.h"
#include "gameui/GameUIWnd.h"
#include "gameui/ServerTip.h"
#include "gameui/UIWorldMap.h"
#include "items/Workshop.h"
#include "panels/UIChw.h"
#include "panels/UILaBa.h"
#include "ui/UIModule.h"
#include "world/ObjectManager.h"

#include <cstring>

namespace {

enum Kind { NOTHING, GAME_UI, SHOW, TOGGLE };

struct PanelRequest {
    int32_t number;
    Kind kind;
    const char* root; // the panel's root window, for SHOW and TOGGLE
    bool takesExtra;  // the extra value is the position of the item that asked (30 to 32)
};

// Numbers missing from the table (2, 3, 10, 17-22, 28, 29, 33-35) do nothing.
const PanelRequest kRequests[] = {
    {1, SHOW, "DLG/CRU", false},
    {4, GAME_UI, nullptr, false},
    {5, GAME_UI, nullptr, false},
    {6, SHOW, "BaG/WND", false},
    {7, SHOW, "PETLIST", false},
    {8, GAME_UI, nullptr, false},
    {9, GAME_UI, nullptr, false},
    {11, GAME_UI, nullptr, false},
    {12, GAME_UI, nullptr, false},
    {13, TOGGLE, "DLG/PET_HECHENG", false},
    {14, TOGGLE, "DLG/EQUIP_QH", false},
    {15, TOGGLE, "DLG/PET_FUHUA", false},
    {16, TOGGLE, "EquipMake", false},
    {23, TOGGLE, "EquipMake", false},
    {26, TOGGLE, "EquipMake", false},
    {24, TOGGLE, "EquipHC", false},
    {25, TOGGLE, "EquipFenJie", false},
    {27, GAME_UI, nullptr, false},
    {30, SHOW, "LaBaWnd", true},
    {31, SHOW, "CHW", true},
    {32, SHOW, "WorldMap", true},
    {36, SHOW, "UI/LOCK", false},
};

ServerPanelRequest gLast;

// Each GAME_UI row of the table needs a case here. The caller records the GameUI action whatever
// happens in this function, so that action doesn't prove a window changed: with gpGameUIWnd null
// nothing is done.
void RunGameUi(int32_t number) {
    if (!gpGameUIWnd) return;
    switch (number) {
    case 4:
    case 27:
        if (pObjectMgr && pObjectMgr->GetMe()) gpGameUIWnd->TalkToNearestNpc();
        break;
    case 5:
        gpGameUIWnd->ToggleQuestLog(0);
        break;
    case 8:
        gpGameUIWnd->ToggleFriendWindow(0);
        break;
    case 9:
        gpGameUIWnd->ToggleSystemMenu(false);
        break;
    case 11:
        gpGameUIWnd->ToggleCharacterWindow(false);
        break;
    case 12:
        gpGameUIWnd->ToggleBigMap(0);
        break;
    default:
        break;
    }
}

} // namespace

ServerPanelRequest LastServerPanelRequest() {
    return gLast;
}

void OnServerOpenWindow(const char* data, int32_t length) {
    // Resetting first makes a dropped payload read as number 0, extra -1 and Dropped instead of
    // showing the previous request's outcome.
    gLast = ServerPanelRequest();
    if (!data || length < 4) {
        DebugPrint2("OnServerOpenWindow: payload of %d bytes dropped\n", length);
        return;
    }
    int32_t number = 0;
    int32_t extra = -1;
    std::memcpy(&number, data, 4);
    // Only a payload of exactly two values carries the extra one.
    if (length == 8) std::memcpy(&extra, data + 4, 4);
    gLast.number = number;
    // Ignored is the answer for a number without a table row; the branches below overwrite it once
    // a row is found.
    gLast.action = ServerPanelAction::Ignored;

    // The loop runs on after a match, so a repeated number would let the later row win; the
    // numbers are unique now.
    const PanelRequest* request = nullptr;
    for (const PanelRequest& entry : kRequests)
        if (entry.number == number) request = &entry;
    if (!request) return;
    if (request->kind == GAME_UI) {
        RunGameUi(number);
        gLast.action = ServerPanelAction::GameUI;
        return;
    }
    // Stored before the module lookup, so a Missing outcome still carries the position. For
    // example, the eight-byte payload {31, 5} records extra 5, while {6, 5} leaves it at -1
    // because row 6 doesn't take one.
    if (request->takesExtra) gLast.extra = extra;
    UIModule* module = FindModuleByRoot(request->root);
    if (!module) {
        DebugPrint2("OnServerOpenWindow: panel %d (%s) is not built yet\n", number, request->root);
        gLast.action = ServerPanelAction::Missing;
        return;
    }
    // The world map remembers the teleport item that opened it before its pages show.
    if (number == 32) gUIWorldMap.m_nTeleportMode = extra;
    if (request->kind == SHOW) {
        module->Show();
        gLast.action = ServerPanelAction::Shown;
    } else {
        module->Toggle();
        gLast.action = ServerPanelAction::Toggled;
    }
    // The item that asked: the panels check the number is a bag slot before they look there.
    if (number == 30)
        gUILaBa.SetItemSlot(extra);
    else if (number == 31)
        gUIChw.SetItemSlot(extra);
    else if (request->takesExtra)
        DebugPrint2("OnServerOpenWindow: panel %d item position %d\n", number, extra);
}
