/*
 * Runs the bottom bar: page switching, the folding extra row, two menu buttons and the experience
 * display. InitShortcutBar binds the handlers, and these work on four file-level values: the page,
 * the state of the extra row and the last two experience numbers. Each page change goes through
 * SetShortcutBarPage, and GetShortcutSlotIndex reads the page it stored. UpdateExpBar keeps its
 * two numbers so that the hover handlers can switch the text between numbers and percentage
 * without new data.
 */
#include "gameui/ShortcutBar.h"

#include "gameui/GameUIWnd.h"
#include "items/ItemSlotManager.h"
#include "panels/UIMarket.h"
#include "panels/UIWorkshopMenu.h"

#include "core/DebugLog.h"
#include "net/NetMgr.h"
#include "ui/OgreCegui.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr uint32_t kItemMallRequest = 0x1B0005;
constexpr int32_t kSlotsPerPage = 8;

int32_t gPage = 1;
bool gExtraRowShown = true;
int32_t gExpCurrent = 0;
int32_t gExpMaximum = 0;

CEGUI::Window* Find(const char* name) {
    return ui::FindWindow(name);
}

void SetBothExpTexts(const CEGUI::String& text) {
    for (const char* name : {"EXP/TEXT", "EXP/BOUND"})
        if (CEGUI::Window* window = Find(name)) window->setText(text);
}

bool OnPageUp(const CEGUI::EventArgs&) {
    // May pass 3, which SetShortcutBarPage wraps to 1; the page-down handler relies on it in the
    // same way for 0.
    SetShortcutBarPage(gPage + 1);
    return true;
}

bool OnPageDown(const CEGUI::EventArgs&) {
    SetShortcutBarPage(gPage - 1);
    return true;
}

bool OnItemMall(const CEGUI::EventArgs&) {
    // A visible market is closed locally. A hidden one is not opened here: the click only sends
    // the request.
    if (gUIMarket.IsVisible()) {
        gUIMarket.Hide();
        return true;
    }
    if (pNet) pNet->SendMsg(kItemMallRequest, 0, nullptr, 0);
    return true;
}

bool OnWorkshop(const CEGUI::EventArgs&) {
    gUIWorkshopMenu.Toggle();
    return true;
}

bool OnToggleExtraShortcutRow(const CEGUI::EventArgs& args) {
    CEGUI::Window* button = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    // Until its last step this handler reads the state from before the click: true means that the
    // row is about to fold away. The flag must therefore flip last, or the images, the row and the
    // pane would disagree.
    const char* normal = gExtraRowShown ? "set: GameUI2 image:ScrollDownNormal" : "set: GameUI2 image:ScrollUpPushed";
    const char* pushed = gExtraRowShown ? "set: GameUI2 image:ScrollDownPushed" : "set: GameUI2 image:ScrollUpNormal";
    if (button) {
        ui::SetProperty(button, "NormalImage", ui::TranslateImageText(normal));
        ui::SetProperty(button, "HoverImage", ui::TranslateImageText(normal));
        ui::SetProperty(button, "PushedImage", ui::TranslateImageText(pushed));
    }
    if (CEGUI::Window* row = Find("TBAR/SLOTS/3")) row->setVisible(!gExtraRowShown);
    // The pane sits 75 pixels up while the extra row is shown and 37 when it is folded.
    if (CEGUI::Window* pane = Find("PSK/PANE")) pane->setYPosition(CEGUI::UDim(0.0f, gExtraRowShown ? -37.0f : -75.0f));
    gExtraRowShown = !gExtraRowShown;
    return true;
}

bool ShowExpNumbers(const CEGUI::EventArgs&) {
    // Two ints of at most 11 characters, the slash and the closing zero need 24 bytes.
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", gExpCurrent, gExpMaximum);
    SetBothExpTexts(text);
    return true;
}

bool ShowExpPercent(const CEGUI::EventArgs&) {
    // Feeding the stored numbers back in rebuilds the percentage text.
    UpdateExpBar(gExpCurrent, gExpMaximum);
    return true;
}

// The key labels lie over the slots: they must not take the slots' clicks and drops.
void DisableShortcutKeyLabels() {
    for (int key = 0; key <= 16; ++key) {
        CEGUI::Window* label = ui::FindWindow("TBAR/SLOTS/K" + std::to_string(key));
        if (!label) continue;
        if (!label->isDisabled()) label->disable();
        label->setMousePassThroughEnabled(true);
    }
}

} // namespace

void InitShortcutBar() {
    if (!Find("BAR")) return;
    // The bar starts hidden and appears when ShowShortcutBar is called.
    HideShortcutBar();
    ChatSubscribeClicked("SLOTS/PU", &OnPageUp);
    ChatSubscribeClicked("SLOTS/PD", &OnPageDown);
    ChatSubscribeClicked("TBAR/RIGHT/market", &OnItemMall);
    ChatSubscribeClicked("TBAR/GF", &OnWorkshop);
    ChatSubscribeClicked("CHT/HIDE1", &OnToggleExtraShortcutRow);
    for (const char* name : {"EXP/BOUND", "EXP/TEXT"}) {
        if (CEGUI::Window* window = Find(name)) {
            SubscribeEventIfAbsent(window, CEGUI::Window::EventMouseEntersArea,
                                   CEGUI::Event::Subscriber(&ShowExpNumbers));
            SubscribeEventIfAbsent(window, CEGUI::Window::EventMouseLeavesArea,
                                   CEGUI::Event::Subscriber(&ShowExpPercent));
        }
    }
    SetShortcutBarPage(1);
    DisableShortcutKeyLabels();
    // The bar's slots "SKL/BAR/1" to "SKL/BAR/24": pages 1 and 2, then the extra row.
    gItemSlotManager.RegisterSlotRange("SKL/BAR/000", 8, 1, 24, FST_SHORTCUT);
}

void ShowShortcutBar() {
    if (CEGUI::Window* bar = Find("BAR")) {
        bar->show();
        bar->moveToFront();
    }
}

void HideShortcutBar() {
    if (CEGUI::Window* bar = Find("BAR")) {
        bar->setAlwaysOnTop(false);
        bar->hide();
    }
}

void SetShortcutBarPage(int32_t page) {
    if (page <= 0) page = 2;
    if (page > 2) page = 1;
    gPage = page;
    if (CEGUI::Window* number = Find("TBAR/PAGE")) number->setText(std::to_string(page));
    // Stops at 2 because row 3 is the extra row, which OnToggleExtraShortcutRow shows and hides
    // whatever the page.
    for (int32_t row = 1; row <= 2; ++row)
        if (CEGUI::Window* slots = ui::FindWindow("TBAR/SLOTS/" + std::to_string(row))) slots->setVisible(row == page);
}

int32_t GetShortcutBarPage() {
    return gPage;
}

int32_t GetShortcutSlotIndex(int32_t key) {
    // On page 2, key 3 gives 3 + (2 - 1) * 8 = 11; on page 1 the key is the index itself.
    return key + (gPage - 1) * kSlotsPerPage;
}

void UpdateExpBar(int32_t current, int32_t maximum) {
    // Stored before anything is drawn, as ShowExpNumbers prints these and not the clamped share.
    // With 250 of 1000 the share is 0.25 and the text "25.00%".
    gExpCurrent = current;
    gExpMaximum = maximum;
    // A level without a threshold (the last one, or no data yet) shows an empty bar.
    // The share is shown within 0..100 %, whatever the server's two numbers are.
    const float ratio =
        maximum > 0 ? std::clamp(static_cast<float>(current) / static_cast<float>(maximum), 0.0f, 1.0f) : 0.0f;
    CEGUI::Window* fill = Find("EXP");
    if (fill) fill->setWidth(CEGUI::UDim(ratio, 0.0f));
    // The longest text, "100.00%", fills the eight bytes with its closing zero; the clamp above
    // keeps it from growing longer.
    char text[8];
    std::snprintf(text, sizeof text, "%.2f%%", ratio * 100.0f);
    CEGUI::Window* shown = Find("EXP/TEXT");
    // Skips the work when the percentage is unchanged. Numbers shown by hovering differ from it,
    // so an update during hovering replaces them.
    if (!shown || shown->getText() != text) SetBothExpTexts(text);
    if (shown && fill && fill->getParent()) {
        // The text gets the full pixel width of the fill's parent, so its width does not depend on
        // the share.
        const float width = fill->getParent()->getPixelSize().d_width;
        if (shown->getPixelSize().d_width != width) shown->setWidth(CEGUI::UDim(0.0f, width));
    }
}
