// A test-only driver of the friend window: with SUNHOLLOW_NONINTERACTIVE and SUNHOLLOW_AUTOLOGIN_FRIENDS set, once the
// friend list has arrived in the world it opens the window by its button, answers the friend request that comes with
// OK, blacklists the offline friend "Bo", deletes the blacklisted "Cid", buys "Mira" as a slave and names her, each
// through the windows' own clicks, and logs the lists ("autologin: friends ...") after each step.
#include "shell/FriendDriver.h"

#include "shell/AutoLogin.h"
#include "shell/DriverSteps.h"
#include "gameui/FriendList.h"

#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "shell/GameControl.h"
#include "ui/OgreCegui.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <cstdlib>
#include <string>

namespace {

constexpr float kStepSeconds = 1.2f;

struct FriendDriver : DriverSteps {};

const char* const kListNames[5] = {"JU/Panel/leftBK", "JU/Panel/RightBK", "DLG/SlaveryScrollPane", "DLG/SlaveryOwner",
                                   "JU/Panel/Ememy"};

CEGUI::MultiColumnList* List(int32_t tab) {
    return dynamic_cast<CEGUI::MultiColumnList*>(ui::FindWindow(kListNames[tab]));
}

std::string Cell(CEGUI::MultiColumnList* list, uint32_t row, uint32_t column) {
    if (column >= list->getColumnCount()) return std::string();
    CEGUI::ListboxItem* item = list->getItemAtGridReference(CEGUI::MCLGridRef(row, column));
    return item ? item->getText().c_str() : "";
}

void LogLists() {
    static const char* const tabs[5] = {"friends", "blacklist", "slaves", "master", "enemies"};
    for (int32_t tab = 0; tab < 5; ++tab) {
        CEGUI::MultiColumnList* list = List(tab);
        if (!list) continue;
        std::string rows;
        for (uint32_t row = 0; row < list->getRowCount(); ++row) {
            rows += " [" + Cell(list, row, 0) + "|" + Cell(list, row, 1) + "|" + Cell(list, row, 4) + "|";
            const auto* item =
                dynamic_cast<const CEGUI::ListboxTextItem*>(list->getItemAtGridReference(CEGUI::MCLGridRef(row, 0)));
            rows += item && item->getTextColours().d_top_left.getGreen() > 0.9f ? "online]" : "offline]";
        }
        DebugPrint("autologin: friends %s:%s\n", tabs[tab], rows.c_str());
    }
}

// Selects the row of that name in a tab's list, as a click on it does; false when it is not listed.
bool SelectRow(int32_t tab, const char* name) {
    SelectFriendTab(tab);
    CEGUI::MultiColumnList* list = List(tab);
    if (!list) return false;
    list->clearAllSelections();
    for (uint32_t row = 0; row < list->getRowCount(); ++row)
        if (Cell(list, row, 0) == name) {
            list->setItemSelectState(CEGUI::MCLGridRef(row, 0), true);
            return true;
        }
    return false;
}

// The right-click menu of the selected row, then one of its entries.
bool MenuAction(int32_t tab, const char* name, const char* entry) {
    if (!SelectRow(tab, name)) return false;
    ShowFriendPopup(CEGUI::Vector2f(600, 300));
    return DriverClickWindow(entry);
}

bool AnswerDialog() {
    if (!gpGUI) return false;
    for (CEGUI::Window* dialog : gpGUI->GetDialogs())
        if (dialog->isEffectiveVisible()) return DriverClickWindow((dialog->getName() + "/QD").c_str());
    return false;
}

void LogNickname(int32_t playerId) {
    CPlayer* player = FindScenePlayer(playerId);
    DebugPrint("autologin: friends head of %d: %s\n", playerId,
               player ? player->GetPartWindowText(3).c_str() : "(not in the scene)");
}

// One step a turn; false while the step waits for its condition.
bool Step(FriendDriver& d) {
    switch (d.step) {
    case 0:
        return pGameCtrl && pGameCtrl->IsInWorld() && pGameCtrl->m_vecFriends.size() >= 5;
    case 1:
        if (!DriverClickWindow("BTN/SYS/JY")) return false;
        LogLists();
        return true;
    case 2: // Lia's request, asked when the window opened
        if (!AnswerDialog()) return false;
        DebugPrint("autologin: friends request answered\n");
        return true;
    case 3:
        LogLists();
        return MenuAction(kTabFriends, "Bo", "Fri/HMD");
    case 4:
        return AnswerDialog();
    case 5:
        LogLists();
        if (!SelectRow(kTabBlacklist, "Cid")) return false;
        return DriverClickWindow("JU/SCHY");
    case 6:
        return AnswerDialog();
    case 7:
        LogLists();
        return MenuAction(kTabFriends, "Mira", "Fri/BUY");
    case 8:
        return AnswerDialog();
    case 9:
        if (!MenuAction(kTabSlaves, "Mira", "Sla/xgnc")) return false;
        if (CEGUI::Window* edit = ui::FindWindow("DLG/Input/edt")) {
            edit->setText("");
            edit->activate();
        }
        // Typed as the window messages bring characters: in the game code page, a double-byte character in two.
        if (const char* name = Utf8ToCodePage("\xE5\xB0\x8F\xE7\xB1\xB3", -1, nullptr)) DriverTypeText(name);
        return true;
    case 10:
        return DriverClickWindow("DLG/Input/OK");
    case 11:
        LogLists();
        LogNickname(5002);
        SelectFriendTab(kTabSlaves);
        DebugPrint("autologin: friends done\n");
        return true;
    default:
        return false;
    }
}

} // namespace

void RunFriendDriver(float seconds) {
    static FriendDriver d;
    if (!d.Start("SUNHOLLOW_AUTOLOGIN_FRIENDS") || d.step > 11) return;
    d.Run(seconds, kStepSeconds, [] { return Step(d); });
}
