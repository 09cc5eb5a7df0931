/*
 * Keeps the rows of the tracking panel in step with a vector of tracked quests. An added quest is
 * looked up in the quest book, its texts are read if missing, and a title row plus objective rows
 * go into the list, while pointers to them go into m_tracked so that removal can find them again.
 * A refresh takes the rows out and builds them anew, which is how the counters in the text become
 * current. The static methods work on the one global panel, and changes to the list end by fitting
 * the panel's height to it.
 */
#include "quests/QuestBrief.h"

#include "quests/QuestBook.h"
#include "quests/QuestText.h"

#include "core/DebugLog.h"
#include "core/Utility.h"
#include "ui/CeguiLayer.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>

UIQuestBrief gUIQuestBrief;

QuestBriefTitleItem::QuestBriefTitleItem(const CEGUI::String& text, CEGUI::uint id)
    : CEGUIListboxRichTextItem("", id, true) {
    SetRichText(text);
    setSelected(true);
}

// Colours are ARGB, given as top left, top right, bottom left, bottom right: the band runs from
// black at alpha 0x55, about a third, down to opaque dark grey.
CEGUI::ColourRect QuestBriefTitleItem::BandColours() const {
    return CEGUI::ColourRect(CEGUI::Colour(0x55000000), CEGUI::Colour(0x55000000), CEGUI::Colour(0xFF333333),
                             CEGUI::Colour(0xFF333333));
}

CEGUI::ColourRect QuestBriefDoneTitleItem::BandColours() const {
    return CEGUI::ColourRect(CEGUI::Colour(0x5500EF00), CEGUI::Colour(0x5500EF00), CEGUI::Colour(0xFF00EF0E),
                             CEGUI::Colour(0xFF00EF0E));
}

QuestBriefLineItem::QuestBriefLineItem(const CEGUI::String& text, CEGUI::uint id) : CEGUIListboxRichTextItem("", id) {
    SetRichText(text);
    setDisabled(true);
}

UIQuestBrief::UIQuestBrief() : UIFadeModule("QBF/") {}

bool UIQuestBrief::OnCreate() {
    m_pList = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("QBF/List"));
    m_nFadeMode = 0;
    // Both handlers are methods of the base class, so "this" is cast to UIFadeModule to give the
    // Subscriber template one matching type for object and method.
    if (CEGUI::Window* root = ui::FindWindow("Root"))
        ui::SubscribeEventIfAbsent(
            root, CEGUI::Window::EventMouseEntersArea,
            CEGUI::Event::Subscriber(&UIFadeModule::OnRootMouseLeaves, static_cast<UIFadeModule*>(this)));
    if (m_pRoot)
        ui::SubscribeEventIfAbsent(
            m_pRoot, CEGUI::Window::EventMouseMove,
            CEGUI::Event::Subscriber(&UIFadeModule::OnRootMouseEnters, static_cast<UIFadeModule*>(this)));
    return true;
}

// The title bar and the scroll bar stop inheriting alpha and stay fully opaque however faint the
// panel is. If the root is no frame window, the scroll bar is left alone too.
void UIQuestBrief::OnBeforeShow() {
    auto* frame = dynamic_cast<CEGUI::FrameWindow*>(m_pRoot);
    if (!frame) return;
    if (CEGUI::Window* title = frame->getTitlebar()) {
        title->setInheritsAlpha(false);
        title->setAlpha(1.0f);
        title->setPosition(CEGUI::UVector2(cegui_absdim(7), cegui_absdim(0)));
        title->setSize(CEGUI::USize(cegui_absdim(147), cegui_absdim(20)));
    }
    if (m_pList)
        if (CEGUI::Scrollbar* bar = m_pList->getVertScrollbar()) {
            bar->setInheritsAlpha(false);
            bar->setAlpha(1.0f);
        }
}

// A quest that is already tracked, or that comes when kMaxTracked are, is passed over without
// notice; one that is not in the book returns before the refit. The bool has no effect.
void UIQuestBrief::AddQuest(int32_t taskId, bool) {
    UIQuestBrief& self = gUIQuestBrief;
    if (taskId == 0) return;
    if (int32_t(self.m_tracked.size()) < kMaxTracked) {
        QuestInfo* quest = FindQuest(taskId);
        if (!quest) return;
        if (!IsTracked(taskId)) self.BuildTrackedQuest(taskId, *quest);
    }
    self.FitListToContent();
}

// Callers must have checked the limit and that the quest is not tracked yet. An empty Quest text
// is taken to mean that the texts have not been read.
void UIQuestBrief::BuildTrackedQuest(int32_t taskId, QuestInfo& quest) {
    if (quest.Quest.empty()) {
        quest.Describe.clear();
        Quset::GetQuestTexts(quest);
    }
    if (!m_pList) return;
    const bool complete = Quset::GetQuestComplete(taskId);
    const CEGUI::String title = complete ? quest.Title + GetErrorText(3000417) : quest.Title;
    const CEGUI::uint id = CEGUI::uint(m_pList->getItemCount());
    CEGUI::ListboxItem* row = complete ? new QuestBriefDoneTitleItem(title, id) : new QuestBriefTitleItem(title, id);
    m_pList->addItem(row);
    // The entry goes in before the objective rows are made, because InsertQuestPreCond writes
    // their pointers into back().lines. In an empty list the title gets id 0 and the first line id
    // 2: the count is 1 by then, and one is added.
    m_tracked.push_back({taskId, row, {}});
    DebugPrint2("tracking quest %d%s\n", int(taskId), complete ? " (complete)" : "");
    InsertQuestPreCond(m_pList, taskId, quest.Quest, CEGUI::uint(m_pList->getItemCount() + 1), m_tracked.back().lines);
}

void InsertQuestPreCond(CEGUI::Listbox* list, int32_t taskId, const CEGUI::String& text, CEGUI::uint firstId,
                        std::vector<CEGUI::ListboxItem*>& rows) {
    DebugPrint("InsertQuestPreCond content is %s\n", text.c_str());
    DebugPrint("\n");
    if (!list) return;
    CEGUI::String expanded;
    QuestText::ExpandVarText(taskId, text, expanded);
    // The runs are cut out of UTF-8 bytes. CEGUI::String is indexed by code point, so byte offsets
    // would go astray in it after the first non-ASCII character.
    const std::string bytes = expanded.c_str();
    std::vector<std::pair<int32_t, int32_t>> runs;
    RTStringUtil::SplitLines(bytes.c_str(), runs);
    CEGUI::uint n = 0;
    for (const auto& [offset, length] : runs) {
        std::string line = bytes.substr(size_t(offset), size_t(length));
        // A leading "@#" loses its "@": "@#12" becomes "#12".
        if (line.compare(0, 2, "@#") == 0) line.erase(0, 1);
        auto* row = new QuestBriefLineItem(ui::Utf8String(line.c_str()), firstId + n++);
        rows.push_back(row);
        list->addItem(row);
    }
}

void UIQuestBrief::RemoveQuest(int32_t taskId) {
    UIQuestBrief& self = gUIQuestBrief;
    if (taskId == 0 || !self.m_pList) return;
    auto found = std::find_if(self.m_tracked.begin(), self.m_tracked.end(),
                              [taskId](const TrackedQuest& entry) { return entry.nTaskId == taskId; });
    if (found == self.m_tracked.end()) return;
    // removeItem deletes a row that is marked auto-delete, so the entry's pointers must not be
    // used afterwards; the entry is erased in the same call.
    self.m_pList->removeItem(found->pTitle);
    for (CEGUI::ListboxItem* line : found->lines)
        self.m_pList->removeItem(line);
    self.m_tracked.erase(found);
    self.FitListToContent();
}

void UIQuestBrief::Clear() {
    UIQuestBrief& self = gUIQuestBrief;
    if (self.m_pList)
        for (const TrackedQuest& entry : self.m_tracked) {
            self.m_pList->removeItem(entry.pTitle);
            for (CEGUI::ListboxItem* line : entry.lines)
                self.m_pList->removeItem(line);
        }
    self.m_tracked.clear();
    self.FitListToContent();
}

void UIQuestBrief::RefreshQuest() {
    UIQuestBrief& self = gUIQuestBrief;
    if (!self.IsVisible() || self.m_tracked.empty()) return;
    // The ids are copied first because the loop below changes m_tracked. Each quest leaves its
    // place and is appended again, so a full pass keeps the order: A B C becomes B C A, then C A
    // B, then A B C. A quest no longer in the book simply stays out.
    std::vector<int32_t> ids;
    for (const TrackedQuest& entry : self.m_tracked)
        ids.push_back(entry.nTaskId);
    for (int32_t id : ids) {
        RemoveQuest(id);
        if (int32_t(self.m_tracked.size()) < kMaxTracked) {
            QuestInfo* quest = FindQuest(id);
            if (quest && !IsTracked(id)) self.BuildTrackedQuest(id, *quest);
        }
        self.FitListToContent();
    }
    self.FitListToContent();
}

bool UIQuestBrief::IsTracked(int32_t taskId) {
    if (taskId == 0) return false;
    const auto& tracked = gUIQuestBrief.m_tracked;
    return std::any_of(tracked.begin(), tracked.end(),
                       [taskId](const TrackedQuest& entry) { return entry.nTaskId == taskId; });
}

bool UIQuestBrief::ShowIfEnabled() {
    auto* box = dynamic_cast<CEGUI::ToggleButton*>(ui::FindWindow("RWXX/RWListBtn"));
    if (!box || !box->isSelected()) return false;
    gUIQuestBrief.OnBeforeShow();
    gUIQuestBrief.Show();
    return gUIQuestBrief.IsVisible();
}

// A hidden panel keeps its height. Otherwise it is the content plus 80, at most 300: content of
// 100 gives 180, content of 250 gives 300, and the list scrolls beyond that.
void UIQuestBrief::FitListToContent() {
    if (!IsVisible() || !m_pRoot || !m_pList) return;
    float height = 0.0f;
    if (CEGUI::Scrollbar* bar = m_pList->getVertScrollbar()) height = bar->getDocumentSize();
    height = std::min(height + 80.0f, 300.0f);
    m_pRoot->setHeight(cegui_absdim(height));
    OnBeforeShow();
}
