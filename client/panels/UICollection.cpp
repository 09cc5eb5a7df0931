/*
 * Keeps the gathering level and experience and writes them, with the limits of that level, into
 * the Collection texts. Level and experience are shared by the file, while the limits are members
 * that SetLevel reads from the database. RefreshTexts only formats what is stored, so it has to
 * follow the setters.
 */
#include "panels/UICollection.h"

#include "items/CraftTables.h"

#include "core/DcDatabase.h"
#include "ui/OgreCegui.h"

#include <CEGUI/Window.h>

#include <cstdio>

UICollection gUICollection;

namespace {
// The gathering level and experience, kept for the run as the server reports them.
int32_t gatherExp = 0;
int32_t gatherLevel = 0;

void SetTextIfChanged(const char* name, const char* text) {
    CEGUI::Window* window = gpGUI ? gpGUI->GetWindow(name) : nullptr;
    if (window && window->getText() != text) window->setText(text);
}
} // namespace

// The level is stored before the lookup, so it holds even if the database is closed or has no row
// for it; the two limits then keep their former values.
void UICollection::SetLevel(int32_t level) {
    OpenEquipMakeInfo();
    gatherLevel = level;
    CDcDatabase& database = EquipMakeInfoDb();
    if (!database.IsOpen()) return;
    CDcStatement statement;
    if (!database.Prepare("select LimLv, MaxExp from Collect where LV = ?1", statement)) return;
    statement.BindInt(1, level);
    if (!statement.Step()) return;
    m_nLevelLimit = statement.GetInt();
    m_nMaxExp = statement.GetInt();
}

void UICollection::SetExp(int32_t exp) { gatherExp = exp; }

int32_t UICollection::GetLevel() const { return gatherLevel; }
int32_t UICollection::GetExp() const { return gatherExp; }

void UICollection::RefreshTexts() {
    char text[16];
    std::snprintf(text, sizeof text, "%d/5", gatherLevel);
    SetTextIfChanged("Collection/Txt1", text);
    std::snprintf(text, sizeof text, "%d/%d", gatherExp, m_nMaxExp);
    SetTextIfChanged("Collection/Txt2", text);
    std::snprintf(text, sizeof text, "%d", m_nLevelLimit);
    SetTextIfChanged("Collection/Txt3", text);
}
