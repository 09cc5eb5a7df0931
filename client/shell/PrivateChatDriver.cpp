// A test-only driver of the private chat windows, the chat history panel and the web links: with
// SUNHOLLOW_NONINTERACTIVE and SUNHOLLOW_AUTOLOGIN_PRIVATECHAT set, once the friends' lines have opened their windows
// in the world it watches Rowan's title blink, opens his window by a double click on its title, closes it and opens
// it again from the friend list, types a line for the test's Enter key and sends one with the button, shows each
// channel of the chat history, opens the web links (the page in the popup, which follows a switch to full screen and
// back; the outside link; the "file:" link) and returns to the login screen. Each step is logged
// ("autologin: privatechat ..."); the test waits on those lines, presses its keys and takes its pictures.
#include "shell/PrivateChatDriver.h"

#include "core/DebugLog.h"
#include "gameui/FriendList.h"
#include "gameui/GameUIWnd.h"
#include "panels/UIFriendChat.h"
#include "panels/UIFriendChatManager.h"
#include "panels/UIQueryChat.h"
#include "panels/UIWeb.h"
#include "panels/WebPopup.h"
#include "shell/AutoLogin.h"
#include "shell/DriverSteps.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/RichTextItem.h"

#include <CEGUI/CEGUI.h>

#include <cstdlib>
#include <string>

namespace {

constexpr float kStepSeconds = 1.5f;
constexpr int32_t kRowan = 5001;

struct Driver : DriverSteps {
    bool steadySeen = false, blinkSeen = false;
    size_t lines = 0;
    int channel = 0;
};

UIFriendChat* Rowan() {
    return gUIFriendChatManager.FindBound(kRowan);
}

std::string RowText(CEGUI::Listbox* list, size_t index) {
    auto* item = static_cast<CEGUIListboxRichTextItem*>(list->getListboxItemFromIndex(index));
    return item ? item->GetRichText().c_str() : "";
}

uint32_t RowColour(CEGUI::Listbox* list, size_t index) {
    auto* item = dynamic_cast<CEGUI::ListboxTextItem*>(list->getListboxItemFromIndex(index));
    return item ? item->getTextColours().d_top_left.getARGB() : 0;
}

CEGUI::Listbox* Content(UIFriendChat* window) {
    return dynamic_cast<CEGUI::Listbox*>(window->ChildById(UIFriendChat::kContent));
}

void LogWindows() {
    for (UIFriendChat* window : gUIFriendChatManager.Windows()) {
        if (!window->m_bInUse) continue;
        auto* frame = static_cast<CEGUI::FrameWindow*>(window->GetRoot());
        CEGUI::Listbox* list = Content(window);
        const size_t count = list ? list->getItemCount() : 0;
        DebugPrint("autologin: privatechat window %s friend %d title %s rolled %d width %d unread %d lines %zu first "
                   "[%s] last [%s] colour %08X\n",
                   window->GetName().c_str(), window->m_nFriendId,
                   window->ChildById(UIFriendChat::kName)->getText().c_str(), frame->isRolledup() ? 1 : 0,
                   int(frame->getPixelSize().d_width), window->m_bUnread ? 1 : 0, count,
                   count ? RowText(list, 0).c_str() : "", count ? RowText(list, count - 1).c_str() : "",
                   count ? RowColour(list, count - 1) : 0u);
    }
}

// A left click where the point lies, as the window procedure passes it on.
void ClickAt(const CEGUI::Vector2f& at) {
    const LPARAM where = MAKELPARAM(int(at.d_x), int(at.d_y));
    gpGUI->HandleWindowMessage(WM_MOUSEMOVE, 0, where);
    gpGUI->HandleWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, where);
    gpGUI->HandleWindowMessage(WM_LBUTTONUP, 0, where);
}

void LogPopup(const char* moment) {
    RECT rect{};
    gUIWeb.PopupRect(rect);
    POINT origin{0, 0};
    ClientToScreen(pGameCtrl->GetWindow(), &origin);
    platform::web::PopupHost& host = gWebPopup.Host();
    DebugPrint("autologin: privatechat popup %s open %d full %d at %d,%d size %dx%d origin %d,%d rect %d,%d,%d,%d "
               "xid %lu\n",
               moment, host.IsOpen() ? 1 : 0, pGameCtrl->IsFullScreen() ? 1 : 0, host.X(), host.Y(), host.Width(),
               host.Height(), int(origin.x), int(origin.y), int(rect.left), int(rect.top), int(rect.right),
               int(rect.bottom), host.NativeId());
}

// Rowan's row of the friend list, selected, then the menu's private chat entry.
bool OpenFromFriendList() {
    SelectFriendTab(kTabFriends);
    auto* list = dynamic_cast<CEGUI::MultiColumnList*>(ui::FindWindow("JU/Panel/leftBK"));
    if (!list) return false;
    list->clearAllSelections();
    for (uint32_t row = 0; row < list->getRowCount(); ++row) {
        CEGUI::ListboxItem* item = list->getItemAtGridReference(CEGUI::MCLGridRef(row, 0));
        if (item && item->getText() == "Rowan") {
            list->setItemSelectState(CEGUI::MCLGridRef(row, 0), true);
            ShowFriendPopup(CEGUI::Vector2f(600, 300));
            return DriverClickWindow("Fri/MY1");
        }
    }
    return false;
}

bool AnswerDialog() {
    if (!gpGUI) return false;
    for (CEGUI::Window* dialog : gpGUI->GetDialogs())
        if (dialog->isEffectiveVisible()) return DriverClickWindow((dialog->getName() + "/QD").c_str());
    return false;
}

bool Step(Driver& d) {
    UIFriendChat* rowan = Rowan();
    switch (d.step) {
    case 0: { // Rowan's twenty-one lines in, his window blinking
        if (!pGameCtrl || !pGameCtrl->IsInWorld() || !rowan) return false;
        const auto* history = gUIFriendChatManager.History(kRowan);
        if (!history || history->empty() || history->back().text.find("message 21") == CEGUI::String::npos)
            return false;
        const CEGUI::String colour = rowan->ChildById(UIFriendChat::kName)->getProperty("TextColours");
        d.steadySeen |= colour == UIFriendChat::kSteadyColour;
        d.blinkSeen |= colour == UIFriendChat::kBlinkColour;
        if (!d.steadySeen || !d.blinkSeen) return false;
        DebugPrint("autologin: privatechat blinking\n");
        LogWindows();
        DebugPrint("autologin: privatechat rolled up\n");
        return true;
    }
    case 1: { // a double click on the title bar
        if (!rowan) return false;
        CEGUI::Titlebar* title = static_cast<CEGUI::FrameWindow*>(rowan->GetRoot())->getTitlebar();
        const CEGUI::Vector2f at = DriverCentreOf(title);
        ClickAt(at);
        ClickAt(at);
        return true;
    }
    case 2:
        if (!rowan) return false;
        LogWindows();
        DebugPrint("autologin: privatechat opened\n");
        return true;
    case 3: { // closed by its close button, opened again from the friend list
        if (!rowan) return false;
        CEGUI::PushButton* close = static_cast<CEGUI::FrameWindow*>(rowan->GetRoot())->getCloseButton();
        ClickAt(DriverCentreOf(close));
        DebugPrint("autologin: privatechat closed %d\n", Rowan() ? 0 : 1);
        return DriverClickWindow("BTN/SYS/JY");
    }
    case 4:
        // The friend window's first opening brings a friend request: answered first, it no longer covers the menu.
        if (AnswerDialog()) return false;
        if (!OpenFromFriendList()) return false;
        LogWindows();
        DebugPrint("autologin: privatechat reopened\n");
        return true;
    case 5: // the test's Enter sends what is typed here
        if (!rowan) return false;
        d.lines = Content(rowan)->getItemCount();
        ClickAt(DriverCentreOf(rowan->ChildById(UIFriendChat::kInput)));
        DriverTypeText("by enter");
        DebugPrint("autologin: privatechat typed\n");
        return true;
    case 6: // the echo of the Enter line in, then the button
        if (!rowan || Content(rowan)->getItemCount() <= d.lines) return false;
        LogWindows();
        d.lines = Content(rowan)->getItemCount();
        rowan->ChildById(UIFriendChat::kInput)->setText("by button");
        return DriverClickWindow(rowan->ChildById(UIFriendChat::kSubmit)->getName().c_str());
    case 7:
        if (!rowan || Content(rowan)->getItemCount() <= d.lines) return false;
        LogWindows();
        DebugPrint("autologin: privatechat sent\n");
        // The private windows stay on top: closed, they no longer cover the history's buttons.
        gUIFriendChatManager.HideAll();
        if (gpGameUIWnd) gpGameUIWnd->ToggleFriendWindow(1);
        return DriverClickWindow("CHT/See");
    case 8: { // each channel of the history in turn
        static const char* const buttons[] = {"QueryChat/SystemBtn", "QueryChat/PersonBtn", "QueryChat/CurentBtn",
                                              "QueryChat/SquadBtn",  "QueryChat/UnionBtn",  "QueryChat/WorldBtn",
                                              "QueryChat/InfoBtn",   "QueryChat/LabaBtn"};
        if (d.channel < 8) {
            if (!DriverClickWindow(buttons[d.channel])) return false;
            auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("QueryChat/List"));
            const size_t count = list ? list->getItemCount() : 0;
            DebugPrint("autologin: privatechat history %d rows %zu colour %08X last [%s]\n",
                       gUIQueryChat.CurrentChannel(), count, count ? RowColour(list, count - 1) : 0u,
                       count ? RowText(list, count - 1).c_str() : "");
            ++d.channel;
            return false;
        }
        DriverClickWindow("QueryChat/WorldBtn");
        DebugPrint("autologin: privatechat history shown\n");
        return true;
    }
    case 9:
        gUIQueryChat.Hide();
        return DriverClickWindow("SM/WebHome");
    case 10:
        if (!gWebPopup.IsOpen()) return false;
        LogPopup("window");
        DebugPrint("autologin: privatechat page shown\n");
        return true;
    case 11:
        pGameCtrl->SetFullScreen(true, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        return true;
    case 12:
        LogPopup("full");
        pGameCtrl->SetFullScreen(false, 1024, 768);
        return true;
    case 13:
        LogPopup("back");
        DebugPrint("autologin: privatechat press escape\n");
        return true;
    case 14: // the test's Escape closed it; the close button closes it too
        if (gUIWeb.IsVisible()) return false;
        LogPopup("escape");
        return DriverClickWindow("SM/WebHome");
    case 15: {
        if (!gWebPopup.IsOpen()) return false;
        ClickAt(DriverCentreOf(static_cast<CEGUI::FrameWindow*>(gUIWeb.GetRoot())->getCloseButton()));
        LogPopup("close button");
        return true;
    }
    case 16:
        if (!DriverClickWindow("SM/WebForum")) return false;
        DebugPrint("autologin: privatechat outside link\n");
        return true;
    case 17:
        if (!DriverClickWindow("SM/WebFile")) return false;
        DebugPrint("autologin: privatechat file link\n");
        return true;
    case 18:
        pGameCtrl->SetPendingAction(PENDING_LEAVE_TO_LOGIN);
        return true;
    case 19: {
        // The auto-login goes on to the line and role screens at once: any screen before the world will do.
        const GameStateId state = CGameControl::GetGameState();
        if (state != GameStateId::Login && state != GameStateId::SelectWorld && state != GameStateId::SelectRole)
            return false;
        size_t shown = 0;
        for (UIFriendChat* window : gUIFriendChatManager.Windows())
            shown += window->IsVisible() || window->m_bInUse;
        DebugPrint("autologin: privatechat at login windows %zu history %d\n", shown,
                   gUIFriendChatManager.HasHistory() ? 1 : 0);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

void RunPrivateChatDriver(float seconds) {
    static Driver d;
    if (!d.Start("SUNHOLLOW_AUTOLOGIN_PRIVATECHAT") || d.step > 19) return;
    // The blink and the screens after the world are watched every frame; the other steps wait their turn.
    d.Run(seconds, d.step == 0 || d.step == 19 ? 0.0f : kStepSeconds, [] { return Step(d); });
}
