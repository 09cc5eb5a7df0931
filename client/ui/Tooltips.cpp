/*
 * Keeps two shared tooltip texts and shows them in windows that are lent to whichever window asks
 * and later handed back to their own sheets. Callers set the texts first and then call
 * ShowTooltipAt, which fills a window row by row, picks the side of the point where it fits and
 * puts the second tooltip beside it. HideTooltips undoes this and restores the widths that the
 * next layout starts from. The rest builds skill tooltip texts from a read-only database, with a
 * query whose column list is itself read from that database.
 */
#include "ui/Tooltips.h"

#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/RichTextItem.h"
#include "ui/UIServices.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/Utility.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

struct TooltipState {
    CEGUI::String first = "init";
    CEGUI::String second = "init";
    // Picture number of the icon tooltip on show; 0 means none. HideTooltips zeroes it, otherwise
    // the same icon could not bring its tooltip back after a hide.
    int32_t lastIcon = 0;
    // Where each tooltip window lives between shows (its layout's sheet), by name.
    std::map<CEGUI::String, CEGUI::String> homes;
};

TooltipState& State() {
    static TooltipState state;
    return state;
}

// Registers HideTooltips during static initialization, so code that knows only the services table
// can hide the tooltips.
const bool kInstalled = [] {
    ui::GetServices().hideTooltips = &HideTooltips;
    return true;
}();

// Turns a point relative to the window into a screen point. The unclipped rectangle keeps the
// offset right when a parent cuts part of the window off; without a window the point is taken as a
// screen point already.
CEGUI::Vector2f ScreenOf(const CEGUI::Window* window, const CEGUI::Vector2f& point) {
    return window ? point + window->getUnclippedOuterRect().get().getPosition() : point;
}

CEGUI::Sizef ScreenSize() {
    CEGUI::Window* root = GetRootWindow();
    if (root) return root->getPixelSize();
    return CEGUI::System::getSingleton().getRenderer()->getDisplaySize();
}

// The position is pure pixel offsets in the parent's coordinates, with no relative part.
// ShowSecondTooltip relies on that when it reads the first window's place back from d_offset
// alone.
void PlaceAt(CEGUI::Window* window, float x, float y) {
    window->setPosition(CEGUI::UVector2(CEGUI::UDim(0, x), CEGUI::UDim(0, y)));
    window->setAlwaysOnTop(true);
    window->moveToFront();
}

// The second tooltip beside the first: on the side where it fits, its edge kept on the screen, and aligned with the
// first at the bottom or the top when it stands across the point and is the taller one.
void ShowSecondTooltip(CEGUI::Window* parent, const CEGUI::Vector2f& point, const TooltipLayout& first) {
    if (State().second.empty()) {
        ResetTooltipWindow("RTS/WND2", 160);
        State().second.clear();
        return;
    }
    const CEGUI::Vector2f p = ScreenOf(parent, point);
    const TooltipLayout second = LayoutTooltip(State().second, "RTS/WND2", "RTS/List2", parent);
    if (!second.window || !first.window) return;
    const CEGUI::Sizef screen = ScreenSize();
    const CEGUI::Vector2f at(first.window->getXPosition().d_offset, first.window->getYPosition().d_offset);
    const bool firstRight = at.d_x > p.d_x;
    const bool firstAbove = at.d_y <= p.d_y;
    const float firstRightEdge = at.d_x + first.width;
    bool secondRight = true;
    float x = firstRightEdge;
    // The second tooltip goes to the right of the first if that leaves 36 pixels free. On a 1024
    // wide screen, a first one at 636 and 200 wide ends at 836; a second of 180 would need 1052,
    // so it goes left, to 636 - 180 = 456.
    if (firstRightEdge + second.width + 36 > screen.d_width) {
        x = at.d_x - second.width;
        secondRight = false;
    }
    float y = at.d_y;
    if (y + second.height > screen.d_height) y = screen.d_height - second.height;
    // The sides differ when the first stands right of the point and the second had to go left,
    // across the point. A taller second one must then grow away from the point: with the first
    // above it at y 300 and 100 high, a second of 150 starts at 250, so both end at 400.
    if (firstRight != secondRight && second.height > first.height)
        y = firstAbove ? at.d_y - (second.height - first.height) : at.d_y;
    PlaceAt(second.window, x, y);
}

} // namespace

// LayoutTooltip only ever narrows a window, so this is what gives it its full width back before
// other text is laid out in it.
void ResetTooltipWindow(const char* name, float width) {
    if (CEGUI::Window* window = ui::FindWindow(name)) {
        window->hide();
        window->setWidth(CEGUI::UDim(0, width));
        window->setHeight(CEGUI::UDim(0, 600));
    }
}

// Returns a layout with a null window when the tooltip window or its list does not exist; callers
// must test for that. Without a parent the tooltip goes under the root window.
TooltipLayout LayoutTooltip(const CEGUI::String& text, const char* windowName, const char* listName,
                            CEGUI::Window* parent) {
    TooltipLayout layout;
    CEGUI::Window* window = ui::FindWindow(windowName);
    auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow(listName));
    if (!window || !list) return layout;
    if (!parent) parent = GetRootWindow();
    // The asking window may go while the tooltip is under it: the tooltip must not go with it.
    window->setDestroyedByParent(false);
    if (parent && window->getParent() != parent) {
        if (CEGUI::Window* home = window->getParent()) {
            // emplace keeps the first entry, so the home stays the layout's sheet even when the
            // tooltip later passes straight from one asking window to another.
            State().homes.emplace(window->getName(), home->getName());
            home->removeChild(window);
        }
        parent->addChild(window);
    }
    window->setAlwaysOnTop(true);
    window->setClippedByParent(false);
    window->show();
    list->resetList();

    const std::string markup = text.c_str();
    std::vector<std::pair<int32_t, int32_t>> runs;
    RTStringUtil::SplitLines(markup.c_str(), runs);
    float width = 0.0f;
    float height = 0.0f;
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string run = markup.substr(runs[i].first, runs[i].second);
        auto* row = new TooltipLineItem(ui::Utf8String(run.c_str()), static_cast<CEGUI::uint>(i));
        // The row must be in the list before it is measured, because it wraps to the width of the
        // list that owns it.
        list->addItem(row);
        const CEGUI::Sizef size = row->getPixelSize();
        height += size.d_height;
        width = std::max(width, size.d_width);
    }
    // Rows 99.3 pixels wide give 100 + 22 = 122, below 160, so the window narrows to 122. From 160
    // up the window keeps the width it has.
    width = std::ceil(width) + 22.0f;
    if (width < 160.0f) {
        window->setWidth(CEGUI::UDim(0, width));
        // The rows were laid out in the wider window: their heights at the width they are shown in.
        height = 0.0f;
        for (size_t i = 0; i < list->getItemCount(); ++i)
            height += list->getListboxItemFromIndex(i)->getPixelSize().d_height;
    }
    height += 14.0f;
    window->setHeight(CEGUI::UDim(0, height));
    layout.window = window;
    layout.width = window->getPixelSize().d_width;
    layout.height = height;
    return layout;
}

bool SetTooltipText(const CEGUI::String& text) {
    State().first = text;
    return !text.empty();
}

// Only the number is compared, not the text. For a repeated number the emptied first text makes
// ShowTooltipAt return early, which leaves the visible tooltip untouched.
bool SetTooltipIconText(int32_t pictureNumber, const CEGUI::String& text) {
    State().first.clear();
    if (pictureNumber == 0) return false;
    if (pictureNumber == State().lastIcon) return true;
    State().lastIcon = pictureNumber;
    State().first = "#PIC" + CEGUI::PropertyHelper<int>::toString(pictureNumber) +
                    (!text.empty() && text[0] == ' ' ? "" : " ") + text;
    return true;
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

// Each window goes back to its recorded home, or to the root window if that sheet no longer
// exists. Windows that were never lent out have no entry and stay where they are, but are still
// hidden and reset.
void HideTooltips() {
    State().lastIcon = 0;
    for (const char* name : {"RTS/WND", "RTS/WND2", "RTS/PetWnd"}) {
        CEGUI::Window* window = ui::FindWindow(name);
        if (!window) continue;
        auto home = State().homes.find(window->getName());
        if (home == State().homes.end()) continue; // never moved
        CEGUI::Window* sheet = ui::FindWindow(home->second);
        if (!sheet) sheet = GetRootWindow();
        if (!sheet || window->getParent() == sheet) continue;
        if (window->getParent()) window->getParent()->removeChild(window);
        sheet->addChild(window);
    }
    ResetTooltipWindow("RTS/WND", 160);
    State().first.clear();
    ResetTooltipWindow("RTS/WND2", 160);
    State().second.clear();
    ResetTooltipWindow("RTS/PetWnd", 280);
    State().first.clear();
}

void ShowTooltipAt(CEGUI::Window* window, const CEGUI::Vector2f& point, bool wide) {
    (void)kInstalled;
    if (State().first.empty()) return;
    const TooltipLayout first = wide ? LayoutTooltip(State().first, "RTS/PetWnd", "RTS/PetList", window)
                                     : LayoutTooltip(State().first, "RTS/WND", "RTS/List", window);
    if (!first.window) return;
    const CEGUI::Sizef screen = ScreenSize();
    // The screen point serves only the edge tests; the position itself is computed from the point
    // as given, since a child window is placed in its parent's coordinates. The parent is read
    // from the tooltip because the caller's window may be null.
    const CEGUI::Vector2f p = ScreenOf(first.window->getParent(), point);
    // With a 1024 wide screen and a tooltip of 200, a point at x 100 puts it at 136; at x 900 the
    // sum is 1136, so it goes left, to 700.
    const float x = first.width + p.d_x + 36 >= screen.d_width ? point.d_x - first.width : point.d_x + 36;
    const float y = first.height + p.d_y + 36 >= screen.d_height ? point.d_y - first.height : point.d_y + 36;
    PlaceAt(first.window, x, y);
    ShowSecondTooltip(first.window->getParent(), point, first);
}

CDcDatabase& IconItemDb() {
    static CDcDatabase database;
    return database;
}

// Tries the working directory first and the media folder second. The holder stays open afterwards,
// so later calls return at once.
bool OpenIconItemDb() {
    CDcDatabase& database = IconItemDb();
    if (database.IsOpen()) return true;
    if (database.Open("IconItem.dc", DC_OPEN_READONLY, false)) return true;
    return database.Open("./media/IconItem.dc", DC_OPEN_READONLY, true);
}

namespace {

// The skill query and its labels, built on the first skill tooltip from SkillString's column list and the label rows
// 0 (before each value) and 1 (after it) of Skill.
struct SkillTooltipQuery {
    bool built = false;
    std::string sql;
    std::vector<std::string> before;
    std::vector<std::string> after;
};

SkillTooltipQuery& SkillQuery() {
    static SkillTooltipQuery query;
    if (query.built) return query;
    // Set before the work starts, so it is tried only once. If the database or the column list
    // cannot be read, sql stays empty, and GetSkillTooltip then adds nothing for levels other than
    // 0.
    query.built = true;
    if (!OpenIconItemDb()) return query;
    CDcStatement columns;
    if (!IconItemDb().Prepare("select Text From SkillString where Num = 1", columns) || !columns.Step()) return query;
    const std::string list = columns.GetText();
    if (list.empty()) return query;
    query.sql = "select " + list + " From Skill where Id = ?1";
    // The label rows are fetched by Id alone, so this has to run before the level condition is
    // added to sql. A row that is not found leaves its label list empty, and the values are then
    // shown without that label.
    for (auto [id, labels] : {std::pair{0, &query.before}, std::pair{1, &query.after}}) {
        CDcStatement row;
        if (!IconItemDb().Prepare(query.sql.c_str(), row) || !row.BindInt(1, id) || !row.Step()) continue;
        for (int i = 0, n = row.ColumnCount(); i < n; ++i)
            labels->push_back(row.GetText());
    }
    query.sql += " and Lvl = ?2";
    return query;
}

std::string SkillKindText(int kind) {
    return GetErrorTextUtf8(kind != 0 ? 3000349 : 3000350);
}

} // namespace

void GetSkillTooltip(int64_t skillKey, int32_t level, CEGUI::String& out) {
    // Fetched even for level 0, because building the query is also what opens the database.
    SkillTooltipQuery& query = SkillQuery();
    if (!IconItemDb().IsOpen()) return;
    if (level == 0) {
        CDcStatement summary;
        if (!IconItemDb().Prepare("select Name,技能类型,MinLevel From Skill where Id= ?1 and Lvl= 1", summary) ||
            !summary.BindInt64(1, skillKey) || !summary.Step())
            return;
        // Each Get call takes the next column, so these three reads must keep the order of the
        // select list.
        const std::string nameUtf8 = ui::CodePageString(summary.GetText().c_str()).c_str();
        const int kind = summary.GetInt();
        const std::string minLevel = summary.GetText();
        std::string text = FormatText(GetErrorTextUtf8(3000346), {nameUtf8, SkillKindText(kind), minLevel});
        if (text.size() > 253) text.resize(253);
        out += ui::Utf8String(text.c_str());
        return;
    }
    if (query.sql.empty()) return;
    DebugPrint("%s\n", ui::ToCodePage(ui::Utf8String(query.sql.c_str())).c_str());
    CDcStatement row;
    if (!IconItemDb().Prepare(query.sql.c_str(), row) || !row.BindInt64(1, skillKey) || !row.BindInt(2, level) ||
        !row.Step())
        return;
    for (int i = 0, n = row.ColumnCount(); i < n; ++i) {
        bool isNull = false;
        const std::string value = row.GetText(isNull);
        // A column without a value is skipped together with its labels. The length and prefix test
        // also catches the word NULL stored as text.
        if (isNull || value.empty() || (value.size() == 4 && value.compare(0, 2, "NU") == 0)) continue;
        const auto label = [](const std::vector<std::string>& labels, int at) {
            return at < static_cast<int>(labels.size()) ? ui::CodePageString(labels[at].c_str()) : CEGUI::String();
        };
        out += label(query.before, i);
        // The third listed column is taken as the skill kind and shown as words instead of its
        // number, so the column order in SkillString matters here.
        out += i == 2 ? ui::Utf8String(SkillKindText(std::atoi(value.c_str())).c_str())
                      : ui::CodePageString(value.c_str());
        out += label(query.after, i);
    }
}

// Clears out first because GetSkillTooltip only appends; what is still empty afterwards means
// nothing was found. Skill 12 at level 3 then reads "skill 12 lvl 3", so the result is true in
// every case.
bool GetSkillTooltipText(int32_t skill, int64_t skillKey, int32_t level, CEGUI::String& out) {
    out.clear();
    GetSkillTooltip(skillKey, level, out);
    if (out.empty())
        out = "skill " + CEGUI::PropertyHelper<int>::toString(skill) + " lvl " +
              CEGUI::PropertyHelper<int>::toString(level);
    return true;
}
