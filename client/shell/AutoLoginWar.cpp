// The test driver's battlefield, dungeon, world map and timer steps (SUNHOLLOW_AUTOLOGIN_WAR=1): it opens the
// battlefield list with its main-bar button, joins alone, leaves and joins again, and asks the test server for each
// next phase with the test request 0x7f0052 (parameter: the phase): the battle, its results, a dungeon run with the
// team's damage, its prize, a second start, the world map of panel 32 and a timed limit. At every step it logs what
// the panels show, so that the test waits on those lines.
#include "shell/AutoLogin.h"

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

struct WarDriver {
    bool checked = false;
    bool enabled = false;
    int step = 0;
    float wait = 0.0f;
    std::string last;
    bool popupSeen = false;
};

std::string Text(const char* name) {
    CEGUI::Window* window = ui::FindWindow(name);
    return window ? window->getText().c_str() : "";
}

bool Shown(const char* name) {
    CEGUI::Window* window = ui::FindWindow(name);
    return window && window->isEffectiveVisible();
}

void Phase(int32_t phase) {
    if (pNet) pNet->SendMsg(kPhaseRequest, phase, nullptr, 0);
    DebugPrint("autologin: war phase %d asked\n", int(phase));
}

// Logs the line once (the same state is not logged every frame).
void Log(WarDriver& d, const std::string& line) {
    if (line == d.last) return;
    d.last = line;
    DebugPrint("autologin: %s\n", line.c_str());
}

// A button's click as the interface delivers it: the shared village keeps other windows open (loot rolls, the chat)
// that may lie over a panel and take a mouse click.
bool Press(const char* name) {
    CEGUI::Window* window = ui::FindWindow(name);
    if (!window || !window->isEffectiveVisible()) return false;
    CEGUI::WindowEventArgs args(window);
    window->fireEvent(CEGUI::PushButton::EventClicked, args, CEGUI::PushButton::EventNamespace);
    DebugPrint("autologin: pressed %s\n", name);
    return true;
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
        stars += Shown(name);
    }
    return stars;
}

std::string Bars() {
    std::string bars;
    for (int n = 1; n <= 4; ++n) {
        CEGUI::Window* bar = ui::FindWindow("ScoBarImage" + std::to_string(n));
        char part[96];
        std::snprintf(part, sizeof part, "%s'%s' %.2f", n > 1 ? ", " : "",
                      Text(("ScoBarText" + std::to_string(n)).c_str()).c_str(),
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
        Log(d, "war rows enabled " + std::to_string(first->IsEnabled()) + " " + std::to_string(second->IsEnabled()));
        SelectRow(first->id);
        return Press("WAR/SinglePDBtn");
    }
    case 2: // queued: the mark shows
        if (!Row(0) || Row(0)->queueMode != 1) return false;
        Log(d, "war queued mark '" + std::string(Row(0)->cells[2]->getText().c_str()) + "'");
        return true;
    case 3:
        return Press("WAR/CancelPDBtn");
    case 4:
        if (Row(0)->queueMode != 0) return false;
        Log(d, "war queue left mark '" + std::string(Row(0)->cells[2]->getText().c_str()) + "'");
        SelectRow(Row(0)->id);
        return Press("WAR/SinglePDBtn");
    case 5:
        if (Row(0)->queueMode != 1) return false;
        gUIWar.Hide();
        Phase(1);
        return true;
    case 6: { // the battle: three markers, a kill, the time left
        if (!gUIWar.IsActive() || MarkersAttached() < 3 || Text("WarInfo/Text1") != "1") return false;
        CPlayer* me = pObjectMgr ? dynamic_cast<CPlayer*>(pObjectMgr->GetMe().get()) : nullptr;
        Log(d, "war battle markers " + std::to_string(MarkersAttached()) + " targets " +
                   std::to_string(me ? me->GetFightTargetCount() : 0) + " kills " + Text("WarInfo/Text1") + " deaths " +
                   Text("WarInfo/Text2") + " time '" + Text("WarInfo/TimeText") + "'");
        return true;
    }
    case 7:
        Phase(2);
        return true;
    case 8: { // the result with its winner and countdown
        if (!gUIWarResult.IsVisible() || Text("WarResult/RestTime").empty()) return false;
        auto* list = dynamic_cast<CEGUI::MultiColumnList*>(ui::FindWindow("WarResult/MutiList"));
        Log(d, "war result title '" + Text("DLG/WarResult") + "' rows " +
                   std::to_string(list ? list->getRowCount() : 0) + " rest '" + Text("WarResult/RestTime") + "'");
        return true;
    }
    case 9:
        Log(d, "war result rest now '" + Text("WarResult/RestTime") + "'");
        return Press("WarResult/Exit");
    case 10: // the server's second table has no winner
        if (Text("DLG/WarResult").find("平局") == std::string::npos) return false;
        Log(d, "war result title '" + Text("DLG/WarResult") + "'");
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
        if (Text("ScoBarText1").empty() || !d.popupSeen) return false;
        CEGUI::Window* bar = ui::FindWindow("TimerBar/Image");
        char line[512];
        std::snprintf(line, sizeof line, "dungeon timer stars %d monsters %s kills %s bar %.2f left %s, bars %s",
                      StarsShown("CopyTimer/Star%d"), Text("CopyTimer/Txt2").c_str(), Text("CopyTimer/Txt1").c_str(),
                      bar ? double(bar->getWidth().d_scale) : -1.0, Text("TimerBar/Txt").c_str(), Bars().c_str());
        Log(d, line);
        return true;
    }
    case 13: { // the bar ran down, the popup faded
        if (gUIAttackBaoji.IsVisible()) return false;
        CEGUI::Window* bar = ui::FindWindow("TimerBar/Image");
        char line[128];
        std::snprintf(line, sizeof line, "dungeon bar later %.2f left %s, critical popup gone",
                      bar ? double(bar->getWidth().d_scale) : -1.0, Text("TimerBar/Txt").c_str());
        Log(d, line);
        Phase(4);
        return true;
    }
    case 14: // the prize
        if (!gUICopyResult.IsVisible() || GainIcons() == 0) return false;
        Log(d, "dungeon result stars " + std::to_string(StarsShown("CopyResult/Star%d")) + " time '" +
                   Text("CopyResult/Txt3") + "' count " + Text("CopyResult/Txt4") + " score " +
                   Text("CopyResult/Txt5") + " rewards " + std::to_string(GainIcons()) + " rest '" +
                   Text("CopyResult/Timetxt") + "'");
        return true;
    case 15:
        gUICopyResult.Hide();
        Phase(8);
        return true;
    case 16: // a second start empties the reward slots
        if (!gUICopyResult.IsRunning()) return false;
        Log(d, "dungeon restarted rewards " + std::to_string(GainIcons()));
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
        Log(d, "world map slot " + std::to_string(gUIWorldMap.m_nTeleportMode) + " regions" + regions);
        return true;
    }
    case 18:
        return Press("ThemeMap1");
    case 19: { // region 1's page with its doors; the first door teleports, a second click within 3 s sends nothing
        CEGUI::Window* door = ui::FindWindow("LM.Icon.102");
        if (!Shown("LinkMap") || !door || !door->isEffectiveVisible()) return false;
        Log(d, "world map region page shown, door to 102");
        Press("LM.Icon.102");
        return true;
    }
    case 20:
        Log(d, std::string("world map closed ") + (IsWorldMapVisible() ? "no" : "yes"));
        // A second teleport within the 3 s lock sends nothing.
        if (CEGUI::Window* door = ui::FindWindow("LM.Icon.102")) {
            CEGUI::WindowEventArgs args(door);
            UIWorldMap::OnTeleportClicked(args);
        }
        Phase(6);
        return true;
    case 21: // the timed limit
        if (!gUIPlayerTimer.IsVisible() || !Shown("PlayerTimer/timer/timer0")) return false;
        Log(d, "player timer shown, bonus '" + Text("PlayerTimer/BonusTxt") + "'");
        return true;
    case 22:
        if (!Shown("PlayerTimer/CountDown")) return false;
        Log(d, "player timer countdown picture shown");
        return true;
    case 23:
        if (gUIPlayerTimer.GetStartTick() != 0) return false;
        // On a map of type 1 the panel would stay with its last digit.
        Log(d, std::string("player timer ended ") +
                   (gUIPlayerTimer.IsVisible() ? "shown at '" + Text("PlayerTimer/timer/timer0") + "'" : "closed"));
        return true;
    default:
        return false;
    }
}

} // namespace

void RunWarDriver(float seconds) {
    static WarDriver d;
    if (!d.checked) {
        d.checked = true;
        const char* value = std::getenv("SUNHOLLOW_AUTOLOGIN_WAR");
        d.enabled = value && std::atoi(value) > 0;
        // The village's players, the team and the role's items arrive first.
        d.wait = -6.0f;
    }
    if (!d.enabled) return;
    // The critical popup lasts about a second: it is watched every frame.
    if (gUIAttackBaoji.IsVisible()) d.popupSeen = true;
    d.wait += seconds;
    float pause = kPause;
    for (int step : kPictureSteps)
        if (d.step == step + 1) pause = kPicturePause;
    if (d.wait < pause) return;
    if (!Step(d)) return;
    ++d.step;
    d.wait = 0.0f;
}
