/*
 * Shared behaviour for three kinds of panel on top of UIModule: tabs, a list with a row popup, and
 * an alpha fade. A tab panel gathers its page windows in Create, AddTabPage then appends buttons,
 * and SelectTab is the one place that changes page, reached both from Show and from a click. Each
 * button carries its module handle and tab index as text, which leads a click back to its record.
 * The list panel combines mouse presence with the list's selection, and the fade panel is a small
 * state machine that Update steps while its mode is 2.
 */
#include "ui/ModuleBases.h"

#include "ui/OgreCegui.h"

#include "core/DebugLog.h"

#include <CEGUI/CEGUI.h>

#include <cstdio>

// AddTabPage writes this key and GetTabOfButton reads it, so the two must agree on the text format
// behind it.
const char* const strBTNMod = "M";

namespace {

void SetChecked(CEGUI::Window* button, bool checked) {
    auto* toggle = dynamic_cast<CEGUI::ToggleButton*>(button);
    if (!toggle) return;
    // Muted, so that selecting from code does not run the click handler again.
    const bool muted = toggle->isMuted();
    toggle->setMutedState(true);
    toggle->setSelected(checked);
    // Puts back the earlier state instead of plain unmuting, so a button that was muted before
    // stays muted.
    toggle->setMutedState(muted);
}

} // namespace

// ---- UITabMod

UITabMod::UITabMod(const char* name) : UIModule(name) {
    ResetTabLayout();
}

CEGUI::String UITabMod::PageName(int32_t index) const {
    return m_strName + "/Tab" + CEGUI::PropertyHelper<int>::toString(index);
}

// Pages are collected up to the first missing number: with Tab0, Tab1 and Tab3 in the layout, only
// two are taken. A page's position in m_vecPages therefore equals the number in its name. OnCreate
// runs last and finds the pages complete and hidden.
bool UITabMod::Create() {
    if (!BindRootWindow()) return false;
    m_vecPages.clear();
    for (int32_t i = 0;; ++i) {
        CEGUI::Window* page = ui::FindWindow(PageName(i));
        if (!page) break;
        page->hide();
        m_vecPages.push_back(page);
    }
    RegisterEditBoxes(m_pRoot);
    return OnCreate();
}

void UITabMod::Reset() {
    ClearTabs();
    OnReset();
}

// Named under the module: two panels may have tabs of the same caption, and window names are one registry.
CEGUI::String UITabMod::TabButtonName(const CEGUI::String& caption) const {
    return GetName() + "/TAB/" + caption;
}

// Selects the current tab again, or the first one if none is current. Without tabs the panel is
// not shown and the result is false.
bool UITabMod::Show() {
    const TabRecord* tab = m_CurrentTab.button ? &m_CurrentTab : (m_vecTabs.empty() ? nullptr : &m_vecTabs.front());
    if (!tab) return false;
    // A copy, because SelectTab assigns m_CurrentTab and its hook may change m_vecTabs, and the
    // pointer leads into one of them.
    const TabRecord selected = *tab;
    SelectTab(selected);
    return UIModule::Show();
}

void UITabMod::AddTabPage(const CEGUI::String& caption, int32_t value, int32_t page) {
    // A tab whose button exists is not added twice.
    if (page < 0 || ui::IsWindowPresent(TabButtonName(caption))) return;
    TabRecord record;
    record.owner = this;
    if (!CreateTabButton(caption, page, value, record)) return;
    m_vecTabs.push_back(record);
    char text[32];
    // The third tab of the module with handle 7 gets "7 2". Tabs are only appended or cleared
    // together, so a stored index stays right.
    snprintf(text, sizeof text, "%d %d", GetHandle(), static_cast<int>(m_vecTabs.size() - 1));
    record.button->setUserString(strBTNMod, text);
    // A lone tab hides its button; adding a second one brings the first button back.
    if (m_vecTabs.size() == 1)
        record.button->hide();
    else
        m_vecTabs.front().button->show();
    // Only noted as current here: its page appears when Show runs SelectTab.
    if (page == 0) m_CurrentTab = record;
}

CEGUI::Window* UITabMod::CreateTabButton(const CEGUI::String& caption, int32_t page, int32_t value, TabRecord& record) {
    CEGUI::Window* button = GetOrCreateChildWindow(TabButtonName(caption), m_pRoot, "GameUI2/CheckboxBtn");
    if (!button) return nullptr;
    if (button->getText() != caption) button->setText(caption);
    button->setSize(CEGUI::USize(CEGUI::UDim(0, 58), CEGUI::UDim(0, 26)));
    button->setClippedByParent(false);
    button->setAlwaysOnTop(true);
    SubscribeEventIfAbsent(button, CEGUI::ToggleButton::EventSelectStateChanged,
                           CEGUI::Event::Subscriber(&UITabMod::OnTabClicked, this));
    PlaceTabButton(button);
    button->show();
    record.button = button;
    record.page = page;
    record.value = value;
    return button;
}

// Buttons are 58 wide and start 63 apart, which leaves a gap of 5: x is 100, 163, 226 and so on
// after a layout reset.
void UITabMod::PlaceTabButton(CEGUI::Window* button) {
    button->setPosition(CEGUI::UVector2(CEGUI::UDim(0, m_fNextTabX), CEGUI::UDim(0, 7)));
    m_fNextTabX += 63;
}

bool UITabMod::SelectTab(const TabRecord& tab) {
    if (m_CurrentTab.button && m_CurrentTab.button != tab.button) {
        SetChecked(m_CurrentTab.button, false);
        // GetPage falls back to page 0 just as the choice below does, so the page hidden is the
        // one that was shown for that tab.
        if (CEGUI::Window* old = GetPage(m_CurrentTab.page)) old->hide();
    }
    CEGUI::Window* page =
        tab.page >= 0 && tab.page < static_cast<int32_t>(m_vecPages.size()) ? m_vecPages[tab.page] : GetPage(0);
    // Runs before the new page shows and while m_CurrentTab still holds the previous tab, so an
    // override can compare the two.
    OnTabSelected(tab);
    if (page) page->show();
    if (!tab.button) pErrorReporter->ReportAssert("pBtn", __FILE__, __LINE__, true);
    SetChecked(tab.button, true);
    if (page) page->moveToFront();
    m_CurrentTab = tab;
    return true;
}

// The event comes for unchecking too. A click on the current tab unchecks it, and SelectTab checks
// it again, so one tab stays checked.
bool UITabMod::OnTabClicked(const CEGUI::EventArgs& args) {
    CEGUI::Window* button = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    if (TabRecord* record = GetTabOfButton(button); record && record->owner) {
        const TabRecord copy = *record;
        copy.owner->SelectTab(copy);
    }
    return true;
}

// The pointer leads into the owner's vector and is good only until tabs are added or cleared;
// callers that go on to select take a copy.
TabRecord* UITabMod::GetTabOfButton(CEGUI::Window* button) {
    if (!button) return nullptr;
    if (!button->isUserStringDefined(strBTNMod))
        pErrorReporter->ReportAssert("p->isUserStringDefined(strBTNMod)", __FILE__, __LINE__, true);
    const CEGUI::String& text = button->getUserString(strBTNMod);
    if (text.empty()) return nullptr;
    int handle = -1, index = -1;
    if (sscanf(text.c_str(), "%d %d", &handle, &index) != 2) return nullptr;
    auto* owner = dynamic_cast<UITabMod*>(UIModule::FromHandle(handle));
    if (!owner || index < 0 || index >= static_cast<int>(owner->m_vecTabs.size())) return nullptr;
    return &owner->m_vecTabs[index];
}

CEGUI::Window* UITabMod::GetPage(int32_t index) const {
    if (index >= 0 && index < static_cast<int32_t>(m_vecPages.size())) return m_vecPages[index];
    return m_vecPages.empty() ? nullptr : m_vecPages.front();
}

void UITabMod::ClearTabs() {
    auto* wm = CEGUI::WindowManager::getSingletonPtr();
    for (const TabRecord& tab : m_vecTabs) {
        // The hook runs while the button still exists, so an override may read it.
        OnTabRemoved(tab);
        if (tab.button && wm) wm->destroyWindow(tab.button);
    }
    // Must come before ResetTabLayout, which would otherwise place the destroyed buttons again and
    // make one of them current.
    m_vecTabs.clear();
    ResetTabLayout();
}

// With tabs left, places their buttons anew from x 100 and makes the first current; without tabs,
// hides the panel and empties the current record.
void UITabMod::ResetTabLayout() {
    m_fNextTabX = 100;
    if (!m_vecTabs.empty()) {
        for (const TabRecord& tab : m_vecTabs)
            if (tab.button) PlaceTabButton(tab.button);
        m_CurrentTab = m_vecTabs.front();
        return;
    }
    Hide();
    m_CurrentTab = TabRecord{};
}

// ---- UIListModule

void* UIListModule::GetSelectedData() {
    if (!m_bMouseInList) return nullptr;
    CEGUI::MultiColumnList* list = GetList();
    if (!list) return nullptr;
    CEGUI::ListboxItem* item = list->getFirstSelectedItem();
    return item ? item->getUserData() : nullptr;
}

bool UIListModule::SetupList() {
    CEGUI::MultiColumnList* list = GetList();
    if (!list) return true;
    list->setUserColumnSizingEnabled(false);
    list->setUserSortControlEnabled(false);
    FillColumns();
    m_nColumnCount = static_cast<int32_t>(list->getColumnCount());
    // Dragging is switched off per header segment, so this has to follow FillColumns, which
    // supplies the columns.
    for (int32_t i = 0; i < m_nColumnCount; ++i)
        list->getHeaderSegmentForColumn(i).setDragMovingEnabled(false);
    list->subscribeEvent(CEGUI::Window::EventMouseClick, CEGUI::Event::Subscriber(&UIListModule::OnListClicked, this));
    SubscribeEventIfAbsent(list, CEGUI::Window::EventMouseEntersSurface,
                           CEGUI::Event::Subscriber(&UIListModule::OnListMouseEnters, this));
    SubscribeEventIfAbsent(list, CEGUI::Window::EventMouseLeavesSurface,
                           CEGUI::Event::Subscriber(&UIListModule::OnListMouseLeaves, this));
    return true;
}

// A click of whatever button closes the open popup first; only a right click with a row selected
// opens it again, at the mouse's pixel position.
bool UIListModule::OnListClicked(const CEGUI::EventArgs& args) {
    const auto& mouse = static_cast<const CEGUI::MouseEventArgs&>(args);
    CEGUI::MultiColumnList* list = GetList();
    HidePopup();
    if (!list || mouse.button != CEGUI::RightButton) return true;
    CEGUI::ListboxItem* item = list->getFirstSelectedItem();
    if (!item) return true;
    ShowPopup(CEGUI::UVector2(CEGUI::UDim(0, mouse.position.d_x), CEGUI::UDim(0, mouse.position.d_y)));
    if (auto* hooked = dynamic_cast<ui::HookedListItem*>(item)) {
        hooked->m_nClickX = static_cast<int32_t>(mouse.position.d_x);
        hooked->m_nClickY = static_cast<int32_t>(mouse.position.d_y);
    }
    return true;
}

bool UIListModule::OnListMouseEnters(const CEGUI::EventArgs&) {
    m_bMouseInList = true;
    return true;
}

bool UIListModule::OnListMouseLeaves(const CEGUI::EventArgs& args) {
    const auto& mouse = static_cast<const CEGUI::MouseEventArgs&>(args);
    CEGUI::MultiColumnList* list = GetList();
    // Leaving into a child of the list (a scrollbar, the header) keeps the mouse inside.
    m_bMouseInList = list && list->isHit(mouse.position, true);
    return true;
}

void UIListModule::OnShow() {
    if (!m_pRoot) return;
    m_pRoot->moveToFront();
    m_pRoot->setAlwaysOnTop(true);
}

void UIListModule::OnHide() {
    // Hiding can happen under the mouse; without this GetSelectedData could still report a row of
    // the hidden list.
    m_bMouseInList = false;
}

// ---- UIFadeModule

void UIFadeModule::Update(float elapsed) {
    // Mode 2 means fading. A locked fade ends in mode 0 when fully visible and in mode 1 when
    // fully transparent.
    if (m_nFadeMode == 2) StepFade(m_bFadeIn, elapsed);
}

void UIFadeModule::StepFade(bool fadeIn, float elapsed) {
    if (!m_pRoot) return;
    float alpha = m_pRoot->getAlpha();
    // Alpha changes by 2 per second: a frame of 0.1 s moves it by 0.2, so a full fade takes 0.5 s.
    const float step = 2 * elapsed;
    if (fadeIn) {
        // The exact comparison works because the end of a fade assigns exactly 1.0f. An unlocked
        // panel stays in mode 2 here, so the mouse can still turn the direction.
        if (alpha == 1.0f) {
            if (m_bLocked) m_nFadeMode = 0;
            return;
        }
        if (alpha + step >= 1.0f) {
            if (m_bLocked) m_nFadeMode = 0;
            // Called once per completed fade, before the final alpha is set: the hook still sees
            // the root slightly short of its end value.
            OnFadedIn();
            alpha = 1.0f;
        } else {
            alpha += step;
        }
    } else {
        if (alpha == 0.0f) {
            if (m_bLocked) m_nFadeMode = 1;
            return;
        }
        if (alpha - step <= 0.0f) {
            if (m_bLocked) m_nFadeMode = 1;
            OnFadedOut();
            alpha = 0.0f;
        } else {
            alpha -= step;
        }
    }
    m_pRoot->setAlpha(alpha);
}

// Locks the direction to fading in, so the mouse no longer changes it. The mode is left alone:
// alpha moves only if it is already 2.
bool UIFadeModule::HoldVisible() {
    if (m_pRoot) m_pRoot->setEnabled(true);
    m_bLocked = true;
    m_bFadeIn = true;
    return true;
}

void UIFadeModule::Freeze() {
    if (m_pRoot) m_pRoot->setEnabled(false);
    m_bLocked = true;
    m_bFadeIn = false;
}

// Sets mode 2 again because a fade that finished while locked has left it, and Update would do
// nothing.
void UIFadeModule::Unfreeze() {
    if (m_pRoot) m_pRoot->setEnabled(true);
    m_bLocked = false;
    m_bFadeIn = true;
    m_nFadeMode = 2;
}

bool UIFadeModule::OnRootMouseEnters(const CEGUI::EventArgs&) {
    if (!m_bLocked) m_bFadeIn = true;
    return true;
}

bool UIFadeModule::OnRootMouseLeaves(const CEGUI::EventArgs&) {
    if (!m_bLocked) m_bFadeIn = false;
    return true;
}
