/*
 * Reads level-up tips from the LevelUpTip table and shows them in two list boxes, one with the
 * titles and one with the chosen description. OnLevelUp either opens the tip through the button's
 * own click handler or sets a pending flag, and while that flag is set Update changes the button's
 * image. A click clears the flag once ShowTip has found a row for the player's level. Title
 * entries carry their level as item ID, which is how a selection finds its description.
 */
#include "panels/UILevelTip.h"

#include "panels/AdventnoteDb.h"

#include "core/DcDatabase.h"
#include "core/TextConv.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "ui/RTStringUtil.h"
#include "ui/RichTextItem.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <string>
#include <utility>
#include <vector>

UILevelTip gUILevelTip;

namespace {

constexpr const char* kButton = "SM/LevelTip";
constexpr const char* kTitleList = "LevelTip/TitleList";
constexpr const char* kDescribePane = "LevelTip/DesPane";

// The cast gives null both for a missing window and for one that is no list box, so callers test
// one pointer.
CEGUI::Listbox* List(const char* name) {
    return dynamic_cast<CEGUI::Listbox*>(ui::FindWindow(name));
}

CEGUI::String FromGbk(const std::string& text) {
    // A failed conversion gives null; an empty string then takes its place and the entry is blank.
    const char* converted = CodePageToUtf8(text.c_str(), -1, nullptr);
    return ui::Utf8String(converted ? converted : "");
}

void SetButtonImage(const char* image) {
    if (CEGUI::Window* button = ui::FindWindow(kButton)) ui::SetProperty(button, "NormalImage", image);
}

// The local player's level: its object's, or before the object is made the fight record's (the level-up message
// writes both).
int32_t LocalLevel() {
    if (auto me = std::dynamic_pointer_cast<CPlayer>(pObjectMgr ? pObjectMgr->GetMe() : nullptr)) return me->GetLevel();
    return pGameCtrl && pGameCtrl->m_pFightUnitData ? pGameCtrl->m_pFightUnitData->stUnit.nLevel : 0;
}

} // namespace

const char* UILevelTip::BlinkImage(int32_t counter) {
    return counter % kBlinkPeriod == 0 ? "set:MainUI13 image:LevelUpTip1" : "set:MainUI13 image:LevelUpTip2";
}

bool UILevelTip::OnCreate() {
    if (!OpenAdventnoteDb()) return false;
    if (CEGUI::Window* button = ui::FindWindow(kButton))
        ui::SubscribeEventIfAbsent(button, CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber(&UILevelTip::OnTipButtonClicked, this));
    if (CEGUI::Window* list = ui::FindWindow(kTitleList))
        ui::SubscribeEventIfAbsent(list, CEGUI::Listbox::EventSelectionChanged,
                                   CEGUI::Event::Subscriber(&UILevelTip::OnTitleSelected, this));
    // The result is not tested: when the query fails the panel is still created, with the titles
    // list as it was.
    LoadTitles();
    return true;
}

void UILevelTip::Update(float) {
    if (!m_byTipPending) return;
    // The counter runs from 0 to 10000 and restarts at 0. Both ends are multiples of 5, so at the
    // wrap LevelUpTip1 shows for two frames in a row.
    if (++m_nFrameCounter > kCounterLimit) m_nFrameCounter = 0;
    SetButtonImage(BlinkImage(m_nFrameCounter));
}

void UILevelTip::OnLevelUp() {
    if (byShowAtOnce)
        OnTipButtonClicked(CEGUI::EventArgs());
    else
        m_byTipPending = 1;
}

bool UILevelTip::OnTipButtonClicked(const CEGUI::EventArgs&) {
    // The panel opens before the lookup, so it also appears for a level without a tip; the pending
    // flag then stays as it was.
    Show();
    if (!ShowTip(LocalLevel())) return false;
    m_byTipPending = 0;
    SetButtonImage("set:MainUI13 image:LevelUpTip1");
    return true;
}

bool UILevelTip::OnTitleSelected(const CEGUI::EventArgs&) {
    CEGUI::Listbox* list = List(kTitleList);
    CEGUI::ListboxItem* item = list ? list->getFirstSelectedItem() : nullptr;
    if (!item) return false;
    ShowTip(int32_t(item->getID()));
    return true;
}

bool UILevelTip::LoadTitles() {
    CDcStatement rows;
    // Prepared before the list is emptied, so a failed query leaves the old titles in place.
    if (!AdventnoteDb().Prepare("SELECT Level, Title FROM LevelUpTip ORDER BY Level", rows)) return false;
    CEGUI::Listbox* list = List(kTitleList);
    if (list) list->resetList();
    while (rows.Step()) {
        const int32_t level = rows.GetInt();
        const std::string title = rows.GetText();
        if (list) list->addItem(new CEGUIListboxRichTextItem(FromGbk(title), CEGUI::uint(level)));
    }
    return true;
}

bool UILevelTip::ShowTip(int32_t level) {
    if (!OpenAdventnoteDb()) return false;
    CDcStatement row;
    if (!AdventnoteDb().Prepare("SELECT Describe FROM LevelUpTip WHERE Level = ?1", row)) return false;
    row.BindInt(1, level);
    // The row is fetched before the pane is emptied, so a level without a tip keeps the text shown
    // before.
    if (!row.Step()) return false;
    const std::string describe = row.GetText();
    CEGUI::Listbox* pane = List(kDescribePane);
    // The tip exists even if the pane does not, so this counts as found and the click handler
    // clears the pending flag.
    if (!pane) return true;
    pane->resetList();
    std::vector<std::pair<int32_t, int32_t>> lines;
    // Each pair is a start and a length in the GBK bytes, so splitting must come before
    // conversion: the pair (4, 6) takes bytes 4 to 9.
    RTStringUtil::SplitLines(describe.c_str(), lines);
    for (size_t i = 0; i < lines.size(); ++i)
        pane->addItem(new CEGUIListboxRichTextItem(
            FromGbk(describe.substr(size_t(lines[i].first), size_t(lines[i].second))), CEGUI::uint(i)));
    return true;
}
