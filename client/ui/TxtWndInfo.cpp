/*
 * Gives windows named in a database table a descriptive tooltip while the mouse is over them.
 * InitTxtWndInfo opens the table, shares its handle with WndMutexRegistry and subscribes the
 * handlers to the windows that exist at that moment. Each mouse move then looks the window's
 * description up by name and passes it to the shared tooltip, which is hidden when the mouse
 * leaves.
 */
#include "ui/TxtWndInfo.h"

#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/Tooltips.h"
#include "ui/UIModule.h"

#include "core/DcDatabase.h"

#include <CEGUI/Window.h>

namespace {

bool OnWndInfoMouseLeaves(const CEGUI::EventArgs&) {
    HideTooltips();
    return false;
}

// One text column of a one-row query with one bound parameter; false when the database is closed or the query
// cannot be made.
template <typename Bind> bool QueryText(const char* sql, Bind bind, CEGUI::String& out) {
    CDcDatabase& database = TxtWndInfoDb();
    if (!database.IsOpen()) return false;
    CDcStatement statement;
    if (!database.Prepare(sql, statement) || !bind(statement)) return false;
    // With no matching row the result is still true and out keeps its old content, so callers pass
    // an empty string and test it afterwards.
    if (statement.Step()) out = ui::Utf8String(statement.GetText().c_str());
    return true;
}

} // namespace

CDcDatabase& TxtWndInfoDb() {
    static CDcDatabase database;
    return database;
}

bool InitTxtWndInfo() {
    CDcDatabase& database = TxtWndInfoDb();
    // The registry must let go of the handle before the database closes; if reopening fails, it is
    // left with none.
    WndMutexRegistry::SetDatabase(nullptr);
    if (database.IsOpen()) database.Close();
    if (!database.Open("TxtWndInfo.dc", DC_OPEN_READONLY, false) &&
        !database.Open("./media/TxtWndInfo.dc", DC_OPEN_READONLY, true))
        return false;
    WndMutexRegistry::SetDatabase(database.Handle());
    HookWndInfoWindows();
    return true;
}

void HookWndInfoWindows() {
    for (int32_t row = 1; row <= kMaxWndInfoRows; ++row) {
        // Declared anew for each row: a name left over from the row before would hide the end of
        // the table, which shows as an empty name.
        CEGUI::String name;
        if (!GetWndNameByRowId(row, name) || name.empty()) break;
        CEGUI::Window* window = ui::FindWindow(name);
        if (!window) continue;
        ui::SubscribeEventIfAbsent(window, CEGUI::Window::EventMouseMove,
                                   CEGUI::Event::Subscriber(&OnWndInfoMouseMove));
        ui::SubscribeEventIfAbsent(window, CEGUI::Window::EventMouseLeavesSurface,
                                   CEGUI::Event::Subscriber(&OnWndInfoMouseLeaves));
    }
}

bool GetWndNameByRowId(int32_t rowId, CEGUI::String& name) {
    return QueryText(
        "SELECT WndName FROM TxtWndInfo WHERE rowid = ?1",
        [rowId](CDcStatement& statement) { return statement.BindInt(1, rowId); }, name);
}

bool GetWndDescribe(const CEGUI::String& windowName, CEGUI::String& describe) {
    const std::string name = windowName.c_str();
    return QueryText(
        "SELECT Describe FROM TxtWndInfo WHERE WndName = ?1",
        [&name](CDcStatement& statement) { return statement.BindText(1, name); }, describe);
}

bool OnWndInfoMouseMove(const CEGUI::EventArgs& args) {
    const CEGUI::Window* window = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    if (!window) return false;
    const CEGUI::Rectf inner = window->getUnclippedInnerRect().get();
    // Anchored to the window, not the mouse, so the tooltip stays put while the mouse moves. A
    // window at 300, 200 gives 290, 180, and ShowTooltipAt's 36 pixels lead to 326, 216 if there
    // is room.
    const CEGUI::Vector2f anchor(inner.left() - 10.0f, inner.top() - 20.0f);
    CEGUI::String describe;
    if (!GetWndDescribe(window->getName(), describe)) return false;
    if (SetTooltipText(describe)) ShowTooltipAt(GetRootWindow(), anchor, false);
    return true;
}
