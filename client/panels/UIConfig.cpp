/*
 * Runs the settings panel over the shared registry of ConfigItem objects. OnCreate wires the
 * buttons, binds the items and loads them from the settings database; later edits stay pending in
 * their items until OK applies and stores them or a revert drops them. CanHide refuses to close
 * while an item reports a change and raises the question window, whose buttons lead to
 * DiscardAndHide or back to the panel. An item has to be in the registry before OnCreate runs,
 * because that is where the items get bound.
 */
#include "panels/UIConfig.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/UserFolder.h"
#include "core/Utility.h"
#include "panels/PanelServices.h"
#include "ui/ConfigItem.h"
#include "ui/OgreCegui.h"

#include <CEGUI/Window.h>
#include <CEGUI/widgets/PushButton.h>

UIConfig gUIConfig;

namespace {

CEGUI::Window* Question() {
    return ui::FindWindow("CFG/NS");
}

// Undoes what CanHide did to the question: the modal state goes first, so that input returns to
// the other windows.
void HideQuestion() {
    if (CEGUI::Window* question = Question()) {
        question->setModalState(false);
        question->hide();
    }
}

void ApplyAll() {
    for (ConfigItem* item : ConfigItem::Registry())
        item->Apply(true);
}

void RevertAll() {
    for (ConfigItem* item : ConfigItem::Registry())
        item->Revert();
}

} // namespace

bool UIConfig::OnCreate() {
    const struct {
        const char* name;
        bool (UIConfig::*handler)(const CEGUI::EventArgs&);
    } buttons[] = {
        {"BTN/SYSTEM/SZ", &UIConfig::OnSystemSettingsClicked}, {"CFG/BTN/OK", &UIConfig::OnOkClicked},
        {"CFG/BTN/Default", &UIConfig::OnDefaultClicked},      {"CFG/NS/OK", &UIConfig::OnDiscardConfirmed},
        {"CFG/NS/NO", &UIConfig::OnDiscardCancelled},
    };
    // A button that the layout lacks is skipped and the panel still works without it.
    for (const auto& button : buttons)
        if (CEGUI::Window* window = ui::FindWindow(button.name))
            SubscribeClicked(window, CEGUI::Event::Subscriber(button.handler, this));
    // The system menu's settings button opens the panel as well; the menu's own handler for it does nothing.
    if (CEGUI::Window* menuButton = ui::FindWindow("BTN/SYSTEM/XX"))
        ui::SubscribeEvent(menuButton, CEGUI::PushButton::EventClicked,
                           CEGUI::Event::Subscriber(&UIConfig::OnSystemSettingsClicked, this));
    if (CEGUI::Window* question = Question()) {
        question->setAlwaysOnTop(true);
        question->hide();
    }
    for (ConfigItem* item : ConfigItem::Registry())
        item->Bind();
    LoadSettings();
    return true;
}

// Reads in two passes over one prepared statement each: first the options of the items, then their
// values, so that a value is set when its item already knows its choices. A key without a row, or
// with an empty text, leaves the item as it was.
void UIConfig::LoadSettings() {
    CDcDatabase database;
    if (OpenSettingsDatabase(database, DC_OPEN_READONLY)) {
        CDcStatement options;
        if (database.Prepare("Select [Values] from Setting where Key = ?1", options)) {
            for (ConfigItem* item : ConfigItem::Registry()) {
                options.BindText(1, item->GetKey());
                if (!options.Step()) continue;
                const std::string list = options.GetText();
                if (!list.empty()) item->ParseOptions(list);
            }
        }
        CDcStatement values;
        if (database.Prepare("Select [value] from Setting where Key = ?1", values)) {
            for (ConfigItem* item : ConfigItem::Registry()) {
                values.BindText(1, item->GetKey());
                if (!values.Step()) continue;
                const std::string value = values.GetText();
                DebugPrint2("%s = %s\n", item->GetKey().c_str(), value.c_str());
                if (value.empty()) continue;
                // The pending value is what ApplyAll takes over at the end; Refresh gets the same
                // text.
                item->SetPending(value);
                item->Refresh(value);
            }
        }
    }
    // Stands outside the database check on purpose of order: items are applied with whatever they
    // hold even when the database could not be opened.
    ApplyAll();
}

bool UIConfig::SaveSettings() {
    CDcDatabase database;
    if (!OpenSettingsDatabase(database, DC_OPEN_READWRITE)) return false;
    // One transaction: a client ended mid-write leaves the old values or the new ones, never a mixture.
    CDcTransaction transaction(database);
    CDcCommand update;
    // UPDATE changes existing rows and adds none, so a key needs its row in Setting beforehand.
    if (!transaction.IsOpen() || !database.Prepare("UPDATE setting SET [Value]= ?1 where Key = ?2", update))
        return false;
    for (ConfigItem* item : ConfigItem::Registry()) {
        if (item->GetKey().empty()) continue;
        if (!update.BindText(1, item->GetValue()) || !update.BindText(2, item->GetKey())) continue;
        if (!update.Execute()) {
            DebugPrint("settings: storing %s failed: %s\n", item->GetKey().c_str(), database.ErrorMessage());
            // One failed row gives up the whole save, since the return comes before Commit.
            return false;
        }
    }
    return transaction.Commit();
}

void UIConfig::OnShow() {
    gPanelServices.ToggleSystemMenu(false);
    if (CEGUI::Window* question = Question(); question && question->isVisible()) HideQuestion();
    const CEGUI::Sizef size = m_pRoot->getPixelSize();
    // Centres the panel: half the parent less half the panel's own size. A panel 400 pixels wide
    // in a parent of 1024 starts at 512 - 200 = 312.
    m_pRoot->setPosition(CEGUI::UVector2(CEGUI::UDim(0.5f, -size.d_width / 2), CEGUI::UDim(0.5f, -size.d_height / 2)));
}

// The first changed item settles the answer. The question is shown as a side effect, so asking
// this is not a mere query.
bool UIConfig::CanHide() {
    for (ConfigItem* item : ConfigItem::Registry()) {
        if (!item->IsChanged()) continue;
        if (CEGUI::Window* question = Question()) {
            question->show();
            question->moveToFront();
            question->setModalState(true);
        }
        return false;
    }
    return true;
}

bool UIConfig::OnSystemSettingsClicked(const CEGUI::EventArgs&) {
    Toggle();
    return true;
}

bool UIConfig::OnOkClicked(const CEGUI::EventArgs&) {
    // Applying comes before Hide, because CanHide refuses while an item still counts as changed.
    ApplyAll();
    // A failed save is only logged: the applied values stay in use and the panel closes anyway.
    if (!SaveSettings()) DebugPrint("settings: the settings database was not written\n");
    Hide();
    gPanelServices.ToggleSystemMenu(true);
    return true;
}

// Defaults become pending values only; OK must still apply and store them. Items with an empty
// default keep their value.
bool UIConfig::OnDefaultClicked(const CEGUI::EventArgs&) {
    for (ConfigItem* item : ConfigItem::Registry()) {
        if (item->GetDefault().empty()) continue;
        item->SetPending(item->GetDefault());
        item->Refresh(item->GetDefault());
    }
    return true;
}

bool UIConfig::OnDiscardConfirmed(const CEGUI::EventArgs&) {
    DiscardAndHide();
    return true;
}

void UIConfig::DiscardAndHide() {
    // Reverting first leaves CanHide nothing to ask about, so the Hide below goes through.
    RevertAll();
    HideQuestion();
    Hide();
}

void UIConfig::InitTabs() {
    for (int32_t index = 0; index < 3; ++index)
        AddTabPage(GetErrorText(kTabTexts[index]), 0, index);
}

bool UIConfig::Show() {
    // Without tabs the tab base is bypassed: the first page is shown by hand and the plain module
    // Show does the rest.
    if (!m_vecTabs.empty()) return UITabMod::Show();
    if (CEGUI::Window* first = GetPage(0)) first->show();
    return UIModule::Show();
}

void UIConfig::Reset() {
    RevertAll();
    HideQuestion();
    UITabMod::Reset();
}

bool UIConfig::OnDiscardCancelled(const CEGUI::EventArgs&) {
    HideQuestion();
    return true;
}
