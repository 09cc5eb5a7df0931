/*
 * Holds the shared logic of the settings items and the three widget kinds that feed it. A user's
 * action reaches an item through the handler set up in Bind, which turns the widget's state into
 * text and hands it to SetPending; Apply then makes that text current, or Revert sends the current
 * text back through Refresh. Widgets are looked up by name on each use and not kept, so an item
 * can exist before its window does. Subscriptions hold the item's bare address, so an item must
 * outlive them.
 */
#include "ui/ConfigItem.h"

#include "core/DebugLog.h"
#include "ui/OgreCegui.h"

#include <CEGUI/widgets/Combobox.h>
#include <CEGUI/widgets/ListboxTextItem.h>
#include <CEGUI/widgets/PushButton.h>
#include <CEGUI/widgets/ToggleButton.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Built on first use, so that items constructed during static initialisation in any order find it.
std::vector<ConfigItem*>& Items() {
    // The first item's constructor builds this vector before that constructor ends, so at exit the
    // vector is destroyed after all static items and their destructors can still use it.
    static std::vector<ConfigItem*> items;
    return items;
}

CEGUI::ToggleButton* CheckBoxNamed(const char* name) {
    return dynamic_cast<CEGUI::ToggleButton*>(ui::FindWindow(name));
}

} // namespace

// The case counts and the rest is ignored: "true1" is true, while "True", "tru" and an empty text
// are false.
bool IsTrueValue(const std::string& value) {
    return value.compare(0, 4, "true") == 0;
}

ConfigItem::ConfigItem(const char* key) : m_strKey(key ? key : "") {
    Items().push_back(this);
}

ConfigItem::~ConfigItem() {
    std::vector<ConfigItem*>& items = Items();
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (*it == this) {
            items.erase(it);
            break;
        }
    }
}

const std::vector<ConfigItem*>& ConfigItem::Registry() {
    return Items();
}

void ConfigItem::SetPending(const std::string& value) {
    if (value.empty()) return;
    m_strPending = value;
    // The comparison is with the stored current value, not with GetValue: with no current value
    // and the default "3", a pending "3" counts as changed.
    m_bChanged = value != m_strValue;
}

void ConfigItem::Apply(bool notify) {
    if (m_strPending == m_strValue) return;
    // Stored before ApplyToSystem runs, so an override that reads GetValue there gets the new
    // value.
    m_strValue = m_strPending;
    if (notify) ApplyToSystem();
    m_bChanged = 0;
}

void ConfigItem::Revert() {
    if (m_strPending == m_strValue) return;
    m_strPending = m_strValue;
    Refresh(m_strPending);
    // Cleared after Refresh, because setting a check box can fire its state event, which calls
    // SetPending and sets the flag anew.
    m_bChanged = 0;
}

void ConfigItem::ParseOptions(const std::string& options) {
    size_t start = 0;
    bool first = true;
    // The <= lets the text after the last bar count even when it is empty: "a|b" gives "a" and
    // "b", "a|" gives "a" and an empty option, and an empty text gives one empty option, which
    // becomes the default.
    while (start <= options.size()) {
        size_t end = options.find('|', start);
        if (end == std::string::npos) end = options.size();
        const std::string option = options.substr(start, end - start);
        if (first) m_strDefault = option;
        first = false;
        AddOption(option);
        start = end + 1;
    }
}

// ---- Combobox

ConfigCombobox::ConfigCombobox(const char* key, const char* windowName, const char* labelName)
    : ConfigItem(key), m_szWindow(windowName), m_szLabel(labelName) {}

CEGUI::Window* ConfigCombobox::Combobox() const {
    CEGUI::Window* box = ui::FindWindow(m_szWindow);
    if (!box) pErrorReporter->ReportAssert("分辨率控件不存在", __FILE__, 52, true);
    // Null can be returned after the report, so callers test the result.
    return box;
}

void ConfigCombobox::Bind() {
    CEGUI::Window* box = Combobox();
    if (!box) return;
    ui::SubscribeEventIfAbsent(box, CEGUI::Combobox::EventListSelectionAccepted,
                               CEGUI::Event::Subscriber(&ConfigCombobox::OnSelectionAccepted, this));
}

bool ConfigCombobox::OnSelectionAccepted(const CEGUI::EventArgs&) {
    // Looked up directly and not through Combobox(), so a missing box is ignored here without a
    // report.
    auto* box = dynamic_cast<CEGUI::Combobox*>(ui::FindWindow(m_szWindow));
    if (CEGUI::ListboxItem* selected = box ? box->getSelectedItem() : nullptr)
        SetPending(ui::ToCodePage(selected->getText()));
    return true;
}

void ConfigCombobox::Refresh(const std::string& value) {
    // An empty value leaves the text in the box as it was.
    if (value.empty()) return;
    if (CEGUI::Window* box = Combobox()) box->setText(ui::CodePageString(value.c_str()));
}

void ConfigCombobox::AddOption(const std::string& option) {
    if (auto* box = dynamic_cast<CEGUI::Combobox*>(Combobox()))
        box->addItem(new CEGUI::ListboxTextItem(ui::CodePageString(option.c_str())));
}

// ---- Check box

ConfigCheckBox::ConfigCheckBox(const char* key, const char* windowName) : ConfigItem(key), m_szWindow(windowName) {}

void ConfigCheckBox::Bind() {
    CEGUI::ToggleButton* box = CheckBoxNamed(m_szWindow);
    if (!box) return;
    ui::SubscribeEventIfAbsent(box, CEGUI::ToggleButton::EventSelectStateChanged,
                               CEGUI::Event::Subscriber(&ConfigCheckBox::OnCheckStateChanged, this));
}

// Runs for changes made by code too: when Refresh flips the box, the pending value is set and
// OnTick is called just as for a click.
bool ConfigCheckBox::OnCheckStateChanged(const CEGUI::EventArgs&) {
    CEGUI::ToggleButton* box = CheckBoxNamed(m_szWindow);
    if (!box) return true;
    const bool ticked = box->isSelected();
    SetPending(ticked ? "true" : "false");
    OnTick(ticked);
    return true;
}

void ConfigCheckBox::Refresh(const std::string& value) {
    if (CEGUI::ToggleButton* box = CheckBoxNamed(m_szWindow)) box->setSelected(IsTrueValue(value));
}

// ---- Level

ConfigLevel::ConfigLevel(const char* key, const char* raiseName, const char* lowerName, const char* imageName)
    : ConfigItem(key), m_szRaise(raiseName), m_szLower(lowerName), m_szImage(imageName) {}

void ConfigLevel::Bind() {
    if (CEGUI::Window* raise = ui::FindWindow(m_szRaise))
        SubscribeClicked(raise, CEGUI::Event::Subscriber(&ConfigLevel::OnRaise, this));
    if (CEGUI::Window* lower = ui::FindWindow(m_szLower))
        SubscribeClicked(lower, CEGUI::Event::Subscriber(&ConfigLevel::OnLower, this));
}

bool ConfigLevel::OnRaise(const CEGUI::EventArgs&) {
    // At 5 the step gives 6 and is put back to 5. SetPending compares afresh each time, so from a
    // current "3" one raise and one lower end as unchanged.
    if (++m_nLevel > 5) m_nLevel = 5;
    ShowImage();
    SetPending(std::to_string(m_nLevel));
    return true;
}

bool ConfigLevel::OnLower(const CEGUI::EventArgs&) {
    if (--m_nLevel < 0) m_nLevel = 0;
    ShowImage();
    SetPending(std::to_string(m_nLevel));
    return true;
}

void ConfigLevel::Refresh(const std::string& value) {
    // Empty or non-numeric text gives 0. The number is kept as read; only the choice of picture in
    // ShowImage is limited, so "7" shows Volume5.
    m_nLevel = std::atoi(value.c_str());
    ShowImage();
}

void ConfigLevel::ShowImage() {
    // The level pictures are cells of MainUI3; a build without its imageset still has the file as a texture.
    if (gpGUI && !ui::ImagesetManager::IsDefined("MainUI3")) gpGUI->CreateTexture("MainUI3.png");
    CEGUI::Window* pWnd = ui::FindWindow(m_szImage);
    if (!pWnd) {
        pErrorReporter->ReportAssert("pWnd", __FILE__, 364, true);
        return;
    }
    // A stored level outside 0..5 has no picture; the nearest one is shown.
    const int32_t shown = m_nLevel < 0 ? 0 : (m_nLevel > 5 ? 5 : m_nLevel);
    char image[64];
    std::snprintf(image, sizeof image, "set:MainUI3 image:Volume%d", shown);
    ui::SetProperty(pWnd, "Image", image);
}
