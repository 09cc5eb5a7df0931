/*
 * Opens and closes one shared hint popup as the local player walks in and out of rectangles on the
 * map. LoadEventByMapID fills the area list from the event database, and CheckPlayerPosition,
 * reached through the hook set in InstallEventAreaServices, compares the player's position with
 * it. Each area remembers whether the player is inside, so the popup reacts to crossing a border
 * and not to standing still. Areas bound to an NPC start inactive and wait for SetAreaActive. The
 * popup's windows are cached in a static that GetPopupWizardWindows refreshes before a popup is
 * shown.
 */
#include "gameui/EventArea.h"

#include "gameui/GameUIWnd.h"
#include "quests/Quset.h"

#include "world/BaseObject.h"
#include "world/ObjectManager.h"
#include "world/SceneServices.h"

#include "ui/CeguiLayer.h"
#include "ui/RTStringUtil.h"
#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/Utility.h"

#include <CEGUI/CEGUI.h>

#include <string>
#include <utility>

CEventAreaManager gEventAreaManager;

namespace {

struct PopupWindows {
    CEGUI::Window* frame = nullptr;
    CEGUI::Listbox* list = nullptr;
};

PopupWindows& Popup() {
    static PopupWindows windows;
    return windows;
}

// The borders count as outside and z is ignored: for an area from 10 to 20 on both axes, x = 10 is
// outside and x = 10.5 may be inside. An area whose start is not below its end on both axes
// contains no point.
bool StrictlyInside(const EventArea& area, const Ogre::Vector3& p) {
    return area.start.x < p.x && p.x < area.end.x && area.start.y < p.y && p.y < area.end.y;
}

} // namespace

void GetPopupWizardWindows() {
    PopupWindows& popup = Popup();
    // A frame that went with the interface (a restart of CEGUI in tests) is looked up again.
    if (popup.frame && ui::FindWindow("PopupWizard") == popup.frame) return;
    popup.frame = ui::FindWindow("PopupWizard");
    popup.list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("PopupWizard/List"));
    // The OK button is bound only when a new frame was found, so repeated calls do not stack up
    // handlers on the same button.
    if (popup.frame)
        CGameUIWnd::SubscribeButtonClicked(ui::FindWindow("PopupWizard/OK"),
                                           CEGUI::Event::Subscriber(&OnPopupWizardOk));
}

// The area's inside flag is left alone, so a hint closed with OK does not come back until the
// player has left the area and entered it again.
bool OnPopupWizardOk(const CEGUI::EventArgs&) {
    PopupWindows& popup = Popup();
    if (popup.list) popup.list->resetList();
    if (popup.frame) popup.frame->hide();
    return true;
}

void HidePopupWizardInitially() {
    if (CEGUI::Window* frame = ui::FindWindow("PopupWizard")) frame->hide();
    if (auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("PopupWizard/List")))
        list->setShowHorzScrollbar(false);
}

void InstallEventAreaServices() {
    gSceneServices.ClearEventAreas = [] { gEventAreaManager.Clear(); };
    gSceneServices.CheckEventAreas = [](int32_t mapIndex) { gEventAreaManager.CheckPlayerPosition(mapIndex); };
}

void CEventAreaManager::LoadEventByMapID(int32_t mapId) {
    // Clearing comes before the checks, so a closed database or a failed query leaves no areas of
    // the previous map behind.
    Clear();
    CDcDatabase& database = GetEventDb();
    if (!database.IsOpen()) return;
    CDcStatement statement;
    if (!database.Prepare("SELECT a.start_pos_x, a.start_pos_y, a.end_pos_x, a.end_pos_y, a.Npcid,b.ShowUI FROM "
                          "EventCondition AS a left join EventResult AS b on a.EventResultIdx = b.idx where "
                          "a.map_id=?1",
                          statement) ||
        !statement.BindInt(1, mapId))
        return;
    // The getters take no column number: the reads must follow the order of the SELECT list. The
    // left join also yields areas without a result row; their text is null and stays empty.
    while (statement.Step()) {
        EventArea area;
        area.start.x = float(statement.GetDouble());
        area.start.y = float(statement.GetDouble());
        area.end.x = float(statement.GetDouble());
        area.end.y = float(statement.GetDouble());
        area.npcId = statement.GetInt();
        bool isNull = false;
        const std::string text = statement.GetText(isNull);
        if (!isNull) area.text = ui::Utf8String(text.c_str());
        area.active = area.npcId == 0;
        m_vecAreas.push_back(std::move(area));
    }
    DebugPrint2("event areas of map %d: %d\n", int(mapId), int(m_vecAreas.size()));
}

void CEventAreaManager::HidePopup() {
    PopupWindows& popup = Popup();
    if (popup.list) popup.list->resetList();
    if (popup.frame) popup.frame->hide();
}

void CEventAreaManager::CheckPlayerPosition(int32_t) {
    if (m_vecAreas.empty() || !pObjectMgr) return;
    std::shared_ptr<CBaseObject> me = pObjectMgr->GetMe();
    if (!me) return;
    float x, y, z;
    me->GetPosition(&x, &y, &z);
    const Ogre::Vector3 p(x, y, z);
    // The first area whose state changes ends the call. Going from area 0 straight into area 1
    // takes two calls: the first hides the popup, the second shows the text of area 1.
    for (size_t i = 0; i < m_vecAreas.size(); ++i) {
        EventArea& area = m_vecAreas[i];
        if (StrictlyInside(area, p)) {
            if (area.inside || !area.active) continue;
            ShowPopup(area.text);
            area.inside = true;
            DebugPrint2("event area %d entered\n", int(i));
        } else {
            // Leaving does not ask for active, because an NPC's area has already lost that flag on
            // entry and its popup must still close.
            if (!area.inside) continue;
            HidePopup();
            area.inside = false;
            DebugPrint2("event area %d left\n", int(i));
        }
        // An NPC's area opens once per click on the NPC.
        if (area.npcId != 0) area.active = false;
        return;
    }
}

void CEventAreaManager::Clear() {
    for (const EventArea& area : m_vecAreas)
        if (area.inside) HidePopup();
    // Swapping with an empty vector also gives the memory back; pointers from FindAreaByNpc are
    // invalid from here on.
    std::vector<EventArea>().swap(m_vecAreas);
}

void CEventAreaManager::ShowPopup(const CEGUI::String& text) {
    GetPopupWizardWindows();
    PopupWindows& popup = Popup();
    // Without its windows no popup shows.
    if (!popup.frame || !popup.list) return;
    popup.frame->show();
    popup.frame->setAlwaysOnTop(true);
    popup.list->resetList();
    // The marker is replaced before the split, since the runs are byte offsets into the final
    // text. They are cut from the UTF-8 std::string because CEGUI::String counts code points, not
    // bytes.
    const CEGUI::String replaced = ReplaceMeMarker(text);
    const std::string utf8(replaced.c_str());
    std::vector<std::pair<int32_t, int32_t>> runs;
    RTStringUtil::SplitLines(utf8.c_str(), runs);
    for (const auto& [offset, length] : runs) {
        const std::string run = utf8.substr(size_t(offset), size_t(length));
        const CEGUI::uint number = CEGUI::uint(popup.list->getItemCount());
        popup.list->addItem(new PopupWizardItem(ui::Utf8String(run.c_str()), number));
        DebugPrint2("PopupWizard line %u: %s\n", unsigned(number), run.c_str());
    }
    DebugPrint2("PopupWizard shows %d lines\n", int(runs.size()));
}

// Gives the first match alone. An npcId of 0 finds the first area that is bound to no NPC.
EventArea* CEventAreaManager::FindAreaByNpc(int32_t npcId) {
    for (EventArea& area : m_vecAreas)
        if (area.npcId == npcId) return &area;
    return nullptr;
}

EventArea* CEventAreaManager::SetAreaActive(int32_t npcId, bool active) {
    EventArea* area = FindAreaByNpc(npcId);
    if (area) area->active = active;
    return area;
}
