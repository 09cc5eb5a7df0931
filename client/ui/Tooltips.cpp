#include "ui/Tooltips.h"

#include "ui/CeguiLayer.h"
#include "ui/UIServices.h"

#include "core/DcDatabase.h"

#include <CEGUI/CEGUI.h>

#include <string>

namespace {

struct TooltipState {
    CEGUI::String first = "init";
    CEGUI::String second = "init";
};

TooltipState& State() {
    static TooltipState state;
    return state;
}

void ResetTooltipWindow(const char* name, float width) {
    if (CEGUI::Window* window = ui::FindWindow(name)) {
        window->hide();
        window->setWidth(CEGUI::UDim(0, width));
        window->setHeight(CEGUI::UDim(0, 600));
    }
}

// The layouts' tooltip window shows the text as it stands; the rich-text lines come with the tooltip layouts.
void ShowTextIn(const char* name, const CEGUI::String& text, CEGUI::Window* parent, const CEGUI::Vector2f& at) {
    CEGUI::Window* window = ui::FindWindow(name);
    if (!window) return;
    if (parent && window->getParent() != parent) parent->addChild(window);
    window->setText(text);
    window->setAlwaysOnTop(true);
    window->setPosition(CEGUI::UVector2(CEGUI::UDim(0, at.d_x), CEGUI::UDim(0, at.d_y)));
    window->show();
    window->moveToFront();
}

const bool kInstalled = [] {
    ui::GetServices().hideTooltips = &HideTooltips;
    return true;
}();

} // namespace

bool SetTooltipText(const CEGUI::String& text) {
    State().first = text;
    return !text.empty();
}

void SetTooltipText2(const CEGUI::String& text) {
    State().second = text;
}

const CEGUI::String& GetTooltipText() {
    return State().first;
}

const CEGUI::String& GetTooltipText2() {
    return State().second;
}

void HideTooltips() {
    ResetTooltipWindow("RTS/WND", 160);
    ResetTooltipWindow("RTS/WND2", 160);
    ResetTooltipWindow("RTS/PetWnd", 280);
    State().first.clear();
    State().second.clear();
}

void ShowTooltipAt(CEGUI::Window* window, const CEGUI::Vector2f& point, bool wide) {
    (void)kInstalled;
    if (State().first.empty()) return;
    const CEGUI::Vector2f at(point.d_x + 36, point.d_y + 36);
    ShowTextIn(wide ? "RTS/PetWnd" : "RTS/WND", State().first, window, at);
    if (State().second.empty()) {
        ResetTooltipWindow("RTS/WND2", 160);
        return;
    }
    ShowTextIn("RTS/WND2", State().second, window, CEGUI::Vector2f(at.d_x + 160, at.d_y));
}

CDcDatabase& IconItemDb() {
    static CDcDatabase database;
    return database;
}

bool OpenIconItemDb() {
    CDcDatabase& database = IconItemDb();
    if (database.IsOpen()) return true;
    if (database.Open("IconItem.dc", DC_OPEN_READONLY, false)) return true;
    return database.Open("./media/IconItem.dc", DC_OPEN_READONLY, true);
}

bool GetSkillTooltipText(int32_t skill, int64_t skillKey, int32_t level, CEGUI::String& out) {
    // The skill texts of table Skill join with the tooltip layouts; until then every skill shows its fallback.
    (void)skillKey;
    out =
        "skill " + CEGUI::PropertyHelper<int>::toString(skill) + " lvl " + CEGUI::PropertyHelper<int>::toString(level);
    return true;
}
