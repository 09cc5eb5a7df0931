/*
 * Runs the quest log window, which shows either the held quests or those the player could take,
 * with the chosen quest's texts beside the list. QuestLogMode tells the views apart: 1 for held, 3
 * for available, 0 while switching. The id of the quest on view is kept as user data of
 * "RWXX/DESC", and the buttons and refreshes read it from there. List rows carry a quest id, or a
 * negated group id for a heading, so one selection handler serves both. Ticking a filter box from
 * code fires the same events as a click, so the order of mode changes and ticks matters
 * throughout.
 */
#include "quests/QuestLog.h"

#include "quests/MsgQuest.h"
#include "quests/QuestBook.h"
#include "quests/QuestBrief.h"
#include "quests/QuestText.h"
#include "quests/Quset.h"
#include "world/ObjectManager.h"

#include "core/DebugLog.h"
#include "core/Utility.h"
#include "ui/OgreCegui.h"
#include "ui/RichTextItem.h"
#include "ui/UIModule.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

namespace {

constexpr int32_t kWindowType = 5;
// InitQuestWindow hands this to RegisterWindow, and ToggleQuestLog hands it to HideConflicting
// before the log is shown.
std::vector<int32_t> gExclusions;

CEGUI::Listbox* List(const char* name) {
    return dynamic_cast<CEGUI::Listbox*>(ui::FindWindow(name));
}

CEGUI::ToggleButton* Box(const char* name) {
    return dynamic_cast<CEGUI::ToggleButton*>(ui::FindWindow(name));
}

bool IsShown(const char* name) {
    CEGUI::Window* window = ui::FindWindow(name);
    return window && window->isVisible();
}

// The integer is stored in the pointer value itself, which must not be dereferenced. A null window
// also gives 0, so 0 stands for "no quest".
int32_t UserInt(const CEGUI::Window* window) {
    return window ? int32_t(reinterpret_cast<intptr_t>(window->getUserData())) : 0;
}

int32_t UserInt(const CEGUI::ListboxItem* item) {
    return item ? int32_t(reinterpret_cast<intptr_t>(item->getUserData())) : 0;
}

// Going through intptr_t keeps the sign, so a negative value survives the round trip.
void SetUserInt(CEGUI::Window* window, int32_t value) {
    if (window) window->setUserData(reinterpret_cast<void*>(intptr_t(value)));
}

void SetTextIfChanged(CEGUI::Window* window, const CEGUI::String& text) {
    if (window && window->getText() != text) window->setText(text);
}

// A callback without arguments for RegisterWindow and PushWindow. It passes true so that it can
// close the log but not open it.
void ForceHide() {
    QuestLog::ToggleQuestLog(true);
}

// A real change fires the box's state event at once, so its handler has already run when this
// returns.
void Select(CEGUI::ToggleButton* box, bool selected) {
    if (box && box->isSelected() != selected) box->setSelected(selected);
}

// Empties the list and the text view; the quest that was shown, whose view is now cleared.
int32_t EmptyViews(CEGUI::Listbox* list) {
    CEGUI::Listbox* desc = List("RWXX/DESC");
    if (list) list->resetList();
    if (desc) desc->resetList();
    // The id belongs to the window, not to its rows, so it is still there after resetList. It is
    // set to 0 next; callers keep the returned value to restore the view.
    const int32_t shown = UserInt(desc);
    SetUserInt(desc, 0);
    return shown;
}

bool OnFilterEvent(const CEGUI::EventArgs& args) {
    QuestLog::OnQuestFilterChanged(static_cast<const CEGUI::WindowEventArgs&>(args).window);
    return true;
}

bool OnTrackPanelBox(const CEGUI::EventArgs& args) {
    auto* box = dynamic_cast<CEGUI::ToggleButton*>(static_cast<const CEGUI::WindowEventArgs&>(args).window);
    if (!box) return true;
    if (box->isSelected())
        gUIQuestBrief.Show();
    else
        gUIQuestBrief.Hide();
    return true;
}

} // namespace

namespace Quset {

// Starts at 1, to match the filter box that InitQuestWindow ticks.
int32_t& QuestLogMode() {
    static int32_t mode = 1;
    return mode;
}

// With t of 0 nothing happens, with 1 the list is rebuilt only in mode 1, and other values rebuild
// it in any mode. A hidden window is not refreshed, so opening it must fill it.
void RefreshQuestLog(int32_t t) {
    if (!IsShown("RWXX/DLG")) return;
    if (t == 0 || (t == 1 && QuestLogMode() != 1)) return;
    CEGUI::Listbox* list = List("RWXX/LIST");
    if (!list) return;
    const int32_t remembered = EmptyViews(list);
    bool found = false;
    for (auto& [groupId, group] : QuestBook())
        for (QuestInfo& quest : group.quests) {
            // Tested before the filters below, so a quest without a title or of another Type gets
            // no row but still keeps its description.
            if (quest.nTaskId == remembered && remembered != 0) found = true;
            if (quest.nTaskId == 0) {
                // A heading with an empty region name still shows its sign.
                CEGUIListboxRichTextItem* heading = AddListText(list, (group.bCollapsed ? "+ " : "- ") + quest.Title);
                // Negated so that OnQuestListSelection can tell a heading from a quest: group 3 is
                // stored as -3 and comes back as ToggleQuestGroup(3).
                if (heading) heading->setUserData(reinterpret_cast<void*>(intptr_t(-group.nGroupId)));
                continue;
            }
            if (quest.Title.empty() || quest.Type != 1) continue;
            CEGUI::String text = quest.Title;
            if (quest.bComplete) text += GetErrorText(3000417);
            auto* row = new FlagListItem(text, CEGUI::uint(quest.nTaskId), true,
                                         reinterpret_cast<void*>(intptr_t(quest.nTaskId)), false, true);
            list->addItem(row);
            // Selecting fires the list's selection event, so in mode 1 OnQuestListSelection shows
            // the description in the middle of this loop. That is possible because
            // ShowQuestDescription changes texts in the book but neither adds nor removes records.
            if (quest.nTaskId == remembered) list->setItemSelectState(row, true);
        }
    if (found)
        ShowQuestDescription(remembered);
    else
        QuestLog::EnableQuestButtons(true, remembered);
    SetTextIfChanged(ui::FindWindow("RWXX/NUM"), CEGUI::PropertyHelper<int32_t>::toString(CountQuests()) + "/20");
}

// Does nothing once the mode is 3, so callers must set 3 after this call, not before.
void FillAvailableQuests() {
    if (QuestLogMode() == 3 || !IsShown("RWXX/DLG")) return;
    CEGUI::Listbox* list = List("RWXX/LIST");
    if (!list) return;
    const int32_t remembered = EmptyViews(list);
    int32_t level = 0;
    if (pObjectMgr)
        if (auto* me = dynamic_cast<CPlayer*>(pObjectMgr->GetMe().get())) level = me->GetLevel();
    bool listed = false;
    for (const QuestCatalogueEntry& entry : QuestCatalogue()) {
        // Quests from two levels below the player up to the player's own are offered: at level 10,
        // those of 8, 9 and 10. Without a player the level stays 0, and rows of a positive level
        // are skipped.
        if (!entry.pRow || entry.nLevel == 0 || entry.nLevel < level - 2 || entry.nLevel > level) continue;
        const int32_t id = UserInt(entry.pRow);
        if (IsQuestInBook(id) || IsQuestFinished(id)) continue;
        // The rows belong to the catalogue and are added again on each fill, so one may still be
        // marked selected from an earlier showing.
        entry.pRow->setSelected(false);
        list->addItem(entry.pRow);
        if (id == remembered) {
            list->setItemSelectState(entry.pRow, true);
            listed = true;
        }
    }
    if (listed)
        ShowQuestDescription(remembered);
    else
        QuestLog::EnableQuestButtons(true, remembered);
}

// Returns true for id 0 without touching the view, and false if the quest is not in the book; by
// then the view has been emptied and the id stored.
bool ShowQuestDescription(int32_t taskId) {
    if (taskId == 0) return true;
    CEGUI::Listbox* desc = List("RWXX/DESC");
    if (!desc) return false;
    const int32_t previous = UserInt(desc);
    SetUserInt(desc, taskId);
    desc->resetList();
    QuestLog::EnableQuestButtons(false, taskId);
    bool shown = false;
    for (auto& [groupId, group] : QuestBook())
        for (QuestInfo& quest : group.quests) {
            // When the same quest is shown again its texts are kept. After EmptyViews the previous
            // id is 0, so a refresh does not drop the texts of the quest it restores.
            if (quest.nTaskId == previous && previous != taskId) {
                // Texts are read again when needed; the book keeps only what its views show.
                quest.Describe.clear();
                quest.Quest.clear();
                quest.Award.clear();
            }
            // The loop goes on after the quest has been shown, because the previous one, whose
            // texts are to be dropped, may come later in the book.
            if (shown || quest.nTaskId != taskId) continue;
            if (quest.Quest.empty()) {
                quest.Describe.clear();
                GetQuestTexts(quest);
            }
            QuestTextRows rows{"", desc, false, false, 1, taskId};
            FillQuestList(quest, rows, desc);
            FitScrollbarPageSize(desc->getVertScrollbar());
            shown = true;
        }
    return shown;
}

// An available quest has no record in the book, so a temporary one is filled from the quest data
// on each call. The buttons are left as they are.
bool ShowCatalogueQuest(int32_t taskId) {
    CEGUI::Listbox* desc = List("RWXX/DESC");
    if (!desc) return false;
    SetUserInt(desc, taskId);
    desc->resetList();
    QuestInfo quest;
    quest.nTaskId = taskId;
    GetQuestTexts(quest);
    QuestTextRows rows{"", desc, false, false, 1, taskId};
    FillQuestList(quest, rows, desc);
    return true;
}

// Overwrites the list, the text and the expand flag of r for each part, so the caller's values for
// these do not matter. Empty parts are left out together with their heading.
void FillQuestList(QuestInfo& q, QuestTextRows& r, CEGUI::Listbox* list) {
    ResetAnswerHotKeys();
    r.list = list;
    auto add = [&](const CEGUI::String& text, bool expand) {
        r.text = text;
        r.bExpandVars = expand;
        BuildQuestDescription(r);
    };
    if (!q.Title.empty()) add(q.Title, false);
    if (!q.Short_Describe.empty()) add(q.Short_Describe, false);
    if (q.Degree > 0) {
        std::string degree = FormatText(GetErrorTextUtf8(3000421), {q.Degree});
        if (degree.size() > 255) degree.resize(255);
        add(ui::Utf8String(degree.c_str()), false);
    }
    const struct {
        const CEGUI::String& text;
        const char* heading;
        // Only the objectives have their variables expanded. The entries refer to the strings in
        // q, which must stay unchanged until the loop is done.
        bool expand;
    } sections[] = {{q.Describe, "#PIC1002", false}, {q.Quest, "#PIC1003", true}, {q.Award, "#PIC1004", false}};
    for (const auto& section : sections) {
        if (section.text.empty()) continue;
        AddEmptyListRow(list);
        AddListText(list, section.heading);
        add(section.text, section.expand);
    }
    AddEmptyListRow(list);
    AddEmptyListRow(list);
}

} // namespace Quset

namespace QuestLog {

void InitQuestWindow() {
    CEGUI::Window* window = ui::FindWindow("RWXX/DLG");
    if (!window) return;
    window->hide();
    WndMutexRegistry::RegisterWindow(window, kWindowType, &ForceHide, gExclusions);
    // A subscriber owns its functor: each event gets its own.
    auto toggle = [] {
        return CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) { return ToggleQuestLog(false); });
    };
    if (CEGUI::Window* button = ui::FindWindow("BTN/SYS/TASK")) {
        ui::SubscribeEventIfAbsent(button, CEGUI::PushButton::EventClicked, toggle());
        // The button rides on the system bar, which the HUD shows and hides.
        CEGUI::Window* bar = ui::FindWindow("SYSBAR");
        if (bar && button->getParent() != bar) {
            if (button->getParent()) button->getParent()->removeChild(button);
            bar->addChild(button);
            button->show();
        }
    }
    ui::SubscribeEventIfAbsent(window, CEGUI::FrameWindow::EventCloseClicked, toggle());
    if (CEGUI::Window* del = ui::FindWindow("RWXX/DEL"))
        ui::SubscribeEventIfAbsent(
            del, CEGUI::PushButton::EventClicked,
            CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) { return OnDeleteQuestClicked(); }));
    if (CEGUI::Window* add = ui::FindWindow("RWXX/ADD"))
        ui::SubscribeEventIfAbsent(add, CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) { return OnTrackClicked(); }));
    if (CEGUI::Window* list = ui::FindWindow("RWXX/LIST"))
        ui::SubscribeEventIfAbsent(
            list, CEGUI::Listbox::EventSelectionChanged,
            CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) { return OnQuestListSelection(); }));
    // Ticked before the handlers are attached, so on first setup this does not start a fill of the
    // list.
    Select(Box("RWXX/TakedTask"), true);
    for (const char* name : {"RWXX/TakedTask", "RWXX/CanBeTask"})
        if (CEGUI::Window* box = ui::FindWindow(name))
            ui::SubscribeEventIfAbsent(box, CEGUI::ToggleButton::EventSelectStateChanged,
                                       CEGUI::Event::Subscriber(&OnFilterEvent));
    if (CEGUI::ToggleButton* track = Box("RWXX/RWListBtn")) {
        ui::SubscribeEventIfAbsent(track, CEGUI::ToggleButton::EventSelectStateChanged,
                                   CEGUI::Event::Subscriber(&OnTrackPanelBox));
        // Ticked after its handler is attached, so a box that was off shows the tracking panel
        // here.
        track->setSelected(true);
    }
    Quset::QuestLogMode() = 1;
}

// A forced call takes the hiding path even if the log is already hidden. RemoveWindow undoes the
// PushWindow made on opening. The result is false only if the window does not exist.
bool ToggleQuestLog(bool forceHide) {
    CEGUI::Window* window = ui::FindWindow("RWXX/DLG");
    if (!window) return false;
    if (forceHide || window->isVisible()) {
        window->hide();
        window->setAlwaysOnTop(false);
        UIModuleManager::RemoveWindow(window);
        return true;
    }
    WndMutexRegistry::HideConflicting(gExclusions);
    window->setAlwaysOnTop(true);
    window->show();
    // Must follow show(), because the filling functions return at once while the window is hidden.
    ShowTakenOrAvailable(1);
    UIModuleManager::PushWindow(window, &ForceHide);
    DebugPrint2("quest log opened with %d quests\n", int(Quset::CountQuests()));
    return true;
}

void ShowTakenOrAvailable(int32_t k) {
    CEGUI::ToggleButton* taken = Box("RWXX/TakedTask");
    CEGUI::ToggleButton* available = Box("RWXX/CanBeTask");
    // Both boxes off first: the handlers see the change and the mode follows the box ticked afterwards.
    Quset::QuestLogMode() = 0;
    // With the mode at 0 the handler lets the box go off; in mode 1 or 3 it would tick its own box
    // again.
    Select(taken, false);
    Select(available, false);
    Quset::QuestLogMode() = 0;
    // Any other k leaves both boxes off and the mode at 0, in which selecting a quest row has no
    // effect.
    if (k == 0 || k == 1) {
        Select(taken, true);
        Quset::QuestLogMode() = 1;
        Quset::RefreshQuestLog(1);
    } else if (k == 3) {
        Select(available, true);
        // If the tick above has run the handler, the list is filled and the mode is 3, so this
        // call returns at once. It does the work when the box did not change or has no handler.
        Quset::FillAvailableQuests();
        Quset::QuestLogMode() = 3;
    }
}

// Makes the two boxes behave like radio buttons. Say the mode is 1 and the available box is
// ticked: the mode drops to 0, the taken box is cleared, its nested event finds mode 0 and does
// nothing, the list is filled and the mode becomes 3.
void OnQuestFilterChanged(CEGUI::Window* window) {
    auto* box = dynamic_cast<CEGUI::ToggleButton*>(window);
    if (!box) return;
    const bool isTaken = box->getName() == "RWXX/TakedTask" || box == Box("RWXX/TakedTask");
    const bool isAvailable = box == Box("RWXX/CanBeTask");
    if (box->isSelected()) {
        Quset::QuestLogMode() = 0;
        if (isTaken) {
            Quset::QuestLogMode() = 1;
            Quset::RefreshQuestLog(1);
        } else {
            Select(Box("RWXX/TakedTask"), false);
        }
        if (isAvailable) {
            Quset::FillAvailableQuests();
            Quset::QuestLogMode() = 3;
        } else {
            Select(Box("RWXX/CanBeTask"), false);
        }
        return;
    }
    // Clearing the box of the current view ticks it again, so one view stays chosen. The tick
    // comes back through this method and refills the list.
    if (Quset::QuestLogMode() == 1 && isTaken) Select(box, true);
    if (Quset::QuestLogMode() == 3 && isAvailable) Select(box, true);
}

// Updates the tracking panel even when the log is closed. In the log it redraws the description
// with current counters but leaves the list rows alone.
void RefreshQuestViews() {
    UIQuestBrief::RefreshQuest();
    if (Quset::QuestLogMode() != 1 || !IsShown("RWXX/DLG")) return;
    const int32_t shown = GetShownQuest();
    if (shown != 0) {
        Quset::ShowQuestDescription(shown);
        return;
    }
    EnableQuestButtons(true, 0);
}

int32_t GetShownQuest() {
    return UserInt(ui::FindWindow("RWXX/DESC"));
}

// Note the sense of the flag: true turns both buttons off. The caption of the track button follows
// the quest's tracked state either way.
void EnableQuestButtons(bool disabled, int32_t taskId) {
    if (CEGUI::Window* del = ui::FindWindow("RWXX/DEL")) del->setEnabled(!disabled);
    if (CEGUI::Window* add = ui::FindWindow("RWXX/ADD")) {
        add->setEnabled(!disabled);
        SetTextIfChanged(add, GetErrorText(UIQuestBrief::IsTracked(taskId) ? 3000402 : 3000401));
    }
}

bool OnDeleteQuestClicked() {
    const int32_t shown = GetShownQuest();
    if (!FindQuest(shown)) {
        // Only a held quest can be abandoned; the button of another stays without effect.
        DebugPrint("warning: abandoning quest %d that is not held\n", int(shown));
        return true;
    }
    // This only asks the server, naming the first of the quest's two NPCs; the book is not changed
    // here.
    MsgQuest::SendTaskDelete(Quset::GetQuestNpcs(shown).first, shown);
    // Stops a second click from sending the request again. Showing a description turns the button
    // back on.
    if (CEGUI::Window* del = ui::FindWindow("RWXX/DEL")) del->setEnabled(false);
    return true;
}

bool OnTrackClicked() {
    const int32_t shown = GetShownQuest();
    if (UIQuestBrief::IsTracked(shown))
        UIQuestBrief::RemoveQuest(shown);
    else
        UIQuestBrief::AddQuest(shown, true);
    if (CEGUI::Window* add = ui::FindWindow("RWXX/ADD")) {
        add->setEnabled(true);
        // The state is asked for again instead of assumed, because AddQuest may have refused the
        // quest, for instance when the panel is full.
        SetTextIfChanged(add, GetErrorText(UIQuestBrief::IsTracked(shown) ? 3000402 : 3000401));
    }
    return true;
}

bool OnQuestListSelection() {
    CEGUI::Listbox* list = List("RWXX/LIST");
    const CEGUI::ListboxItem* row = list ? list->getFirstSelectedItem() : nullptr;
    // Clearing the selection fires the event too, and then there is no row to act on.
    if (!row) return true;
    const int32_t u = UserInt(row);
    if (u < 0) {
        // This rebuilds the list and may delete the heading row, so the row must not be used after
        // it.
        ToggleQuestGroup(-u);
        return true;
    }
    // In mode 0 neither branch runs, so a row that FillAvailableQuests selects during a switch
    // does not trigger ShowCatalogueQuest.
    if (Quset::QuestLogMode() == 1)
        Quset::ShowQuestDescription(u);
    else if (Quset::QuestLogMode() == 3)
        Quset::ShowCatalogueQuest(u);
    return true;
}

void ToggleQuestGroup(int32_t groupId) {
    if (Quset::QuestLogMode() != 1) return;
    QuestGroup& group = Quset::GetGroup(groupId);
    // The flag is turned first, then the records are moved to match, and the refresh reads it to
    // put "+ " or "- " before the heading.
    group.bCollapsed = !group.bCollapsed;
    if (group.bCollapsed)
        Quset::CollapseGroup(group);
    else
        Quset::ExpandGroup(group);
    Quset::RefreshQuestLog(1);
}

} // namespace QuestLog
