// The tracking panel "QBF/" beside the game: the titles and objective lines, with live counters, of up to ten held
// quests. It is a fading module that never starts its fading: it keeps the opacity of its layout.
#pragma once

#include "ui/ModuleBases.h"
#include "ui/RichTextItem.h"

#include <cstdint>
#include <vector>

namespace CEGUI {
class Listbox;
class ListboxItem;
} // namespace CEGUI

// The title of a tracked quest on a grey band; of a complete one on a green band.
class QuestBriefTitleItem : public CEGUIListboxRichTextItem {
public:
    explicit QuestBriefTitleItem(const CEGUI::String& text, CEGUI::uint id);
    bool BandAlwaysDrawn() const override { return true; }
    CEGUI::ColourRect BandColours() const override;
    float BandTopInset() const override { return 10.0f; }
    bool FullOpacity() const override { return true; }
    void OnHover(bool, const CEGUI::Vector2f&) override {}
    void OnClick() override {}
};

class QuestBriefDoneTitleItem : public QuestBriefTitleItem {
public:
    using QuestBriefTitleItem::QuestBriefTitleItem;
    CEGUI::ColourRect BandColours() const override;
};

class QuestBriefLineItem : public CEGUIListboxRichTextItem {
public:
    QuestBriefLineItem(const CEGUI::String& text, CEGUI::uint id);
    float ExtraHeight() const override { return 2.0f; }
    bool FullOpacity() const override { return true; }
    void OnHover(bool, const CEGUI::Vector2f&) override {}
    void OnClick() override {}
};

struct TrackedQuest {
    int32_t nTaskId = 0;
    CEGUI::ListboxItem* pTitle = nullptr;
    std::vector<CEGUI::ListboxItem*> lines;
};

class UIQuestBrief : public UIFadeModule {
public:
    static constexpr int32_t kMaxTracked = 10;

    UIQuestBrief();

    bool OnCreate() override;
    void OnReset() override { Clear(); }
    void OnShow() override { RefreshQuest(); }
    void OnBeforeShow() override;
    // The fading this panel never starts.
    void Unfreeze() override {}

    static void AddQuest(int32_t taskId, bool refresh);
    static void RemoveQuest(int32_t taskId);
    static void RefreshQuest();
    static bool IsTracked(int32_t taskId);
    // Shown when the quest log's box "RWXX/RWListBtn" is ticked.
    static bool ShowIfEnabled();
    static void Clear();

    const std::vector<TrackedQuest>& Tracked() const { return m_tracked; }

private:
    void BuildTrackedQuest(int32_t taskId, struct QuestInfo& quest);
    void FitListToContent();

    CEGUI::Listbox* m_pList = nullptr;
    std::vector<TrackedQuest> m_tracked;
};

// The objective lines of one quest: its text's variables expanded, one row per "#E" line.
void InsertQuestPreCond(CEGUI::Listbox* list, int32_t taskId, const CEGUI::String& text, CEGUI::uint firstId,
                        std::vector<CEGUI::ListboxItem*>& rows);

extern UIQuestBrief gUIQuestBrief;
