// The test driver's battlefield, dungeon, world map and timer steps (SUNHOLLOW_AUTOLOGIN_WAR=1): it opens the
// battlefield list with its main-bar button, joins alone, leaves and joins again, and asks the test server for each
// next phase with the test request 0x7f0052 (parameter: the phase): the battle, its results, a dungeon run with the
// team's damage, its prize, a second start, the world map of panel 32 and a timed limit. At every step it logs what
// the panels show, so that the test waits on those lines.
#include "shell/AutoLogin.h"
#include "shell/DriverSteps.h"

#include "gameui/UIWorldMap.h"
#include "gameui/WorldMaps.h"
#include "items/ItemSlotManager.h"
#include "panels/UIAttackBaoji.h"
#include "panels/UICopyResult.h"
#include "panels/UICopyTimer.h"
#include "panels/UIPlayerTimer.h"
#include "panels/UIWar.h"
#include "panels/UIWarResult.h"

#include "core/DebugLog.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr uint32_t kPhaseRequest = 0x7f0052;
constexpr float kPause = 1.5f;
// After the steps whose state the test takes a picture of: the picture waits for the screen to settle.
constexpr float kPicturePause = 4.5f;
constexpr int kPictureSteps[] = {2, 6, 8, 12, 14, 17, 22};

struct WarDriver : DriverSteps {
    bool popupSeen = false;
};

void Phase(int32_t phase) {
    if (pNet) pNet->SendMsg(kPhaseRequest, phase, nullptr, 0);
    DebugPrint("autologin: war phase %d asked\n", int(phase));
}

void SelectRow(int32_t id) {
    auto* list = dynamic_cast<CEGUI::MultiColumnList*>(ui::FindWindow("WAR/List"));
    if (!list) return;
    list->clearAllSelections();
    for (const UIWar::WarRow& row : gUIWar.GetRows())
        if (row.id == id && row.cells[0]) list->setItemSelectState(row.cells[0], true);
}

const UIWar::WarRow* Row(size_t index) {
    return index < gUIWar.GetRows().size() ? &gUIWar.GetRows()[index] : nullptr;
}

int MarkersAttached() {
    int attached = 0;
    for (const UIWar::WarPlayer& player : gUIWar.GetWarPlayers())
        attached += player.marker && player.marker->GetOwner() && player.marker->GetWindow() &&
                    player.marker->GetWindow()->isVisible();
    return attached;
}

int GainIcons() {
    int icons = 0;
    for (int32_t j = 0; j < 4; ++j)
        if (ItemSlot* slot = gItemSlotManager.GetSlot(FST_COPY_GAIN, j)) icons += slot->GetIcon() != nullptr;
    return icons;
}

int StarsShown(const char* pattern) {
    int stars = 0;
    for (int i = 1; i <= 5; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, i);
        stars += DriverShown(name);
    }
    return stars;
}

std::string Bars() {
    std::string bars;
    for (int n = 1; n <= 4; ++n) {
        CEGUI::Window* bar = ui::FindWindow("ScoBarImage" + std::to_string(n));
        char part[96];
        std::snprintf(part, sizeof part, "%s'%s' %.2f", n > 1 ? ", " : "",
                      DriverText(("ScoBarText" + std::to_string(n)).c_str()).c_str(),
                      bar ? double(bar->getWidth().d_scale) : -1.0);
        bars += part;
    }
    return bars;
}

// One step per call; true when the step is done and the next one may follow after the pause.
bool Step(WarDriver& d) {
    switch (d.step) {
    case 0: // the list, from the main bar
        return DriverClickWindow("SM/pvpBtn");
    case 1: { // the offered row is white, the other grey; join it alone
        const UIWar::WarRow *first = Row(0), *second = Row(1);
        if (!first || !second || !first->IsEnabled()) return false;
        DriverLog(d,
                  "war rows enabled " + std::to_string(first->IsEnabled()) + " " + std::to_string(second->IsEnabled()));
        SelectRow(first->id);
        return DriverPress("WAR/SinglePDBtn", false);
    }
    case 2: // queued: the mark shows
        if (!Row(0) || Row(0)->queueMode != 1) return false;
        DriverLog(d, "war queued mark '" + std::string(Row(0)->cells[2]->getText().c_str()) + "'");
        return true;
    case 3:
        return DriverPress("WAR/CancelPDBtn", false);
    case 4:
        if (Row(0)->queueMode != 0) return false;
        DriverLog(d, "war queue left mark '" + std::string(Row(0)->cells[2]->getText().c_str()) + "'");
        SelectRow(Row(0)->id);
        return DriverPress("WAR/SinglePDBtn", false);
    case 5:
        if (Row(0)->queueMode != 1) return false;
        gUIWar.Hide();
        Phase(1);
        return true;
    case 6: { // the battle: three markers, a kill, the time left
        if (!gUIWar.IsActive() || MarkersAttached() < 3 || DriverText("WarInfo/Text1") != "1") return false;
        CPlayer* me = pObjectMgr ? dynamic_cast<CPlayer*>(pObjectMgr->GetMe().get()) : nullptr;
        DriverLog(d, "war battle markers " + std::to_string(MarkersAttached()) + " targets " +
                         std::to_string(me ? me->GetFightTargetCount() : 0) + " kills " + DriverText("WarInfo/Text1") +
                         " deaths " + DriverText("WarInfo/Text2") + " time '" + DriverText("WarInfo/TimeText") + "'");
        return true;
    }
    case 7:
        Phase(2);
        return true;
    case 8: { // the result with its winner and countdown
        if (!gUIWarResult.IsVisible() || DriverText("WarResult/RestTime").empty()) return false;
        auto* list = dynamic_cast<CEGUI::MultiColumnList*>(ui::FindWindow("WarResult/MutiList"));
        DriverLog(d, "war result title '" + DriverText("DLG/WarResult") + "' rows " +
                         std::to_string(list ? list->getRowCount() : 0) + " rest '" + DriverText("WarResult/RestTime") +
                         "'");
        return true;
    }
    case 9:
        DriverLog(d, "war result rest now '" + DriverText("WarResult/RestTime") + "'");
        return DriverPress("WarResult/Exit", false);
    case 10: // the server's second table has no winner
        if (DriverText("DLG/WarResult").find("平局") == std::string::npos) return false;
        DriverLog(d, "war result title '" + DriverText("DLG/WarResult") + "'");
        gUIWarResult.Hide();
        Phase(3);
        return true;
    case 11: { // the dungeon runs: the role takes the boar as its target, the team fights it
        CPlayer* me = pObjectMgr ? dynamic_cast<CPlayer*>(pObjectMgr->GetMe().get()) : nullptr;
        const ObjectRef boar{3, 8101};
        std::weak_ptr<CBaseObject> target;
        if (pObjectMgr) pObjectMgr->GetObjectByID(&boar, target);
        if (!gUICopyTimer.IsVisible() || !me || target.expired()) return false;
        me->SetAttackObject(target);
        d.popupSeen = false;
        Phase(7);
        return true;
    }
    case 12: { // stars, counts, the bar, the team's bars, a critical hit
        if (DriverText("ScoBarText1").empty() || !d.popupSeen) return false;
        CEGUI::Window* bar = ui::FindWindow("TimerBar/Image");
        char line[512];
        std::snprintf(line, sizeof line, "dungeon timer stars %d monsters %s kills %s bar %.2f left %s, bars %s",
                      StarsShown("CopyTimer/Star%d"), DriverText("CopyTimer/Txt2").c_str(),
                      DriverText("CopyTimer/Txt1").c_str(), bar ? double(bar->getWidth().d_scale) : -1.0,
                      DriverText("TimerBar/Txt").c_str(), Bars().c_str());
        DriverLog(d, line);
        return true;
    }
    case 13: { // the bar ran down, the popup faded
        if (gUIAttackBaoji.IsVisible()) return false;
        CEGUI::Window* bar = ui::FindWindow("TimerBar/Image");
        char line[128];
        std::snprintf(line, sizeof line, "dungeon bar later %.2f left %s, critical popup gone",
                      bar ? double(bar->getWidth().d_scale) : -1.0, DriverText("TimerBar/Txt").c_str());
        DriverLog(d, line);
        Phase(4);
        return true;
    }
    case 14: // the prize
        if (!gUICopyResult.IsVisible() || GainIcons() == 0) return false;
        DriverLog(d, "dungeon result stars " + std::to_string(StarsShown("CopyResult/Star%d")) + " time '" +
                         DriverText("CopyResult/Txt3") + "' count " + DriverText("CopyResult/Txt4") + " score " +
                         DriverText("CopyResult/Txt5") + " rewards " + std::to_string(GainIcons()) + " rest '" +
                         DriverText("CopyResult/Timetxt") + "'");
        return true;
    case 15:
        gUICopyResult.Hide();
        Phase(8);
        return true;
    case 16: // a second start empties the reward slots
        if (!gUICopyResult.IsRunning()) return false;
        DriverLog(d, "dungeon restarted rewards " + std::to_string(GainIcons()));
        gUICopyResult.OnCloseClicked();
        Phase(5);
        return true;
    case 17: { // the world map of panel 32
        if (!gUIWorldMap.IsVisible()) return false;
        std::string regions;
        for (int id = 1; id <= 3; ++id) {
            CEGUI::Window* area = ui::FindWindow("ThemeMap" + std::to_string(id));
            if (!area) continue;
            char part[96];
            std::snprintf(part, sizeof part, " %d:%s@%.0f,%.0f", id, area->isDisabled() ? "off" : "on",
                          double(area->getPixelPosition().d_x), double(area->getPixelPosition().d_y));
            regions += part;
        }
        DriverLog(d, "world map slot " + std::to_string(gUIWorldMap.m_nTeleportMode) + " regions" + regions);
        return true;
    }
    case 18:
        return DriverPress("ThemeMap1", false);
    case 19: { // region 1's page with its doors; the first door teleports, a second click within 3 s sends nothing
        CEGUI::Window* door = ui::FindWindow("LM.Icon.102");
        if (!DriverShown("LinkMap") || !door || !door->isEffectiveVisible()) return false;
        DriverLog(d, "world map region page shown, door to 102");
        DriverPress("LM.Icon.102", false);
        return true;
    }
    case 20:
        DriverLog(d, std::string("world map closed ") + (IsWorldMapVisible() ? "no" : "yes"));
        // A second teleport within the 3 s lock sends nothing.
        if (CEGUI::Window* door = ui::FindWindow("LM.Icon.102")) {
            CEGUI::WindowEventArgs args(door);
            UIWorldMap::OnTeleportClicked(args);
        }
        Phase(6);
        return true;
    case 21: // the timed limit
        if (!gUIPlayerTimer.IsVisible() || !DriverShown("PlayerTimer/timer/timer0")) return false;
        DriverLog(d, "player timer shown, bonus '" + DriverText("PlayerTimer/BonusTxt") + "'");
        return true;
    case 22:
        if (!DriverShown("PlayerTimer/CountDown")) return false;
        DriverLog(d, "player timer countdown picture shown");
        return true;
    case 23:
        if (gUIPlayerTimer.GetStartTick() != 0) return false;
        // On a map of type 1 the panel would stay with its last digit.
        DriverLog(d, std::string("player timer ended ") +
                         (gUIPlayerTimer.IsVisible() ? "shown at '" + DriverText("PlayerTimer/timer/timer0") + "'"
                                                     : "closed"));
        return true;
    default:
        return false;
    }
}

} // namespace

void RunWarDriver(float seconds) {
    static WarDriver d;
    // The village's players, the team and the role's items arrive first.
    if (!d.Start("SUNHOLLOW_AUTOLOGIN_WAR", -6.0f)) return;
    // The critical popup lasts about a second: it is watched every frame.
    if (gUIAttackBaoji.IsVisible()) d.popupSeen = true;
    d.Run(seconds, DriverPause(d.step, kPause, kPicturePause, kPictureSteps), [] { return Step(d); });
}
