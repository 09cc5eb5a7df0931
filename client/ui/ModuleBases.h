// Recurring kinds of panel: tabbed pages, a multi-column list with a row popup, and a panel that fades by alpha.
#pragma once

#include "ui/UIModule.h"

#include <cstdint>
#include <vector>

namespace CEGUI {
class MultiColumnList;
}

class UITabMod;

struct TabRecord {
    UITabMod* owner = nullptr;
    CEGUI::Window* button = nullptr;
    int32_t page = -1;
    int32_t value = 0;
};

// Pages are the root's windows "<name>/Tab0", "<name>/Tab1", ...; the tab row is made of check-box buttons created
// at run time. A panel with a single tab shows no tab row.
class UITabMod : public UIModule {
public:
    explicit UITabMod(const char* name);

    bool Create() override;
    void Reset() override;
    bool Show() override;

    virtual void OnTabSelected(const TabRecord& tab) {}
    virtual void OnTabRemoved(const TabRecord& tab) {}
    virtual int32_t NormalizeTabIndex(int32_t index) { return index == -1 ? 0 : index; }

    void AddTabPage(const CEGUI::String& caption, int32_t value, int32_t page);
    bool SelectTab(const TabRecord& tab);
    bool OnTabClicked(const CEGUI::EventArgs& args);
    // The record of a tab button (by its "M" user string), or null.
    static TabRecord* GetTabOfButton(CEGUI::Window* button);
    CEGUI::Window* GetPage(int32_t index) const;
    CEGUI::String PageName(int32_t index) const;
    void ClearTabs();
    void ResetTabLayout();

    const std::vector<TabRecord>& GetTabs() const { return m_vecTabs; }
    const std::vector<CEGUI::Window*>& GetPages() const { return m_vecPages; }
    const TabRecord& GetCurrentTab() const { return m_CurrentTab; }

    // The window name of the tab button of that caption.
    CEGUI::String TabButtonName(const CEGUI::String& caption) const;

protected:
    CEGUI::Window* CreateTabButton(const CEGUI::String& caption, int32_t page, int32_t value, TabRecord& record);
    void PlaceTabButton(CEGUI::Window* button);

    std::vector<TabRecord> m_vecTabs;
    std::vector<CEGUI::Window*> m_vecPages;
    TabRecord m_CurrentTab;
    float m_fNextTabX = 100;
};

// The user-string key of a tab button: "<module handle> <tab index>".
extern const char* const strBTNMod;

// A panel around one multi-column list with a right-click popup per row.
class UIListModule : public UIModule {
public:
    explicit UIListModule(const char* name) : UIModule(name) {}

    void OnHide() override;
    void OnShow() override;

    // The data of the first selected row while the mouse is inside the list, else null.
    virtual void* GetSelectedData();
    virtual void* FindRow(void* data) { return nullptr; }
    virtual void HidePopup() {}
    virtual void FillColumns() {}
    virtual void ShowPopup(const CEGUI::UVector2& position) {}
    virtual CEGUI::MultiColumnList* GetList() { return nullptr; }

    // Called from a panel's OnCreate.
    bool SetupList();
    bool OnListClicked(const CEGUI::EventArgs& args);
    bool OnListMouseEnters(const CEGUI::EventArgs& args);
    bool OnListMouseLeaves(const CEGUI::EventArgs& args);

    bool IsMouseInList() const { return m_bMouseInList; }

protected:
    bool m_bMouseInList = false;
    int32_t m_nColumnCount = 0;
};

// A panel that fades its root in and out by alpha (half a second for a full fade), following the mouse unless locked.
class UIFadeModule : public UIModule {
public:
    explicit UIFadeModule(const char* name) : UIModule(name) {}

    void Update(float elapsed) override;
    bool UsesWindowStack() override { return false; }

    virtual void StepFade(bool fadeIn, float elapsed);
    virtual void OnFadedIn() {}
    virtual void OnFadedOut() {}
    virtual bool HoldVisible();
    virtual void Freeze();
    virtual void Unfreeze();

    // The panels' root mouse handlers: the direction follows the mouse while not locked.
    bool OnRootMouseEnters(const CEGUI::EventArgs& args);
    bool OnRootMouseLeaves(const CEGUI::EventArgs& args);

    bool IsFadingIn() const { return m_bFadeIn; }
    int32_t GetFadeMode() const { return m_nFadeMode; }
    bool IsLocked() const { return m_bLocked; }

protected:
    bool m_bFadeIn = false;
    int32_t m_nFadeMode = 1;
    bool m_bLocked = false;
};
